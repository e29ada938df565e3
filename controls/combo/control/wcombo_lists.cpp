// The combo box's own pop-up lists: their size and place on the screen,
// opening the whole list or the matches of a search, closing with the
// events of the pair, and what the mouse and the keys do inside a list.
#include <algorithm>

#include "core/wtext.h"
#include "wcombo.h"
#include "win/cursor.h"
#include "win/input.h"
#include "win/metrics.h"
#include "win/win.h"
#include "win/window.h"

namespace folio::combo {

namespace {

// The widest list that keeps its own width; wider ones take the box's
// dropped width.
constexpr int kOwnWidthLimit = 2000;
constexpr int kScrollBarRoom = 18;
constexpr int kMaxHeaderHeight = 500;

LONG Selection(HWND list) { return list ? static_cast<LONG>(SendMessageW(list, LB_GETCURSEL, 0, 0)) : -1; }

bool Shown(HWND window) { return window && IsWindowVisible(window); }

// A search text matches when it begins the item's text, ASCII case ignored.
bool Begins(std::u16string_view text, std::u16string_view typed) {
  return text.size() >= typed.size() && core::WcsIEqualAscii(text.substr(0, typed.size()), typed);
}

}  // namespace

// ---- Size and place -------------------------------------------------------------------

void CDravoWCombo::ListSize(ListKind kind, int& width, int& height) {
  const int h = std::max(m_itemHeight, 1);
  const int rows = m_dropHeight / h;
  HWND list = kind == ListKind::Main ? MainList() : SearchList();
  const int n = list ? static_cast<int>(std::max<LRESULT>(SendMessageW(list, LB_GETCOUNT, 0, 0), 0)) : 0;
  if (m_dropWidth >= kOwnWidthLimit && m_combo)
    m_dropWidth = static_cast<int>(SendMessageW(m_combo, CB_GETDROPPEDWIDTH, 0, 0));
  width = std::max(m_listWidth, m_dropWidth);
  if (m_listCount > 0 && (kind == ListKind::Main || n > 0)) {
    const int shown = n > 0 && n < m_listCount ? n : static_cast<int>(m_listCount);
    height = shown * h + 2;
    if (m_listCount < n) width += kScrollBarRoom;
  } else {
    height = n > 0 && n * h + 2 <= m_dropHeight ? n * h + 2 : (rows - 1) * h + 2;
    if (rows - 1 < n) width += kScrollBarRoom;
  }
}

bool CDravoWCombo::FitsBelow(int top, int height) const {
  RECT desktop{};
  GetWindowRect(GetDesktopWindow(), &desktop);
  return top + height < desktop.bottom;
}

int CDravoWCombo::ListVisible() const {
  if (Shown(MainList())) return 1;
  if (Shown(SearchList())) return 2;
  return 0;
}

void CDravoWCombo::PlaceList(HWND list, int width, int height, int extra) {
  if (!list || !m_combo) return;
  RECT box{};
  GetWindowRect(m_combo, &box);
  int left = box.left;
  const int virtualLeft = GetSystemMetrics(SM_XVIRTUALSCREEN);
  if (virtualLeft == 0) {
    const int virtualWidth = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    if (left + width > virtualWidth) left = virtualWidth - width;
  } else {
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    if (left + width > screenWidth) left = screenWidth - width;
  }
  const int below = box.bottom + extra;
  const int top = FitsBelow(below, height) ? below : box.top - height;
  SetWindowPos(list, HWND_TOPMOST, left, top, width, height, SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

// ---- Opening and closing ----------------------------------------------------------------

LONG CDravoWCombo::ShowDropDown(const std::u16string* text) {
  if (!MainList() || !m_combo) return 0;
  const bool header = m_showHeader && !m_headerColumnName.empty() && MultiColumnStyle(m_comboStyle) && HeaderList();
  const int headerHeight = std::min<int>(m_headerHeight, kMaxHeaderHeight);
  const int half = headerHeight / 2;
  auto placeWithHeader = [&](HWND list, int width, int height) {
    if (!header) {
      PlaceList(list, width, height, 0);
      return;
    }
    RECT box{};
    GetWindowRect(m_combo, &box);
    BuildHeaderFont();
    PlaceList(list, width, height, half + 1);
    SendMessageW(HeaderList(), LB_SETITEMHEIGHT, 0, half);
    // The header's one row, half the header height, sits between the field
    // and the list (above the list when that opens upwards).
    const int top = FitsBelow(box.bottom, height + half) ? box.bottom : box.top - half - height;
    RECT placed{};
    GetWindowRect(list, &placed);
    SetWindowPos(HeaderList(), HWND_TOPMOST, placed.left, top, width, half, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  };

  if (!text) {
    int width = 0, height = 0;
    ListSize(ListKind::Main, width, height);
    placeWithHeader(MainList(), width, height);
    SetCapture(MainList());
    DropDown();
    return m_listCount;
  }

  if (SearchList()) SendMessageW(SearchList(), LB_RESETCONTENT, 0, 0);
  m_matches.clear();
  const bool several = SearchNames(m_searchColumn.view()).size() >= 2;
  for (int position = 0; position < m_items.Count(); ++position) {
    const std::u16string& searchText = m_items.Shown(position)->searchText;
    bool match = Begins(searchText, *text);
    if (!match && several) {
      for (const std::u16string& part : SplitList(searchText, u",", false))
        if (Begins(part, *text)) {
          match = true;
          break;
        }
    }
    if (match) m_matches.push_back(position);
  }
  const LONG count = static_cast<LONG>(m_matches.size());
  if (count == 1 && m_searchSelection != VARIANT_FALSE) {
    SetCurSel(m_matches.front());
    FireEvent(event::kOnSearchSuccess, {core::Variant(LONG{1})});
    HideLists();
    CloseUp(false);
    ReleaseCapture();
    return 1;
  }
  if (count == 0) {
    if (m_index >= 0) {
      FireEvent(event::kOnSearchSuccess, {core::Variant(LONG{0})});
      return 1;
    }
    if (SearchList()) ShowWindow(SearchList(), SW_HIDE);
    FireEvent(event::kOnSearchFail);
    return 0;
  }
  if (!SearchList()) return 0;
  ShowWindow(MainList(), SW_HIDE);
  for (int position : m_matches) {
    const ComboItem& item = *m_items.Shown(position);
    const std::u16string& shown = m_items.ListExpr().set ? item.displayText : item.searchText;
    SendMessageW(SearchList(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
  }
  FireEvent(event::kOnSearchSuccess, {core::Variant(count)});
  int width = 0, height = 0;
  ListSize(ListKind::Search, width, height);
  placeWithHeader(SearchList(), width, height);
  SetCapture(SearchList());
  DropDown();
  return count;
}

void CDravoWCombo::DropDown() {
  if (m_dropped) return;
  m_dropped = true;
  m_selectionAtDrop = Selection(MainList());
  FireEvent(event::kOnDropDown);
}

void CDravoWCombo::CloseUp(bool compareCurrent) {
  if (!m_dropped) return;
  m_dropped = false;
  const LONG now = compareCurrent ? m_index : Selection(MainList());
  if (m_selectionAtDrop != now) FireEvent(event::kOnSelChange2);
  if (m_showHeader && HeaderList()) ShowWindow(HeaderList(), SW_HIDE);
  FireEvent(event::kOnCloseUp);
}

void CDravoWCombo::HideLists() {
  for (CComboLBox* list : {&m_mainList, &m_searchList})
    if (Shown(list->m_hWnd)) list->Hide(false);
  if (m_showHeader && Shown(HeaderList())) ShowWindow(HeaderList(), SW_HIDE);
}

// The choice made in a list: OnSelChange2 is left to the closing.
void CDravoWCombo::Pick(LONG position, int listIndex, bool fromOpenList) {
  if (fromOpenList) m_secondSelEvent = false;
  ShowSelectedText(position, listIndex == 1);
  if (listIndex == 1) SelectSearchMatch(position);
  else SetCurSel(position);
  m_secondSelEvent = true;
}

void CDravoWCombo::SelectSearchMatch(LONG position) {
  if (position >= 0 && static_cast<size_t>(position) < m_matches.size())
    SetCurSel(m_matches[static_cast<size_t>(position)]);
}

HRESULT CDravoWCombo::ShowList() {
  if (m_combo) SetFocus(m_combo);
  m_mainList.m_remembered = m_searchList.m_remembered = m_index;
  ShowDropDown(nullptr);
  return S_OK;
}

HRESULT CDravoWCombo::ShowSearchCol(LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = 0;
  const std::u16string text = EditText();
  if (!text.empty()) *pVal = ShowDropDown(&text);
  return S_OK;
}

// ---- The list windows ---------------------------------------------------------------------

bool CComboLBox::Subclass(HWND hwnd) {
  if (!hwnd || m_hWnd) return false;
  m_hWnd = hwnd;
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  m_previous =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CComboLBox::WindowProc)));
  return m_previous != nullptr;
}

void CComboLBox::Unsubclass() {
  if (m_hWnd && IsWindow(m_hWnd)) {
    if (GetWindowLongPtrW(m_hWnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&CComboLBox::WindowProc) && m_previous)
      SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previous));
    SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
  }
  m_hWnd = nullptr;
  m_previous = nullptr;
}

void CComboLBox::Hide(bool quietly) {
  if (!m_hWnd) return;
  m_hideQuietly = quietly;
  ShowWindow(m_hWnd, SW_HIDE);
  m_hideQuietly = false;
}

LRESULT CALLBACK CComboLBox::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<CComboLBox*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self || self->m_hWnd != hwnd || !self->m_previous) return DefWindowProcW(hwnd, message, wParam, lParam);
  return self->OnMessage(message, wParam, lParam);
}

LRESULT CComboLBox::Previous(UINT message, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcW(m_previous, m_hWnd, message, wParam, lParam);
}

LRESULT CComboLBox::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEMOVE: {
      if (!IsWindowVisible(m_hWnd)) return 0;
      SetCursor(LoadCursorW(nullptr, IDC_ARROW));
      RECT client{};
      GetClientRect(m_hWnd, &client);
      const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (PtInRect(&client, at)) {
        const LONG height = std::max<LONG>(static_cast<LONG>(SendMessageW(m_hWnd, LB_GETITEMHEIGHT, 0, 0)), 1);
        const LONG row = at.y / height + static_cast<LONG>(SendMessageW(m_hWnd, LB_GETTOPINDEX, 0, 0));
        const LONG count = static_cast<LONG>(SendMessageW(m_hWnd, LB_GETCOUNT, 0, 0));
        if (row < count && row != Selection(m_hWnd)) SendMessageW(m_hWnd, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
      }
      return 0;
    }
    case WM_SHOWWINDOW:
      if (!wParam && !m_hideQuietly && m_remembered >= 0)
        SendMessageW(m_hWnd, LB_SETCURSEL, static_cast<WPARAM>(m_remembered), 0);
      return 0;
    case WM_KEYDOWN:
      return OnKeyDown(wParam, lParam);
    case WM_LBUTTONDOWN:
      return OnLButtonDown(wParam, lParam);
    default:
      return Previous(message, wParam, lParam);
  }
}

LRESULT CComboLBox::OnKeyDown(WPARAM key, LPARAM lParam) {
  CDravoWCombo& owner = *m_owner;
  if (key == VK_ESCAPE || key == VK_TAB) {
    if (owner.ListVisible()) {
      owner.CloseUp(true);
      Hide(false);
      ReleaseCapture();
    }
  } else if (key == VK_RETURN) {
    const LONG selection = Selection(m_hWnd);
    const bool shown = owner.ListVisible() != 0;
    if (shown) {
      owner.CloseUp(false);
      owner.m_secondSelEvent = false;
      Hide(true);
      ReleaseCapture();
    }
    Previous(WM_KEYDOWN, key, lParam);
    if (selection >= 0) owner.Pick(selection, m_listIndex, shown);
    owner.m_secondSelEvent = true;
    return 0;
  }
  // The list moves its selection; where the keys took it is remembered and
  // picked (after Esc too: hiding went back to the last key-reached row).
  const bool shown = owner.ListVisible() != 0;
  Previous(WM_KEYDOWN, key, lParam);
  m_remembered = Selection(m_hWnd);
  if (m_remembered >= 0) owner.Pick(m_remembered, m_listIndex, shown);
  return 0;
}

LRESULT CComboLBox::OnLButtonDown(WPARAM, LPARAM lParam) {
  CDravoWCombo& owner = *m_owner;
  const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  RECT client{}, window{};
  GetClientRect(m_hWnd, &client);
  GetWindowRect(m_hWnd, &window);
  POINT screen = at;
  ClientToScreen(m_hWnd, &screen);
  if (PtInRect(&client, at)) {
    const LONG height = std::max<LONG>(static_cast<LONG>(SendMessageW(m_hWnd, LB_GETITEMHEIGHT, 0, 0)), 1);
    const LONG row = at.y / height + static_cast<LONG>(SendMessageW(m_hWnd, LB_GETTOPINDEX, 0, 0));
    const LONG count = static_cast<LONG>(SendMessageW(m_hWnd, LB_GETCOUNT, 0, 0));
    const bool shown = owner.ListVisible() != 0;
    Hide(true);
    if (row < count) {
      SendMessageW(m_hWnd, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
      owner.Pick(row, m_listIndex, shown);
    }
    owner.CloseUp(false);
    ReleaseCapture();
    return 0;
  }
  if (PtInRect(&window, screen)) {
    // The scroll bar: it scrolls and the list stays open.
    if (screen.x >= window.right - GetSystemMetrics(SM_CXVSCROLL)) {
      ReleaseCapture();
      Previous(WM_NCLBUTTONDOWN, HTVSCROLL, MAKELPARAM(screen.x, screen.y));
      SetCapture(m_hWnd);
    }
    return 0;
  }
  if (m_remembered >= 0) SendMessageW(m_hWnd, LB_SETCURSEL, static_cast<WPARAM>(m_remembered), 0);
  Hide(true);
  owner.CloseUp(false);
  ReleaseCapture();
  return 0;
}

}  // namespace folio::combo
