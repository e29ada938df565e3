// Any text through the VBScript engine: parsed, and when it parses, run
// against a named item with global members (every name beginning with x is
// one; a call answers its first argument, or the item itself) under a short
// time limit, with a site that answers MsgBox and InputBox and lets
// CreateObject have the Dictionary. Errors are reported to the site;
// nothing crashes, leaks or runs on.
#include <cstddef>
#include <cstdint>
#include <string>

#include "com/activation.h"
#include "com/apartment.h"
#include "com/object.h"
#include "core/wtext.h"
#include "script/vbscript.h"
#include "test_support.h"

namespace {

using folio::com::ComPtr;

class Item final : public folio::com::Object<IDispatch> {
 public:
  HRESULT GetTypeInfoCount(UINT* count) override { return *count = 0, S_OK; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* id) override {
    if (!names[0] || (names[0][0] != u'x' && names[0][0] != u'X')) return DISP_E_UNKNOWNNAME;
    *id = 1 + static_cast<DISPID>(std::u16string_view(names[0]).size() % 5);
    return S_OK;
  }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                 UINT*) override {
    if (id == 5) return DISP_E_TYPEMISMATCH;
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) return S_OK;
    if (!result) return S_OK;
    if (params && params->cArgs > 0) return VariantCopyInd(result, &params->rgvarg[params->cArgs - 1]);
    result->vt = VT_DISPATCH;
    result->pdispVal = this;
    AddRef();
    return S_OK;
  }
};

class Site final : public folio::com::Object<IActiveScriptSite, IVBScriptSite> {
 public:
  explicit Site(IDispatch* item) : m_item(item) {}
  HRESULT GetLCID(LCID*) override { return E_NOTIMPL; }
  HRESULT GetItemInfo(LPCOLESTR, DWORD mask, IUnknown** unknown, ITypeInfo** typeInfo) override {
    if (typeInfo) *typeInfo = nullptr;
    if (!unknown || !(mask & SCRIPTINFO_IUNKNOWN)) return TYPE_E_ELEMENTNOTFOUND;
    *unknown = m_item.get();
    m_item->AddRef();
    return S_OK;
  }
  HRESULT GetDocVersionString(BSTR*) override { return E_NOTIMPL; }
  HRESULT OnScriptTerminate(const VARIANT*, const EXCEPINFO*) override { return S_OK; }
  HRESULT OnStateChange(SCRIPTSTATE) override { return S_OK; }
  HRESULT OnScriptError(IActiveScriptError* error) override {
    EXCEPINFO info{};
    error->GetExceptionInfo(&info);
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
    BSTR line = nullptr;
    error->GetSourceLineText(&line);
    SysFreeString(line);
    return S_OK;
  }
  HRESULT OnEnterScript() override { return S_OK; }
  HRESULT OnLeaveScript() override { return S_OK; }
  HRESULT MessageBox(LPCOLESTR, LPCOLESTR, UINT, int* answer) override {
    *answer = 6;
    return S_OK;
  }
  HRESULT InputBox(LPCOLESTR, LPCOLESTR, LPCOLESTR proposal, BSTR* text) override {
    *text = SysAllocString(proposal);
    return S_OK;
  }
  HRESULT MayCreateObject(REFCLSID, IUnknown*) override { return S_OK; }

 private:
  ComPtr<IDispatch> m_item;
};

bool Setup() {
  // The engine's class is registered in a registry of the fuzzer's own,
  // removed when the process ends.
  static folio::com::testing::TempHome home;
  if (home.dir().empty()) return false;
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  folio::script::SetVBScriptTimeLimit(std::chrono::milliseconds(50));
  return SUCCEEDED(folio::script::RegisterVBScript());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = Setup();
  if (!ready) return 0;
  const std::u16string text = folio::core::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
  auto item = folio::com::Make<Item>();
  auto site = folio::com::Make<Site>(item.get());
  ComPtr<IActiveScript> engine;
  if (FAILED(CoCreateInstance(CLSID_VBScript, nullptr, CLSCTX_INPROC_SERVER, IActiveScript::iid, engine.put_void())))
    return 0;
  ComPtr<IActiveScriptParse> parse;
  engine->QueryInterface(IActiveScriptParse::iid, parse.put_void());
  engine->SetScriptSite(site.get());
  parse->InitNew();
  engine->AddNamedItem(u"Item", SCRIPTITEM_ISVISIBLE | SCRIPTITEM_GLOBALMEMBERS);
  parse->ParseScriptText(text.c_str(), u"Item", nullptr, nullptr, 0, 0, 0, nullptr, nullptr);
  engine->SetScriptState(SCRIPTSTATE_CONNECTED);
  engine->Close();
  return 0;
}
