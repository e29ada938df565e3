#include "win/drag_drop.h"

#include <map>
#include <mutex>

#include "com/message_queue.h"
#include "frame.h"
#include "win/input.h"
#include "win/messages.h"
#include "win/position.h"
#include "win/send.h"
#include "win/window.h"

namespace {

struct Targets {
  std::mutex lock;
  std::map<HWND, IDropTarget*> byWindow;
};
Targets& Registered() {
  static Targets* targets = new Targets;
  return *targets;
}

// The target of the window or of its nearest ancestor that has one, held.
IDropTarget* TargetAt(HWND window, HWND* owner) {
  Targets& targets = Registered();
  std::lock_guard<std::mutex> guard(targets.lock);
  for (HWND w = window; w; w = GetParent(w)) {
    auto it = targets.byWindow.find(w);
    if (it == targets.byWindow.end()) continue;
    it->second->AddRef();
    *owner = w;
    return it->second;
  }
  *owner = nullptr;
  return nullptr;
}

thread_local folio::win::ModalInputSource t_inputSource;

DWORD ModifierState() {
  DWORD state = 0;
  if (GetKeyState(VK_CONTROL) < 0) state |= MK_CONTROL;
  if (GetKeyState(VK_SHIFT) < 0) state |= MK_SHIFT;
  if (GetKeyState(VK_MENU) < 0) state |= MK_ALT;
  return state;
}

// The buttons as they are now: the press that starts a drag may still be
// queued, unread.
DWORD ButtonState() {
  DWORD state = 0;
  if (GetAsyncKeyState(VK_LBUTTON) < 0) state |= MK_LBUTTON;
  if (GetAsyncKeyState(VK_RBUTTON) < 0) state |= MK_RBUTTON;
  if (GetAsyncKeyState(VK_MBUTTON) < 0) state |= MK_MBUTTON;
  return state;
}

// The target under the pointer and what it was last told.
class DragTracker {
 public:
  DragTracker(IDataObject* data, DWORD allowed) : m_data(data), m_allowed(allowed) {}
  ~DragTracker() { Leave(); }

  // The pointer at `pt` with `keys`: enter, over or leave as it moved.
  DWORD Track(POINT pt, DWORD keys) {
    HWND owner = nullptr;
    IDropTarget* target = TargetAt(WindowFromPoint(pt), &owner);
    if (target != m_target) {
      Leave();
      m_target = target;
      if (m_target) {
        DWORD effect = m_allowed;
        m_target->DragEnter(m_data, keys, POINTL{pt.x, pt.y}, &effect);
        m_effect = effect & m_allowed;
      }
    } else if (m_target) {
      target->Release();  // held once already
      DWORD effect = m_allowed;
      m_target->DragOver(keys, POINTL{pt.x, pt.y}, &effect);
      m_effect = effect & m_allowed;
    }
    if (!m_target) m_effect = DROPEFFECT_NONE;
    return m_effect;
  }

  // The drop over the target: its effect, or none (then it was left).
  DWORD Drop(POINT pt, DWORD keys) {
    if (!m_target || m_effect == DROPEFFECT_NONE) {
      Leave();
      return DROPEFFECT_NONE;
    }
    DWORD effect = m_allowed;
    m_target->Drop(m_data, keys, POINTL{pt.x, pt.y}, &effect);
    m_target->Release();
    m_target = nullptr;
    return effect & m_allowed;
  }

  void Leave() {
    if (!m_target) return;
    m_target->DragLeave();
    m_target->Release();
    m_target = nullptr;
    m_effect = DROPEFFECT_NONE;
  }

 private:
  IDataObject* m_data;
  DWORD m_allowed;
  IDropTarget* m_target = nullptr;
  DWORD m_effect = DROPEFFECT_NONE;
};

}  // namespace

HRESULT RegisterDragDrop(HWND hwnd, IDropTarget* pDropTarget) {
  if (!pDropTarget) return E_INVALIDARG;
  if (!hwnd || !IsWindow(hwnd)) return DRAGDROP_E_INVALIDHWND;
  Targets& targets = Registered();
  std::lock_guard<std::mutex> guard(targets.lock);
  if (!targets.byWindow.emplace(hwnd, pDropTarget).second) return DRAGDROP_E_ALREADYREGISTERED;
  pDropTarget->AddRef();
  return S_OK;
}

HRESULT RevokeDragDrop(HWND hwnd) {
  IDropTarget* target = nullptr;
  {
    Targets& targets = Registered();
    std::lock_guard<std::mutex> guard(targets.lock);
    auto it = targets.byWindow.find(hwnd);
    if (it == targets.byWindow.end()) return DRAGDROP_E_NOTREGISTERED;
    target = it->second;
    targets.byWindow.erase(it);
  }
  target->Release();
  return S_OK;
}

HRESULT DoDragDrop(IDataObject* pDataObj, IDropSource* pDropSource, DWORD dwOKEffects, LPDWORD pdwEffect) {
  if (!pDataObj || !pDropSource || !pdwEffect) return E_INVALIDARG;
  *pdwEffect = DROPEFFECT_NONE;
  DragTracker tracker(pDataObj, dwOKEffects);
  POINT pt{};
  GetCursorPos(&pt);
  DWORD buttons = ButtonState();
  pDropSource->GiveFeedback(tracker.Track(pt, buttons | ModifierState()));
  for (;;) {
    MSG msg{};
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (t_inputSource && t_inputSource()) continue;
      // Nobody moves the mouse any more: the drag is given up.
      tracker.Leave();
      return DRAGDROP_S_CANCEL;
    }
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      tracker.Leave();
      return DRAGDROP_S_CANCEL;
    }
    const bool mouse = msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST;
    const bool key = msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST;
    if (!mouse && !key) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
      continue;
    }
    BOOL escape = FALSE;
    if (mouse) {
      pt = msg.pt;
      // A button message's own button is as it is after the message.
      buttons = static_cast<DWORD>(msg.wParam) & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON);
    } else if ((msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && msg.wParam == VK_ESCAPE) {
      escape = TRUE;
    }
    const DWORD keys = buttons | ModifierState();
    const HRESULT go = pDropSource->QueryContinueDrag(escape, keys);
    if (go == DRAGDROP_S_DROP) {
      *pdwEffect = tracker.Drop(pt, keys);
      return *pdwEffect == DROPEFFECT_NONE ? DRAGDROP_S_CANCEL : DRAGDROP_S_DROP;
    }
    if (go == DRAGDROP_S_CANCEL) {
      tracker.Leave();
      return DRAGDROP_S_CANCEL;
    }
    pDropSource->GiveFeedback(tracker.Track(pt, keys));
  }
}

namespace folio::win {

void SetModalInputSource(ModalInputSource source) { t_inputSource = std::move(source); }

}  // namespace folio::win

namespace folio::win::detail {

const std::function<bool()>& ModalInputSourceOfThread() { return t_inputSource; }

}  // namespace folio::win::detail
