// A spreadsheet program that writes down every call made on its objects,
// for the transcripts of the grid's wrapper and of the exports that drive
// it.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "com/com.h"
#include "core/variant.h"
#include "core/wtext.h"

namespace folio::grid {

// A program that writes down every call made on its objects and answers
// gets of objects with further objects of its own; failures are scripted
// per member, at the lookup or the call.
class Recording {
 public:
  class Object final : public com::Object<IDispatch> {
   public:
    Object(Recording* world, std::u16string name) : m_world(world), m_name(std::move(name)) {}
    HRESULT GetTypeInfoCount(UINT* n) override {
      *n = 0;
      return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* ids) override {
      const std::u16string member = names[0];
      m_world->Log(m_name + u" lookup " + member);
      if (m_world->failLookup.count(member)) return DISP_E_UNKNOWNNAME;
      auto [it, added] = m_world->ids.emplace(member, static_cast<DISPID>(m_world->ids.size() + 1));
      ids[0] = it->second;
      return S_OK;
    }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                   UINT*) override {
      std::u16string member;
      for (const auto& [name, number] : m_world->ids)
        if (number == id) member = name;
      std::u16string line = m_name + (flags == DISPATCH_METHOD ? u" call " : flags == DISPATCH_PROPERTYGET ? u" get " : u" put ") + member + u"(";
      // The arguments in their natural order (they arrive reversed).
      for (UINT i = params->cArgs; i-- > 0;) {
        const VARIANT& a = params->rgvarg[i];
        if (i + 1 != params->cArgs) line += u", ";
        if (a.vt == VT_BSTR) line += u"\"" + std::u16string(core::BstrView(a.bstrVal)) + u"\"";
        else if (a.vt == VT_I4) line += core::Utf8ToUtf16(std::to_string(a.lVal));
        else if (a.vt == VT_ERROR) line += u"missing";
        else if (a.vt == VT_DISPATCH) line += u"object";
        else line += u"?";
      }
      line += u")";
      if (params->cNamedArgs) line += u" named";
      m_world->Log(line);
      if (m_world->failCall.count(member)) return DISP_E_EXCEPTION;
      if (result && flags == DISPATCH_PROPERTYGET) {
        if (m_world->answers.count(member)) {
          VariantCopy(result, &m_world->answers[member]);
        } else if (!m_world->plain.count(member)) {
          com::ComPtr<Object> child = com::Make<Object>(m_world, member);
          result->vt = VT_DISPATCH;
          result->pdispVal = child.Detach();
        }
      } else if (result && flags == DISPATCH_METHOD && (member == u"Add" || member == u"Open") &&
                 !m_world->plain.count(member)) {
        com::ComPtr<Object> child = com::Make<Object>(m_world, member == u"Add" ? u"Added" : u"Opened");
        result->vt = VT_DISPATCH;
        result->pdispVal = child.Detach();
      }
      return S_OK;
    }

   private:
    Recording* m_world;
    std::u16string m_name;
  };

  void Log(const std::u16string& line) { transcript.push_back(core::Utf16ToUtf8(line)); }

  std::vector<std::string> transcript;
  std::map<std::u16string, DISPID> ids;
  // plain: gets (and Add and Open) that answer no object
  std::set<std::u16string> failLookup, failCall, plain;
  std::map<std::u16string, core::Variant> answers;
};

}  // namespace folio::grid
