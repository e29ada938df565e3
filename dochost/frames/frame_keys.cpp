// Keys and tab order of frames: a frame's own key maps and the host
// control's global ones, tab groups with their members and keys, the key
// message as a frame handles it, and the host control's keyboard handling
// ahead of the browser's.
#include "com/ole.h"
#include "dochost/frames/env_manager.h"
#include "dochost/frames/frame_provider.h"
#include "dochost/frames/host_keys.h"
#include "win/msgbox.h"
#include "win/send.h"

namespace folio::dochost {

namespace {

// The payload of a key map: AddKeyMap keeps the function (held) and the
// flag; AddKeyMap2 the flag beside the function's name.
IDispatch* FunctionOf(const _user_keymap_info& map) {
  return map.hasText ? nullptr : reinterpret_cast<IDispatch*>(map.value1);
}
bool ActNext(const _user_keymap_info& map) { return (map.hasText ? map.value1 : map.value2) != 0; }

void ReleaseKeyMap(_user_keymap_info& map) {
  if (IDispatch* function = FunctionOf(map)) function->Release();
  map.value1 = 0;
}

bool KeyMessage(UINT message) {
  return message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_KEYUP || message == WM_SYSKEYUP;
}

// The map of the keys the tracker holds down, in their order.
const _user_keymap_info* CurrentMap(CEnvManager& manager, CUserKeyMap& maps) {
  if (maps.Count() == 0) return nullptr;
  CKeyMap& tracker = manager.KeyTracker();
  const BYTE* codes = tracker.CurrentKeys();
  return maps.FindKeyMap(codes, tracker.Count());
}

}  // namespace

// ---- key maps

CUserKeyMap* CFrameProvider::GlobalMaps() {
  // The host control's own provider only: its frame has no id.
  if (!m_envManager || !m_frameId.empty()) return nullptr;
  CUserKeyMap& maps = m_envManager->GlobalKeyMaps();
  maps.SetReleaseCallback(ReleaseKeyMap);
  return &maps;
}

HRESULT CFrameProvider::AddMap(CUserKeyMap& maps, BSTR keys, IDispatch* function, const std::u16string* name,
                               VARIANT_BOOL actNext) {
  const LONG_PTR flag = actNext == VARIANT_TRUE ? 1 : 0;
  int added = 0;
  if (name) {
    added = maps.AddKeyMap2(keys, *name, flag);
  } else {
    added = maps.AddKeyMap(keys, reinterpret_cast<LONG_PTR>(function), flag);
    // The map holds the function until it leaves the list.
    if (added && function) function->AddRef();
  }
  return added ? S_OK : S_FALSE;
}

namespace {
IDispatch* DispatchOf(const VARIANT& value) {
  if (value.vt == VT_DISPATCH) return value.pdispVal;
  if (value.vt == (VT_DISPATCH | VT_BYREF) && value.ppdispVal) return *value.ppdispVal;
  return nullptr;
}
}  // namespace

HRESULT CFrameProvider::AddKeyMap(BSTR bstrKeyMap, VARIANT pIDisp, VARIANT_BOOL bIsActNext) {
  if (!bstrKeyMap) return E_INVALIDARG;
  m_keyMaps.SetReleaseCallback(ReleaseKeyMap);
  return AddMap(m_keyMaps, bstrKeyMap, DispatchOf(pIDisp), nullptr, bIsActNext);
}

HRESULT CFrameProvider::AddKeyMap2(BSTR bstrKeyMap, BSTR bstrEventFunc, VARIANT_BOOL bIsActNext) {
  if (!bstrKeyMap) return E_INVALIDARG;
  // A name of any length is kept whole.
  const std::u16string name = bstrEventFunc ? std::u16string(bstrEventFunc) : std::u16string();
  m_keyMaps.SetReleaseCallback(ReleaseKeyMap);
  return AddMap(m_keyMaps, bstrKeyMap, nullptr, &name, bIsActNext);
}

HRESULT CFrameProvider::DelKeyMap(BSTR bstrKeyMap) {
  if (!bstrKeyMap) return E_INVALIDARG;
  return m_keyMaps.RemoveKeyMap(bstrKeyMap) ? S_OK : S_FALSE;
}

HRESULT CFrameProvider::ClearKeyMap() {
  m_keyMaps.ClearKeyMaps();
  return S_OK;
}

HRESULT CFrameProvider::AddGlobalKeyMap(BSTR bstrKeyMap, VARIANT pIDisp, VARIANT_BOOL bIsActNext) {
  CUserKeyMap* maps = GlobalMaps();
  if (!maps || !bstrKeyMap) return E_INVALIDARG;
  return AddMap(*maps, bstrKeyMap, DispatchOf(pIDisp), nullptr, bIsActNext);
}

HRESULT CFrameProvider::AddGlobalKeyMap2(BSTR bstrKeyMap, BSTR bstrEventFunc, VARIANT_BOOL bIsActNext) {
  CUserKeyMap* maps = GlobalMaps();
  if (!maps || !bstrKeyMap) return E_INVALIDARG;
  const std::u16string name = bstrEventFunc ? std::u16string(bstrEventFunc) : std::u16string();
  return AddMap(*maps, bstrKeyMap, nullptr, &name, bIsActNext);
}

HRESULT CFrameProvider::DelGlobalKeyMap(BSTR bstrKeyMap) {
  CUserKeyMap* maps = GlobalMaps();
  if (!maps || !bstrKeyMap) return E_INVALIDARG;
  return maps->RemoveKeyMap(bstrKeyMap) ? S_OK : S_FALSE;
}

HRESULT CFrameProvider::ClearGlobalKeyMap() {
  CUserKeyMap* maps = GlobalMaps();
  if (!maps) return E_INVALIDARG;
  maps->ClearKeyMaps();
  return S_OK;
}

HRESULT CFrameProvider::CallOpenerMethod(const std::u16string& name) {
  com::ComPtr<IDispatch> opener;
  if (get_opener(opener.put()) != S_OK || !opener) return E_FAIL;
  std::u16string copy = name;
  LPOLESTR names[] = {copy.data()};
  DISPID id = DISPID_UNKNOWN;
  if (HRESULT hr = opener->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &id); FAILED(hr)) return hr;
  DISPPARAMS none{};
  core::Variant ignored;
  return opener->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_METHOD, &none, &ignored, nullptr, nullptr);
}

bool CFrameProvider::RunKeyMap(const _user_keymap_info& map) {
  if (map.hasText) return SUCCEEDED(CallOpenerMethod(map.text));
  // Held for the call: the function may remove its own map.
  com::ComPtr<IDispatch> function(FunctionOf(map));
  if (!function) return false;
  return CallFunction(function.get(), {}) == 0;
}

// ---- a key message in the frame

LRESULT CFrameProvider::DispatchKey(MSG* msg) {
  if (!msg || !m_envManager) return 0;
  if (!KeyMessage(msg->message)) return 0;
  // The frame may be closed by what a key runs.
  com::ComPtr<IFrameProvider> self(static_cast<IFrameProvider*>(this));
  if (const _user_keymap_info* map = CurrentMap(*m_envManager, m_keyMaps)) {
    const _user_keymap_info copy = *map;
    const bool actNext = ActNext(copy);
    com::ComPtr<IDispatch> function(FunctionOf(copy));
    if (function || copy.hasText) RunKeyMap(copy);
    if (!actNext) return 1;
    if (!m_envManager) return 1;
  }
  if (!m_webBrowser) return 0;
  if (msg->hwnd != m_frameWindow) m_focusWindow = msg->hwnd;
  const HWND active = m_envManager->TopWindow();
  if (active == m_frameWindow) {
    com::ComPtr<IOleInPlaceActiveObject> inPlace = m_webBrowser.As<IOleInPlaceActiveObject>();
    if (!inPlace) return 1;
    return inPlace->TranslateAccelerator(msg) == S_OK ? 1 : 0;
  }
  // Another frame is active: the key is its.
  if (active && SendMessageW(active, WM_FRAME_EVENT, FRAME_EVENT_KEY, reinterpret_cast<LPARAM>(msg))) return 1;
  if (msg->message != WM_NCACTIVATE) {
    TranslateMessage(msg);
    DispatchMessageW(msg);
  }
  return 1;
}

// ---- tab groups

HRESULT CFrameProvider::AddTabGroup(BSTR bstrGroupName, VARIANT pIDisp) {
  if (!bstrGroupName || !*bstrGroupName) return E_INVALIDARG;
  if (!m_envManager) return E_UNEXPECTED;
  HWND owner = nullptr;
  if (IDispatch* given = DispatchOf(pIDisp)) {
    com::ComPtr<IFrameProvider> frame;
    if (HRESULT hr = given->QueryInterface(IFrameProvider::iid, frame.put_void()); FAILED(hr)) return hr;
    LONG_PTR window = 0;
    if (HRESULT hr = frame->get_FHWND(&window); FAILED(hr)) return hr;
    owner = reinterpret_cast<HWND>(window);
  }
  return m_envManager->TabIndex().AddGroup(bstrGroupName, owner) ? S_OK : S_FALSE;
}

HRESULT CFrameProvider::DelTabGroup(BSTR bstrGroupName) {
  if (!bstrGroupName) return E_INVALIDARG;
  if (!m_envManager) return E_UNEXPECTED;
  return m_envManager->TabIndex().RemoveGroup(bstrGroupName) ? S_OK : S_FALSE;
}

HRESULT CFrameProvider::ClearTabGroup() {
  if (m_envManager) m_envManager->TabIndex().Clear();
  return S_OK;
}

HRESULT CFrameProvider::put_TabIndex(BSTR bstrGroupName, LONG newVal) {
  if (!bstrGroupName) return E_INVALIDARG;
  ClearTabIndex();
  if (!m_envManager || !m_envManager->TabIndex().AddOrder(bstrGroupName, newVal, m_frameWindow))
    return E_INVALIDARG;
  m_tabGroup = bstrGroupName;
  m_tabIndex = newVal;
  return S_OK;
}

HRESULT CFrameProvider::get_TabIndex(BSTR, LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = m_tabIndex;
  return S_OK;
}

HRESULT CFrameProvider::ClearTabIndex() {
  if (!m_tabGroup.empty() && m_envManager && m_envManager->TabIndex().RemoveOrder(m_tabGroup, m_frameWindow)) {
    m_tabGroup.clear();
    m_tabIndex = -1;
  }
  return S_OK;
}

HRESULT CFrameProvider::put_ActiveTabGroup(BSTR newVal) {
  if (!newVal) return E_INVALIDARG;
  if (m_envManager) m_envManager->TabIndex().SelectGroup(newVal);
  return S_OK;
}

HRESULT CFrameProvider::get_ActiveTabGroup(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  const std::u16string* name = m_envManager ? m_envManager->TabIndex().CurrentGroupName() : nullptr;
  *pVal = name ? SysAllocStringLen(name->data(), static_cast<UINT>(name->size())) : nullptr;
  return S_OK;
}

HRESULT CFrameProvider::TabKeyForwardDefine(BSTR bstrTabKey) {
  if (!bstrTabKey) return S_FALSE;
  if (m_envManager) m_envManager->TabIndex().SetTabKeys(bstrTabKey, 1);
  return S_OK;
}

HRESULT CFrameProvider::TabKeyBackwardDefine(BSTR bstrTabKey) {
  if (!bstrTabKey) return S_FALSE;
  if (m_envManager) m_envManager->TabIndex().SetTabKeys(bstrTabKey, 2);
  return S_OK;
}

// ---- the host control's keyboard handling

namespace {

bool PreTranslate(CEnvManager& manager, CFrameProvider* provider, MSG* msg) {
  const UINT message = msg->message;
  const UINT key = static_cast<UINT>(msg->wParam & 0xFF);
  if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
    manager.KeyTracker().KeyEvent(key, 1);
    // The global maps act first, whatever frame is active.
    if (const _user_keymap_info* map = CurrentMap(manager, manager.GlobalKeyMaps())) {
      const _user_keymap_info copy = *map;
      com::ComPtr<IDispatch> function(FunctionOf(copy));
      if (provider && (function || copy.hasText)) provider->RunKeyMap(copy);
      if (!ActNext(copy)) return false;
    }
  } else if (message == WM_KEYUP || message == WM_SYSKEYUP) {
    manager.KeyTracker().KeyEvent(key, 0);
  }
  if (message == WM_KEYDOWN) {
    CTabIndex& tabs = manager.TabIndex();
    const int direction = tabs.ForwardKeysDown() ? 1 : tabs.BackwardKeysDown() ? 2 : 0;
    if (direction)
      if (HWND next = tabs.NextOrder(direction)) manager.Activate(next);
  }
  const HWND active = manager.TopWindow();
  const HWND own = manager.MainWindow() ? manager.MainWindow() : manager.ControlWindow();
  if (active && active == own && provider) {
    if (!provider->DispatchFrameEvent(FRAME_EVENT_KEY, reinterpret_cast<LPARAM>(msg))) {
      TranslateMessage(msg);
      DispatchMessageW(msg);
    }
    return true;
  }
  if (active && active != msg->hwnd) {
    if (!SendMessageW(active, WM_FRAME_EVENT, FRAME_EVENT_KEY, reinterpret_cast<LPARAM>(msg)) &&
        msg->message != WM_NCACTIVATE) {
      TranslateMessage(msg);
      DispatchMessageW(msg);
    }
    return true;
  }
  return false;
}

}  // namespace

bool PreTranslateHostKeys(CEnvManager* manager, CFrameProvider* provider, MSG* msg) {
  if (!manager || !msg) return false;
  try {
    return PreTranslate(*manager, provider, msg);
  } catch (...) {
    MessageBoxW(nullptr, u"Message Exception error", u"Quillon Message", MB_OK);
    return false;
  }
}

}  // namespace folio::dochost
