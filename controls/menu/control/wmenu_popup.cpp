// The popups under the top-level buttons, the mouse and the keys on the
// row, and the choice of an item.
#include <utility>

#include "core/wtext.h"
#include "win/dialog.h"
#include "win/hook.h"
#include "win/input.h"
#include "win/menu.h"
#include "win/msgbox.h"
#include "win/position.h"
#include "win/win.h"
#include "win/window.h"
#include "wmenu.h"

namespace folio::menu {

namespace {

bool IsSeparator(const CBtnInfo& item) { return core::WcsIEqualAscii(item.m_bstrText.view(), u"SPT"); }

// An owner-drawn item with its record as item data; it carries its caption
// too, so that the item is named by it where the menu is not drawn (a
// headless run's log, a scripted answer).
void AppendItem(HMENU menu, const CBtnInfo& item, HMENU submenu = nullptr) {
  std::u16string caption(item.m_bstrText.view());
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_DATA | (submenu ? MIIM_SUBMENU : MIIM_ID);
  info.fType = MFT_OWNERDRAW;
  if (!submenu && IsSeparator(item)) {
    info.fType |= MFT_SEPARATOR;
  } else {
    info.fMask |= MIIM_STRING;
    info.dwTypeData = caption.data();
    if (!item.m_bEnabled) info.fState = MFS_GRAYED;
  }
  info.wID = static_cast<UINT>(item.m_nRow);
  info.hSubMenu = submenu;
  info.dwItemData = reinterpret_cast<ULONG_PTR>(&item);
  InsertMenuItemW(menu, static_cast<UINT>(-1), TRUE, &info);
}

// The bar whose popup the thread's menu loop shows.
thread_local CPaxelWMenu* t_watching = nullptr;

LRESULT CALLBACK WatchMenu(int code, WPARAM wParam, LPARAM lParam) {
  if (code == static_cast<int>(MSGF_MENU) && t_watching &&
      t_watching->TakeMenuMessage(*reinterpret_cast<const MSG*>(lParam)))
    return 1;
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// While a bar's popups are up, the bar sees the messages their loop takes
// before the popup does.
class MenuWatch {
 public:
  explicit MenuWatch(CPaxelWMenu* bar)
      : m_outer(std::exchange(t_watching, bar)),
        m_hook(SetWindowsHookExW(WH_MSGFILTER, WatchMenu, nullptr, GetCurrentThreadId())) {}
  ~MenuWatch() {
    if (m_hook) UnhookWindowsHookEx(m_hook);
    t_watching = m_outer;
  }
  MenuWatch(const MenuWatch&) = delete;
  MenuWatch& operator=(const MenuWatch&) = delete;

 private:
  CPaxelWMenu* m_outer;
  HHOOK m_hook;
};

}  // namespace

// The rows nest by their levels: a row deeper than the one before opens a
// submenu of that row. The submenus are kept on a stack of our own, so
// that any depth of levels is taken without deep calls.
int CPaxelWMenu::FillPopup(LONG& row, LONG end, int level, HMENU menu) {
  if (!m_dataSet) return 0;
  struct Frame {
    HMENU menu;
    int level;
    const CBtnInfo* item;  // the item that opens this submenu
  };
  std::vector<Frame> frames{{menu, level, nullptr}};
  int next = level;
  // A menu ends with the level read last: its parent takes the submenu and
  // goes on from the next row, or ends too when the level is above its own.
  auto finish = [&](int result) {
    for (;;) {
      const Frame done = frames.back();
      frames.pop_back();
      if (frames.empty()) return true;
      Frame& parent = frames.back();
      AppendItem(parent.menu, *done.item, done.menu);
      if (result >= parent.level) {
        ++row;
        return false;
      }
    }
  };
  for (;;) {
    const Frame& frame = frames.back();
    if (row >= end) {
      if (finish(next)) break;
      continue;
    }
    m_popupItems.push_back(MakeItem(row));
    const CBtnInfo& item = *m_popupItems.back();
    if (row + 1 < end) {
      next = LevelOf(row + 1);
      if (next > frame.level) {
        frames.push_back({CreatePopupMenu(), next, &item});
        ++row;
        continue;
      }
      AppendItem(frame.menu, item);
      if (next < frame.level) {
        if (finish(next)) break;
        continue;
      }
      ++row;
      continue;
    }
    AppendItem(frame.menu, item);
    ++row;
  }
  return next;
}

bool CPaxelWMenu::HasPopup(int i) const {
  if (i < 0 || i >= static_cast<int>(m_bar.m_buttons.size()) || i >= static_cast<int>(m_bar.m_items.size())) return false;
  const CBtnInfo& top = *m_bar.m_items[static_cast<size_t>(i)];
  // A leaf or a disabled item has nothing to show.
  if (top.m_bLeaf || !top.m_bEnabled) return false;
  return m_dataSet && m_rowCount > 0 && top.m_nRow < m_rowCount;
}

int CPaxelWMenu::NeighbourWithPopup(int i, int direction) const {
  for (int at = i + direction; at >= 0 && at < static_cast<int>(m_bar.m_buttons.size()); at += direction)
    if (HasPopup(at)) return at;
  return -1;
}

void CPaxelWMenu::TrackButtonPopup(int i) {
  const CBtnInfo& top = *m_bar.m_items[static_cast<size_t>(i)];
  const RECT& button = m_bar.m_buttons[static_cast<size_t>(i)]->m_rect;
  POINT at{button.left + m_popMenuMarginAdjust, button.bottom};
  const LONG r = top.m_nRow;
  const bool last = i + 1 >= static_cast<int>(m_bar.m_items.size());
  const LONG end = last ? m_rowCount + 1 : m_bar.m_items[static_cast<size_t>(i + 1)]->m_nRow;
  const int childLevel = LevelOf(r + 1);
  m_popupItems.clear();
  if (m_hPopup) DestroyMenu(m_hPopup);
  m_hPopup = CreatePopupMenu();
  LONG row = r + 1;
  FillPopup(row, end, childLevel, m_hPopup);
  HWND window = ControlWindow();
  ClientToScreen(window, &at);
  if (!TrackPopupMenu(m_hPopup, TPM_VERTICAL, at.x, at.y, 0, window, nullptr)) {
    const std::u16string text = u"The menu could not be shown (error " + core::FormatInt(GetLastError()) + u").";
    MessageBoxW(nullptr, text.c_str(), u"Error", MB_ICONINFORMATION);
  }
  DestroyMenu(m_hPopup);
  m_hPopup = nullptr;
}

bool CPaxelWMenu::OpenPopup(int i, bool byKeys) {
  if (!HasPopup(i)) return false;
  int next = -1;
  {
    const MenuWatch watch(this);
    for (m_nextButton = i; HasPopup(m_nextButton);) {
      m_openButton = std::exchange(m_nextButton, -1);
      m_bar.ShowOpen(m_openButton);
      TrackButtonPopup(m_openButton);
      if (m_nextButton >= 0) byKeys = m_nextByKeys;
    }
    m_openButton = -1;
    next = std::exchange(m_nextButton, -1);
  }
  // The menu took the release of the press that opened it, and the press
  // that dismissed it: the button comes up, and the bar shows the keys'
  // button, or what lies under the pointer now.
  m_bar.ClearStates();
  m_bar.m_nPressed = -1;
  POINT pointer{};
  HWND window = ControlWindow();
  if (byKeys)
    m_bar.SetHot(m_bar.m_nKey);
  else if (GetCursorPos(&pointer) && ScreenToClient(window, &pointer))
    m_bar.HoverAt(pointer, m_imgMarginAdjust);
  // A press on a button without children ended the popup: it clicks.
  if (next >= 0 && m_bar.m_items[static_cast<size_t>(next)]->m_bLeaf)
    FireClick(m_bar.m_items[static_cast<size_t>(next)]->m_nRow);
  return true;
}

bool CPaxelWMenu::TakeMenuMessage(const MSG& msg) {
  if (m_openButton < 0 || (msg.message != WM_MOUSEMOVE && msg.message != WM_LBUTTONDOWN)) return false;
  HWND window = ControlWindow();
  POINT at{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
  ClientToScreen(msg.hwnd, &at);
  // Only where the bar shows: a popup over it keeps its own pointer.
  if (!window || WindowFromPoint(at) != window || !ScreenToClient(window, &at)) return false;
  const int hit = m_bar.ButtonAt(at, m_imgMarginAdjust);
  if (hit < 0 || hit == m_openButton || hit >= static_cast<int>(m_bar.m_items.size())) return false;
  // The pointer moving on opens the popup of the button it reaches; a
  // plain press also clicks a button without children. A press on a
  // disabled button, or with a modifier key, dismisses as anywhere else.
  const CBtnInfo& item = *m_bar.m_items[static_cast<size_t>(hit)];
  const bool takes = msg.message == WM_MOUSEMOVE ? HasPopup(hit) : msg.wParam == MK_LBUTTON && item.m_bEnabled;
  if (!takes) return false;
  m_nextButton = hit;
  m_nextByKeys = false;
  EndMenu();
  return true;
}

void CPaxelWMenu::FireClick(LONG row) { FireEvent(event::kOnClick, {core::Variant(row)}); }

// Only a plain left press chooses: with a modifier key held it does
// nothing.
void CPaxelWMenu::OnLButtonDown(WPARAM keys, POINT at) {
  HWND window = ControlWindow();
  if (window && GetFocus() != window) SetFocus(window);
  if (keys != MK_LBUTTON) return;
  m_bar.ClearStates();
  const int i = m_bar.PressAt(at, m_imgMarginAdjust);
  if (i < 0 || i >= static_cast<int>(m_bar.m_items.size())) return;
  if (m_hPopup) {
    DestroyMenu(m_hPopup);
    m_hPopup = nullptr;
  }
  const CBtnInfo& item = *m_bar.m_items[static_cast<size_t>(i)];
  if (!item.m_bEnabled) return;
  if (item.m_bLeaf) {
    FireClick(item.m_nRow);
    return;
  }
  OpenPopup(i);
}

bool CPaxelWMenu::PreTranslateKey(MSG& msg, HRESULT&) {
  if (msg.message != WM_KEYDOWN) return false;
  m_bar.KeyStep(msg);
  if (msg.wParam == VK_DOWN) OpenPopup(m_bar.m_nKey, true);
  return false;
}

bool CPaxelWMenu::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_CREATE:
      if (BuildButtons()) LayoutBar();
      result = 0;
      return true;
    case WM_ERASEBKGND:
      result = 1;
      return true;
    case WM_MOUSEMOVE: {
      if (!m_tracking) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, hwnd, 0};
        m_tracking = TrackMouseEvent(&track) != FALSE;
      }
      m_bar.HoverAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, m_imgMarginAdjust);
      result = 0;
      return true;
    }
    case WM_MOUSELEAVE:
      if (!GetCapture()) m_bar.HoverAt(POINT{-1, -1}, m_imgMarginAdjust);
      m_tracking = false;
      result = 0;
      return true;
    case WM_NCMOUSEMOVE: {
      RECT frame{};
      GetWindowRect(hwnd, &frame);
      const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (!PtInRect(&frame, at)) m_bar.ClearStates();
      return false;
    }
    case WM_LBUTTONDOWN:
      OnLButtonDown(wParam, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      result = 0;
      return true;
    case WM_LBUTTONUP:
      m_bar.ReleaseAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, m_imgMarginAdjust);
      result = 0;
      return true;
    case WM_NEXTMENU:
      // An arrow key left the popup: the neighbouring button's popup
      // follows (none past either end of the bar).
      if (m_openButton >= 0 && (wParam == VK_LEFT || wParam == VK_RIGHT)) {
        const int next = NeighbourWithPopup(m_openButton, wParam == VK_RIGHT ? 1 : -1);
        if (next >= 0) {
          m_nextButton = next;
          m_nextByKeys = true;
          EndMenu();
        }
      }
      result = 0;
      return true;
    case WM_COMMAND: {
      const LONG id = LOWORD(wParam);
      if (id >= 1 && id <= m_rowCount) {
        FireClick(id);
        m_bar.ClearStates();
      }
      result = 0;
      return true;
    }
    case WM_SETFOCUS:
      if (InPlaceActive() && !UIActive()) UIActivate();
      m_bar.SetHot(m_bar.m_nKey);
      m_hasFocus = true;
      return false;
    case WM_KILLFOCUS:
      m_bar.ClearStates();
      m_hasFocus = false;
      return false;
    case WM_MEASUREITEM: {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (mis->CtlType != ODT_MENU) return false;
      MeasureMenuItem(*mis);
      result = TRUE;
      return true;
    }
    case WM_DRAWITEM: {
      const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (dis->CtlType != ODT_MENU) return false;
      DrawMenuItem(*dis);
      result = TRUE;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace folio::menu
