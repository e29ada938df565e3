// The spreadsheet program as the export tests watch it: "Excel.Application"
// is pointed at a class of the test whose objects stand before the
// platform's program and its every object, write each call down ("get
// WorkBooks()", "put Name(\"Orders\")", "call Add(-4167)"), keep the
// clipboard's text at each Paste, and fail a call when the test says so.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "com/activation.h"
#include "com/global_memory.h"
#include "com/object.h"
#include "com/registration.h"
#include "com/registry.h"
#include "core/bstr.h"
#include "core/wtext.h"
#include "office/excel_automation.h"
#include "win/clipboard.h"

namespace folio::mgrid::testing {

inline constexpr CLSID kRecordingExcel = core::MakeGuid("0B7E51C2-46A1-4F0E-9E7A-52D1E6A3F901");

struct ExcelLog {
  std::mutex mutex;
  std::vector<std::string> calls;
  std::vector<std::string> pastes;
  // The call to fail (as written down) and the failure; counted from 1.
  std::string failCall;
  int failAt = 0;
  HRESULT failWith = static_cast<HRESULT>(0x80020009);  // DISP_E_EXCEPTION
  int seen = 0;
  std::map<IDispatch*, IDispatch*> inner;  // a stand-in's object by the proxy
  // Members by identifier: a client may call an identifier it looked up on
  // another object of the same kind.
  std::map<DISPID, std::string> names;

  std::vector<std::string> Calls() {
    std::lock_guard lock(mutex);
    return calls;
  }
  // The calls whose member is not one of `left`.
  std::vector<std::string> CallsWithout(std::initializer_list<const char*> left) {
    std::vector<std::string> kept;
    for (const std::string& call : Calls()) {
      bool drop = false;
      for (const char* member : left) drop |= call.find(std::string(" ") + member + "(") != std::string::npos;
      if (!drop) kept.push_back(call);
    }
    return kept;
  }
};

inline ExcelLog*& CurrentExcelLog() {
  static ExcelLog* log = nullptr;
  return log;
}

class RecordingDispatch final : public com::Object<IDispatch> {
 public:
  explicit RecordingDispatch(IDispatch* inner) : m_inner(inner) {
    std::lock_guard lock(CurrentExcelLog()->mutex);
    CurrentExcelLog()->inner[this] = inner;
  }
  ~RecordingDispatch() override {
    if (ExcelLog* log = CurrentExcelLog()) {
      std::lock_guard lock(log->mutex);
      log->inner.erase(this);
    }
  }

  static IDispatch* Wrap(IDispatch* object) {
    auto proxy = com::Make<RecordingDispatch>(object);
    IDispatch* out = nullptr;
    proxy->QueryInterface(IDispatch::iid, reinterpret_cast<void**>(&out));
    return out;
  }

  HRESULT GetTypeInfoCount(UINT* count) override { return m_inner->GetTypeInfoCount(count); }
  HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override {
    return m_inner->GetTypeInfo(index, lcid, info);
  }
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override {
    const HRESULT hr = m_inner->GetIDsOfNames(riid, names, count, lcid, ids);
    if (SUCCEEDED(hr) && count > 0) {
      std::string name = core::Utf16ToUtf8(names[0]);
      if (lcid != 0x0400) name += "@" + std::to_string(lcid);
      std::lock_guard lock(CurrentExcelLog()->mutex);
      CurrentExcelLog()->names[ids[0]] = name;
    }
    return hr;
  }
  HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                 UINT* argErr) override {
    ExcelLog& log = *CurrentExcelLog();
    std::string call = (flags & DISPATCH_PROPERTYPUT) ? "put " : (flags & DISPATCH_PROPERTYGET) ? "get " : "call ";
    {
      std::lock_guard lock(log.mutex);
      auto name = log.names.find(id);
      call += name == log.names.end() ? "#" + std::to_string(id) : name->second;
    }
    call += "(";
    std::vector<VARIANT> args(params ? params->cArgs : 0);
    for (size_t i = 0; i < args.size(); ++i) {
      VARIANT& arg = args[i];
      arg = params->rgvarg[i];
      if (arg.vt == VT_DISPATCH) {
        std::lock_guard lock(log.mutex);
        auto found = log.inner.find(arg.pdispVal);
        if (found != log.inner.end()) arg.pdispVal = found->second;
      }
    }
    for (size_t i = args.size(); i-- > 0;) {
      const VARIANT& arg = args[i];
      if (i + 1 < args.size()) call += ",";
      if (arg.vt == VT_BSTR)
        call += "\"" + core::Utf16ToUtf8(core::BstrView(arg.bstrVal)) + "\"";
      else if (arg.vt == VT_I4)
        call += std::to_string(arg.lVal);
      else if (arg.vt == VT_DISPATCH)
        call += "object";
      else if (arg.vt == VT_ERROR)
        call += "-";
      else
        call += "?";
    }
    call += ")";
    std::string pasted;
    if (call.rfind("call Paste(", 0) == 0 && OpenClipboard(nullptr)) {
      if (HANDLE data = GetClipboardData(CF_TEXT))
        if (const char* text = static_cast<const char*>(GlobalLock(data))) {
          pasted = text;
          GlobalUnlock(data);
        }
      CloseClipboard();
    }
    bool fail = false;
    {
      std::lock_guard lock(log.mutex);
      log.calls.push_back(call);
      if (!pasted.empty()) log.pastes.push_back(pasted);
      if (!log.failCall.empty() && call.rfind(log.failCall, 0) == 0 && ++log.seen == log.failAt) fail = true;
    }
    if (fail) return log.failWith;
    DISPPARAMS forwarded{args.empty() ? nullptr : args.data(), params ? params->rgdispidNamedArgs : nullptr,
                         static_cast<UINT>(args.size()), params ? params->cNamedArgs : 0};
    const HRESULT hr = m_inner->Invoke(id, riid, lcid, flags, &forwarded, result, excep, argErr);
    if (SUCCEEDED(hr) && result && result->vt == VT_DISPATCH && result->pdispVal) {
      IDispatch* object = result->pdispVal;
      result->pdispVal = Wrap(object);
      object->Release();
    }
    return hr;
  }

 private:
  com::ComPtr<IDispatch> m_inner;
};

// While it lives, "Excel.Application" makes recorded programs.
class RecordedExcel {
 public:
  RecordedExcel() {
    CurrentExcelLog() = &log;
    office::RegisterAutomationClasses();
    com::RegisterRuntimeClass(kRecordingExcel, &Factory::Get);
    com::ClassRegistration r;
    r.clsid = kRecordingExcel;
    r.description = u"Recorded spreadsheet program";
    r.progId = u"Excel.Application";
    r.versionIndependentProgId = u"Excel.Application";
    r.threadingModel = u"Both";
    com::RegisterServerClass(r, u"");
  }
  ~RecordedExcel() {
    office::RegisterAutomationClasses();
    CurrentExcelLog() = nullptr;
  }
  RecordedExcel(const RecordedExcel&) = delete;
  RecordedExcel& operator=(const RecordedExcel&) = delete;

  ExcelLog log;

 private:
  class Factory final : public com::Object<IClassFactory> {
   public:
    static HRESULT Get(REFIID riid, void** ppv) { return com::Make<Factory>()->QueryInterface(riid, ppv); }
    HRESULT CreateInstance(IUnknown*, REFIID riid, void** ppv) override {
      IDispatch* program = nullptr;
      const HRESULT hr = CoCreateInstance(office::CLSID_ExcelApplication, nullptr, CLSCTX_LOCAL_SERVER, IDispatch::iid,
                                          reinterpret_cast<void**>(&program));
      if (FAILED(hr)) return hr;
      {
        std::lock_guard lock(CurrentExcelLog()->mutex);
        CurrentExcelLog()->calls.push_back("start");
      }
      IDispatch* proxy = RecordingDispatch::Wrap(program);
      program->Release();
      const HRESULT answer = proxy->QueryInterface(riid, ppv);
      proxy->Release();
      return answer;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
  };
};

}  // namespace folio::mgrid::testing
