// The frame provider's page services: frame events and their dispatcher,
// frames and page-window names as properties of window.external, providers
// of other frames by id or path, the private value store, public data, the
// message box and the session page.
#include <algorithm>

#include "com/server.h"
#include "core/wtext.h"
#include "dochost/frames/env_manager.h"
#include "dochost/frames/frame_messages.h"
#include "dochost/frames/frame_provider.h"
#include "dochost/net/http_agent.h"
#include "html/mshtml.h"
#include "shell/version.h"
#include "win/msgbox.h"
#include "win/send.h"

namespace folio::dochost {

namespace {

constexpr DISPID kFirstNameDispid = 3000;
// "The object already exists": a second session page.
constexpr HRESULT kExists = static_cast<HRESULT>(0x8009000F);
constexpr int kNoFunction = 29;
constexpr size_t kEventNameLimit = 16;
constexpr char16_t kNoName[] = u"No name";
constexpr char16_t kShowSessionDialog[] = u"show session dialog";

// The event slots, by the values of the Event vocabulary.
int SlotOf(DWORD value) {
  switch (value) {
    case 1: return 0;  // OnClose
    case 2: return 1;  // OnCreate
    case 3: return 2;  // OnError
    case 4: return 3;  // OnDoc
    case 8: return 4;  // OnWinStat
    default: return -1;
  }
}

// The slot an event type calls, with the text that follows the name.
struct EventCall {
  int slot;
  const char16_t* detail;
};

EventCall CallOf(int type) {
  switch (type) {
    case 1: return {0, nullptr};
    case 2: return {1, nullptr};
    case 3: return {2, nullptr};
    case 5: return {3, u"registered"};
    case 6: return {3, u"end"};
    case 7: return {3, u"begin"};
    case 9: return {4, u"minimize"};
    case 10: return {4, u"maximize"};
    case 11: return {4, u"activate"};
    case 12: return {4, u"deactivate"};
    case 13: return {4, u"docking"};
    case 14: return {4, u"restore"};
    case 15: return {4, u"size"};
    default: return {-1, nullptr};
  }
}

int ReleaseExtProp(LPCWSTR, void** data, int size, DWORD) {
  if (data && *data && size == static_cast<int>(sizeof(VARIANT))) VariantClear(static_cast<VARIANT*>(*data));
  return PT_OK;
}

PageFolder* FrameFolderOf(CEnvManager* manager, HWND window) {
  const FrameWindowRecord* record = manager ? manager->FrameOfWindow(window) : nullptr;
  return record ? record->folder : nullptr;
}

}  // namespace

// ---- frame events

LRESULT CFrameProvider::DispatchFrameEvent(int type, LPARAM parameter) {
  if (type == FRAME_EVENT_KEY) return DispatchKey(reinterpret_cast<MSG*>(parameter));
  if (type == FRAME_EVENT_NAVIGATE) {
    const auto* url = reinterpret_cast<const WCHAR*>(parameter);
    core::Bstr target(url ? std::u16string_view(url) : std::u16string_view());
    put_srcUrl(target.get());
    return 0;
  }
  const auto* text = reinterpret_cast<const WCHAR*>(parameter);
  return DispatchEvent(type, text ? std::optional<std::u16string>(text) : std::nullopt, 0);
}

LRESULT CFrameProvider::DispatchEvent(int type, std::optional<std::u16string> text, int code) {
  const EventCall call = CallOf(type);
  if (call.slot < 0) return 0;
  const std::u16string name = text ? *text : !m_frameId.empty() ? m_frameId : std::u16string(kNoName);
  int result = kNoFunction;
  if (IDispatch* function = m_events[static_cast<size_t>(call.slot)].get()) {
    std::vector<core::Variant> args{core::Variant(std::u16string_view(name))};
    if (type == FRAME_EVENT_ERROR) args.emplace_back(std::u16string_view(FrameMessageText(code)));
    else if (call.detail) args.emplace_back(std::u16string_view(call.detail));
    result = CallFunction(function, std::move(args));
  }
  // Nobody here wanted it: the parent frame hears it under this name.
  if (result == kNoFunction && m_eventChain && m_parentWindow) {
    core::Bstr forwarded(name);
    return SendMessageW(m_parentWindow, WM_FRAME_EVENT, static_cast<WPARAM>(type),
                        reinterpret_cast<LPARAM>(forwarded.get()));
  }
  return result == kNoFunction ? kNoFunction : 0;
}

int CFrameProvider::CallFunction(IDispatch* function, std::vector<core::Variant> args) {
  if (!function || args.size() >= 20) return kNoFunction;
  com::DispArgs arguments(std::move(args));
  core::Variant ignored;
  function->Invoke(DISPID_VALUE, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, arguments.get(), &ignored, nullptr,
                   nullptr);
  return 0;
}

void CFrameProvider::RaiseError(int code) { DispatchEvent(FRAME_EVENT_ERROR, std::nullopt, code); }

HRESULT CFrameProvider::SetEvent(BSTR eventName, VARIANT eventFunc) {
  if (!eventName) return E_INVALIDARG;
  if (!CheckLength(eventName, u"SetEvent-EventName", kEventNameLimit)) return S_FALSE;
  DWORD value = 0;
  if (!m_envManager || m_envManager->WinFormatValue(u"Event", eventName, &value) != PT_OK) return S_OK;
  const int slot = SlotOf(value);
  if (slot < 0) return S_OK;
  com::ComPtr<IDispatch> function;
  if (eventFunc.vt == VT_DISPATCH && eventFunc.pdispVal) function = com::ComPtr<IDispatch>(eventFunc.pdispVal);
  m_events[static_cast<size_t>(slot)] = function;
  return S_OK;
}

HRESULT CFrameProvider::_EventProxy(LONG eventCmd, LONG_PTR lParam, LONG wParam) {
  // From C++ only: lParam is the event's text (or, for keys, the message).
  if (eventCmd == FRAME_EVENT_KEY || eventCmd == FRAME_EVENT_NAVIGATE)
    return static_cast<HRESULT>(DispatchFrameEvent(static_cast<int>(eventCmd), static_cast<LPARAM>(lParam)));
  const auto* text = reinterpret_cast<const WCHAR*>(lParam);
  return static_cast<HRESULT>(
      DispatchEvent(static_cast<int>(eventCmd), text ? std::optional<std::u16string>(text) : std::nullopt, wParam));
}

HRESULT CFrameProvider::EventProxyFromScript(DISPPARAMS* params) {
  // A script hands in no pointers: the text is 0 or a string.
  if (!params || params->cArgs != 3) return DISP_E_BADPARAMCOUNT;
  core::Variant command, text, code;
  if (FAILED(VariantChangeType(&command, &params->rgvarg[2], 0, VT_I4)) ||
      FAILED(VariantChangeType(&code, &params->rgvarg[0], 0, VT_I4)))
    return DISP_E_TYPEMISMATCH;
  const VARIANT& given = params->rgvarg[1];
  std::optional<std::u16string> name;
  if (given.vt == VT_BSTR) {
    name = given.bstrVal ? std::u16string(given.bstrVal) : std::u16string();
  } else {
    if (FAILED(VariantChangeType(&text, &given, 0, VT_I4)) || text.lVal != 0) return E_INVALIDARG;
  }
  if (command.lVal == FRAME_EVENT_KEY) return name ? E_INVALIDARG : S_OK;
  if (command.lVal == FRAME_EVENT_NAVIGATE) {
    if (!name) return E_INVALIDARG;
    core::Bstr url(*name);
    put_srcUrl(url.get());
    return S_OK;
  }
  return static_cast<HRESULT>(DispatchEvent(command.lVal, std::move(name), code.lVal));
}

// ---- frames by name and path

PageFolder* CFrameProvider::FrameByName(std::u16string_view name) const {
  CPTree* tree = CEnvManager::PageTree();
  PageFolder* folder = FrameFolderOf(m_envManager, m_frameWindow);
  if (!tree || !folder || name.empty()) return nullptr;
  const std::u16string key(name);
  PageEntry* entry = nullptr;
  if (tree->Find(folder, key.c_str(), &entry) == PT_FOUND && entry && (entry->kind & PAGE_FOLDER))
    return static_cast<PageFolder*>(entry->data);
  if (m_enableGlobalId && m_envManager) {
    const std::vector<PageFolder*> frames = m_envManager->FramesWithId(key.c_str());
    if (!frames.empty()) return frames.front();
  }
  return nullptr;
}

PageFolder* CFrameProvider::FrameByPath(std::u16string_view path) const {
  CPTree* tree = CEnvManager::PageTree();
  PageFolder* at = FrameFolderOf(m_envManager, m_frameWindow);
  if (!tree || !at || path.empty()) return nullptr;
  size_t start = 0;
  bool first = true;
  while (start <= path.size()) {
    const size_t slash = path.find(u'/', start);
    const std::u16string_view segment = path.substr(start, slash == std::u16string_view::npos ? slash : slash - start);
    if (segment.empty()) {
      if (first && m_envManager) at = m_envManager->OwnFolder();
    } else if (segment == u"..") {
      if (at->parent && (at->parent->dataKind == KIND_CONTROL_FOLDER || at->parent->dataKind == KIND_FRAME_FOLDER))
        at = at->parent;
    } else if (segment != u".") {
      const std::u16string name(segment);
      PageEntry* entry = nullptr;
      if (tree->Find(at, name.c_str(), &entry) != PT_FOUND || !entry || !(entry->kind & PAGE_FOLDER)) return nullptr;
      at = static_cast<PageFolder*>(entry->data);
    }
    first = false;
    if (slash == std::u16string_view::npos) break;
    start = slash + 1;
  }
  return at;
}

HRESULT CFrameProvider::get_Provider(BSTR wspID, IDispatch** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  if (!wspID) return E_INVALIDARG;
  if (!CheckLength(wspID, u"Provider-FrameID", kFrameIdLimit)) return S_FALSE;
  const std::u16string_view id(wspID);
  PageFolder* folder = FrameByPath(id);
  if (!folder && id.find(u'/') == std::u16string_view::npos) folder = FrameByName(id);
  IUnknown* provider = nullptr;
  if (folder && folder->data) {
    if (folder->dataKind == KIND_FRAME_FOLDER && folder->dataSize == static_cast<int>(sizeof(FrameFolderData)))
      provider = static_cast<FrameFolderData*>(folder->data)->provider;
    else if (folder->dataKind == KIND_CONTROL_FOLDER &&
             folder->dataSize == static_cast<int>(sizeof(ControlFolderData)))
      provider = static_cast<ControlFolderData*>(folder->data)->provider;
  }
  if (!provider) return S_FALSE;
  return provider->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(pVal));
}

// ---- names of window.external

HRESULT CFrameProvider::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) {
  const HRESULT known = DispatchImpl::GetIDsOfNames(riid, names, count, lcid, ids);
  if (SUCCEEDED(known) || !m_frameWindow || !names || !names[0] || !ids) return known;
  const std::u16string name(names[0]);
  int kind = -1;
  if (FrameByName(name)) {
    kind = 0;
  } else {
    com::ComPtr<IDispatch> window;
    if (FAILED(get_window(window.put())) || !window) return known;
    DISPID target = DISPID_UNKNOWN;
    const HRESULT hr = window->GetIDsOfNames(IID_NULL, names, 1, lcid, &target);
    if (FAILED(hr)) return hr;
    kind = 1;
  }
  // One DISPID per name for the provider's life, whatever the name's length.
  const std::u16string key = core::ToLowerAscii(name);
  auto at = m_nameIds.find(key);
  if (at == m_nameIds.end()) {
    at = m_nameIds.emplace(key, static_cast<DISPID>(kFirstNameDispid + m_names.size())).first;
    m_names.push_back({name, kind});
  } else {
    m_names[static_cast<size_t>(at->second - kFirstNameDispid)] = {name, kind};
  }
  ids[0] = at->second;
  for (UINT i = 1; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  return count > 1 ? DISP_E_UNKNOWNNAME : S_OK;
}

bool CFrameProvider::InvokeName(DISPID id, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                EXCEPINFO* excepInfo, UINT* argErr, HRESULT* answer) {
  if (id < kFirstNameDispid || static_cast<size_t>(id - kFirstNameDispid) >= m_names.size()) return false;
  const NameEntry entry = m_names[static_cast<size_t>(id - kFirstNameDispid)];
  if (entry.kind == 0) {
    core::Bstr name(entry.name);
    com::ComPtr<IDispatch> provider;
    *answer = get_Provider(name.get(), provider.put());
    if (result) {
      VariantInit(result);
      result->vt = VT_DISPATCH;
      result->pdispVal = provider.Detach();
    }
    return true;
  }
  // A name of the page window, asked of the window it has now.
  com::ComPtr<IDispatch> window;
  if (FAILED(get_window(window.put())) || !window) {
    *answer = DISP_E_MEMBERNOTFOUND;
    return true;
  }
  std::u16string copy = entry.name;
  LPOLESTR names[] = {copy.data()};
  DISPID target = DISPID_UNKNOWN;
  *answer = window->GetIDsOfNames(IID_NULL, names, 1, lcid, &target);
  if (SUCCEEDED(*answer)) *answer = window->Invoke(target, IID_NULL, lcid, flags, params, result, excepInfo, argErr);
  return true;
}

// ---- the value store and public data

HRESULT CFrameProvider::get_ExtProp(BSTR bstrName, VARIANT varParam, VARIANT* pVal) {
  if (!bstrName) return E_INVALIDARG;
  if (!core::WcsIEqualAscii(bstrName, u"Data")) return S_OK;
  if (varParam.vt != VT_BSTR || !varParam.bstrVal || !*varParam.bstrVal || !m_extProps || !pVal) return S_OK;
  PageEntry* entry = nullptr;
  if (m_extProps->tree->Find(m_extProps->root, varParam.bstrVal, &entry) != PT_FOUND || !entry || !entry->data) {
    VariantClear(pVal);
    pVal->vt = VT_EMPTY;
    return S_FALSE;
  }
  VariantClear(pVal);
  return VariantCopy(pVal, static_cast<VARIANT*>(entry->data));
}

HRESULT CFrameProvider::put_ExtProp(BSTR bstrName, VARIANT varParam, VARIANT newVal) {
  if (!bstrName) return E_INVALIDARG;
  if (core::WcsIEqualAscii(bstrName, u"ClearData")) {
    if (newVal.vt == VT_BOOL && newVal.boolVal) m_extProps.reset();
    return S_OK;
  }
  if (!core::WcsIEqualAscii(bstrName, u"Data")) return S_OK;
  if (varParam.vt != VT_BSTR || !varParam.bstrVal || !*varParam.bstrVal) return S_OK;
  if (!m_extProps) {
    auto holder = std::make_unique<PageTreeHolder>();
    holder->tree = new CPTree;
    holder->tree->SetReleaseCallback(ReleaseExtProp);
    if (holder->tree->CreateFolder(nullptr, &holder->root, u"Root", 100) != PT_OK) return E_OUTOFMEMORY;
    m_extProps = std::move(holder);
  }
  VARIANT copy;
  VariantInit(&copy);
  if (HRESULT hr = VariantCopy(&copy, &newVal); FAILED(hr)) return hr;
  m_extProps->tree->Remove(m_extProps->root, varParam.bstrVal);
  if (m_extProps->tree->Insert(m_extProps->root, varParam.bstrVal, &copy, sizeof copy, 0) != PT_OK) {
    VariantClear(&copy);
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT CFrameProvider::SetInnerData(BSTR wspID, BSTR wspURL) {
  if (!wspID || !wspURL) return E_INVALIDARG;
  std::string existing;
  if (m_envManager && m_envManager->GetPublicData(wspID, &existing)) {
    RaiseError(23);
    return S_FALSE;
  }
  CHttpAgent agent;
  agent.SetBaseUrl(core::Utf16ToUtf8(m_baseLocation));
  std::string body;
  const int status =
      agent.Get("GET", core::Utf16ToUtf8(wspURL), [&](int, const void* data, size_t length, int kind) {
        if (kind == HTTP_BODY && data) body.append(static_cast<const char*>(data), length);
        return 1;
      });
  if (status >= 300) return 21;
  if (!m_envManager) return E_UNEXPECTED;
  return m_envManager->SetPublicData(wspID, reinterpret_cast<const BYTE*>(body.data()), static_cast<int>(body.size()));
}

HRESULT CFrameProvider::DeleteInnerData(BSTR wspID) {
  if (!wspID) return E_INVALIDARG;
  if (m_envManager) m_envManager->RemovePublicData(wspID);
  return S_OK;
}

HRESULT CFrameProvider::MsgBox(BSTR msg) {
  if (!msg) return E_INVALIDARG;
  MessageBoxW(nullptr, msg, u"Provider", MB_OK);
  return S_OK;
}

// ---- the library's version and the browser window's bars

namespace {
const int kInThisLibrary = 0;
}  // namespace

HRESULT CFrameProvider::get_Version(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  const std::u16string path = com::ModulePathOf(&kInThisLibrary);
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
  if (size == 0) return S_FALSE;
  std::vector<BYTE> block(size);
  if (!GetFileVersionInfoW(path.c_str(), handle, size, block.data())) return S_FALSE;
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", &value, &length) || length < 4) return S_FALSE;
  const auto* translation = static_cast<const WORD*>(value);
  constexpr char16_t kDigits[] = u"0123456789abcdef";
  const DWORD id = (static_cast<DWORD>(translation[0]) << 16) | translation[1];
  std::u16string name = u"\\StringFileInfo\\";
  for (int i = 0; i < 8; ++i) name += kDigits[(id >> (28 - 4 * i)) & 0xF];
  name += u"\\FileVersion";
  if (!VerQueryValueW(block.data(), name.c_str(), &value, &length) || !value) return S_FALSE;
  *pVal = SysAllocString(static_cast<const WCHAR*>(value));
  return *pVal ? S_OK : E_OUTOFMEMORY;
}

HRESULT CFrameProvider::ViewBrowser(const VARIANT& varDocument, BSTR bar, int* which,
                                    com::ComPtr<IWebBrowser2>& browser) {
  // The bars of the browser window are the host control's to change.
  if (!m_frameId.empty()) return E_NOINTERFACE;
  if (!bar) return E_INVALIDARG;
  com::ComPtr<IHTMLDocument2> document;
  if (varDocument.vt == VT_BSTR && varDocument.bstrVal && *varDocument.bstrVal) {
    if (!core::WcsIEqualAscii(varDocument.bstrVal, u"auto")) return E_INVALIDARG;
    com::ComPtr<IHTMLWindow2> outer = m_outerWindow.As<IHTMLWindow2>();
    if (!outer) return E_FAIL;
    com::ComPtr<IHTMLWindow2> top;
    if (HRESULT hr = outer->get_top(top.put()); FAILED(hr)) return hr;
    if (!top) return E_FAIL;
    if (HRESULT hr = top->get_document(document.put()); FAILED(hr)) return hr;
  } else if (varDocument.vt == VT_DISPATCH && varDocument.pdispVal) {
    if (HRESULT hr = varDocument.pdispVal->QueryInterface(IHTMLDocument2::iid, document.put_void()); FAILED(hr))
      return hr;
  } else {
    return E_INVALIDARG;
  }
  if (!document) return E_FAIL;
  static constexpr const char16_t* kBars[] = {u"AddressBar", u"MenuBar", u"StatusBar", u"ToolBar"};
  *which = -1;
  for (int i = 0; i < 4; ++i)
    if (core::WcsIEqualAscii(bar, kBars[i])) *which = i;
  if (*which < 0) return E_INVALIDARG;
  com::ComPtr<IServiceProvider> services = document.As<IServiceProvider>();
  if (!services) return E_NOINTERFACE;
  return services->QueryService(SID_SWebBrowserApp, IWebBrowser2::iid, browser.put_void());
}

HRESULT CFrameProvider::get_IEControlView(VARIANT varDocument, BSTR bstrCtrlName, VARIANT_BOOL* pVal) {
  int which = -1;
  com::ComPtr<IWebBrowser2> browser;
  if (HRESULT hr = ViewBrowser(varDocument, bstrCtrlName, &which, browser); FAILED(hr)) return hr;
  if (!pVal) return E_POINTER;
  switch (which) {
    case 0: return browser->get_AddressBar(pVal);
    case 1: return browser->get_MenuBar(pVal);
    case 2: return browser->get_StatusBar(pVal);
    default: {
      int shown = 0;
      const HRESULT hr = browser->get_ToolBar(&shown);
      *pVal = shown ? VARIANT_TRUE : VARIANT_FALSE;
      return hr;
    }
  }
}

HRESULT CFrameProvider::put_IEControlView(VARIANT varDocument, BSTR bstrCtrlName, VARIANT_BOOL newVal) {
  int which = -1;
  com::ComPtr<IWebBrowser2> browser;
  if (HRESULT hr = ViewBrowser(varDocument, bstrCtrlName, &which, browser); FAILED(hr)) return hr;
  switch (which) {
    case 0: return browser->put_AddressBar(newVal);
    case 1: return browser->put_MenuBar(newVal);
    case 2: return browser->put_StatusBar(newVal);
    default: return browser->put_ToolBar(newVal ? -1 : 0);
  }
}

// ---- the session page

HRESULT CFrameProvider::CreateSessionProvider(BSTR bstrURL, BSTR bstrSessionMode) {
  if (!m_frameWindow) return E_PENDING;
  if (m_sessionProvider) return kExists;
  if (!bstrURL || !bstrSessionMode) return E_INVALIDARG;
  const FrameWindowRecord* record = m_envManager ? m_envManager->FrameOfWindow(m_frameWindow) : nullptr;
  if (!record || record->role != FRAME_ROLE_HOST) return E_ACCESSDENIED;
  m_sessionProvider = std::make_unique<CSessionProvider>();
  return m_sessionProvider->Create(m_frameWindow, static_cast<IFrameProvider*>(this), m_baseLocation, bstrURL,
                                   core::WcsIEqualAscii(bstrSessionMode, kShowSessionDialog));
}

HRESULT CFrameProvider::CallSessionScript(BSTR bstrScriptMethodName, VARIANT* pVal) {
  if (!m_frameWindow) return E_PENDING;
  if (!bstrScriptMethodName) return E_INVALIDARG;
  const FrameWindowRecord* record = m_envManager ? m_envManager->FrameOfWindow(m_frameWindow) : nullptr;
  if (!record) return E_PENDING;
  if (record->role == FRAME_ROLE_HOST) {
    if (!m_sessionProvider) return E_PENDING;
    core::Variant scratch;
    VARIANT* out = pVal && !(pVal->vt == VT_BSTR && !pVal->bstrVal) ? pVal : &scratch;
    return m_sessionProvider->CallScript(bstrScriptMethodName, out);
  }
  if (record->role != FRAME_ROLE_FRAME) return E_ACCESSDENIED;
  core::Bstr root(u"/");
  com::ComPtr<IDispatch> host;
  if (get_Provider(root.get(), host.put()) != S_OK || !host) return E_PENDING;
  com::ComPtr<IFrameProvider> provider = host.As<IFrameProvider>();
  return provider ? provider->CallSessionScript(bstrScriptMethodName, pVal) : E_PENDING;
}

}  // namespace folio::dochost
