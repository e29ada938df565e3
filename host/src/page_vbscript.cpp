#include "page_vbscript.h"

#include <optional>
#include <utility>

#include "com/activation.h"
#include "com/dispatch.h"
#include "com/dispatchex.h"
#include "com/object.h"
#include "core/property_answer.h"
#include "core/wtext.h"
#include "html/dom.h"
#include "win/msgbox.h"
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

// A procedure of the script as a function: its DISPID_VALUE calls it. The
// generated Sub of a `<script for event>` block is called with as many of
// the event's arguments as it names; a procedure the page's JavaScript
// calls, with those it is given.
class Handler final : public folio::com::Object<IDispatch> {
 public:
  Handler(IDispatch* script, DISPID id, std::optional<size_t> params) : m_script(script), m_id(id), m_params(params) {}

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
    if (m_params) args.resize(*m_params);
    std::vector<VARIANTARG> reversed(args.rbegin(), args.rend());
    DISPPARAMS call{reversed.empty() ? nullptr : reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    return m_script->Invoke(m_id, IID_NULL, lcid, DISPATCH_METHOD, &call, result, info, argErr);
  }

 private:
  ComPtr<IDispatch> m_script;
  DISPID m_id;
  std::optional<size_t> m_params;
};

}  // namespace

class PageVBScript::Site final
    : public folio::com::Object<IActiveScriptSite, IActiveScriptSiteWindow, IVBScriptSite> {
 public:
  Site(IDispatch* window, Dialogs dialogs, std::function<void(const script::ScriptError&)> onError)
      : m_window(window), m_dialogs(std::move(dialogs)), m_onError(std::move(onError)) {}

  HRESULT GetLCID(LCID*) override { return E_NOTIMPL; }
  HRESULT GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** unknown, ITypeInfo** typeInfo) override {
    if (typeInfo) *typeInfo = nullptr;
    if (unknown) *unknown = nullptr;
    if (!name || !(mask & SCRIPTINFO_IUNKNOWN) || !unknown) return TYPE_E_ELEMENTNOTFOUND;
    IDispatch* item = std::u16string_view(name) == u"window" ? m_window.get() : nullptr;
    if (!item) return TYPE_E_ELEMENTNOTFOUND;
    *unknown = item;
    item->AddRef();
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
  HRESULT OnEnterScript() override {
    // The run of a block being parsed: its procedures are declared.
    if (std::exchange(parsing, false) && declared) declared();
    return S_OK;
  }
  HRESULT OnLeaveScript() override { return S_OK; }
  HRESULT GetWindow(HWND* window) override {
    if (!window) return E_POINTER;
    *window = nullptr;
    return S_FALSE;
  }
  HRESULT EnableModeless(BOOL) override { return S_OK; }

  // ---- IVBScriptSite: MsgBox and InputBox are the page's boxes ----
  HRESULT MessageBox(LPCOLESTR text, LPCOLESTR title, UINT style, int* answer) override {
    if (!answer) return E_POINTER;
    *answer = 0;
    if (!m_dialogs.messageBox) return E_UNEXPECTED;
    const UINT shown = style & (MB_TYPEMASK | MB_ICONMASK | MB_DEFMASK);
    *answer = m_dialogs.messageBox(text ? text : u"", title ? title : u"", shown);
    return S_OK;
  }
  HRESULT InputBox(LPCOLESTR prompt, LPCOLESTR title, LPCOLESTR proposal, BSTR* text) override {
    if (!text) return E_POINTER;
    *text = nullptr;
    if (!m_dialogs.inputBox) return E_UNEXPECTED;
    const std::optional<std::u16string> given =
        m_dialogs.inputBox(prompt ? prompt : u"", title ? title : u"", proposal ? proposal : u"");
    // Cancel gives the empty text.
    const HRESULT hr = folio::core::Answer(text, given.value_or(u""));
    return FAILED(hr) ? hr : given ? S_OK : S_FALSE;
  }
  HRESULT MayCreateObject(REFCLSID clsid, IUnknown* object) override {
    return m_dialogs.mayCreate ? m_dialogs.mayCreate(clsid, object) : E_ACCESSDENIED;
  }

  void Forget() {
    m_window = nullptr;
    m_dialogs = Dialogs{};
    m_onError = nullptr;
    declared = nullptr;
  }

  std::vector<std::u16string> sources;  // by the cookie the texts were given
  std::optional<script::ScriptError>* capture = nullptr;
  bool parsing = false;  // a block is being parsed, its code not run yet
  std::function<void()> declared;

 private:
  ComPtr<IDispatch> m_window;
  Dialogs m_dialogs;
  std::function<void(const script::ScriptError&)> m_onError;
};

PageVBScript::PageVBScript(IDispatch* window, Dialogs dialogs, std::function<void(const script::ScriptError&)> onError,
                           std::function<void()> onDeclared)
    : m_site(folio::com::Make<Site>(window, std::move(dialogs), std::move(onError))) {
  m_site->declared = std::move(onDeclared);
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
  m_site->parsing = true;
  const HRESULT hr = m_parse->ParseScriptText(code.c_str(), nullptr, nullptr, nullptr, cookie,
                                              static_cast<ULONG>(std::max(line - 1, 0)), 0, nullptr, nullptr);
  m_site->parsing = false;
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
  m_named.insert(folio::core::ToLowerAscii(name));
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
  auto made = folio::com::Make<Handler>(script.get(), id, std::optional<size_t>(signature.params.size()));
  if (!made) return E_OUTOFMEMORY;
  *handler = made.get();
  (*handler)->AddRef();
  return S_OK;
}

// The script's global names not handed out before (`given` keeps them, in
// lower case), procedures or variables, with their DISPIDs.
template <class Take>
void PageVBScript::NewNames(bool procedures, std::set<std::u16string>& given, Take take) {
  ComPtr<IDispatch> script;
  ComPtr<IDispatchEx> names;
  if (!m_engine || FAILED(m_engine->GetScriptDispatch(nullptr, script.put())) ||
      FAILED(script->QueryInterface(IDispatchEx::iid, names.put_void())))
    return;
  DISPID id = DISPID_STARTENUM;
  while (names->GetNextDispID(fdexEnumAll, id, &id) == S_OK) {
    DWORD properties = 0;
    folio::core::Bstr name;
    if (FAILED(names->GetMemberProperties(id, fdexPropCanCall | fdexPropCanGet, &properties)) ||
        static_cast<bool>(properties & fdexPropCanCall) != procedures || FAILED(names->GetMemberName(id, &name)) ||
        !given.insert(folio::core::ToLowerAscii(name.view())).second)
      continue;
    take(std::u16string(name.view()), script.get(), id);
  }
}

std::vector<std::pair<std::u16string, ComPtr<IDispatch>>> PageVBScript::NewProcedures() {
  std::vector<std::pair<std::u16string, ComPtr<IDispatch>>> found;
  NewNames(true, m_named, [&](std::u16string name, IDispatch* script, DISPID id) {
    found.emplace_back(std::move(name), folio::com::Make<Handler>(script, id, std::nullopt));
  });
  return found;
}

std::vector<std::u16string> PageVBScript::NewVariables() {
  std::vector<std::u16string> found;
  NewNames(false, m_variables, [&](std::u16string name, IDispatch*, DISPID) { found.push_back(std::move(name)); });
  return found;
}

HRESULT PageVBScript::GetGlobal(std::u16string_view name, VARIANT* value) {
  ComPtr<IDispatch> script;
  if (!m_engine || FAILED(m_engine->GetScriptDispatch(nullptr, script.put()))) return E_UNEXPECTED;
  DISPID id = DISPID_UNKNOWN;
  if (HRESULT hr = folio::com::GetDispId(script.get(), name, &id); FAILED(hr)) return hr;
  return folio::com::GetProperty(script.get(), id, value);
}

HRESULT PageVBScript::PutGlobal(std::u16string_view name, const VARIANT& value) {
  ComPtr<IDispatch> script;
  if (!m_engine || FAILED(m_engine->GetScriptDispatch(nullptr, script.put()))) return E_UNEXPECTED;
  DISPID id = DISPID_UNKNOWN;
  if (HRESULT hr = folio::com::GetDispId(script.get(), name, &id); FAILED(hr)) return hr;
  return folio::com::PutProperty(script.get(), id, value);
}

}  // namespace folio::host
