// The property page base: the page's dialog, its place in the frame, the
// edited objects and their change notifications, and the dirty flag.
#include "win/property_page.h"

#include <algorithm>
#include <cstring>

#include "com/errorinfo.h"
#include "core/bstr.h"
#include "core/taskmem.h"
#include "dialog_internal.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/list_view_rows.h"
#include "win/msgbox.h"
#include "win/position.h"
#include "win/resource.h"
#include "win/window.h"

namespace folio::win {

namespace {

// A string of the page's library in the task allocator; null when the
// page names none or the library lacks it.
LPOLESTR TaskString(HMODULE module, UINT id) {
  if (!id) return nullptr;
  const WCHAR* text = nullptr;
  int length = LoadStringW(module, id, reinterpret_cast<LPWSTR>(&text), 0);
  if (length <= 0 || !text) return nullptr;
  auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc((static_cast<size_t>(length) + 1) * sizeof(OLECHAR)));
  if (!copy) return nullptr;
  std::memcpy(copy, text, static_cast<size_t>(length) * sizeof(OLECHAR));
  copy[length] = 0;
  return copy;
}

}  // namespace

PropertyPageImpl::~PropertyPageImpl() {
  // A page let go while its dialog still shows: the dialog must not call
  // into the page any more.
  DestroyUnheard();
  Disconnect();
}

INT_PTR PropertyPageImpl::DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCDESTROY) return FALSE;  // the window is all but gone: not the page's
  // The page stays alive while it handles a message, whatever its handler
  // makes the frame do.
  com::ComPtr<IUnknown> hold(Self());
  if (msg == WM_STYLECHANGING && wParam == static_cast<WPARAM>(GWL_EXSTYLE))
    if (auto* change = reinterpret_cast<STYLESTRUCT*>(lParam)) change->styleNew |= WS_EX_CONTROLPARENT;
  LRESULT result = 0;
  if (!PageMessage(msg, wParam, lParam, result)) return FALSE;
  if (detail::AnswersDirectly(msg)) return static_cast<INT_PTR>(result);
  if (m_hWnd) SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, result);
  return TRUE;
}

bool PropertyPageImpl::PageMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (msg) {
    case WM_INITDIALOG: result = OnInitDialog() ? TRUE : FALSE; return true;
    case WM_COMMAND: return OnCommand(wParam, lParam);
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      return header && OnNotify(*header);
    }
    case WM_CTLCOLORSTATIC: {
      HBRUSH brush = StaticBrush(reinterpret_cast<HWND>(lParam));
      result = reinterpret_cast<LRESULT>(brush);
      return brush != nullptr;
    }
    default: return DialogMessage(msg, wParam, lParam, result);
  }
}

HRESULT PropertyPageImpl::SetPageSite(IPropertyPageSite* pPageSite) {
  m_site = pPageSite;
  return S_OK;
}

HRESULT PropertyPageImpl::Activate(HWND hWndParent, LPCRECT pRect, BOOL) {
  if (m_hWnd) return E_UNEXPECTED;
  const PropertyPageResources& r = PageResources();
  // The pages' spin controls need the up-down class before the template's
  // controls are made.
  INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_UPDOWN_CLASS};
  InitCommonControlsEx(&classes);
  HWND dialog = CreateModeless(r.module, MAKEINTRESOURCEW(r.dialog), hWndParent);
  if (!dialog) {
    DWORD error = GetLastError();
    return error ? HRESULT_FROM_WIN32(error) : E_FAIL;
  }
  m_hWnd = dialog;
  if (pRect) Move(pRect);
  return S_OK;
}

HRESULT PropertyPageImpl::Deactivate() {
  if (!m_hWnd) return S_OK;
  HWND dialog = m_hWnd;
  DestroyWindow(dialog);
  m_hWnd = nullptr;
  return S_OK;
}

HRESULT PropertyPageImpl::GetPageInfo(PROPPAGEINFO* pPageInfo) {
  if (!pPageInfo) return E_POINTER;
  const PropertyPageResources& r = PageResources();
  SIZE size{};
  if (!PropertyPageTemplateSize(r.module, MAKEINTRESOURCEW(r.dialog), &size)) return E_UNEXPECTED;
  pPageInfo->cb = sizeof(PROPPAGEINFO);
  pPageInfo->pszTitle = TaskString(r.module, r.title);
  pPageInfo->size = size;
  pPageInfo->pszDocString = TaskString(r.module, r.docString);
  pPageInfo->pszHelpFile = TaskString(r.module, r.helpFile);
  pPageInfo->dwHelpContext = 0;
  return S_OK;
}

HRESULT PropertyPageImpl::Help(LPCOLESTR pszHelpDir) {
  const PropertyPageResources& r = PageResources();
  LPOLESTR name = TaskString(r.module, r.helpFile);
  if (!name) return E_NOTIMPL;
  std::u16string path = pszHelpDir ? std::u16string(pszHelpDir) : std::u16string();
  if (!path.empty() && path.back() != u'/' && path.back() != u'\\') path += u'/';
  path += name;
  CoTaskMemFree(name);
  return WinHelpW(m_hWnd, path.c_str(), HELP_CONTEXTPOPUP, 0) ? S_OK : E_FAIL;
}

void PropertyPageImpl::Disconnect() {
  std::vector<Connection> connections;
  connections.swap(m_connections);
  for (Connection& c : connections) c.point->Unadvise(c.cookie);
}

HRESULT PropertyPageImpl::SetObjects(ULONG cObjects, IUnknown** ppUnk) {
  if (cObjects && !ppUnk) return E_POINTER;
  Disconnect();
  m_objects.clear();
  for (ULONG i = 0; i < cObjects; ++i) {
    if (!ppUnk[i]) continue;
    m_objects.emplace_back(ppUnk[i]);
    if (!ListensToObjects()) continue;
    // The page hears of the object's changes of its own properties.
    com::ComPtr<IConnectionPointContainer> container;
    if (FAILED(ppUnk[i]->QueryInterface(IConnectionPointContainer::iid, container.put_void())) || !container) continue;
    Connection c;
    if (FAILED(container->FindConnectionPoint(IID_IPropertyNotifySink, c.point.put())) || !c.point) continue;
    if (SUCCEEDED(c.point->Advise(static_cast<IPropertyNotifySink*>(this), &c.cookie)))
      m_connections.push_back(std::move(c));
  }
  return S_OK;
}

HRESULT PropertyPageImpl::Show(UINT nCmdShow) {
  if (!m_hWnd) return E_UNEXPECTED;
  ShowWindow(m_hWnd, static_cast<int>(nCmdShow));
  return S_OK;
}

HRESULT PropertyPageImpl::Move(LPCRECT pRect) {
  if (!pRect) return E_POINTER;
  if (!m_hWnd) return E_UNEXPECTED;
  MoveWindow(m_hWnd, pRect->left, pRect->top, pRect->right - pRect->left, pRect->bottom - pRect->top, TRUE);
  return S_OK;
}

HRESULT PropertyPageImpl::Apply() {
  SetDirty(false);
  return S_OK;
}

HRESULT PropertyPageImpl::TranslateAccelerator(MSG* pMsg) {
  if (!pMsg) return E_POINTER;
  if (!m_hWnd) return E_UNEXPECTED;
  const bool keyboard = pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST;
  const bool mouse = pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST;
  if (!keyboard && !mouse) return S_FALSE;
  return IsDialogMessageW(m_hWnd, pMsg) ? S_OK : S_FALSE;
}

HRESULT PropertyPageImpl::OnChanged(DISPID dispID) {
  if (m_hWnd) OnObjectChanged(dispID);
  return S_OK;
}

void PropertyPageImpl::SetDirty(bool dirty) {
  if (dirty == m_dirty) return;
  m_dirty = dirty;
  NotifySite(dirty ? PROPPAGESTATUS_DIRTY | PROPPAGESTATUS_VALIDATE : PROPPAGESTATUS_CLEAN);
}

void PropertyPageImpl::NotifySite(DWORD status) {
  if (com::ComPtr<IPropertyPageSite> site = m_site) site->OnStatusChange(status);
}

namespace {

// The description of the error a failed put left: its EXCEPINFO, else the
// thread's error information; empty when there is none.
std::u16string ErrorDescription(HRESULT hr, EXCEPINFO& excep) {
  if (hr == DISP_E_EXCEPTION && excep.bstrDescription) return std::u16string(core::BstrView(excep.bstrDescription));
  com::ComPtr<IErrorInfo> info;
  if (GetErrorInfo(0, info.put()) != S_OK || !info) return {};
  core::Bstr description;
  info->GetDescription(&description);
  return std::u16string(description.view());
}

}  // namespace

HRESULT PropertyPageImpl::WriteObjects(std::vector<PropertyWrite>& writes, REFIID kind) {
  const std::vector<com::ComPtr<IUnknown>> objects = m_objects;
  for (const com::ComPtr<IUnknown>& object : objects) {
    com::ComPtr<IUnknown> wanted;
    if (FAILED(object.CopyTo(kind, reinterpret_cast<void**>(wanted.put())))) continue;
    auto disp = object.As<IDispatch>();
    if (!disp) continue;
    for (PropertyWrite& write : writes)
      if (const HRESULT hr = PutObjectProperty(disp.get(), write.dispid, write.value); FAILED(hr)) return hr;
  }
  return S_OK;
}

com::ComPtr<IOleClientSite> PropertyPageImpl::ObjectsSite() const {
  com::ComPtr<IOleClientSite> site;
  for (const com::ComPtr<IUnknown>& object : m_objects) {
    com::ComPtr<IOleClientSite> each;
    if (auto ole = object.As<IOleObject>(); ole && SUCCEEDED(ole->GetClientSite(each.put())) && each) site = each;
  }
  return site;
}

HWND PropertyPageImpl::Control(int id) const { return m_hWnd ? GetDlgItem(m_hWnd, id) : nullptr; }

std::u16string PropertyPageImpl::ControlText(int id) const { return WholeWindowText(Control(id)); }

void PropertyPageImpl::SetControlText(int id, std::u16string_view text) {
  if (HWND control = Control(id)) {
    std::u16string value(text);
    SetWindowTextW(control, value.c_str());
  }
}

bool PropertyPageImpl::ControlChecked(int id) const {
  return m_hWnd && IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED;
}

void PropertyPageImpl::CheckControl(int id, bool on) {
  if (m_hWnd) CheckDlgButton(m_hWnd, id, on ? BST_CHECKED : BST_UNCHECKED);
}

HRESULT PropertyPageImpl::PutObjectProperty(IDispatch* object, DISPID dispid, VARIANT& value) {
  if (!object) return E_POINTER;
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{&value, &named, 1, 1};
  EXCEPINFO excep{};
  SetErrorInfo(0, nullptr);
  const HRESULT hr =
      object->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr, &excep, nullptr);
  if (SUCCEEDED(hr)) return hr;
  const std::u16string description = ErrorDescription(hr, excep);
  SysFreeString(excep.bstrSource);
  SysFreeString(excep.bstrDescription);
  SysFreeString(excep.bstrHelpFile);
  MessageBoxW(m_hWnd, description.c_str(), u"Error", MB_OK | MB_ICONEXCLAMATION);
  return hr;
}

}  // namespace folio::win
