// A page without the page host, for driving QvDataSet through COM: the
// server registered into a FOLIO_HOME of the test's own, data sets created
// by CLSID and placed on the page (a client site answering the ambient
// code page, user mode and element id; a container that finds elements by
// id), script event sinks and bound-control sinks that write what they hear
// into one log, in the order it happens.
#pragma once

#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "com/com.h"
#include "common/dataset_interfaces.h"
#include "common/dataset_sink.h"
#include "core/taskmem.h"
#include "core/wtext.h"
#include "net/url_moniker.h"
#include "test_site.h"
#include "test_support.h"
#include "wdata.h"

namespace folio::dataset::testing {

using com::ComPtr;
using core::Bstr;
using core::Variant;
using com::testing::CodePage;
using com::testing::InvokeOnly;
using com::testing::PropertyWatcher;
using com::testing::Site;

inline std::string U8(std::u16string_view text) { return core::Utf16ToUtf8(text); }

inline std::string ServerPath() {
  char resolved[PATH_MAX];
  return ::realpath(QVDATASET_LIBRARY, resolved) ? resolved : QVDATASET_LIBRARY;
}

// Everything the page's parts heard, in order: "script.OnLoadCompleted(3)",
// "grid.OnRowPosChanged(1)", ...
using EventLog = std::vector<std::string>;

// The page's script, connected to a data set's events.
class ScriptSink final : public com::Object<InvokeOnly> {
 public:
  ScriptSink(std::string name, EventLog* log) : m_name(std::move(name)), m_log(log) {}
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*, UINT*) override {
    lastThread = GetCurrentThreadId();
    const com::Member* member = DataSetEventsTable().Find(id);
    std::string entry = m_name + "." + (member ? U8(member->name) : std::to_string(id)) + "(";
    for (UINT i = params->cArgs; i-- > 0;) {
      entry += U8(core::VariantToText(params->rgvarg[i]));
      if (i) entry += ",";
    }
    m_log->push_back(entry + ")");
    auto answer = answers.find(id);
    if (answer != answers.end() && result) VariantCopy(result, &answer->second);
    if (answerRow && id == answerRow.id && result && params->cArgs > 0) {
      result->vt = VT_BOOL;
      result->boolVal = answerRow.answer(params->rgvarg[params->cArgs - 1].lVal) ? VARIANT_TRUE : VARIANT_FALSE;
    }
    return S_OK;
  }
  // What the script answers, by event (none: no answer).
  std::map<DISPID, Variant> answers;
  // Or row by row, for one event that asks about a row.
  struct RowAnswer {
    DISPID id = DISPID_UNKNOWN;
    std::function<bool(LONG row)> answer;
    explicit operator bool() const { return static_cast<bool>(answer); }
  } answerRow;
  DWORD lastThread = 0;

 protected:
  HRESULT QueryExtraInterface(REFIID riid, void** ppv) override {
    if (riid != DIID__IDataSetEvents) return E_NOINTERFACE;
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }

 private:
  std::string m_name;
  EventLog* m_log;
};

// A bound control's notification sink.
class BoundSink final : public com::Object<com::DispatchImpl<IDataSetNotify, common::DataSetNotifyTable>> {
 public:
  BoundSink(std::string name, EventLog* log) : m_name(std::move(name)), m_log(log) {}
  HRESULT OnLoadStarted() override { return Log("OnLoadStarted()"); }
  HRESULT OnLayoutChanged(LONG n) override { return Log("OnLayoutChanged(" + std::to_string(n) + ")"); }
  HRESULT OnLoadProcess(LONG n) override { return Log("OnLoadProcess(" + std::to_string(n) + ")"); }
  HRESULT OnLoadCompleted(LONG n) override { return Log("OnLoadCompleted(" + std::to_string(n) + ")"); }
  HRESULT CanRowPosChange(LONG row, VARIANT_BOOL* change) override {
    Log("CanRowPosChange(" + std::to_string(row) + "," + std::to_string(*change) + ")");
    *change = allowLeave;
    return S_OK;
  }
  HRESULT OnRowPosChanged(LONG row) override { return Log("OnRowPosChanged(" + std::to_string(row) + ")"); }
  HRESULT OnRowsetChanged() override { return Log("OnRowsetChanged()"); }
  HRESULT OnRowStatChanged(LONG row) override { return Log("OnRowStatChanged(" + std::to_string(row) + ")"); }
  HRESULT OnRowInserted(LONG row) override { return Log("OnRowInserted(" + std::to_string(row) + ")"); }
  HRESULT OnRowDeleted(LONG row) override { return Log("OnRowDeleted(" + std::to_string(row) + ")"); }
  HRESULT OnColumnChanged(LONG row, LONG col) override {
    return Log("OnColumnChanged(" + std::to_string(row) + "," + std::to_string(col) + ")");
  }
  ULONG References() const { return RefCount(); }
  VARIANT_BOOL allowLeave = VARIANT_TRUE;

 private:
  HRESULT Log(const std::string& what) {
    m_log->push_back(m_name + "." + what);
    return S_OK;
  }
  std::string m_name;
  EventLog* m_log;
};

// The elements of a page by id (ASCII case ignored, the first of an id
// wins), as the page's container finds them: by IOleItemContainer::GetObject,
// or only by enumerating its objects.
template <class I>
class PageContainer : public com::Object<I> {
 public:
  void Add(std::u16string id, IUnknown* object) { m_elements.push_back({std::move(id), object}); }
  void Clear() { m_elements.clear(); }

  HRESULT ParseDisplayName(IBindCtx*, LPOLESTR, ULONG*, IMoniker**) override { return E_NOTIMPL; }
  HRESULT LockContainer(BOOL) override { return S_OK; }
  HRESULT EnumObjects(DWORD, IEnumUnknown** out) override {
    std::vector<ComPtr<IUnknown>> objects;
    for (auto& e : m_elements) objects.push_back(e.object);
    *out = com::Make<Enumerator>(std::move(objects)).Detach();
    return S_OK;
  }

 protected:
  IUnknown* Find(std::u16string_view id) {
    for (auto& e : m_elements)
      if (core::WcsIEqualAscii(e.id, id)) return e.object.get();
    return nullptr;
  }

 private:
  struct Element {
    std::u16string id;
    ComPtr<IUnknown> object;
  };
  class Enumerator final : public com::Object<IEnumUnknown> {
   public:
    explicit Enumerator(std::vector<ComPtr<IUnknown>> objects) : m_objects(std::move(objects)) {}
    HRESULT Next(ULONG n, IUnknown** out, ULONG* fetched) override {
      ULONG got = 0;
      for (; got < n && m_next < m_objects.size(); ++got) m_objects[m_next++].CopyTo(&out[got]);
      if (fetched) *fetched = got;
      return got == n ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG n) override {
      m_next += n;
      return m_next <= m_objects.size() ? S_OK : S_FALSE;
    }
    HRESULT Reset() override {
      m_next = 0;
      return S_OK;
    }
    HRESULT Clone(IEnumUnknown**) override { return E_NOTIMPL; }

   private:
    std::vector<ComPtr<IUnknown>> m_objects;
    size_t m_next = 0;
  };
  std::vector<Element> m_elements;
};

class ItemPage final : public PageContainer<IOleItemContainer> {
 public:
  HRESULT GetObject(LPOLESTR item, DWORD, IBindCtx*, REFIID riid, void** ppv) override {
    *ppv = nullptr;
    IUnknown* object = Find(item ? item : u"");
    return object ? object->QueryInterface(riid, ppv) : E_FAIL;
  }
  HRESULT GetObjectStorage(LPOLESTR, IBindCtx*, REFIID, void**) override { return E_NOTIMPL; }
  HRESULT IsRunning(LPOLESTR item) override { return Find(item ? item : u"") ? S_OK : S_FALSE; }
};

class PlainPage final : public PageContainer<IOleContainer> {};

// The narrow send text of a data set, as GetBuffer gives it.
inline std::string SendText(IDataSet* ds) {
  LONG size = 0;
  LPSTR data = nullptr;
  EXPECT_EQ(ComPtr<IDataSet>(ds).As<IDataSetBuf>()->GetBuffer(&size, &data), S_OK);
  std::string text = data ? std::string(data, static_cast<size_t>(size)) : std::string();
  CoTaskMemFree(data);
  return text;
}

// A data set made in this program rather than by the server, its script
// events connected to `script`: for what only the object itself offers
// (its store, hooks of this program's copy of the code).
struct InProcessDataSet {
  InProcessDataSet(std::string name, EventLog* log) : script(com::Make<ScriptSink>(std::move(name), log)) {
    ds->FindConnectionPoint(DIID__IDataSetEvents, point.put());
    EXPECT_EQ(point->Advise(static_cast<IDispatch*>(script.get()), &cookie), S_OK);
  }
  ~InProcessDataSet() { point->Unadvise(cookie); }
  InProcessDataSet(const InProcessDataSet&) = delete;
  InProcessDataSet& operator=(const InProcessDataSet&) = delete;

  ComPtr<CPaxelWData> ds = com::Make<CPaxelWData>();
  ComPtr<ScriptSink> script;
  ComPtr<IConnectionPoint> point;
  DWORD cookie = 0;
};

// The server registered for each test; data sets created through COM.
class DataSetTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(com::RegisterServerLibrary(ServerPath()), S_OK); }
  void TearDown() override {
    // Controls and their page hold each other; the page lets go first.
    for (auto& site : m_sites) site->Leave();
    m_page->Clear();
    m_plainPage->Clear();
    for (auto& ds : m_placed) ds.As<IOleObject>()->SetClientSite(nullptr);
    m_placed.clear();
    m_sites.clear();
    com::PumpMessages();
    EXPECT_EQ(com::UnregisterServerLibrary(ServerPath()), S_OK);
  }

  ComPtr<IDataSet> Create() {
    ComPtr<IDataSet> ds;
    EXPECT_EQ(com::CreateInstance(CLSID_QvDataSet, &ds), S_OK);
    return ds;
  }

  // A data set on the page under `id`, quick-activated by a site that
  // answers the code page (VT_EMPTY: no answer), with a script sink
  // ("script" in the log, or the name given).
  ComPtr<IDataSet> Place(std::u16string id, Variant codePage = CodePage(949), std::string script = "script",
                         bool userMode = true, bool itemContainer = true) {
    auto ds = Create();
    IOleContainer* page = itemContainer ? static_cast<IOleContainer*>(m_page.get()) : m_plainPage.get();
    auto site = com::Make<Site>(page, id, std::move(codePage), userMode);
    site->pageUrl = pageUrl;
    site->makeMoniker = [](LPCWSTR url, IMoniker** moniker) { return CreateURLMoniker(nullptr, url, moniker); };
    auto sink = com::Make<ScriptSink>(script, &log);
    scripts[id] = sink;
    EXPECT_EQ(Activate(ds.As<IQuickActivate>().get(), site.get(), sink.get()), S_OK);
    if (itemContainer)
      m_page->Add(id, ds.get());
    else
      m_plainPage->Add(id, ds.get());
    m_sites.push_back(site);
    m_placed.push_back(ds);
    return ds;
  }

  // Quick activation by a site, with the script sink connected.
  static HRESULT Activate(IQuickActivate* object, Site* site, ScriptSink* sink) {
    return com::testing::QuickActivateOn(object, site, static_cast<IDispatch*>(sink));
  }

  static DISPID Id(IDispatch* d, std::u16string_view name) {
    DISPID id = DISPID_UNKNOWN;
    EXPECT_EQ(com::GetDispId(d, name, &id), S_OK) << U8(name);
    return id;
  }
  // A property read by name through IDispatch, as a script reads it.
  static Variant Get(IDataSet* ds, std::u16string_view name) {
    Variant value;
    EXPECT_EQ(com::GetProperty(ds, Id(ds, name), &value), S_OK) << U8(name);
    return value;
  }
  static HRESULT Put(IDataSet* ds, std::u16string_view name, const Variant& value) {
    return com::PutProperty(ds, Id(ds, name), value);
  }
  static std::string Text(IDataSet* ds, std::u16string_view name) { return U8(core::VariantToText(Get(ds, name))); }
  static LONG ErrorCode(IDataSet* ds) { return com::testing::ErrorCodeOf(ds); }
  static std::u16string ErrorMsg(IDataSet* ds) { return com::testing::ErrorMsgOf(ds); }
  static LONG Status(IDataSet* ds) { return com::testing::StatusOf(ds); }

  com::testing::TempHome m_home;
  com::testing::StaThread m_sta;
  // The address of the page Place puts data sets on (none: unknown).
  std::u16string pageUrl;
  EventLog log;
  std::map<std::u16string, ComPtr<ScriptSink>> scripts;
  ComPtr<ItemPage> m_page = com::Make<ItemPage>();
  ComPtr<PlainPage> m_plainPage = com::Make<PlainPage>();
  std::vector<ComPtr<Site>> m_sites;
  std::vector<ComPtr<IDataSet>> m_placed;
};

}  // namespace folio::dataset::testing
