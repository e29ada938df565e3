#include "dochost/frames/frame_provider.h"

#include <cstdio>

#include "com/activation.h"
#include "com/connection_point.h"
#include "com/dispatch_field.h"
#include "common/browser_window.h"
#include "core/property_answer.h"
#include "core/safearray.h"
#include "core/wtext.h"
#include "dochost/filter/folio_filter.h"
#include "dochost/frames/env_manager.h"
#include "dochost/resource/resource_interfaces.h"
#include "html/axhost.h"
#include "html/mshtml.h"
#include "net/url.h"
#include "win/cursor.h"
#include "win/dialog.h"
#include "win/module.h"
#include "win/msgbox.h"
#include "win/position.h"
#include "win/resource.h"
#include "win/send.h"
#include "win/window.h"

namespace folio::dochost {

using core::Answer;

namespace {

constexpr char16_t kBlank[] = u"about:blank";
constexpr char16_t kFrameUnit[] = u"FrameUnit";
constexpr char16_t kRegisterScript[] = u"function _self_register(opener_window) {opener = opener_window;}";
constexpr DWORD kCaptionBits = 0x00C00000;

// The dialog templates a child frame may be made from.
bool IsChildTemplate(WORD id) {
  return id == IDD_FRAME_WINDOW || id == IDD_FRAME_SUNKEN || id == IDD_FRAME_BAR || id == IDD_FRAME_TOOL;
}

std::u16string Text(BSTR text) { return text ? std::u16string(text) : std::u16string(); }

bool ContainsNoCase(std::u16string_view text, std::u16string_view part) {
  return core::ToLowerAscii(text).find(core::ToLowerAscii(part)) != std::u16string::npos;
}

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && core::WcsIEqualAscii(text.substr(0, prefix.size()), prefix);
}

// A script function of a page called by name, its result dropped.
void CallScript(IDispatch* script, const char16_t* name, std::vector<core::Variant> args) {
  if (!script) return;
  std::u16string copy(name);
  LPOLESTR names[] = {copy.data()};
  DISPID id = DISPID_UNKNOWN;
  if (FAILED(script->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) return;
  com::DispArgs arguments(std::move(args));
  core::Variant ignored;
  script->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, arguments.get(), &ignored, nullptr, nullptr);
}

// The script object of a page window's document.
com::ComPtr<IDispatch> ScriptOf(IHTMLWindow2* window) {
  com::ComPtr<IHTMLDocument2> document;
  com::ComPtr<IDispatch> script;
  if (window && SUCCEEDED(window->get_document(document.put())) && document) document->get_Script(script.put());
  return script;
}

// A VARIANT whose text pointer is null counts as the given number.
core::Variant OrNumber(const VARIANT& v, LONG number) {
  if (v.vt == VT_BSTR && !v.bstrVal) return core::Variant(number);
  return core::Variant(v);
}

}  // namespace

std::u16string WithThreadMarker(std::u16string_view url, std::u16string_view marker) {
  // Fragments are not sent: the marker goes before one, or it never reaches
  // the server.
  const size_t hash = url.find(u'#');
  std::u16string out(url.substr(0, hash));
  out += out.find(u'?') == std::u16string::npos ? u'?' : u'&';
  out += marker;
  if (hash != std::u16string_view::npos) out += url.substr(hash);
  return out;
}

// What a dialog frame's window is started with.
struct CFrameProvider::DialogStart {
  BSTR id;
  BSTR src;
  BSTR title;
};

const com::DispatchTable& FrameProviderTable() {
  using namespace com;
  using P = IFrameProvider;
  const auto opt = [](const char16_t* name) { return Optional(name); };
  static const DispatchTable table(
      P::iid, u"IFrameProvider",
      {
          Method(u"Initialize", 1, &P::Initialize, {u"pEnvManager", u"hWnd"}),
          Method(u"AttachProvider", 2, &P::AttachProvider),
          Method(u"CreateFrame", 4, &P::CreateFrame,
                 {u"bstrID", u"bstrSRC", u"bstrTitle", opt(u"_X"), opt(u"_Y"), opt(u"_vCX"), opt(u"_vCY"),
                  opt(u"varFrameType"), opt(u"varFrameStyle"), opt(u"varFrameShow"),
                  Default(u"bEventChain", core::Variant(false), VT_BOOL)}),
          Method(u"_OpenWindow", 5, &P::_OpenWindow,
                 {u"bstrID", u"bstrTitle", u"_X", u"_Y", u"_vCX", u"_vCY", u"nFrameType", u"nFrameStyle", u"nFrameShow",
                  u"bstrFrameType", u"bstrFrameStyle"}),
          PropGet(u"opener", 6, &P::get_opener),
          PropGet(u"window", 7, &P::get_window),
          Prop(u"BaseLocation", 8, &P::get_BaseLocation, &P::put_BaseLocation),
          Prop(u"srcUrl", 9, &P::get_srcUrl, &P::put_srcUrl),
          PropGet(u"FrameID", 10, &P::get_FrameID),
          Method(u"FrameShow", 11, &P::FrameShow, {u"varFrameShow"}),
          Prop(u"Title", 12, &P::get_Title, &P::put_Title),
          Method(u"CloseFrame", 13, &P::CloseFrame),
          Method(u"ChildWndCollection", 14, &P::ChildWndCollection),
          PropGet(u"item", 15, &P::get_item, {u"nIndex"}),
          Method(u"DeleteCollection", 16, &P::DeleteCollection),
          Method(u"SetInnerData", 17, &P::SetInnerData, {u"wspID", u"wspURL"}),
          PropGet(u"CollectionLength", 18, &P::get_CollectionLength),
          Method(u"DeleteInnerData", 19, &P::DeleteInnerData, {u"wspID"}),
          PropGet(u"Provider", 20, &P::get_Provider, {u"wspID"}),
          Method(u"SetEvent", 21, &P::SetEvent, {u"eventName", u"eventFunc"}),
          Method(u"SetTitleIcon", 22, &P::SetTitleIcon, {u"bstrInnerDataID"}),
          Prop(u"ShowMaxCaption", 23, &P::get_ShowMaxCaption, &P::put_ShowMaxCaption).Type(VT_BOOL),
          PropGet(u"ActiveFrame", 24, &P::get_ActiveFrame),
          Method(u"CloseFrameAll", 25, &P::CloseFrameAll),
          Method(u"SortFrame", 26, &P::SortFrame, {u"bstrMethod"}),
          Method(u"SetImgAction", 27, &P::SetImgAction,
                 {u"nIndex", u"bstrImageID", u"bstrPressImageID", u"eventFunc", opt(u"varMaskColor")}),
          Prop(u"XPos", 28, &P::get_XPos, &P::put_XPos),
          Prop(u"YPos", 29, &P::get_YPos, &P::put_YPos),
          Prop(u"Width", 30, &P::get_Width, &P::put_Width),
          Prop(u"Height", 31, &P::get_Height, &P::put_Height),
          Method(u"FrameModify", 32, &P::FrameModify, {u"removeStyle", u"addStyle"}),
          FieldProp<P>(u"EventChainEnable", 33, FieldOf<&CFrameProvider::m_eventChain>, &P::put_EventChainEnable)
              .Type(VT_BOOL),
          FieldProp<P>(u"NavigateLock", 34, FieldOf<&CFrameProvider::m_navigateLock>, &P::put_NavigateLock)
              .Type(VT_BOOL),
          Method(u"_OnSizeFrame", 40, &P::_OnSizeFrame, {u"x", u"y", u"Width", u"Height"}),
          Method(u"_ModifyDocking", 41, &P::_ModifyDocking),
          Method(u"DockingLeft", 42, &P::DockingLeft),
          Method(u"DockingRight", 43, &P::DockingRight),
          Method(u"DockingTop", 44, &P::DockingTop),
          Method(u"DockingBottom", 45, &P::DockingBottom),
          Prop(u"DockingSizeTop", 46, &P::get_DockingSizeTop, &P::put_DockingSizeTop),
          Prop(u"DockingSizeBottom", 47, &P::get_DockingSizeBottom, &P::put_DockingSizeBottom),
          Prop(u"DockingSizeLeft", 48, &P::get_DockingSizeLeft, &P::put_DockingSizeLeft),
          Prop(u"DockingSizeRight", 49, &P::get_DockingSizeRight, &P::put_DockingSizeRight),
          Method(u"_ResouceFree", 50, &P::_ResouceFree),
          FieldProp<P>(u"FrameLock", 51, FieldOf<&CFrameProvider::m_frameLock>).Type(VT_BOOL),
          Method(u"MsgBox", 52, &P::MsgBox, {u"msg"}),
          Method(u"GetFrame", 53, &P::GetFrame, {opt(u"htmlWindow")}),
          FieldProp<P>(u"SizeEventEnable", 54, FieldOf<&CFrameProvider::m_sizeEvents>).Type(VT_BOOL),
          Method(u"_EventProxy", 55, &P::_EventProxy, {u"eventCmd", u"lParam", u"wParam"}),
          Method(u"_SetStartRoot", 56, &P::_SetStartRoot, {u"dispParentWindow"}),
          Method(u"WindowResize", 57, &P::WindowResize),
          Prop(u"OuterWindow", 58, &P::get_OuterWindow, &P::put_OuterWindow),
          PropGet(u"CreateFrameset", 59, &P::get_CreateFrameset, {u"bstrSortType"}),
          Method(u"SetPlacement", 60, &P::SetPlacement, {u"x", u"y", u"cx", u"cy"}),
          Prop(u"size", 61, &P::get_size, &P::put_size),
          PropGet(u"FramesetInterface", 62, &P::get_FramesetInterface),
          Method(u"_IsFramesetWindow", 63, &P::_IsFramesetWindow),
          Method(u"SortFrameEx", 64, &P::SortFrameEx,
                 {u"bstrMethod", u"bstrOption", Default(u"nReserve1", core::Variant(LONG{0})),
                  Default(u"nReserve2", core::Variant(LONG{0}))}),
          Method(u"StopLoad", 65, &P::StopLoad),
          FieldProp<P>(u"EnableGlobalID", 66, FieldOf<&CFrameProvider::m_enableGlobalId>).Type(VT_BOOL),
          Method(u"CreateSessionProvider", 67, &P::CreateSessionProvider, {u"bstrURL", u"bstrSessionMode"}),
          Method(u"CallSessionScript", 68, &P::CallSessionScript, {u"bstrScriptMethodName"}),
          Method(u"CreateDialogFrame", 69, &P::CreateDialogFrame,
                 {u"bstrID", u"bstrSRC", u"bstrTitle", opt(u"_X"), opt(u"_Y"), opt(u"_vCX"), opt(u"_vCY"),
                  opt(u"varFrameType")}),
          Method(u"CloseMasterFrame", 70, &P::CloseMasterFrame),
          Prop(u"ExtProp", 71, &P::get_ExtProp, &P::put_ExtProp, {u"bstrName", opt(u"varParam")}),
          Prop(u"IEControlView", 72, &P::get_IEControlView, &P::put_IEControlView, {u"varDocument", u"bstrCtrlName"})
              .Type(VT_BOOL),
          Method(u"AddTabGroup", 73, &P::AddTabGroup, {u"bstrGroupName", opt(u"pIDisp")}),
          Method(u"DelTabGroup", 74, &P::DelTabGroup, {u"bstrGroupName"}),
          Method(u"ClearTabGroup", 75, &P::ClearTabGroup),
          Prop(u"TabIndex", 76, &P::get_TabIndex, &P::put_TabIndex, {u"bstrGroupName"}),
          Method(u"ClearTabIndex", 77, &P::ClearTabIndex),
          Prop(u"ActiveTabGroup", 78, &P::get_ActiveTabGroup, &P::put_ActiveTabGroup),
          PropGet(u"FHWND", 79, &P::get_FHWND),
          PropGet(u"Version", 80, &P::get_Version),
          Method(u"AddKeyMap", 81, &P::AddKeyMap,
                 {u"bstrKeyMap", u"pIDisp", Default(u"bIsActNext", core::Variant(false), VT_BOOL)}),
          Method(u"DelKeyMap", 82, &P::DelKeyMap, {u"bstrKeyMap"}),
          Method(u"ClearKeyMap", 83, &P::ClearKeyMap),
          Method(u"AddGlobalKeyMap", 84, &P::AddGlobalKeyMap,
                 {u"bstrKeyMap", u"pIDisp", Default(u"bIsActNext", core::Variant(false), VT_BOOL)}),
          Method(u"DelGlobalKeyMap", 85, &P::DelGlobalKeyMap, {u"bstrKeyMap"}),
          Method(u"ClearGlobalKeyMap", 86, &P::ClearGlobalKeyMap),
          PropGet(u"ZIndex", 87, &P::get_ZIndex, {u"nZIndex"}),
          Method(u"TabKeyForwardDefine", 88, &P::TabKeyForwardDefine, {u"bstrTabKey"}),
          Method(u"TabKeyBackwardDefine", 89, &P::TabKeyBackwardDefine, {u"bstrTabKey"}),
          PropGet(u"CreateDialogFrame2", 90, &P::get_CreateDialogFrame2,
                  {u"bstrID", u"bstrSRC", u"bstrTitle", opt(u"_X"), opt(u"_Y"), opt(u"_vCX"), opt(u"_vCY"),
                   opt(u"varFrameType")}),
          Method(u"SetReturnValue", 91, &P::SetReturnValue, {u"varReturn"}),
          Method(u"SetImgAction2", 92, &P::SetImgAction2,
                 {u"nIndex", u"bstrImageID", u"bstrPressImageID", u"bstrEventFunc", opt(u"varMaskColor")}),
          Method(u"AddGlobalKeyMap2", 93, &P::AddGlobalKeyMap2,
                 {u"bstrKeyMap", u"bstrEventFunc", Default(u"bIsActNext", core::Variant(false), VT_BOOL)}),
          Method(u"AddKeyMap2", 94, &P::AddKeyMap2,
                 {u"bstrKeyMap", u"bstrEventFunc", Default(u"bIsActNext", core::Variant(false), VT_BOOL)}),
          Method(u"SetEvent2", 95, &P::SetEvent2, {u"eventName", u"bstrEventFunc"}),
      });
  return table;
}

com::ClassRegistration CFrameProvider::Registration() {
  com::ClassRegistration r = QuillonClass(CLSID_FrameProvider, u"MDIHandler");
  return r;
}

CFrameProvider::CFrameProvider() = default;

CFrameProvider::~CFrameProvider() { _ResouceFree(); }

HRESULT CFrameProvider::Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                               EXCEPINFO* excepInfo, UINT* argErr) {
  using namespace html::browser_dispid;
  if (HRESULT answer = S_OK; InvokeName(id, lcid, flags, params, result, excepInfo, argErr, &answer)) return answer;
  // Browser events: every argument by reference, the first one last.
  const auto arg = [&](UINT fromFirst) -> VARIANT* {
    if (!params || fromFirst >= params->cArgs) return nullptr;
    VARIANT* v = &params->rgvarg[params->cArgs - 1 - fromFirst];
    return (v->vt & VT_BYREF) && v->vt == (VT_VARIANT | VT_BYREF) ? v->pvarVal : v;
  };
  if (id == BeforeNavigate2 && params && params->cArgs == 7) {
    VARIANT* browser = arg(0);
    VARIANT* url = arg(1);
    VARIANT& cancel = params->rgvarg[0];
    VARIANT_BOOL* cancelFlag = cancel.vt == (VT_BOOL | VT_BYREF) ? cancel.pboolVal : nullptr;
    const std::u16string address = url && url->vt == VT_BSTR && url->bstrVal ? url->bstrVal : u"";
    OnBeforeNavigate(browser && browser->vt == VT_DISPATCH ? browser->pdispVal : nullptr, address, cancelFlag);
    return S_OK;
  }
  if (id == DocumentComplete && params && params->cArgs == 2) {
    OnDocumentComplete();
    return S_OK;
  }
  if (id == WindowClosing && params && params->cArgs == 2) {
    CloseRoutine();
    return S_OK;
  }
  // Initialize takes pointers: only C++ callers may give them.
  if (id == frame_dispid::Initialize) return E_ACCESSDENIED;
  if (id == frame_dispid::EventProxy && (flags & DISPATCH_METHOD)) return EventProxyFromScript(params);
  return com::DispatchImpl<IFrameProvider, FrameProviderTable>::Invoke(id, riid, lcid, flags, params, result,
                                                                         excepInfo, argErr);
}

HRESULT CFrameProvider::QueryExtraInterface(REFIID riid, void** ppv) {
  if (riid != DIID_DWebBrowserEvents2) return E_NOINTERFACE;
  *ppv = static_cast<IDispatch*>(static_cast<IFrameProvider*>(this));
  AddRef();
  return S_OK;
}

// ---- setting up

HRESULT CFrameProvider::Initialize(LONG_PTR pEnvManager, LONG_PTR hWnd) {
  m_envManager = reinterpret_cast<CEnvManager*>(pEnvManager);
  m_parentWindow = reinterpret_cast<HWND>(hWnd);
  return S_OK;
}

HRESULT CFrameProvider::AttachProvider() {
  if (!m_frameWindow) m_frameWindow = m_parentWindow;
  else m_webBrowser = nullptr;
  com::ComPtr<IWebBrowser2> browser;
  if (FAILED(com::CreateInstance(CLSID_WebBrowser, browser.put())) || !browser) return 16;
  m_webBrowser = browser;
  if (FAILED(AtlAxAttachControl(m_webBrowser.get(), m_frameWindow, nullptr))) return 17;
  Unadvise();
  if (auto container = m_webBrowser.As<IConnectionPointContainer>()) {
    if (SUCCEEDED(container->FindConnectionPoint(DIID_DWebBrowserEvents2, m_browserEvents.put())) && m_browserEvents)
      if (FAILED(m_browserEvents->Advise(static_cast<IFrameProvider*>(this), &m_adviseCookie))) m_adviseCookie = 0;
  }
  com::ComPtr<IUnknown> host;
  if (SUCCEEDED(AtlAxGetHost(m_frameWindow, host.put())))
    if (auto hostWindow = host.As<IAxWinHostWindow>()) hostWindow->SetExternalDispatch(static_cast<IFrameProvider*>(this));
  return 0;
}

void CFrameProvider::Unadvise() {
  if (m_browserEvents && m_adviseCookie) m_browserEvents->Unadvise(m_adviseCookie);
  m_adviseCookie = 0;
  m_browserEvents = nullptr;
}

bool CFrameProvider::CheckLength(BSTR text, const char16_t* label, size_t limit) {
  if (!text || core::WcsLen(text) < limit) return true;
  const std::u16string name(label);
  const std::u16string caption = name + u" SizeOver";
  const std::u16string message = name + u" 길이가 " + core::FormatInt(static_cast<long long>(limit)) +
                                 u" 이상이 될 수 없습니다.";
  MessageBoxW(m_frameWindow ? m_frameWindow : m_parentWindow, message.c_str(), caption.c_str(), MB_OK);
  return false;
}

// ---- frames

HRESULT CFrameProvider::CreateFrame(BSTR bstrID, BSTR bstrSRC, BSTR bstrTitle, VARIANT _X, VARIANT _Y, VARIANT _vCX,
                                    VARIANT _vCY, VARIANT varFrameType, VARIANT varFrameStyle, VARIANT varFrameShow,
                                    VARIANT_BOOL bEventChain) {
  if (!bstrID || !bstrSRC || !bstrTitle) return E_INVALIDARG;
  if (!CheckLength(bstrID, u"CreateFrame-FrameID", kFrameIdLimit)) return S_OK;
  if (!m_frameWindow) m_frameWindow = m_parentWindow;
  if (m_envManager && m_envManager->HasChild(m_frameWindow, bstrID)) {
    RaiseError(22);
    return E_INVALIDARG;
  }
  com::ComPtr<IFrameProvider> child;
  if (FAILED(::CoCreateInstance(CLSID_FrameProvider, nullptr, CLSCTX_ALL, IFrameProvider::iid, child.put_void())) ||
      !child) {
    RaiseError(24);
    return S_OK;
  }
  child->Initialize(reinterpret_cast<LONG_PTR>(m_envManager), reinterpret_cast<LONG_PTR>(m_frameWindow));
  child->put_EventChainEnable(bEventChain);
  // A frame of the host's own frame has no parent page window of a frame:
  // the host's start root is its opener.
  if (m_startRoot) child->_SetStartRoot(m_startRoot.get());

  DWORD type = IDD_FRAME_WINDOW, style = 0, show = SW_SHOW;
  const bool typeText = varFrameType.vt == VT_BSTR && varFrameType.bstrVal;
  const bool styleText = varFrameStyle.vt == VT_BSTR && varFrameStyle.bstrVal;
  if (typeText && m_envManager) {
    DWORD value = 0;
    if (m_envManager->WinFormatValue(u"Frame", varFrameType.bstrVal, &value) == PT_OK) type = value;
  }
  if (styleText && m_envManager) m_envManager->WinFormatValue(u"Style", varFrameStyle.bstrVal, &style);
  if (varFrameShow.vt == VT_BSTR && varFrameShow.bstrVal) {
    if (!CheckLength(varFrameShow.bstrVal, u"FrameShow", kFrameShowLimit)) return S_OK;
    show = 0;  // a text naming nothing hides the frame
    if (m_envManager) m_envManager->WinFormatValue(u"Show", varFrameShow.bstrVal, &show);
  }
  const HRESULT opened = child->_OpenWindow(bstrID, bstrTitle, _X, _Y, _vCX, _vCY, static_cast<LONG>(type),
                                            static_cast<LONG>(style), static_cast<LONG>(show),
                                            typeText ? varFrameType.bstrVal : nullptr,
                                            styleText ? varFrameStyle.bstrVal : nullptr);
  if (opened != S_OK) return opened;
  if (!m_baseLocation.empty()) {
    core::Bstr base(m_baseLocation);
    child->put_BaseLocation(base.get());
  }
  core::Bstr source(*bstrSRC ? std::u16string_view(bstrSRC) : std::u16string_view(kBlank));
  child->put_srcUrl(source.get());
  return S_OK;
}

HRESULT CFrameProvider::_OpenWindow(BSTR bstrID, BSTR bstrTitle, VARIANT _X, VARIANT _Y, VARIANT _vCX, VARIANT _vCY,
                                    LONG nFrameType, LONG nFrameStyle, LONG nFrameShow, BSTR bstrFrameType,
                                    BSTR bstrFrameStyle) {
  if (!bstrID || !bstrTitle) return E_INVALIDARG;
  // A type that names no frame template makes no window: never the creator's.
  const WORD templateId = static_cast<WORD>(static_cast<DWORD>(nFrameType) & 0xFFFF);
  if (!IsChildTemplate(templateId) || !m_parentWindow) return E_INVALIDARG;
  m_frameMaker = std::make_unique<CFrameMaker>(m_envManager, this);
  m_frameMaker->templateId = templateId;
  m_frameWindow = m_frameMaker->Create(m_parentWindow, 0);
  if (!m_frameWindow) {
    m_frameMaker.reset();
    return E_FAIL;
  }
  m_frameId = bstrID;
  AttachProvider();

  m_positions.SetFromVariants(&_X, &_Y, &_vCX, &_vCY);
  const LONG x = m_positions.ToPixels(m_parentWindow, m_frameWindow, PLACEMENT_X);
  const LONG y = m_positions.ToPixels(m_parentWindow, m_frameWindow, PLACEMENT_Y);
  const LONG width = m_positions.ToPixels(m_parentWindow, m_frameWindow, PLACEMENT_WIDTH);
  const LONG height = m_positions.ToPixels(m_parentWindow, m_frameWindow, PLACEMENT_HEIGHT);
  if (bstrFrameType && ContainsNoCase(bstrFrameType, u"disablecontextmenu")) m_disableContextMenu = 1;
  if (bstrFrameStyle && ContainsNoCase(bstrFrameStyle, u"xpborderstyle")) m_xpBorder = 1;

  SetWindowTextW(m_frameWindow, bstrID);
  LONG_PTR style = GetWindowLongPtrW(m_frameWindow, GWL_STYLE) | static_cast<DWORD>(nFrameStyle);
  SetWindowLongPtrW(m_frameWindow, GWL_STYLE, style);
  if (m_xpBorder) {
    SetWindowLongPtrW(m_frameWindow, GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_THICKFRAME));
    SetWindowPos(m_frameWindow, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    style = GetWindowLongPtrW(m_frameWindow, GWL_STYLE) & ~static_cast<LONG_PTR>(kCaptionBits);
    SetWindowLongPtrW(m_frameWindow, GWL_STYLE, style);
  }
  MoveWindow(m_frameWindow, x, y, width, height, TRUE);
  // The user's moves are tracked from here, against the parent as it is.
  GetClientRect(m_parentWindow, &m_positions.parentClient);
  m_positions.tracking = 1;
  ShowWindow(m_frameWindow, nFrameShow);
  m_frameShow = nFrameShow;
  if (!m_envManager || m_envManager->RegisterFrame(bstrID, static_cast<IFrameProvider*>(this), m_frameWindow, nullptr,
                                                   Text(bstrTitle) == kFrameUnit ? -1 : 0) != PT_OK) {
    // Unregistered, the window would belong to no one.
    m_frameMaker.reset();
    m_frameWindow = nullptr;
    return E_FAIL;
  }
  put_Title(bstrTitle);
  SendMessageW(m_frameWindow, WM_FRAME_EVENT, FRAME_EVENT_CREATE, 0);
  return S_OK;
}

// ---- navigation

HRESULT CFrameProvider::put_srcUrl(BSTR newVal) {
  if (!m_webBrowser) return S_FALSE;
  const std::u16string url = Text(newVal);
  const bool blank = url.empty() || url == kBlank;
  std::u16string target;
  m_hasSrcUrl = true;
  if (blank) {
    m_srcUrl = kBlank;
    target = kBlank;
  } else {
    m_srcUrl = url;
    std::optional<std::u16string> resolved =
        m_baseLocation.empty() ? std::optional<std::u16string>(url) : net::ResolveUrl(m_baseLocation, url);
    if (!resolved || resolved->empty()) return INET_E_INVALID_URL;
    m_baseLocation = *resolved;
    const std::u16string marker = ThreadMarker(GetCurrentThreadId());
    // A marked address is this thread's navigation already.
    if (ContainsNoCase(*resolved, marker)) {
      m_navigationRetries = 0;
      return S_FALSE;
    }
    target = WithThreadMarker(*resolved, marker);
  }
  core::Variant address{std::u16string_view(target)}, zero(LONG{0}), none1(LONG{0}), none2(LONG{0}), none3(LONG{0});
  const HRESULT hr = m_webBrowser->Navigate2(&address, &zero, &none1, &none2, &none3);
  if (blank && SUCCEEDED(hr)) {
    com::ComPtr<IDispatch> document;
    m_webBrowser->get_Document(document.put());
    if (auto html = document.As<IHTMLDocument2>()) {
      core::Variant page{std::u16string_view(kBootstrapPage)};
      SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, 1);
      LONG index = 0;
      SafeArrayPutElement(array, &index, &page);
      html->write(array);
      SafeArrayDestroy(array);
    }
  }
  return S_OK;
}

HRESULT CFrameProvider::get_srcUrl(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  return m_hasSrcUrl ? Answer(pVal, m_srcUrl) : S_OK;
}

HRESULT CFrameProvider::put_BaseLocation(BSTR newVal) {
  m_baseLocation = Text(newVal);
  return S_OK;
}

HRESULT CFrameProvider::get_BaseLocation(BSTR* pVal) {
  if (!pVal) return S_FALSE;
  *pVal = nullptr;
  if (m_baseLocation.empty()) return S_FALSE;
  return Answer(pVal, m_baseLocation);
}

void CFrameProvider::OnBeforeNavigate(IDispatch* pDisp, std::u16string_view url, VARIANT_BOOL* cancel) {
  ++NavigationCounter();
  NavigatingThread() = GetCurrentThreadId();
  bool pass = url == kBlank;
  if (!pass) {
    const std::u16string marker = ThreadMarker(GetCurrentThreadId());
    bool scanned = true;  // the scan ends without leaving: the address is taken over
    for (size_t i = 0; i < url.size() && scanned; ++i) {
      if (url[i] != u'_' && url[i] != u'.') continue;
      const std::u16string_view rest = url.substr(i);
      if (StartsWithNoCase(rest, marker)) {
        m_navigationRetries = 0;
        scanned = false;
      } else if (core::WcsIEqualAscii(rest, u".fol")) {
        if (m_hostCount < 9) scanned = false;
      } else {
        m_navigationRetries = 0;
        scanned = false;
      }
    }
    pass = !scanned;
  }
  if (!pass) {
    // Only the frame's own browser is taken over: another browser's
    // navigation (a sub-frame of the page) passes as it is.
    com::ComPtr<IUnknown> own, asked;
    if (m_webBrowser) m_webBrowser->QueryInterface(IID_IUnknown, own.put_void());
    if (pDisp) pDisp->QueryInterface(IID_IUnknown, asked.put_void());
    if (!own || own.get() != asked.get()) {
      pass = true;
    } else if (m_navigationRetries >= 2) {
      m_navigationRetries = 0;
      pass = true;
    } else if (url == u"javascript:void(0)") {
      return;
    } else {
      ++m_navigationRetries;
      core::Bstr again(url);
      put_srcUrl(again.get());
      if (cancel) *cancel = VARIANT_TRUE;
      return;
    }
  }
  // The leaving page forgets its opener and its window is let go.
  if (FrameFolderData* data = m_envManager ? m_envManager->FrameDataOfWindow(m_frameWindow) : nullptr) {
    if (IDispatch* page = data->pageWindow) {
      if (auto window = com::ComPtr<IDispatch>(page).As<IHTMLWindow2>())
        CallScript(ScriptOf(window.get()).get(), u"_self_register", {core::Variant(LONG{0})});
      ReleasePageWindow();
    }
  }
  if (m_navigateLock && m_documentDone && cancel) *cancel = VARIANT_TRUE;
}

void CFrameProvider::OnDocumentComplete() {
  if (m_disableContextMenu && m_frameWindow) {
    com::ComPtr<IUnknown> host;
    if (SUCCEEDED(AtlAxGetHost(m_frameWindow, host.put())))
      if (auto ambient = host.As<IAxWinAmbientDispatch>()) ambient->put_AllowContextMenu(VARIANT_FALSE);
  }
  long count = --NavigationCounter();
  if (common::GetIEMajorVersion() < 7 || count < 0) NavigationCounter() = 0;
  m_documentDone = 1;
  if (m_frameWindow) SendMessageW(m_frameWindow, WM_FRAME_EVENT, 6, 0);
}

HRESULT CFrameProvider::StopLoad() { return m_webBrowser ? m_webBrowser->Stop() : S_OK; }

HRESULT CFrameProvider::put_NavigateLock(VARIANT_BOOL newVal) {
  m_navigateLock = newVal;
  if (!newVal) m_documentDone = 0;
  return S_OK;
}

// Also set in C++ on each child frame as it is made.
HRESULT CFrameProvider::put_EventChainEnable(VARIANT_BOOL newVal) {
  m_eventChain = newVal;
  return S_OK;
}

// ---- page windows

IDispatch* CFrameProvider::PageWindow() const {
  FrameFolderData* data = m_envManager ? m_envManager->FrameDataOfWindow(m_frameWindow) : nullptr;
  return data ? data->pageWindow : m_hostPageWindow.get();
}

void CFrameProvider::ReleasePageWindow() {
  m_hostPageWindow = nullptr;
  if (FrameFolderData* data = m_envManager ? m_envManager->FrameDataOfWindow(m_frameWindow) : nullptr)
    if (IDispatch* page = std::exchange(data->pageWindow, nullptr)) page->Release();
}

HRESULT CFrameProvider::GetFrame(VARIANT htmlWindow, IDispatch** retVal) {
  if (!m_envManager) return E_FAIL;
  const FrameWindowRecord* record = m_envManager->FrameOfWindow(m_frameWindow);
  FrameFolderData* data = m_envManager->FrameDataOfWindow(m_frameWindow);
  // The host control's own frame keeps its page here: its folder holds no
  // frame's data.
  const bool hostFrame = record && !data && record->role == FRAME_ROLE_HOST;
  if (!record || (!data && !hostFrame)) return E_FAIL;
  if (retVal) {
    *retVal = static_cast<IFrameProvider*>(this);
    (*retVal)->AddRef();
  }
  if (htmlWindow.vt != VT_DISPATCH || !htmlWindow.pdispVal) return S_OK;
  ReleasePageWindow();
  if (data) {
    data->pageWindow = htmlWindow.pdispVal;
    data->pageWindow->AddRef();
  } else {
    m_hostPageWindow = htmlWindow.pdispVal;
  }
  // The opener: the parent frame's page window, else the start root.
  com::ComPtr<IHTMLWindow2> opener;
  PageFolder* parent = record->folder ? record->folder->parent : nullptr;
  if (parent && parent->dataKind == KIND_FRAME_FOLDER && parent->dataSize == static_cast<int>(sizeof(FrameFolderData)))
    if (IDispatch* page = static_cast<FrameFolderData*>(parent->data)->pageWindow)
      page->QueryInterface(IHTMLWindow2::iid, opener.put_void());
  if (!opener && m_startRoot) m_startRoot.As(opener.put());
  com::ComPtr<IHTMLWindow2> window = com::ComPtr<IDispatch>(htmlWindow.pdispVal).As<IHTMLWindow2>();
  com::ComPtr<IDispatch> script = ScriptOf(window.get());
  if (window && script && opener) {
    core::Bstr code(kRegisterScript), language(u"JScript");
    core::Variant ignored;
    window->execScript(code.get(), language.get(), &ignored);
    CallScript(script.get(), u"_self_register", {core::Variant(static_cast<IDispatch*>(opener.get()))});
  }
  return S_OK;
}

HRESULT CFrameProvider::get_opener(IDispatch** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  IUnknown* provider = m_envManager ? m_envManager->ProviderOfWindow(m_parentWindow) : nullptr;
  com::ComPtr<IFrameProvider> parent;
  if (!provider || FAILED(provider->QueryInterface(IFrameProvider::iid, parent.put_void())) || !parent)
    return S_FALSE;
  if (FAILED(parent->get_window(pVal)) || !*pVal) return S_FALSE;
  return S_OK;
}

HRESULT CFrameProvider::get_window(IDispatch** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  if (!m_webBrowser) return S_FALSE;
  if (m_frameWindow)
    if (IDispatch* page = PageWindow()) {
      *pVal = page;
      page->AddRef();
      return S_OK;
    }
  com::ComPtr<IDispatch> document;
  m_webBrowser->get_Document(document.put());
  com::ComPtr<IHTMLDocument2> html = document.As<IHTMLDocument2>();
  com::ComPtr<IHTMLWindow2> window;
  if (!html || FAILED(html->get_parentWindow(window.put())) || !window) return S_FALSE;
  return window->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(pVal));
}

HRESULT CFrameProvider::_SetStartRoot(IDispatch* dispParentWindow) {
  m_startRoot = nullptr;
  if (!dispParentWindow) return E_INVALIDARG;
  com::ComPtr<IHTMLWindow2> window;
  const HRESULT hr = dispParentWindow->QueryInterface(IHTMLWindow2::iid, window.put_void());
  if (SUCCEEDED(hr)) m_startRoot = com::ComPtr<IDispatch>(dispParentWindow);
  return hr;
}

HRESULT CFrameProvider::get_OuterWindow(IDispatch** pVal) {
  if (!pVal) return E_POINTER;
  // Without one of its own, the host control's.
  *pVal = m_outerWindow ? m_outerWindow.get() : m_envManager ? m_envManager->OuterWindow() : nullptr;
  if (*pVal) (*pVal)->AddRef();
  return S_OK;
}

HRESULT CFrameProvider::put_OuterWindow(IDispatch* newVal) {
  m_outerWindow = nullptr;
  if (!newVal) return S_OK;
  return newVal->QueryInterface(IID_IDispatch, m_outerWindow.put_void());
}

// ---- identity

HRESULT CFrameProvider::get_FrameID(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  return m_frameId.empty() ? S_OK : Answer(pVal, m_frameId);
}

HRESULT CFrameProvider::put_Title(BSTR newVal) {
  if (!newVal) return E_INVALIDARG;
  if (m_frameWindow && IsWindow(m_frameWindow) && m_frameMaker) {
    SetWindowTextW(m_frameWindow, newVal);
    SetWindowPos(m_frameWindow, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  return S_OK;
}

HRESULT CFrameProvider::get_Title(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  if (!m_frameWindow || !m_frameMaker) return S_OK;
  WCHAR text[1024];
  const int length = GetWindowTextW(m_frameWindow, text, 1024);
  return Answer(pVal, std::u16string(text, static_cast<size_t>(std::max(0, length))));
}

HRESULT CFrameProvider::get_FHWND(LONG_PTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = reinterpret_cast<LONG_PTR>(m_frameWindow);
  return S_OK;
}

HRESULT CFrameProvider::SetReturnValue(VARIANT varReturn) {
  m_returnValue = core::Variant(varReturn);
  return S_OK;
}

// ---- the child list

std::vector<com::ComPtr<IDispatch>> CFrameProvider::ChildProviders() const {
  std::vector<com::ComPtr<IDispatch>> children;
  const FrameWindowRecord* record = m_envManager ? m_envManager->FrameOfWindow(m_frameWindow) : nullptr;
  if (!record || !record->folder) return children;
  // Buckets in the order they were first used; in each, the hash tree from
  // its root: a node's entries, then its lesser and its greater side.
  std::vector<PageHashNode*> pending;
  for (PageBucket* bucket = record->folder->firstUsed; bucket; bucket = bucket->nextUsed) {
    if (!bucket->tree || !bucket->tree->Root()) continue;
    pending.assign(1, bucket->tree->Root());
    while (!pending.empty()) {
      PageHashNode* node = pending.back();
      pending.pop_back();
      for (PageEntry* entry = node->first; entry; entry = entry->next) {
        auto* child = (entry->kind & PAGE_FOLDER) ? static_cast<PageFolder*>(entry->data) : nullptr;
        if (!child || child->dataKind != KIND_FRAME_FOLDER ||
            child->dataSize != static_cast<int>(sizeof(FrameFolderData)))
          continue;
        com::ComPtr<IDispatch> provider;
        if (IUnknown* unknown = static_cast<FrameFolderData*>(child->data)->provider)
          unknown->QueryInterface(IID_IDispatch, provider.put_void());
        if (provider) children.push_back(provider);
      }
      if (node->greater) pending.push_back(node->greater);
      if (node->less) pending.push_back(node->less);
    }
  }
  return children;
}

HRESULT CFrameProvider::ChildWndCollection() {
  const FrameWindowRecord* record = m_envManager ? m_envManager->FrameOfWindow(m_frameWindow) : nullptr;
  if (!record || !record->folder) return S_FALSE;
  m_childFrames = ChildProviders();
  return S_OK;
}

HRESULT CFrameProvider::get_item(LONG nIndex, IDispatch** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_childFrames.size()) return S_FALSE;
  *pVal = m_childFrames[static_cast<size_t>(nIndex)].get();
  (*pVal)->AddRef();
  return S_OK;
}

HRESULT CFrameProvider::DeleteCollection() {
  m_childFrames.clear();
  return S_OK;
}

HRESULT CFrameProvider::get_CollectionLength(LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = static_cast<LONG>(m_childFrames.size());
  return S_OK;
}

// ---- closing

void CFrameProvider::CloseRoutine() {
  if (!m_frameWindow) return;
  if (m_frameMaker && m_frameMaker->modal && m_frameMaker->Window()) {
    SendMessageW(m_frameMaker->Window(), WM_SYSCOMMAND, SC_CLOSE, 0);
    return;
  }
  SendMessageW(m_frameWindow, WM_FRAME_EVENT, FRAME_EVENT_CLOSE, 0);
  if (m_envManager) {
    HWND main = m_envManager->MainWindow() ? m_envManager->MainWindow() : m_envManager->ControlWindow();
    PostMessageW(main, WM_FRAME_CLOSE, 0, reinterpret_cast<LPARAM>(m_frameWindow));
  }
}

HRESULT CFrameProvider::CloseFrame() {
  if (!m_frameId.empty()) CloseRoutine();
  return S_OK;
}

HRESULT CFrameProvider::CloseFrameAll() {
  ChildWndCollection();
  HWND main = m_envManager ? (m_envManager->MainWindow() ? m_envManager->MainWindow() : m_envManager->ControlWindow())
                           : nullptr;
  for (const auto& child : m_childFrames) {
    com::ComPtr<IFrameProvider> provider = child.As<IFrameProvider>();
    LONG_PTR window = 0;
    if (!provider || FAILED(provider->get_FHWND(&window)) || !window) continue;
    SendMessageW(reinterpret_cast<HWND>(window), WM_FRAME_EVENT, FRAME_EVENT_CLOSE, 0);
    if (main) PostMessageW(main, WM_FRAME_CLOSE, 0, static_cast<LPARAM>(window));
  }
  m_childFrames.clear();
  return S_OK;
}

HRESULT CFrameProvider::CloseMasterFrame() {
  if (!m_envManager) return S_OK;
  HWND main = m_envManager->MainWindow() ? m_envManager->MainWindow() : m_envManager->ControlWindow();
  if (!main) return S_OK;
  SendMessageW(main, WM_FRAME_EVENT, FRAME_EVENT_CLOSE, 0);
  PostMessageW(main, WM_FRAME_CLOSE, 0, reinterpret_cast<LPARAM>(main));
  return S_OK;
}

HRESULT CFrameProvider::_ResouceFree() {
  // The frame leaves its tab group; its key maps let their functions go.
  ClearTabIndex();
  m_keyMaps.ClearKeyMaps();
  m_focusWindow = nullptr;
  for (auto& button : m_imageButtons) button = ImageButton{};
  m_titleIcon = nullptr;
  // A page may keep the frameset: it reaches this provider no more.
  if (m_frameset) m_frameset->ForgetProvider();
  m_frameset = nullptr;
  if (m_sessionProvider) {
    m_sessionProvider->Close();
    m_sessionProvider.reset();
  }
  if (m_frameMaker) {
    if (m_envManager) {
      m_envManager->RemoveWindow(m_frameWindow);
      if (HWND top = m_envManager->TopWindow()) m_envManager->Activate(top);
    }
    m_frameMaker.reset();
  }
  m_extProps.reset();
  m_baseLocation.clear();
  Unadvise();
  m_childFrames.clear();
  m_outerWindow = nullptr;
  m_hostPageWindow = nullptr;
  for (auto& function : m_events) function = nullptr;
  // A page may still hold this provider after its frame and its host went:
  // it then reaches neither.
  m_envManager = nullptr;
  m_frameWindow = nullptr;
  return S_OK;
}

// ---- dialog frames

HRESULT CFrameProvider::CreateDialogFrame(BSTR bstrID, BSTR bstrSRC, BSTR bstrTitle, VARIANT _X, VARIANT _Y,
                                          VARIANT _vCX, VARIANT _vCY, VARIANT varFrameType) {
  core::Variant ignored;
  return get_CreateDialogFrame2(bstrID, bstrSRC, bstrTitle, _X, _Y, _vCX, _vCY, varFrameType, &ignored);
}

HRESULT CFrameProvider::get_CreateDialogFrame2(BSTR bstrID, BSTR bstrSRC, BSTR bstrTitle, VARIANT _X, VARIANT _Y,
                                               VARIANT _vCX, VARIANT _vCY, VARIANT varFrameType,
                                               VARIANT* pValReturn) {
  if (!bstrID || !bstrSRC || !bstrTitle) return E_INVALIDARG;
  const core::Variant x = OrNumber(_X, 0), y = OrNumber(_Y, 0), cx = OrNumber(_vCX, 400), cy = OrNumber(_vCY, 300);
  if (!m_frameWindow) m_frameWindow = m_parentWindow;
  if (m_envManager && m_envManager->HasChild(m_frameWindow, bstrID)) {
    RaiseError(22);
    return E_INVALIDARG;
  }
  com::ComPtr<CFrameProvider> dialog = com::Make<CFrameProvider>();
  if (!dialog) {
    RaiseError(24);
    return E_OUTOFMEMORY;
  }
  dialog->Initialize(reinterpret_cast<LONG_PTR>(m_envManager), reinterpret_cast<LONG_PTR>(m_frameWindow));
  dialog->m_baseLocation = m_baseLocation;
  dialog->OpenDialogFrame(bstrID, bstrSRC, bstrTitle, x, y, cx, cy, varFrameType);
  if (pValReturn) {
    VariantInit(pValReturn);
    VariantCopy(pValReturn, &dialog->m_returnValue);
  }
  dialog->m_returnValue.Clear();
  dialog->CloseRoutine();
  return S_OK;
}

HRESULT CFrameProvider::OpenDialogFrame(BSTR bstrID, BSTR bstrSRC, BSTR bstrTitle, VARIANT _X, VARIANT _Y,
                                        VARIANT _vCX, VARIANT _vCY, VARIANT varFrameType) {
  m_frameMaker = std::make_unique<CFrameMaker>(m_envManager, this);
  m_frameMaker->templateId = IDD_DIALOG_FRAME;
  if (varFrameType.vt == VT_BSTR && varFrameType.bstrVal && *varFrameType.bstrVal) {
    if (ContainsNoCase(varFrameType.bstrVal, u"window")) m_frameMaker->templateId = IDD_DIALOG_FRAME_SIZABLE;
    else if (ContainsNoCase(varFrameType.bstrVal, u"sunken")) m_frameMaker->templateId = IDD_DIALOG_FRAME_PLAIN;
    if (ContainsNoCase(varFrameType.bstrVal, u"disablecontextmenu")) m_disableContextMenu = 1;
  }
  if (!CheckLength(bstrID, u"CreateDialogFrame-FrameID", kFrameIdLimit)) return S_OK;
  m_frameId = bstrID;
  m_positions.SetFromVariants(&_X, &_Y, &_vCX, &_vCY);
  DialogStart start{bstrID, bstrSRC, bstrTitle};
  const INT_PTR result = m_frameMaker->DoModal(m_parentWindow, reinterpret_cast<LPARAM>(&start));
  return result == -1 ? E_FAIL : S_OK;
}

bool CFrameProvider::StartDialogFrame(HWND window, LPARAM parameter) {
  const auto* start = reinterpret_cast<const DialogStart*>(parameter);
  if (!start) return false;
  m_frameWindow = window;
  RECT owner{};
  if (m_parentWindow) GetWindowRect(m_parentWindow, &owner);
  const LONG x = m_positions.ToPixels(m_parentWindow, window, PLACEMENT_X);
  const LONG y = m_positions.ToPixels(m_parentWindow, window, PLACEMENT_Y);
  const LONG width = m_positions.ToPixels(m_parentWindow, window, PLACEMENT_WIDTH);
  const LONG height = m_positions.ToPixels(m_parentWindow, window, PLACEMENT_HEIGHT);
  MoveWindow(window, owner.left + x, owner.top + y, width, height, TRUE);
  SendMessageW(window, WM_SETICON, ICON_SMALL,
               reinterpret_cast<LPARAM>(LoadIconW(win::ThisModule(), MAKEINTRESOURCEW(IDI_FRAME))));
  if (AttachProvider() != 0) return false;
  put_Title(start->title ? start->title : start->id);
  if (!m_envManager || m_envManager->RegisterFrame(start->id, static_cast<IFrameProvider*>(this), window,
                                                   m_parentWindow, 0) != PT_OK)
    return false;
  put_srcUrl(start->src);
  SendMessageW(window, WM_FRAME_EVENT, FRAME_EVENT_CREATE, 0);
  return true;
}

}  // namespace folio::dochost
