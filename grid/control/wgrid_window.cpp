// The grid's window: what creation sets up and destruction undoes, the
// grid's table of messages, focus, the pointer over the frame and the
// mouse wheel. The framework has handled WM_PAINT and the reflected
// notifications before a message reaches the table.
#include <algorithm>
#include <cstdlib>

#include "com/message_queue.h"
#include "gdi/dc.h"
#include "gdi/objects.h"
#include "gdi/text.h"
#include "grid/input/cell_clipboard.h"
#include "grid/input/cell_drop.h"
#include "grid/input/cell_editing.h"
#include "grid/input/grid_keys.h"
#include "grid/input/grid_mouse.h"
#include "grid/input/selection_drag.h"
#include "grid/view/grid_scroller.h"
#include "grid/view/tip_window.h"
#include "wgrid.h"
#include "win/hook.h"
#include "win/input.h"
#include "win/metrics.h"
#include "win/position.h"
#include "win/scrollbar.h"
#include "win/send.h"

namespace folio::grid {

namespace {

// Every grid window of the process lives on the page's thread; the hook is
// the one keyboard hook they share while any exists.
int g_windowCount = 0;
HHOOK g_keyboardHook = nullptr;

// A key going down hides the tool tip shown: the first tip window found,
// whichever grid owns it.
LRESULT CALLBACK GridKeyboardProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code >= 0 && !(static_cast<DWORD>(lParam) & 0x80000000u))
    if (HWND tip = FindWindowW(kToolTipClass, nullptr); tip && IsWindowVisible(tip))
      PostMessageW(tip, WM_GRID_TIPHIDE, wParam, lParam);
  return CallNextHookEx(g_keyboardHook, code, wParam, lParam);
}

constexpr int kWheelDelta = 120;

// A mouse message's client point (signed: a captured pointer may be left
// of or above the window).
int PointX(LPARAM lParam) { return static_cast<short>(LOWORD(lParam)); }
int PointY(LPARAM lParam) { return static_cast<short>(HIWORD(lParam)); }

}  // namespace

int GridWindowCount() { return g_windowCount; }
bool GridKeyboardHookInstalled() { return g_keyboardHook != nullptr; }

bool CPaxelWGrid::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  result = 0;
  switch (message) {
    case WM_CREATE: result = OnCreate(hwnd); return true;
    case WM_DESTROY: result = OnDestroy(hwnd, wParam, lParam); return true;
    case WM_SETFOCUS: OnSetFocus(reinterpret_cast<HWND>(wParam)); return true;
    case WM_KILLFOCUS: OnKillFocus(reinterpret_cast<HWND>(wParam)); return true;
    case WM_ERASEBKGND:
      // Every painter fills its own rectangle: nothing to erase.
      DrawOutline();
      result = 1;
      return true;
    case WM_NCMOUSEMOVE: OnNcMouseMove(lParam); return true;
    case WM_MOUSEWHEEL: OnMouseWheel(wParam); return true;
    case WM_GRID_REPAINT: RepaintAll(true); return true;
    case WM_GRID_DRAGENTER: m_cellDrop->DragEnter(reinterpret_cast<GRID_DROP_INFO*>(wParam)); return true;
    case WM_GRID_DRAGOVER: m_cellDrop->DragOver(reinterpret_cast<GRID_DROP_INFO*>(wParam)); return true;
    case WM_GRID_DROP: m_cellDrop->Drop(reinterpret_cast<GRID_DROP_INFO*>(wParam)); return true;
    case WM_GRID_DRAGLEAVE:
      m_cellDrop->DragLeave();
      result = 1;
      return true;
    case WM_GRID_COPYKEY: m_cellClipboard->CopyRequest(); return true;
    case WM_GRID_PASTEKEY: m_cellClipboard->PasteRequest(); return true;
    // The button handlers let the default procedure see the message too.
    case WM_LBUTTONDOWN: m_mouse->LeftDown(wParam, PointX(lParam), PointY(lParam)); return false;
    case WM_LBUTTONUP: m_mouse->LeftUp(PointX(lParam), PointY(lParam)); return false;
    case WM_LBUTTONDBLCLK: m_mouse->LeftDoubleClick(PointX(lParam), PointY(lParam)); return false;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK: m_mouse->RightButton(message, PointX(lParam), PointY(lParam)); return false;
    case WM_MOUSEMOVE: m_mouse->Move(wParam, PointX(lParam), PointY(lParam)); return true;
    case WM_SETCURSOR:
      if (reinterpret_cast<HWND>(wParam) != hwnd || LOWORD(lParam) != HTCLIENT) return false;
      result = m_mouse->SetCursorShape() ? 1 : 0;
      return true;
    case WM_KEYDOWN: m_keys->OnKeyDown(wParam); return false;
    case WM_CHAR: m_keys->OnChar(wParam); return true;
    case WM_VSCROLL:
      if (m_tipWindow->CurrentState() != CToolTip::kIdle) m_tipWindow->Hide();
      OnVScroll(wParam);
      return false;
    case WM_HSCROLL:
      if (m_tipWindow->CurrentState() != CToolTip::kIdle) m_tipWindow->Hide();
      OnHScroll(wParam);
      return false;
    case WM_GRID_TIPTEXT: OnToolTipRequest(reinterpret_cast<GRID_TIP_REQUEST*>(lParam)); return true;
    case WM_TIMER:
      if (wParam != SelectionDrag::kTimer) return false;
      m_selectionDrag->OnTimer();
      return true;
    case WM_COMMAND:
      if (lParam == 0 && wParam != kEditListChoice) return false;
      m_editing->OnEditorCommand(wParam, lParam);
      return true;
    case WM_GRID_SETCURCELL: m_editing->MakeCurrent(static_cast<int>(wParam), static_cast<int>(lParam)); return true;
    default: return false;
  }
}

// WS_BORDER for 1; the edge of the extended style by BorderStyle, none
// for 0, 1 and 5. A change (`replace`) also takes away what the old value
// gave and has the frame measured anew.
void CPaxelWGrid::ApplyBorderStyle(HWND hwnd, bool replace) {
  DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
  DWORD exStyle = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE));
  if (replace) {
    style &= ~static_cast<DWORD>(WS_BORDER);
    exStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME);
  }
  if (m_borderStyle == 1) style |= WS_BORDER;
  switch (m_borderStyle) {
    case 0:
    case 1:
    case 5: break;
    case 3: exStyle |= WS_EX_DLGMODALFRAME; break;
    case 4: exStyle |= WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME; break;
    default: exStyle |= WS_EX_CLIENTEDGE; break;
  }
  SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(style));
  SetWindowLongW(hwnd, GWL_EXSTYLE, static_cast<LONG>(exStyle));
  if (replace)
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

LRESULT CPaxelWGrid::OnCreate(HWND hwnd) {
  if (m_summaryHeight < 1) m_summaryHeight = m_rowHeight;
  if (!m_font) m_font = MakeGridFont();
  SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), 0);
  SetWindowLongW(hwnd, GWL_STYLE,
                 static_cast<LONG>(static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)) | WS_CLIPCHILDREN | WS_VSCROLL |
                                   WS_HSCROLL));
  ApplyBorderStyle(hwnd, false);
  if (m_scrollBarStyle == 1) {
    ShowScrollBar(hwnd, SB_BOTH, FALSE);
    InitializeFlatSB(hwnd);
  }
  // Both bars start hidden; the layout shows what it needs.
  m_scroller->ShowBar(SB_BOTH, false);
  m_scroller->Layout().vScrollShown = m_scroller->Layout().hScrollShown = false;
  if (m_allShowEdit) m_resumeEdit = 1;
  EnableWindow(hwnd, m_enable ? TRUE : FALSE);
  ++g_windowCount;
  m_countedWindow = true;
  if (!g_keyboardHook) g_keyboardHook = SetWindowsHookExW(WH_KEYBOARD, GridKeyboardProc, nullptr, GetCurrentThreadId());
  m_tipWindow->Create(hwnd);
  m_dropTarget = std::make_unique<common::CDropTarget>(hwnd);
  RECT r{};
  GetWindowRect(hwnd, &r);
  if (m_editable) CreateEditors();
  if (r.right > r.left) RefreshLayout(true);
  UpdateScrollBars();
  return 0;
}

LRESULT CPaxelWGrid::OnDestroy(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  if (m_dropTarget) {
    m_dropTarget->Revoke(hwnd);
    m_dropTarget.reset();
  }
  m_selectionDrag->End();
  DestroyEditors();
  m_tipWindow->Destroy();
  if (m_font) {
    DeleteObject(m_font);
    m_font = nullptr;
  }
  if (m_countedWindow) {
    m_countedWindow = false;
    if (--g_windowCount == 0 && g_keyboardHook) {
      UnhookWindowsHookEx(g_keyboardHook);
      g_keyboardHook = nullptr;
    }
  }
  return DefWindowProcW(hwnd, WM_DESTROY, wParam, lParam);
}

// The focus shows on the current row (on every row with MultiRowSelect)
// and on the ball of the header corner.
void CPaxelWGrid::RepaintFocus() {
  if (m_multiRowSelect)
    RepaintAll(false);
  else if (CurrentRow() >= TopRow() && CurrentRow() < TopRow() + Layout().partialRows)
    RepaintRows(false, CurrentRow() - TopRow(), 1);
  RepaintRows(false, -1, 0);
}

void CPaxelWGrid::OnSetFocus(HWND previous) {
  // Back from the grid's own editor or list, the focus never left.
  if (!m_editing->OwnsWindow(previous)) FireEvent(event::kOnSetFocus);
  RepaintFocus();
  m_inputSeen = false;
}

void CPaxelWGrid::OnKillFocus(HWND next) {
  m_inputSeen = true;
  // The focus going to the grid's own editor or drop-down list stays in
  // the grid: the page hears nothing, and cannot pull it back out.
  if (!m_editing->OwnsWindow(next)) FocusLeft();
  // The window layer still names the grid as the focus while it says the
  // focus leaves: the repaint shows the grid without it all the same.
  m_focusLeaving = GetFocus() == ControlWindow();
  RepaintFocus();
  m_focusLeaving = false;
}

void CPaxelWGrid::FocusLeft() {
  if (m_inKillFocus) return;
  m_inKillFocus = true;
  const VARIANT_BOOL keep = FireBoolEvent(event::kOnKillFocus);
  m_inKillFocus = false;
  // A script that answers FALSE keeps the focus in the grid: taken back
  // once the change under way is over.
  if (keep == VARIANT_FALSE && ControlWindow()) {
    HWND hwnd = ControlWindow();
    auto queue = com::MessageQueue::Current();
    if (!queue || !queue->PostWork([hwnd] {
          if (IsWindow(hwnd)) SetFocus(hwnd);
        }))
      SetFocus(hwnd);
  }
}

void CPaxelWGrid::OnNcMouseMove(LPARAM lParam) {
  RECT r{};
  GetWindowRect(ControlWindow(), &r);
  const int x = static_cast<short>(LOWORD(lParam));
  const int y = static_cast<short>(HIWORD(lParam));
  m_ncMousePoint = POINT{x - r.left, y - r.top};
}

void CPaxelWGrid::OnMouseWheel(WPARAM wParam) {
  HWND hwnd = ControlWindow();
  const int delta = static_cast<short>(HIWORD(wParam));
  const UINT keys = LOWORD(wParam);
  if (delta == 0 || !hwnd) return;
  UINT lines = 3;
  if (!SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0)) lines = 3;
  // No lines per notch: the wheel scrolls nothing.
  if (lines == 0) return;
  const UINT message = keys == MK_CONTROL ? WM_HSCROLL : WM_VSCROLL;
  const bool up = delta > 0;
  const int step = kWheelDelta / static_cast<int>(std::min<UINT>(lines, 1000));
  if (step == 0) {
    m_wheelRest = 0;
    SendMessageW(hwnd, message, up ? SB_PAGEUP : SB_PAGEDOWN, 0);
    return;
  }
  // Wheels that report less than a notch at a time: the rest waits for
  // the next turn in the same direction.
  if ((m_wheelRest > 0) != up) m_wheelRest = 0;
  const int total = m_wheelRest + delta;
  const int steps = std::abs(total) / step;
  m_wheelRest = total - (up ? steps : -steps) * step;
  if (steps == 0) return;
  const int count = m_mouseWheelCountAtScroll > 0 ? static_cast<int>(m_mouseWheelCountAtScroll) : steps;
  m_wheelTurn = WheelTurn{true};
  for (int i = 0; i < count; ++i) SendMessageW(hwnd, message, up ? SB_LINEUP : SB_LINEDOWN, 0);
  const WheelTurn turn = m_wheelTurn;
  m_wheelTurn = WheelTurn{};
  if (!IsWindow(hwnd)) return;
  if (turn.moved)
    FinishScrollMessage(turn.wasEditing);
  else if (turn.still)
    FinishStillScroll();
}

}  // namespace folio::grid
