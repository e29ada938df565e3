#include "dochost/resource/project_manager.h"

#include <cstdio>

#include "com/activation.h"
#include "com/safety.h"
#include "core/property_answer.h"
#include "core/wtext.h"
#include "dochost/net/fetch_rule.h"
#include "dochost/resource/data_loader.h"
#include "net/internet_url.h"
#include "win/msgbox.h"

namespace folio::dochost {

namespace {

constexpr char16_t kItemName[] = u"ProjectManager";
constexpr DWORD kCombineRoom = 2048;

// The URL combined with a base, as the URL moniker combines them.
HRESULT Combine(const std::u16string& base, const std::u16string& relative, std::u16string* combined) {
  std::u16string out(kCombineRoom + 1, u'\0');
  DWORD length = 0;
  const HRESULT hr =
      ::CoInternetCombineUrl(base.c_str(), relative.c_str(), 0, out.data(), kCombineRoom + 1, &length, 0);
  if (FAILED(hr)) return hr;
  out.resize(length);
  *combined = std::move(out);
  return S_OK;
}

// A text as a VBScript string literal: its quotation marks doubled, so that
// what a URL holds stays inside the literal.
std::u16string VBScriptString(std::u16string_view text) {
  std::u16string out = u"\"";
  for (char16_t c : text) {
    if (c == u'"') out += u'"';
    out += c;
  }
  return out + u"\"";
}

}  // namespace

const com::DispatchTable& ProjectManagerTable() {
  using namespace com;
  using P = IProjectManager;
  static const DispatchTable table(
      P::iid, u"IProjectManager",
      {
          Method(u"LoadManager", 1, &P::LoadManager, {u"bstrURL"}),
          Method(u"SetBaseURL", 2, &P::SetBaseURL, {u"bstrURL"}),
          Method(u"SetUrlSearchParameter", 3, &P::SetUrlSearchParameter, {u"bstrURL"}),
          Method(u"Attach", 4, &P::Attach, {u"varData"}),
          Prop(u"RParam", 5, &P::get_RParam, &P::put_RParam, {u"bstrName"}),
          Method(u"AddRParam", 6, &P::AddRParam, {u"bstrName", u"bstrValue"}),
          Method(u"alert", 7, &P::alert, {u"bstrMsg"}),
          Method(u"ImportResource", 8, &P::ImportResource, {u"bstrURL", Param(u"bIsAppend", VT_BOOL)}),
          Method(u"GetResourceCount", 9, &P::GetResourceCount),
          Method(u"ClearResource", 10, &P::ClearResource),
          Method(u"SetDivsionParameter", 11, &P::SetDivsionParameter, {u"bstrParameter"}),
          Method(u"CollectResource", 12, &P::CollectResource),
          Method(u"GetItemName", 13, &P::GetItemName, {u"nIndex"}),
          Method(u"GetItemValue", 14, &P::GetItemValue, {u"nIndex"}),
          Method(u"LoadResource", 15, &P::LoadResource, {u"bstrURL"}),
          Method(u"SetParamLoad", 16, &P::SetParamLoad, {u"bParamLoad"}),
      });
  return table;
}

com::ClassRegistration CProjectManager::Registration() {
  return QuillonClass(CLSID_ProjectManager, u"ProjectManager");
}

CProjectManager::~CProjectManager() = default;

// ---- URLs and parameters ----

HRESULT CProjectManager::Resolve(BSTR url, std::u16string* resolved) {
  if (!m_hasBase) {
    // Without the document's address there is no origin to hold a manager
    // file to: nothing is fetched.
    return url ? S_FALSE : E_FAIL;
  }
  std::u16string combined;
  if (HRESULT hr = Combine(m_baseUrl, std::u16string(core::BstrView(url)), &combined); FAILED(hr)) return hr;
  if (!MayInclude(m_documentUrl, combined)) return S_FALSE;
  m_baseUrl = combined;
  *resolved = std::move(combined);
  return S_OK;
}

std::pair<std::u16string, std::u16string>* CProjectManager::Find(std::u16string_view name) {
  for (auto& param : m_params)
    if (param.first == name) return &param;
  return nullptr;
}

HRESULT CProjectManager::EnsureHandler() {
  if (m_handler) return S_OK;
  m_handler = com::Make<CResourceHandler>();
  return m_handler ? S_OK : E_OUTOFMEMORY;
}

HRESULT CProjectManager::LoadManager(BSTR bstrURL) {
  if (m_paramLoad) return S_OK;
  std::u16string url;
  if (HRESULT hr = Resolve(bstrURL, &url); hr != S_OK) return hr;
  CDataLoader loader;
  if (FAILED(loader.Load(url.c_str()))) return S_FALSE;
  return RunScript(loader.Text());
}

HRESULT CProjectManager::SetBaseURL(BSTR bstrURL) {
  m_baseUrl = core::BstrView(bstrURL);
  m_documentUrl = m_baseUrl;
  m_hasBase = bstrURL != nullptr;
  return S_OK;
}

HRESULT CProjectManager::SetUrlSearchParameter(BSTR bstrURL) {
  m_paramLoad = 0;
  const std::u16string_view url = core::BstrView(bstrURL);
  const size_t mark = url.find(u'?');
  if (mark == std::u16string_view::npos) return S_FALSE;
  core::Bstr query(url.substr(mark + 1));
  SetDivsionParameter(query.get());
  if (auto* manager = Find(u"mgrfile")) {
    core::Bstr file(manager->second);
    LoadManager(file.get());
    m_paramLoad = 1;
  }
  return S_OK;
}

HRESULT CProjectManager::SetDivsionParameter(BSTR bstrParameter) {
  m_params.clear();
  const std::u16string_view text = core::BstrView(bstrParameter);
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(u'&', start);
    if (end == std::u16string_view::npos) end = text.size();
    const std::u16string_view item = text.substr(start, end - start);
    const size_t first = item.find(u'='), last = item.rfind(u'=');
    if (first != std::u16string_view::npos && first > 0 && last + 1 < item.size()) {
      core::Bstr name(item.substr(0, first)), value(item.substr(last + 1));
      AddRParam(name.get(), value.get());
    }
    start = end + 1;
  }
  return S_OK;
}

HRESULT CProjectManager::get_RParam(BSTR bstrName, BSTR* value) {
  if (!value) return E_POINTER;
  *value = nullptr;
  const auto* param = Find(core::BstrView(bstrName));
  if (!param) return S_FALSE;
  return core::Answer(value, param->second);
}

HRESULT CProjectManager::put_RParam(BSTR bstrName, BSTR value) {
  auto* param = Find(core::BstrView(bstrName));
  if (!param) return S_FALSE;
  param->second = core::BstrView(value);
  return S_OK;
}

HRESULT CProjectManager::AddRParam(BSTR bstrName, BSTR bstrValue) {
  const std::u16string_view name = core::BstrView(bstrName);
  if (auto* param = Find(name)) param->second = core::BstrView(bstrValue);
  else m_params.emplace_back(name, core::BstrView(bstrValue));
  return S_OK;
}

HRESULT CProjectManager::SetParamLoad(LONG bParamLoad) {
  m_paramLoad = bParamLoad;
  return S_OK;
}

HRESULT CProjectManager::alert(BSTR bstrMsg) {
  return MessageBoxW(nullptr, bstrMsg ? bstrMsg : u"", u"Project Manager Script", MB_OK);
}

// ---- resources ----

HRESULT CProjectManager::Attach(VARIANT varData) {
  if (varData.vt != (VT_BYREF | VT_UI1) || !varData.pbVal) return S_FALSE;
  m_handler = nullptr;
  if (HRESULT hr = EnsureHandler(); FAILED(hr)) return hr;
  return m_handler->Attach(varData);
}

HRESULT CProjectManager::ImportResource(BSTR bstrURL, VARIANT_BOOL bIsAppend) {
  if (!m_handler) return E_NOINTERFACE;
  std::u16string url(core::BstrView(bstrURL));
  if (m_hasBase) {
    std::u16string combined;
    url = SUCCEEDED(Combine(m_baseUrl, url, &combined)) ? combined : std::u16string();
    // A resource file comes from the document's own site, as its manager
    // files do; another is never fetched.
    if (!MayInclude(m_documentUrl, url)) return S_FALSE;
  }
  core::Bstr address(url);
  return m_handler->Load(address.get(), bIsAppend);
}

HRESULT CProjectManager::GetResourceCount(LONG* lCount) {
  if (!lCount) return E_POINTER;
  *lCount = 0;
  if (m_handler) {
    LONG count = 0;
    if (SUCCEEDED(m_handler->get_Count(&count))) *lCount = count;
  }
  return S_OK;
}

HRESULT CProjectManager::ClearResource() { return m_handler ? m_handler->ClearResource() : S_OK; }

HRESULT CProjectManager::CollectResource() { return m_handler ? m_handler->CollectResource() : S_FALSE; }

HRESULT CProjectManager::GetItemName(int nIndex, BSTR* value) {
  if (!value) return E_POINTER;
  *value = nullptr;
  return m_handler ? m_handler->get_ItemName(nIndex, value) : E_FAIL;
}

HRESULT CProjectManager::GetItemValue(int nIndex, BSTR* value) {
  if (!value) return E_POINTER;
  *value = nullptr;
  return m_handler ? m_handler->get_ItemValue(nIndex, value) : E_FAIL;
}

HRESULT CProjectManager::LoadResource(BSTR bstrURL) {
  std::u16string url;
  if (HRESULT hr = Resolve(bstrURL, &url); hr != S_OK) return hr;
  return RunScript(u"ImportResource " + VBScriptString(url) + u", \"true\"");
}

// ---- the script ----

HRESULT CProjectManager::RunScript(const std::u16string& text) {
  if (HRESULT hr = EnsureHandler(); FAILED(hr)) return hr;
  // An engine for this text alone, closed again before the answer: the
  // script's global code has run once, synchronously. A script that loads
  // another manager file runs that one in an engine of its own.
  com::ComPtr<IActiveScript> engine;
  com::ComPtr<IActiveScriptParse> parse;
  HRESULT hr = CoCreateInstance(CLSID_VBScript, nullptr, CLSCTX_INPROC_SERVER, IActiveScript::iid,
                                engine.put_void());
  if (SUCCEEDED(hr)) hr = engine->SetScriptSite(static_cast<IActiveScriptSite*>(this));
  if (SUCCEEDED(hr)) hr = engine->QueryInterface(IActiveScriptParse::iid, parse.put_void());
  if (SUCCEEDED(hr)) hr = parse->InitNew();
  if (SUCCEEDED(hr))
    hr = engine->AddNamedItem(kItemName, SCRIPTITEM_ISVISIBLE | SCRIPTITEM_ISSOURCE | SCRIPTITEM_GLOBALMEMBERS);
  if (SUCCEEDED(hr)) {
    const int errorsBefore = m_scriptErrors;
    const HRESULT parsed =
        parse->ParseScriptText(text.c_str(), kItemName, nullptr, nullptr, 0, 0, 0, nullptr, nullptr);
    engine->SetScriptState(SCRIPTSTATE_CONNECTED);
    // A text that did not parse, or ended in an error, failed: its error
    // has been told.
    hr = FAILED(parsed) || m_scriptErrors != errorsBefore ? S_FALSE : S_OK;
  }
  parse = nullptr;
  if (engine) engine->Close();
  return hr;
}

HRESULT CProjectManager::GetLCID(LCID*) { return E_NOTIMPL; }

HRESULT CProjectManager::GetItemInfo(LPCOLESTR name, DWORD returnMask, IUnknown** item, ITypeInfo** typeInfo) {
  if (typeInfo) *typeInfo = nullptr;
  if (item) *item = nullptr;
  if (!name || std::u16string_view(name) != kItemName || !(returnMask & SCRIPTINFO_IUNKNOWN) || !item ||
      (returnMask & SCRIPTINFO_ITYPEINFO))
    return TYPE_E_ELEMENTNOTFOUND;
  *item = static_cast<IProjectManager*>(this);
  (*item)->AddRef();
  return S_OK;
}

HRESULT CProjectManager::GetDocVersionString(BSTR*) { return E_NOTIMPL; }
HRESULT CProjectManager::OnScriptTerminate(const VARIANT*, const EXCEPINFO*) { return S_OK; }
HRESULT CProjectManager::OnStateChange(SCRIPTSTATE) { return S_OK; }

HRESULT CProjectManager::OnScriptError(IActiveScriptError* error) {
  ++m_scriptErrors;
  if (!error) return S_OK;
  // The error ends the script and fails its load; its place and text go to
  // standard error, where whoever runs the page reads them.
  EXCEPINFO info{};
  error->GetExceptionInfo(&info);
  DWORD cookie = 0;
  ULONG line = 0;
  LONG column = 0;
  error->GetSourcePosition(&cookie, &line, &column);
  const std::string text = core::Utf16ToUtf8(core::BstrView(info.bstrSource)) + ": " +
                           core::Utf16ToUtf8(core::BstrView(info.bstrDescription));
  std::fprintf(stderr, "Project Manager Script: line %lu, character %ld: %s\n", static_cast<unsigned long>(line) + 1,
               static_cast<long>(column) + 1, text.c_str());
  std::fflush(stderr);
  SysFreeString(info.bstrSource);
  SysFreeString(info.bstrDescription);
  SysFreeString(info.bstrHelpFile);
  return S_OK;
}

HRESULT CProjectManager::OnEnterScript() { return S_OK; }
HRESULT CProjectManager::OnLeaveScript() { return S_OK; }

HRESULT CProjectManager::GetWindow(HWND* window) {
  if (!window) return E_POINTER;
  *window = nullptr;
  return S_FALSE;
}

HRESULT CProjectManager::EnableModeless(BOOL) { return S_OK; }

// ---- what the engine asks beyond the site ----

HRESULT CProjectManager::MessageBox(LPCOLESTR text, LPCOLESTR title, UINT style, int* answer) {
  if (!answer) return E_POINTER;
  *answer = MessageBoxW(nullptr, text ? text : u"", title ? title : u"", style & (MB_TYPEMASK | MB_ICONMASK | MB_DEFMASK));
  return S_OK;
}

HRESULT CProjectManager::InputBox(LPCOLESTR, LPCOLESTR, LPCOLESTR, BSTR* text) {
  if (text) *text = nullptr;
  return E_NOTIMPL;
}

HRESULT CProjectManager::MayCreateObject(REFCLSID clsid, IUnknown* object) {
  return com::SafeForScripting(clsid, object) ? S_OK : E_ACCESSDENIED;
}

}  // namespace folio::dochost
