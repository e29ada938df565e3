#include "page_vbscript.h"

#include <optional>

#include "com/activation.h"
#include "com/object.h"
#include "core/wtext.h"
#include "script/event.h"

namespace folio::host {

using folio::com::ComPtr;
using folio::core::Variant;

namespace {

script::ScriptError ErrorOf(IActiveScriptError* reported, const std::vector<std::u16string>& sources) {
  script::ScriptError error;
  EXCEPINFO info{};
  reported->GetExceptionInfo(&info);
  error.code = info.scode;
  error.name = folio::core::BstrView(info.bstrSource);
  error.message = folio::core::BstrView(info.bstrDescription);
  SysFreeString(info.bstrSource);
  SysFreeString(info.bstrDescription);
  SysFreeString(info.bstrHelpFile);
  DWORD cookie = 0;
  ULONG line = 0;
  LONG column = 0;
  reported->GetSourcePosition(&cookie, &line, &column);
  if (cookie < sources.size()) error.source = sources[cookie];
  error.line = static_cast<int>(line) + 1;  // the engine counts from 0
  if (error.name == u"VBScript compilation error") error.kind = script::ScriptError::Kind::Syntax;
  if (error.code == HRESULT_FROM_WIN32(ERROR_TIMEOUT)) error.kind = script::ScriptError::Kind::Timeout;
  if (error.code == E_ABORT) error.kind = script::ScriptError::Kind::Interrupted;
  return error;
}

// A handler: the generated Sub of a `<script for event>` block, called with
// as many of the event's arguments as it names.
class Handler final : public folio::com::Object<IDispatch> {
 public:
  Handler(IDispatch* script, DISPID id, size_t params) : m_script(script), m_id(id), m_params(params) {}

  HRESULT GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return DISP_E_BADINDEX;
  }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID, DISPID* ids) override {
    for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT Invoke(DISPID id, REFIID, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* info,
                 UINT* argErr) override {
    if (id != DISPID_VALUE) return DISP_E_MEMBERNOTFOUND;
    if (!(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
    std::vector<Variant> args;  // first to last
    for (UINT i = params ? params->cArgs : 0; i-- > 0;) {
      Variant value;
      VariantCopyInd(&value, &params->rgvarg[i]);
      args.push_back(std::move(value));
    }
    args.resize(m_params);
    std::vector<VARIANTARG> reversed(args.rbegin(), args.rend());
    DISPPARAMS call{reversed.empty() ? nullptr : reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    return m_script->Invoke(m_id, IID_NULL, lcid, DISPATCH_METHOD, &call, result, info, argErr);
  }

 private:
  ComPtr<IDispatch> m_script;
  DISPID m_id;
  size_t m_params;
};

}  // namespace

class PageVBScript::Site final : public folio::com::Object<IActiveScriptSite, IActiveScriptSiteWindow> {
 public:
  Site(IDispatch* global, std::function<void(const script::ScriptError&)> onError)
      : m_global(global), m_onError(std::move(onError)) {}

  HRESULT GetLCID(LCID*) override { return E_NOTIMPL; }
  HRESULT GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** unknown, ITypeInfo** typeInfo) override {
    if (typeInfo) *typeInfo = nullptr;
    if (unknown) *unknown = nullptr;
    if (!name || std::u16string_view(name) != u"window" || !(mask & SCRIPTINFO_IUNKNOWN) || !unknown || !m_global)
      return TYPE_E_ELEMENTNOTFOUND;
    *unknown = m_global.get();
    m_global->AddRef();
    return S_OK;
  }
  HRESULT GetDocVersionString(BSTR*) override { return E_NOTIMPL; }
  HRESULT OnScriptTerminate(const VARIANT*, const EXCEPINFO*) override { return S_OK; }
  HRESULT OnStateChange(SCRIPTSTATE) override { return S_OK; }
  HRESULT OnScriptError(IActiveScriptError* reported) override {
    script::ScriptError error = ErrorOf(reported, sources);
    if (capture) *capture = std::move(error);
    else if (m_onError) m_onError(error);
    return S_OK;
  }
  HRESULT OnEnterScript() override { return S_OK; }
  HRESULT OnLeaveScript() override { return S_OK; }
  HRESULT GetWindow(HWND* window) override {
    if (!window) return E_POINTER;
    *window = nullptr;
    return S_FALSE;
  }
  HRESULT EnableModeless(BOOL) override { return S_OK; }

  void Forget() {
    m_global = nullptr;
    m_onError = nullptr;
  }

  std::vector<std::u16string> sources;  // by the cookie the texts were given
  std::optional<script::ScriptError>* capture = nullptr;

 private:
  ComPtr<IDispatch> m_global;
  std::function<void(const script::ScriptError&)> m_onError;
};

PageVBScript::PageVBScript(IDispatch* global, std::function<void(const script::ScriptError&)> onError)
    : m_site(folio::com::Make<Site>(global, std::move(onError))) {
  if (FAILED(CoCreateInstance(CLSID_VBScript, nullptr, CLSCTX_INPROC_SERVER, IActiveScript::iid, m_engine.put_void())) ||
      FAILED(m_engine->QueryInterface(IActiveScriptParse::iid, m_parse.put_void())) ||
      FAILED(m_engine->SetScriptSite(m_site.get())) || FAILED(m_parse->InitNew()) ||
      FAILED(m_engine->AddNamedItem(u"window", SCRIPTITEM_ISVISIBLE | SCRIPTITEM_GLOBALMEMBERS)) ||
      FAILED(m_engine->SetScriptState(SCRIPTSTATE_CONNECTED))) {
    if (m_engine) m_engine->Close();
    m_engine = nullptr;
    m_parse = nullptr;
  }
}

PageVBScript::~PageVBScript() {
  if (m_engine) m_engine->Close();
  m_site->Forget();
}

ComPtr<IDispatch> PageVBScript::NamedSub(std::u16string_view name) {
  ComPtr<IDispatch> script;
  if (!m_engine || FAILED(m_engine->GetScriptDispatch(nullptr, script.put())) || !script) return nullptr;
  const std::u16string text(name);
  LPOLESTR names = const_cast<LPOLESTR>(text.c_str());
  DISPID id = DISPID_UNKNOWN;
  if (FAILED(script->GetIDsOfNames(IID_NULL, &names, 1, LOCALE_USER_DEFAULT, &id))) return nullptr;
  return folio::com::Make<Handler>(script.get(), id, 0);
}

void PageVBScript::Interrupt() {
  if (m_engine) m_engine->InterruptScriptThread(SCRIPTTHREADID_ALL, nullptr, 0);
}

bool PageVBScript::IsVBScript(std::u16string_view language) {
  const std::u16string lower = folio::core::ToLowerAscii(language);
  return lower == u"text/vbscript" || lower == u"vbs" || lower.starts_with(u"vbscript");
}

bool PageVBScript::Parse(const std::u16string& code, std::u16string_view source, int line,
                         script::ScriptError* error) {
  if (!m_parse) {
    error->kind = script::ScriptError::Kind::Runtime;
    error->source = source;
    error->line = line;
    error->message = u"the VBScript engine is not available";
    return false;
  }
  std::optional<script::ScriptError> reported;
  m_site->capture = &reported;
  const DWORD cookie = static_cast<DWORD>(m_site->sources.size());
  m_site->sources.emplace_back(source);
  const HRESULT hr = m_parse->ParseScriptText(code.c_str(), nullptr, nullptr, nullptr, cookie,
                                              static_cast<ULONG>(std::max(line - 1, 0)), 0, nullptr, nullptr);
  m_site->capture = nullptr;
  if (reported) {
    *error = std::move(*reported);
    return false;
  }
  if (FAILED(hr)) {
    error->source = source;
    error->line = line;
    error->code = hr;
    error->message = u"the VBScript engine did not take the script";
    return false;
  }
  return true;
}

bool PageVBScript::Run(std::u16string_view code, std::u16string_view source, int line, script::ScriptError* error) {
  return Parse(std::u16string(code), source, line, error);
}

HRESULT PageVBScript::CreateEventHandler(std::u16string_view event, std::u16string_view body,
                                         std::u16string_view source, int line, IDispatch** handler,
                                         script::ScriptError* error) {
  *handler = nullptr;
  script::EventSignature signature;
  if (!script::ParseEventSignature(event, &signature)) {
    error->kind = script::ScriptError::Kind::Syntax;
    error->source = source;
    error->line = line;
    error->message = u"the event " + std::u16string(event) + u" is not of the form Name(a, b)";
    return SCRIPT_E_REPORTED;
  }
  // The handler is a Sub of its own; its first line holds the body's first
  // line, so that errors name the page's lines.
  const std::u16string name = u"FolioHandler" + folio::core::FormatInt(++m_handlers);
  std::u16string code = u"Sub " + name + u"(";
  for (size_t i = 0; i < signature.params.size(); ++i) code += (i ? u", " : u"") + signature.params[i];
  code += u"): ";
  code += body;
  code += u"\nEnd Sub";
  if (!Parse(code, source, line, error)) return SCRIPT_E_REPORTED;
  ComPtr<IDispatch> script;
  DISPID id = DISPID_UNKNOWN;
  LPOLESTR names = const_cast<LPOLESTR>(name.c_str());
  if (FAILED(m_engine->GetScriptDispatch(nullptr, script.put())) ||
      FAILED(script->GetIDsOfNames(IID_NULL, &names, 1, LOCALE_USER_DEFAULT, &id)))
    return E_UNEXPECTED;
  auto made = folio::com::Make<Handler>(script.get(), id, signature.params.size());
  if (!made) return E_OUTOFMEMORY;
  *handler = made.get();
  (*handler)->AddRef();
  return S_OK;
}

}  // namespace folio::host
