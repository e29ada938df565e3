// The popup menu while it is up. Each open menu (the one asked for and the
// submenus the user opens) is a window of the menu class: its items stacked
// top to bottom (in further columns when they would run past the bottom of
// the screen's work area), strings drawn by the drawing layer, owner-drawn items
// measured (WM_MEASUREITEM) and drawn (WM_DRAWITEM) by the owner. The menu
// holds the mouse: moving over an item chooses it for the keys and opens its
// submenu, a release over a command picks it, a press outside the menus
// dismiss them (a release outside does nothing, so that a menu opened by a
// press stays up when the button goes up). The loop takes the keys: Up and
// Down move, Right and Enter open a submenu, Left and Escape close one
// (in a menu of several columns Left and Right first move across them),
// Enter picks a command, a letter picks the item it is the shortcut of,
// Escape on the first menu, Alt and F10 dismiss. An arrow key that leaves
// the menu (Left on the first one, Right on an item without a submenu, no
// column that way) is the owner's: a menu bar moves to its neighbour's menu.
// The thread's message filter hooks see each message the loop takes before
// it does (a menu bar watches the pointer over its other buttons).
#include "popup_menu.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "com/message_queue.h"
#include "controls/control_base.h"
#include "core/wtext.h"
#include "menu_internal.h"
#include "user.h"
#include "win/control_paint.h"
#include "win/dialog.h"
#include "win/hook.h"
#include "win/input.h"
#include "win/menu.h"
#include "win/metrics.h"
#include "win/position.h"
#include "win/send.h"
#include "win/window.h"

namespace folio::win::detail {

namespace {

constexpr int kArrowColumn = 16;
constexpr int kSeparatorHeight = 8;
constexpr int kAcceleratorGap = 16;  // between an item's text and its accelerator
constexpr DWORD kMenuStyle = WS_POPUP | WS_CLIPSIBLINGS;
constexpr DWORD kMenuExStyle = WS_EX_DLGMODALFRAME | WS_EX_TOOLWINDOW | WS_EX_TOPMOST;

int CheckColumn() { return GetSystemMetrics(SM_CXMENUCHECK) + 6; }

bool IsSeparator(const MenuItem& item) { return (item.type & MFT_SEPARATOR) != 0; }
bool IsGrayed(const MenuItem& item) { return (item.state & (MFS_GRAYED | MF_DISABLED)) != 0; }
bool Drawn(const MenuItem& item) { return (item.type & MFT_OWNERDRAW) != 0; }

// The letter after the item's single '&', in small letters; 0 for none.
char16_t Shortcut(const MenuItem& item) {
  if (Drawn(item) || IsSeparator(item)) return 0;
  for (size_t i = 0; i + 1 < item.text.size(); ++i)
    if (item.text[i] == u'&') {
      if (item.text[i + 1] != u'&') return core::ToLowerAscii(item.text[i + 1]);
      ++i;
    }
  return 0;
}

// The text as measured: a shortcut's '&' takes no room.
std::u16string Shown(std::u16string_view text) {
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

struct Level {
  HMENU menu = nullptr;
  HWND window = nullptr;
  std::vector<MenuItem> items;
  std::vector<RECT> rects;  // client coordinates
  int hot = -1;
};

class Tracker;

// The menu the thread's loop shows, for EndMenu (a menu shown from within
// another's loop stands in front of it while it is up).
thread_local Tracker* t_tracking = nullptr;

// What a menu window knows of the menu it shows.
struct MenuWindowState final : ControlState {
  Tracker* tracker = nullptr;
  size_t level = 0;
};

class Tracker {
 public:
  Tracker(UINT flags, HWND owner) : m_flags(flags), m_owner(owner), m_outer(std::exchange(t_tracking, this)) {
    if (auto painter = GetControlPainter()) m_font = painter->MenuFont();
  }
  ~Tracker() {
    CloseFrom(0);
    t_tracking = m_outer;
  }
  Tracker(const Tracker&) = delete;
  Tracker& operator=(const Tracker&) = delete;

  bool Done() const { return m_done; }
  int Answer() const { return m_answer; }
  HWND FirstWindow() const { return m_levels.empty() ? nullptr : m_levels.front()->window; }
  bool IsMenuWindow(HWND hwnd) const {
    return std::any_of(m_levels.begin(), m_levels.end(), [&](const auto& l) { return l->window == hwnd; });
  }

  // The menu asked for, at the point the flags align it to.
  void OpenFirst(HMENU menu, POINT at) {
    // A press held as the menu opens (a menu bar's button opens its menu on
    // the press): its release chooses only once the pointer has moved, so
    // that a menu opened over the pointer (one too tall to open below its
    // button) is not chosen from by the click that opened it.
    m_heldAtOpen = GetKeyState(VK_LBUTTON) < 0 || GetKeyState(VK_RBUTTON) < 0;
    GetCursorPos(&m_openedAt);
    auto level = Measure(menu);
    const SIZE size = WindowSize(*level);
    const RECT area = Area();
    int x = at.x, y = at.y;
    if (m_flags & TPM_RIGHTALIGN)
      x -= size.cx;
    else if (m_flags & TPM_CENTERALIGN)
      x -= size.cx / 2;
    if (m_flags & TPM_BOTTOMALIGN)
      y -= size.cy;
    else if (m_flags & TPM_VCENTERALIGN)
      y -= size.cy / 2;
    // A menu that does not fit below its point opens above it when it fits there.
    if (y + size.cy > area.bottom && at.y - size.cy >= area.top) y = at.y - size.cy;
    Show(std::move(level), Clamp(x, y, size, area), size);
  }

  void Paint(size_t index, HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc && index < m_levels.size()) {
      const Level& level = *m_levels[index];
      for (size_t i = 0; i < level.items.size(); ++i) PaintItem(level, i, dc, ODA_DRAWENTIRE);
    }
    EndPaint(hwnd, &ps);
  }

  void Mouse(UINT message, POINT screen) {
    size_t level = 0;
    int item = -1;
    const bool over = HitTest(screen, level, item);
    switch (message) {
      case WM_MOUSEMOVE:
        if (m_heldAtOpen && screen.x == m_openedAt.x && screen.y == m_openedAt.y) break;
        m_heldAtOpen = false;
        if (over)
          Select(level, item);
        else if (!m_levels.empty() && !OpensNext(m_levels.size() - 1))
          Select(m_levels.size() - 1, -1);
        break;
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_MBUTTONDOWN:
        m_heldAtOpen = false;
        if (!over)
          Finish(0);
        else
          Select(level, item);
        break;
      case WM_LBUTTONUP:
      case WM_RBUTTONUP:
        if (message == WM_RBUTTONUP && !(m_flags & TPM_RIGHTBUTTON)) break;
        if (std::exchange(m_heldAtOpen, false)) break;
        if (over && item >= 0) Pick(level, static_cast<size_t>(item));
        break;
      default: break;
    }
  }

  void Key(UINT message, WPARAM key) {
    if (m_levels.empty()) return;
    const size_t deepest = m_levels.size() - 1;
    Level& level = *m_levels[deepest];
    if (message == WM_CHAR || message == WM_SYSCHAR) {
      const char16_t letter = core::ToLowerAscii(static_cast<char16_t>(key));
      for (size_t i = 0; i < level.items.size(); ++i)
        if (Shortcut(level.items[i]) == letter) {
          Select(deepest, static_cast<int>(i));
          Pick(deepest, i, true);
          return;
        }
      return;
    }
    if (message != WM_KEYDOWN && message != WM_SYSKEYDOWN) return;
    switch (key) {
      case VK_DOWN:
      case VK_UP: Step(deepest, key == VK_DOWN ? 1 : -1); break;
      case VK_RIGHT:
        if (level.hot >= 0 && Opens(level.items[static_cast<size_t>(level.hot)]))
          Pick(deepest, static_cast<size_t>(level.hot), true);
        else if (!StepAcross(deepest, 1))
          LeaveBy(VK_RIGHT);
        break;
      case VK_LEFT:
        if (StepAcross(deepest, -1)) break;
        if (deepest > 0)
          CloseFrom(deepest);
        else
          LeaveBy(VK_LEFT);
        break;
      case VK_RETURN:
        if (level.hot >= 0) Pick(deepest, static_cast<size_t>(level.hot), true);
        break;
      case VK_ESCAPE:
        if (deepest > 0)
          CloseFrom(deepest);
        else
          Finish(0);
        break;
      case VK_MENU:
      case VK_F10: Finish(0); break;
      default: break;
    }
  }

  void Finish(int answer) {
    m_done = true;
    m_answer = answer;
  }

 private:
  // An arrow key that leaves the menus: the owner's to use.
  void LeaveBy(WPARAM key) {
    MDINEXTMENU next{m_levels.front()->menu, nullptr, nullptr};
    SendMessageW(m_owner, WM_NEXTMENU, key, reinterpret_cast<LPARAM>(&next));
  }

  // The area a menu may take: the screen's work area.
  static RECT Area() { return Screen().work; }

  static POINT Clamp(int x, int y, SIZE size, const RECT& area) {
    x = std::max<int>(area.left, std::min<int>(x, area.right - size.cx));
    y = std::max<int>(area.top, std::min<int>(y, area.bottom - size.cy));
    return {x, y};
  }

  static SIZE WindowSize(const Level& level) {
    RECT client{0, 0, 0, 0};
    for (const RECT& r : level.rects) {
      client.right = std::max(client.right, r.right);
      client.bottom = std::max(client.bottom, r.bottom);
    }
    client.right = std::max<LONG>(client.right, 1);
    client.bottom = std::max<LONG>(client.bottom, 1);
    AdjustWindowRectEx(&client, kMenuStyle, FALSE, kMenuExStyle);
    return {client.right - client.left, client.bottom - client.top};
  }

  // The items and where they go: each as wide as the widest.
  std::unique_ptr<Level> Measure(HMENU menu) {
    auto level = std::make_unique<Level>();
    level->menu = menu;
    level->items = MenuItems(menu);
    const int lineHeight = MeasureText(m_font, u"M").cy;
    int width = 0, labels = 0, accelerators = 0;
    std::vector<SIZE> sizes;
    for (const MenuItem& item : level->items) {
      SIZE size{0, 0};
      if (Drawn(item)) {
        MEASUREITEMSTRUCT mis{ODT_MENU, 0, item.id, 0, 0, item.data};
        SendMessageW(m_owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
        // The check-mark column comes on top of what the owner asks for.
        size = {static_cast<LONG>(mis.itemWidth) + GetSystemMetrics(SM_CXMENUCHECK) - 1,
                static_cast<LONG>(mis.itemHeight)};
        width = std::max<int>(width, size.cx);
      } else if (IsSeparator(item)) {
        size = {0, kSeparatorHeight};
      } else {
        const size_t tab = item.text.find(u'\t');
        labels = std::max<int>(labels, MeasureText(m_font, Shown(item.text.substr(0, tab))).cx);
        if (tab != std::u16string::npos)
          accelerators = std::max<int>(accelerators, MeasureText(m_font, item.text.substr(tab + 1)).cx);
        size = {0, lineHeight + 6};
      }
      sizes.push_back(size);
    }
    const int strings = CheckColumn() + labels + (accelerators ? kAcceleratorGap + accelerators : 0) + kArrowColumn;
    if (labels || accelerators) width = std::max(width, strings);
    // Items that would run past the bottom of the work area go on in a
    // further column, as many as it takes, so that every item stays on the
    // screen and in reach.
    const int room = ColumnRoom();
    int x = 0, y = 0;
    for (const SIZE& size : sizes) {
      if (y > 0 && y + size.cy > room) x += width, y = 0;
      level->rects.push_back(RECT{x, y, x + width, y + size.cy});
      y += size.cy;
    }
    return level;
  }

  // The height a column of items may take: the work area's, less the
  // menu window's frame.
  static int ColumnRoom() {
    const RECT area = Area();
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, kMenuStyle, FALSE, kMenuExStyle);
    return std::max<int>(1, (area.bottom - area.top) - (frame.bottom - frame.top));
  }

  void Show(std::unique_ptr<Level> level, POINT at, SIZE size) {
    HWND window = CreateWindowExW(kMenuExStyle, u"#32768", u"", kMenuStyle, at.x, at.y, size.cx, size.cy, m_owner,
                                  nullptr, nullptr, nullptr);
    if (!window) return;
    level->window = window;
    if (auto state = StateOf<MenuWindowState>(window)) {
      state->tracker = this;
      state->level = m_levels.size();
    }
    m_levels.push_back(std::move(level));
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    if (m_levels.size() == 1) SetCapture(window);
  }

  // The submenu of the chosen item of `index`, beside it.
  void OpenNext(size_t index) {
    const Level& parent = *m_levels[index];
    const MenuItem& item = parent.items[static_cast<size_t>(parent.hot)];
    auto level = Measure(item.submenu);
    const SIZE size = WindowSize(*level);
    RECT frame{};
    GetWindowRect(parent.window, &frame);
    POINT top{0, parent.rects[static_cast<size_t>(parent.hot)].top};
    ClientToScreen(parent.window, &top);
    const int border = GetSystemMetrics(SM_CXDLGFRAME);
    const RECT area = Area();
    int x = frame.right - border;
    if (x + size.cx > area.right) x = frame.left - size.cx + border;
    Show(std::move(level), Clamp(x, top.y - border, size, area), size);
  }

  void CloseFrom(size_t index) {
    while (m_levels.size() > index) {
      HWND window = m_levels.back()->window;
      m_levels.pop_back();
      if (window && IsWindow(window)) {
        if (auto state = StateOf<MenuWindowState>(window)) state->tracker = nullptr;
        if (GetCapture() == window) ReleaseCapture();
        DestroyWindow(window);
      }
    }
  }

  bool HitTest(POINT screen, size_t& level, int& item) const {
    for (size_t l = m_levels.size(); l-- > 0;) {
      RECT frame{};
      GetWindowRect(m_levels[l]->window, &frame);
      if (!PtInRect(&frame, screen)) continue;
      POINT client = screen;
      ScreenToClient(m_levels[l]->window, &client);
      level = l;
      item = -1;
      const std::vector<RECT>& rects = m_levels[l]->rects;
      for (size_t i = 0; i < rects.size(); ++i)
        if (PtInRect(&rects[i], client) && !IsSeparator(m_levels[l]->items[i])) item = static_cast<int>(i);
      return true;
    }
    return false;
  }

  // Whether the level's chosen item has its submenu open as the next level.
  bool OpensNext(size_t index) const {
    const Level& level = *m_levels[index];
    return level.hot >= 0 && index + 1 < m_levels.size() &&
           m_levels[index + 1]->menu == level.items[static_cast<size_t>(level.hot)].submenu;
  }

  bool Opens(const MenuItem& item) const { return item.submenu && !IsGrayed(item); }

  void Select(size_t index, int item) {
    Level& level = *m_levels[index];
    if (item == level.hot && (item < 0 || !Opens(level.items[static_cast<size_t>(item)]) || OpensNext(index))) {
      CloseFrom(index + (OpensNext(index) ? 2 : 1));
      return;
    }
    CloseFrom(index + 1);
    const int was = level.hot;
    level.hot = item;
    Redraw(level, was);
    Redraw(level, item);
    if (item < 0) return;
    const MenuItem& chosen = level.items[static_cast<size_t>(item)];
    const UINT id = chosen.submenu ? static_cast<UINT>(item) : chosen.id;
    SendMessageW(m_owner, WM_MENUSELECT,
                 MAKEWPARAM(id, chosen.type | chosen.state | MF_HILITE | (chosen.submenu ? MF_POPUP : 0)),
                 reinterpret_cast<LPARAM>(level.menu));
    if (Opens(chosen)) OpenNext(index);
  }

  void Step(size_t index, int delta) {
    Level& level = *m_levels[index];
    const int count = static_cast<int>(level.items.size());
    int at = level.hot;
    for (int tries = 0; tries < count; ++tries) {
      at = at < 0 ? (delta > 0 ? 0 : count - 1) : (at + delta + count) % count;
      if (!IsSeparator(level.items[static_cast<size_t>(at)])) return ChooseByKeys(index, at);
    }
  }

  // The item the keys moved to: chosen, with no submenu opened (Right or
  // Enter opens one).
  void ChooseByKeys(size_t index, int item) {
    Level& level = *m_levels[index];
    CloseFrom(index + 1);
    const int was = level.hot;
    level.hot = item;
    Redraw(level, was);
    Redraw(level, item);
  }

  // In a menu of several columns: the item of the next column (delta 1) or
  // the one before (-1) level with the chosen one, or the nearest above it;
  // false when there is no such column.
  bool StepAcross(size_t index, int delta) {
    Level& level = *m_levels[index];
    if (level.hot < 0) return false;
    const RECT from = level.rects[static_cast<size_t>(level.hot)];
    const LONG column = delta > 0 ? from.right : from.left - (from.right - from.left);
    int best = -1;
    for (size_t i = 0; i < level.items.size(); ++i) {
      const RECT& r = level.rects[i];
      if (r.left != column || IsSeparator(level.items[i]) || r.top > from.top) continue;
      best = static_cast<int>(i);  // the lowest that starts no lower than the chosen one
    }
    if (best < 0) return false;
    ChooseByKeys(index, best);
    return true;
  }

  // Into a submenu just opened by the keys: its first item chosen.
  void StepInto(size_t index) {
    if (index < m_levels.size()) Step(index, 1);
  }

  // A command item picks its command; an item with a submenu opens it (the
  // keys also choose its first item).
  void Pick(size_t index, size_t i, bool byKeys = false) {
    const MenuItem& item = m_levels[index]->items[i];
    if (IsSeparator(item) || IsGrayed(item)) return;
    if (item.submenu) {
      if (!OpensNext(index)) OpenNext(index);
      if (byKeys) StepInto(index + 1);
      return;
    }
    Finish(static_cast<int>(item.id));
  }

  void Redraw(const Level& level, int item) const {
    if (item < 0 || static_cast<size_t>(item) >= level.rects.size()) return;
    InvalidateRect(level.window, &level.rects[static_cast<size_t>(item)], FALSE);
  }

  void PaintItem(const Level& level, size_t i, HDC dc, UINT action) const {
    const MenuItem& item = level.items[i];
    const bool selected = static_cast<int>(i) == level.hot;
    if (Drawn(item)) {
      DRAWITEMSTRUCT dis{};
      dis.CtlType = ODT_MENU;
      dis.itemID = item.id;
      dis.itemAction = action;
      dis.itemState = ((item.state & MF_GRAYED) ? ODS_GRAYED : 0) | ((item.state & MF_DISABLED) ? ODS_DISABLED : 0) |
                      ((item.state & MF_CHECKED) ? ODS_CHECKED : 0) | (selected ? ODS_SELECTED : 0);
      dis.hwndItem = reinterpret_cast<HWND>(level.menu);
      dis.hDC = dc;
      dis.rcItem = level.rects[i];
      dis.itemData = item.data;
      SendMessageW(m_owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
      // The arrow of a submenu is the menu's, over what the owner drew.
      if (!item.submenu) return;
    }
    auto painter = GetControlPainter();
    if (!painter) return;
    MenuItemPicture picture;
    picture.arrowOnly = Drawn(item);
    picture.item = level.rects[i];
    picture.text = item.text;
    picture.font = m_font;
    picture.checkColumn = CheckColumn();
    picture.arrowColumn = kArrowColumn;
    picture.separator = IsSeparator(item);
    picture.selected = selected;
    picture.grayed = IsGrayed(item);
    picture.checked = item.state & MF_CHECKED;
    picture.submenu = item.submenu != nullptr;
    picture.defaultItem = item.state & MF_DEFAULT;
    painter->DrawMenuItem(dc, picture);
  }

  UINT m_flags;
  HWND m_owner;
  Tracker* m_outer;
  HFONT m_font = nullptr;
  std::vector<std::unique_ptr<Level>> m_levels;
  bool m_done = false;
  int m_answer = 0;
  bool m_heldAtOpen = false;  // the press held as the menu opened, the pointer not moved since
  POINT m_openedAt{};
};

bool IsMouseMessage(UINT message) { return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST; }
bool IsKeyMessage(UINT message) { return message >= WM_KEYFIRST && message <= WM_KEYLAST; }

}  // namespace

LRESULT CALLBACK MenuWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto state = StateOf<MenuWindowState>(hwnd);
  Tracker* tracker = state ? state->tracker : nullptr;
  switch (message) {
    case WM_PAINT:
      if (!tracker) break;
      tracker->Paint(state->level, hwnd);
      return 0;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_CAPTURECHANGED:
      // The mouse taken away from the menus ends them.
      if (tracker && !tracker->IsMenuWindow(reinterpret_cast<HWND>(lParam))) tracker->Finish(0);
      return 0;
    default:
      if (tracker && IsMouseMessage(message) && message != WM_MOUSEWHEEL && message != WM_MOUSEHWHEEL) {
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(hwnd, &at);
        tracker->Mouse(message, at);
        return 0;
      }
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

void EndTrackedMenu() {
  if (t_tracking) t_tracking->Finish(0);
}

int TrackMenu(HMENU menu, UINT flags, POINT at, HWND owner, const Question& question) {
  // The choice made in the menu comes between the press that opened it and
  // the next press: that one starts a click of its own, never the second
  // of a double click (an answer given without the menu's windows being
  // clicked, as a headless run gives it, included).
  {
    auto lock = LockUser();
    ThreadState(ThisThread()).lastClick = LastClick{};
  }
  Tracker tracker(flags, owner);
  if (!MenuItems(menu).empty()) tracker.OpenFirst(menu, at);
  int answer = GetResponder()->Answer(question);
  if (answer != kActedOnDialog) return answer;
  // The user chooses: the loop serves the thread, takes the keys for the
  // menu, and asks the responder again whenever it would wait.
  auto queue = com::MessageQueue::Current();
  while (!tracker.Done()) {
    if (!tracker.FirstWindow() || !IsWindow(tracker.FirstWindow())) break;
    MSG msg;
    if (queue->Peek(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // The quit belongs to the loop outside: it ends the menu and is
        // posted again for that loop.
        PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      if (CallMsgFilterW(&msg, static_cast<int>(MSGF_MENU))) continue;
      if (IsKeyMessage(msg.message)) {
        TranslateMessage(&msg);
        tracker.Key(msg.message, msg.wParam);
      } else {
        DispatchMessageW(&msg);
      }
      continue;
    }
    if (!queue->IsIdle()) {
      queue->Wait();
      continue;
    }
    answer = GetResponder()->Answer(question);
    if (answer != kActedOnDialog) return answer;
  }
  return tracker.Answer();
}

}  // namespace folio::win::detail
