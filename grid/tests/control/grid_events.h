// What the page's script hears from a grid, and what it answers: a sink of
// _IGridEvents that logs every event with its arguments and answers the
// events it is told to.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "grid_fixture.h"

namespace folio::grid::testing {

using EventLog = std::vector<std::string>;

class ScriptSink final : public com::Object<InvokeOnly> {
 public:
  ScriptSink(std::string name, EventLog* log) : m_name(std::move(name)), m_log(log) {}
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*, UINT*) override {
    lastThread = GetCurrentThreadId();
    const com::Member* member = GridEventsTable().Find(id);
    std::string entry = m_name + "." + (member ? U8(member->name) : std::to_string(id)) + "(";
    for (UINT i = params->cArgs; i-- > 0;) {
      entry += U8(core::VariantToText(params->rgvarg[i]));
      if (i) entry += ",";
    }
    m_log->push_back(entry + ")");
    auto answer = answers.find(id);
    if (answer != answers.end() && result) VariantCopy(result, &answer->second);
    return S_OK;
  }
  ULONG References() const { return RefCount(); }
  std::map<DISPID, Variant> answers;
  DWORD lastThread = 0;

 protected:
  HRESULT QueryExtraInterface(REFIID riid, void** ppv) override {
    if (riid != DIID__IGridEvents) return E_NOINTERFACE;
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }

 private:
  std::string m_name;
  EventLog* m_log;
};

// Connects a script sink to a grid's events for the life of the object.
struct Connected {
  Connected(CPaxelWGrid* grid, std::string name, EventLog* log) : sink(com::Make<ScriptSink>(std::move(name), log)) {
    grid->FindConnectionPoint(DIID__IGridEvents, point.put());
    EXPECT_EQ(point->Advise(static_cast<IDispatch*>(sink.get()), &cookie), S_OK);
  }
  ~Connected() { point->Unadvise(cookie); }
  Connected(const Connected&) = delete;
  Connected& operator=(const Connected&) = delete;

  ComPtr<ScriptSink> sink;
  ComPtr<IConnectionPoint> point;
  DWORD cookie = 0;
};

}  // namespace folio::grid::testing
