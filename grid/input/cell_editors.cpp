// The in-cell editor windows, the typing filter of the one in use, and the
// drop-down list of combo and lookup cells.
#include "grid/input/cell_editors.h"

#include <algorithm>
#include <map>

#include "core/bstr.h"
#include "core/wtext.h"
#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/syscolor.h"
#include "gdi/objects.h"
#include "gdi/text.h"
#include "grid/input/key_navigation.h"
#include "win/input.h"
#include "win/paint.h"
#include "win/position.h"
#include "win/scrollbar.h"
#include "win/send.h"
#include "win/window.h"

namespace folio::grid {

namespace {
// The subclassed edit windows and their subclass objects.
std::map<HWND, CPaxelEditCtrl*>& Subclassed() {
  static std::map<HWND, CPaxelEditCtrl*> windows;
  return windows;
}
constexpr char16_t kListClass[] = u"FolioGridDropList";
}  // namespace

// ---- The three edit windows -------------------------------------------------------------

bool CEditManager::CreateEditWindows(HWND parent) {
  auto make = [&](DWORD style) {
    return CreateWindowExW(WS_EX_CLIENTEDGE, u"EDIT", u"", style, 0, 0, 50, 20, parent, nullptr, nullptr, nullptr);
  };
  m_singleLine = make(m_baseStyle);
  m_multiLine = make(m_baseStyle | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN);
  m_password = make(m_baseStyle | ES_PASSWORD);
  m_created = m_singleLine && m_multiLine && m_password;
  return m_created;
}

void CEditManager::DestroyEditWindows() {
  for (HWND* w : {&m_singleLine, &m_multiLine, &m_password}) {
    if (*w && IsWindow(*w)) DestroyWindow(*w);
    *w = nullptr;
  }
  m_created = false;
}

void CEditManager::ApplyWindowOptions(DWORD flags, HWND window, bool multiLine) {
  if (!window) return;
  ShowScrollBar(window, SB_BOTH, FALSE);
  if (multiLine) {
    if (flags & 0x20) {
    } else if (flags & 0x40) {
      ShowScrollBar(window, SB_HORZ, TRUE);
    } else if (flags & 0x80) {
      ShowScrollBar(window, SB_VERT, TRUE);
    } else if (flags & 0x100) {
      ShowScrollBar(window, SB_BOTH, TRUE);
    }
  }
  SendMessageW(window, EM_SETREADONLY, (flags & 0x08) ? TRUE : FALSE, 0);
  InvalidateRect(window, nullptr, TRUE);
}

// ---- The edit subclass ----------------------------------------------------------------------

void CPaxelEditCtrl::Attach(HWND edit, HWND grid) {
  Detach();
  if (!edit) return;
  m_hwnd = edit;
  m_grid = grid;
  m_previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(edit, GWLP_WNDPROC));
  Subclassed()[edit] = this;
  SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CPaxelEditCtrl::Proc));
}

void CPaxelEditCtrl::Detach() {
  if (!m_hwnd) return;
  if (IsWindow(m_hwnd)) SetWindowLongPtrW(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previous));
  Subclassed().erase(m_hwnd);
  m_hwnd = nullptr;
  m_previous = nullptr;
}

LRESULT CALLBACK CPaxelEditCtrl::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto it = Subclassed().find(hwnd);
  if (it == Subclassed().end()) return DefWindowProcW(hwnd, message, wParam, lParam);
  CPaxelEditCtrl* self = it->second;
  if (message == WM_NCDESTROY) {
    const LRESULT r = self->Default(message, wParam, lParam);
    self->m_hwnd = nullptr;
    Subclassed().erase(hwnd);
    return r;
  }
  return self->Handle(message, wParam, lParam);
}

LRESULT CPaxelEditCtrl::Default(UINT message, WPARAM wParam, LPARAM lParam) {
  return m_previous ? CallWindowProcW(m_previous, m_hwnd, message, wParam, lParam)
                    : DefWindowProcW(m_hwnd, message, wParam, lParam);
}

int CPaxelEditCtrl::StartEdit(int kind, int inputMode, std::u16string_view text, int maxLength, int decimals) {
  if (!m_hwnd) return 1;
  rules.Set(kind, inputMode, maxLength, decimals);
  std::u16string shown(text);
  if (limitInitialDecimals && rules.decimals > 0) {
    const size_t point = shown.find(u'.');
    if (point != std::u16string::npos && shown.size() > point + 1 + static_cast<size_t>(rules.decimals))
      shown.resize(point + 1 + static_cast<size_t>(rules.decimals));
  }
  SetWindowTextW(m_hwnd, shown.c_str());
  return 0;
}

int CPaxelEditCtrl::StartEditColumn(int kind, int inputMode, std::u16string_view id, std::u16string_view text,
                                    int maxLength, int decimals) {
  if (!m_hwnd) return 1;
  columnId.assign(id);
  return StartEdit(kind, inputMode, text, maxLength, decimals);
}

void CPaxelEditCtrl::Show() {
  if (!m_hwnd) return;
  if (rules.autoComma && (rules.kind == kKindDecimal || rules.kind == kKindInteger || rules.kind == kKindBigInteger))
    Regroup(1);
  ShowWindow(m_hwnd, SW_SHOWNORMAL);
  EnableWindow(m_hwnd, TRUE);
}

void CPaxelEditCtrl::Hide() {
  rules.autoComma = rules.dateCheck = false;
  if (!m_hwnd) return;
  ShowWindow(m_hwnd, SW_HIDE);
  EnableWindow(m_hwnd, FALSE);
  SetWindowTextW(m_hwnd, u"");
}

bool CPaxelEditCtrl::Visible() const { return m_hwnd && IsWindowVisible(m_hwnd); }

void CPaxelEditCtrl::Move(int x, int y, int width, int height) {
  if (m_hwnd) MoveWindow(m_hwnd, x, y, width, height, FALSE);
}

void CPaxelEditCtrl::SelectAll() {
  if (m_hwnd) SendMessageW(m_hwnd, EM_SETSEL, 0, -1);
}

void CPaxelEditCtrl::SetCaret(int position) {
  if (m_hwnd) SendMessageW(m_hwnd, EM_SETSEL, static_cast<WPARAM>(position), position);
}

std::u16string CPaxelEditCtrl::GetText() const {
  if (!m_hwnd) return {};
  const int length = GetWindowTextLengthW(m_hwnd);
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  const int got = GetWindowTextW(m_hwnd, text.data(), length + 1);
  text.resize(static_cast<size_t>(std::max(got, 0)));
  return text;
}

void CPaxelEditCtrl::RemoveCommasFromText() {
  if (!m_hwnd || !rules.autoComma) return;
  if (rules.kind != kKindDecimal && rules.kind != kKindInteger && rules.kind != kKindBigInteger) return;
  SetWindowTextW(m_hwnd, RemoveCommas(GetText()).c_str());
}

void CPaxelEditCtrl::FocusIfVisible() {
  if (Visible()) SetFocus(m_hwnd);
}

void CPaxelEditCtrl::Selection(int* start, int* end) const {
  DWORD s = 0, e = 0;
  SendMessageW(m_hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  *start = static_cast<int>(s);
  *end = static_cast<int>(e);
}

// Mode 1 after typing, 2 after Delete, 3 after Backspace: the caret keeps
// its place among the digits as commas come and go.
void CPaxelEditCtrl::Regroup(int mode) {
  const std::u16string text = GetText();
  if (text.empty() || text == u"-") return;
  int start = 0, end = 0;
  Selection(&start, &end);
  const std::u16string grouped = GroupThousands(text);
  auto commas = [](const std::u16string& t) { return std::count(t.begin(), t.end(), u','); };
  SetWindowTextW(m_hwnd, grouped.c_str());
  const auto before = commas(text), after = commas(grouped);
  if ((mode == 1 || mode == 3) && after > before) start = end = start + 1;
  else if (mode == 2 && after < before) start = end = std::max(start - 1, 0);
  SendMessageW(m_hwnd, EM_SETSEL, static_cast<WPARAM>(start), end);
}

LRESULT CPaxelEditCtrl::DecimalDelete(UINT message, WPARAM wParam, LPARAM lParam) {
  const std::u16string saved = GetText();
  int start = 0, end = 0;
  Selection(&start, &end);
  const LRESULT r = Default(message, wParam, lParam);
  if (!DecimalWithinLimits(rules, GetText())) {
    SetWindowTextW(m_hwnd, saved.c_str());
    SendMessageW(m_hwnd, EM_SETSEL, static_cast<WPARAM>(start), end);
    return 0;
  }
  if (rules.autoComma) Regroup(2);
  return r;
}

LRESULT CPaxelEditCtrl::OnChar(WPARAM wParam, LPARAM lParam) {
  const char16_t ch = static_cast<char16_t>(wParam);
  if (skipChars > 0) {
    --skipChars;
    return 0;
  }
  if (ch == u'\r') return 0;
  const bool numberKind = rules.kind == kKindDecimal || rules.kind == kKindInteger || rules.kind == kKindBigInteger;
  if (ch == u'\b') {
    if (rules.kind == kKindDecimal) return DecimalDelete(WM_CHAR, wParam, lParam);
    const LRESULT r = Default(WM_CHAR, wParam, lParam);
    if (rules.autoComma && numberKind) Regroup(3);
    return r;
  }
  if (GetKeyState(VK_CONTROL) & 0x8000) return Default(WM_CHAR, wParam, lParam);
  int start = 0, end = 0;
  Selection(&start, &end);
  const std::u16string text = GetText();
  const char16_t accepted = FilterTypedChar(rules, text, start, end, ch);
  if (!accepted) return 0;
  if (rules.autoComma && numberKind) {
    const LRESULT r = Default(WM_CHAR, accepted, lParam);
    Regroup(1);
    return r;
  }
  if (rules.dateCheck) {
    const LRESULT r = Default(WM_CHAR, accepted, lParam);
    int afterStart = 0, afterEnd = 0;
    Selection(&afterStart, &afterEnd);
    const std::u16string now = GetText();
    const std::u16string kept = ApplyDateRule(now, text);
    if (kept != now) {
      SetWindowTextW(m_hwnd, kept.c_str());
      SendMessageW(m_hwnd, EM_SETSEL, static_cast<WPARAM>(afterStart), afterEnd);
    }
    return r;
  }
  return Default(WM_CHAR, accepted, lParam);
}

LRESULT CPaxelEditCtrl::OnKeyDown(WPARAM key, LPARAM lParam) {
  const int lines = static_cast<int>(SendMessageW(m_hwnd, EM_GETLINECOUNT, 0, 0));
  const int line = static_cast<int>(SendMessageW(m_hwnd, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0));
  int start = 0, end = 0;
  Selection(&start, &end);
  const int length = GetWindowTextLengthW(m_hwnd);
  const bool allSelected = lines > 1 && start == 0 && end >= length;
  const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  const bool numberKind = rules.kind == kKindDecimal || rules.kind == kKindInteger || rules.kind == kKindBigInteger;
  const bool leaves = key == kNextCellKey || (key == VK_RETURN && !ctrl) ||
                      (key == VK_UP && line == 0 && !allSelected) ||
                      (key == VK_DOWN && line >= lines - 1 && !allSelected) || key == VK_PRIOR || key == VK_NEXT;
  if (leaves) {
    if (rules.autoComma && numberKind) RemoveCommasFromText();
    if (rules.kind == kKindDecimal || rules.kind == kKindDate) {
      const std::u16string text = GetText();
      const std::u16string trimmed = TrimToLimits(rules, text);
      if (trimmed != text) SetWindowTextW(m_hwnd, trimmed.c_str());
    }
    SendMessageW(m_grid, WM_KEYDOWN, key, lParam);
    return 0;
  }
  if (cellMoveLeftRight && allShowEdit && (key == VK_LEFT || key == VK_RIGHT)) {
    if ((key == VK_LEFT && start == end && start == 0) || (key == VK_RIGHT && start == end && end >= length)) {
      SendMessageW(m_grid, WM_KEYDOWN, key, lParam);
      return 1;
    }
    return Default(WM_KEYDOWN, key, lParam);
  }
  HWND self = m_hwnd;
  SendMessageW(m_grid, WM_COMMAND, kEditKeyPress, static_cast<LPARAM>(key));
  if (!IsWindow(self) || Subclassed().count(self) == 0) return 0;
  if (key == VK_ESCAPE && editingActive) SendMessageW(m_grid, WM_COMMAND, kEditListChoice, 0);
  if (!IsWindow(self) || Subclassed().count(self) == 0) return 0;
  if (key == VK_DELETE) {
    if (rules.kind == kKindDecimal) return DecimalDelete(WM_KEYDOWN, key, lParam);
    if (rules.autoComma && numberKind) {
      const LRESULT r = Default(WM_KEYDOWN, key, lParam);
      Regroup(2);
      return r;
    }
  }
  return Default(WM_KEYDOWN, key, lParam);
}

LRESULT CPaxelEditCtrl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CHAR: return OnChar(wParam, lParam);
    case WM_KEYDOWN: return OnKeyDown(wParam, lParam);
    case WM_KEYUP:
      switch (wParam) {
        case kNextCellKey:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_END:
        case VK_HOME:
        case VK_LEFT:
        case VK_RIGHT:
        case VK_PROCESSKEY: return 0;
        case VK_RETURN:
          if (!(GetKeyState(VK_CONTROL) & 0x8000)) return 0;
          break;
        default: break;
      }
      SendMessageW(m_grid, WM_COMMAND, kEditKeyUp, static_cast<LPARAM>(wParam));
      return 0;
    case WM_SETFOCUS:
      if (reinterpret_cast<HWND>(wParam) != m_grid) SendMessageW(m_grid, WM_COMMAND, kEditFocusIn, static_cast<LPARAM>(wParam));
      return Default(message, wParam, lParam);
    case WM_KILLFOCUS: {
      if (rules.autoComma) RemoveCommasFromText();
      HWND self = m_hwnd;
      if (reinterpret_cast<HWND>(wParam) != m_grid)
        SendMessageW(m_grid, WM_COMMAND, kEditFocusOut, static_cast<LPARAM>(wParam));
      if (!IsWindow(self) || Subclassed().count(self) == 0) return 0;
      return Default(message, wParam, lParam);
    }
    case WM_IME_SETCONTEXT: return Default(message, wParam, lParam & 0x7FFFFFFF);
    case WM_IME_CHAR:
      if (rules.inputMode != 0) return 0;
      return Default(message, wParam, lParam);
    case WM_IME_COMPOSITION:
      if (rules.inputMode != 0 || (rules.kind != kKindText && rules.kind != kKindDate)) return 0;
      return Default(message, wParam, lParam);
    case WM_IME_STARTCOMPOSITION:
      imeState = 1;
      return Default(message, wParam, lParam);
    case WM_IME_ENDCOMPOSITION:
      imeState = 0;
      return Default(message, wParam, lParam);
    default: return Default(message, wParam, lParam);
  }
}

// ---- The drop-down list ----------------------------------------------------------------------

namespace {
std::map<HWND, CPaxelEditList*>& Lists() {
  static std::map<HWND, CPaxelEditList*> lists;
  return lists;
}

void RegisterListClass() {
  static bool registered = false;
  if (registered) return;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &CPaxelEditList::Proc;
  wc.lpszClassName = kListClass;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  registered = RegisterClassExW(&wc) != 0;
}

std::u16string NameString(IDataSet* set, int row, const std::u16string& column) {
  core::Bstr out;
  if (!set || FAILED(set->get_NameString(row + 1, core::Bstr(column).get(), &out))) return {};
  return std::u16string(out.view());
}
}  // namespace

void CPaxelEditList::OpenCodeList(HWND owner, HFONT font, const RECT& rect, int height, std::u16string_view currentText,
                                  const std::vector<std::u16string>& items) {
  listKind = 11;
  matchMode = false;
  m_matchRows.clear();
  m_owner = owner;
  m_font = font;
  m_items = items;
  m_lookupSet = nullptr;
  m_filteredRows.clear();
  rowHeight = std::max(height, 1);
  closing = escapePressed = false;
  focusTakenBy.reset();
  visibleRows = std::max((rect.bottom - rect.top - FrameHeight()) / rowHeight, 1);
  itemCount = static_cast<int>(m_items.size());
  selectedIndex = -1;
  if (!currentText.empty())
    for (int i = 0; i < itemCount; ++i)
      if (std::u16string_view(m_items[static_cast<size_t>(i)]).substr(0, currentText.size()) == currentText) {
        selectedIndex = i;
        break;
      }
  openIndex = topIndex = selectedIndex;
  Place(rect);
}

void CPaxelEditList::OpenLookup(HWND owner, HFONT font, const RECT& rect, int height, std::u16string_view currentText,
                                IDataSet* set, std::u16string_view keyColumn,
                                const std::vector<std::u16string>& displayColumns, std::u16string_view filterColumn,
                                std::u16string_view filterValue, int listAlign, bool listLines) {
  listKind = 12;
  if (!matchMode) m_matchRows.clear();
  m_owner = owner;
  m_font = font;
  m_items.clear();
  m_lookupSet = set;
  m_keyColumn.assign(keyColumn);
  m_displayColumns = displayColumns;
  m_filteredRows.clear();
  align = listAlign;
  lines = listLines;
  rowHeight = std::max(height, 1);
  closing = escapePressed = false;
  focusTakenBy.reset();
  RECT place = rect;
  visibleRows = std::max((place.bottom - place.top - FrameHeight()) / rowHeight, 1);
  LONG rows = 0;
  if (set) set->get_CountRow(&rows);
  itemCount = rows;
  if (set && !filterColumn.empty()) {
    const std::u16string column(filterColumn);
    for (int r = 0; r < rows; ++r)
      if (NameString(set, r, column) == filterValue) m_filteredRows.push_back(r);
    if (!m_filteredRows.empty()) {
      itemCount = static_cast<int>(m_filteredRows.size());
      if (itemCount < visibleRows) {
        place.bottom = place.top + itemCount * rowHeight + FrameHeight();
        visibleRows = itemCount;
      }
    }
  }
  selectedIndex = -1;
  if (set && !currentText.empty()) {
    LONG row = 0;
    if (SUCCEEDED(set->get_NameValueRow(core::Bstr(keyColumn).get(), core::Bstr(currentText).get(), &row)) && row > 0) {
      int entry = row - 1;
      if (!m_filteredRows.empty()) {
        auto it = std::find(m_filteredRows.begin(), m_filteredRows.end(), entry);
        entry = it == m_filteredRows.end() ? -1 : static_cast<int>(it - m_filteredRows.begin());
      }
      selectedIndex = entry < itemCount ? entry : -1;
    }
  }
  openIndex = topIndex = selectedIndex;
  Place(place);
}

BOOL CPaxelEditList::OpenLookupMatches(HWND owner, HFONT font, const RECT& rect, int height,
                                       std::u16string_view currentText, IDataSet* set, std::u16string_view keyColumn,
                                       const std::vector<std::u16string>& displayColumns,
                                       std::u16string_view filterColumn, std::u16string_view filterValue,
                                       int listAlign, bool listLines, std::u16string_view typed) {
  if (displayColumns.empty()) return TRUE;
  m_matchText.assign(typed);
  m_matchRows.clear();
  LONG rows = 0;
  if (set) set->get_CountRow(&rows);
  const std::u16string filter(filterColumn);
  const std::u16string column =
      displayColumns[static_cast<size_t>(std::clamp(matchColumn, 0, static_cast<int>(displayColumns.size()) - 1))];
  for (int r = 0; r < rows; ++r) {
    if (!filter.empty() && NameString(set, r, filter) != filterValue) continue;
    const std::u16string text = NameString(set, r, column);
    if (text.size() < typed.size() || !core::WcsIEqualAscii(std::u16string_view(text).substr(0, typed.size()), typed))
      continue;
    m_matchRows.push_back(r);
    if (lastMatch) *lastMatch = text;
  }
  if (m_matchRows.empty()) {
    Close();
    return TRUE;
  }
  matchMode = true;
  OpenLookup(owner, font, rect, height, currentText, set, keyColumn, displayColumns, u"", u"", listAlign, listLines);
  // The entries are the matches.
  itemCount = static_cast<int>(m_matchRows.size());
  selectedIndex = openIndex = -1;
  for (size_t i = 0; i < m_matchRows.size(); ++i)
    if (NameString(set, m_matchRows[i], std::u16string(keyColumn)) == currentText && !currentText.empty()) {
      selectedIndex = openIndex = static_cast<int>(i);
      break;
    }
  topIndex = std::max(selectedIndex, 0);
  if (itemCount < topIndex + visibleRows) topIndex = std::max(itemCount - visibleRows, 0);
  SetScroll(true);
  InvalidateRect(m_hwnd, nullptr, TRUE);
  return FALSE;
}

// The window's WS_BORDER, a line above and below.
int CPaxelEditList::FrameHeight() { return 2 * GetSystemMetrics(SM_CYBORDER); }

void CPaxelEditList::Place(const RECT& rect) {
  if (topIndex < 0) topIndex = 0;
  if (itemCount < topIndex + visibleRows) topIndex = std::max(itemCount - visibleRows, 0);
  const bool bar = visibleRows < itemCount;
  if (m_hwnd && IsWindow(m_hwnd)) {
    SetWindowPos(m_hwnd, HWND_TOPMOST, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOACTIVATE);
    ShowScrollBar(m_hwnd, SB_VERT, bar ? TRUE : FALSE);
  } else {
    RegisterListClass();
    m_hwnd = CreateWindowExW(WS_EX_TOPMOST, kListClass, u"", WS_POPUP | WS_BORDER | (bar ? WS_VSCROLL : 0), rect.left,
                             rect.top, rect.right - rect.left, rect.bottom - rect.top, m_owner, nullptr, nullptr,
                             nullptr);
    if (!m_hwnd) return;
    Lists()[m_hwnd] = this;
    if (m_flat) InitializeFlatSB(m_hwnd);
    if (m_font) SendMessageW(m_hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);
  }
  SetScroll(false);
  Show();
  if (matchMode && !m_matchText.empty() && listKind == 12) return;  // the editor keeps the focus
  SetFocus(m_hwnd);
  keyboardMode = true;
}

void CPaxelEditList::SetScroll(bool redraw) {
  if (!m_hwnd) return;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 1;
  si.nMax = std::max(itemCount, 1);
  si.nPage = static_cast<UINT>(visibleRows);
  si.nPos = topIndex + 1;
  SetScrollInfo(m_hwnd, SB_VERT, &si, redraw ? TRUE : FALSE);
}

void CPaxelEditList::Show() {
  if (!m_hwnd) return;
  // Enabled first: a hidden list is disabled, and a disabled window shown
  // does not become the active window; focusing it would activate it
  // apart, taking the focus from the grid to no window on the way.
  EnableWindow(m_hwnd, TRUE);
  ShowWindow(m_hwnd, matchMode && !m_matchText.empty() && listKind == 12 ? SW_SHOWNOACTIVATE : SW_SHOWNORMAL);
}

void CPaxelEditList::Hide() {
  if (!m_hwnd) return;
  ShowWindow(m_hwnd, SW_HIDE);
  EnableWindow(m_hwnd, FALSE);
}

void CPaxelEditList::SetFlatScrollBars(bool on) {
  if (on == m_flat) return;
  m_flat = on;
  if (!m_hwnd || !IsWindow(m_hwnd)) return;
  if (on)
    InitializeFlatSB(m_hwnd);
  else
    UninitializeFlatSB(m_hwnd);
}

bool CPaxelEditList::Visible() const { return m_hwnd && IsWindow(m_hwnd) && IsWindowVisible(m_hwnd); }

void CPaxelEditList::Close() {
  m_items.clear();
  m_matchRows.clear();
  matchMode = false;
  m_lookupSet = nullptr;
  m_filteredRows.clear();
  selectedIndex = openIndex = -1;
  visibleRows = 10;
  itemCount = 0;
  if (m_hwnd) {
    HWND hwnd = m_hwnd;
    Lists().erase(hwnd);
    m_hwnd = nullptr;
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
  }
}

// The grid takes the focus back before the list hides, so that hiding the
// active pop-up does not hand it to the page.
void CPaxelEditList::HandBackFocus() {
  if (m_hwnd && GetFocus() == m_hwnd && IsWindow(m_owner)) SetFocus(m_owner);
}

int CPaxelEditList::SelectedRow() const {
  if (selectedIndex < 0) return -1;
  if (matchMode)
    return selectedIndex < static_cast<int>(m_matchRows.size()) ? m_matchRows[static_cast<size_t>(selectedIndex)] : -1;
  if (!m_filteredRows.empty())
    return selectedIndex < static_cast<int>(m_filteredRows.size()) ? m_filteredRows[static_cast<size_t>(selectedIndex)]
                                                                      : -1;
  return selectedIndex;
}

// A choice: the list hides and tells the grid once.
void CPaxelEditList::Choose() {
  closing = true;
  HandBackFocus();
  Hide();
  if (itemCount <= 0 || selectedIndex < 0) {
    if (IsWindow(m_owner)) SetFocus(m_owner);
    return;
  }
  SendMessageW(m_owner, WM_COMMAND, kEditListChoice, 0);
  if (matchMode) {
    m_matchRows.clear();
    selectedIndex = -1;
  }
}

void CPaxelEditList::OnKeyDown(WPARAM key) {
  if (key == VK_TAB || key == VK_RETURN) {
    HWND owner = m_owner;
    Choose();
    if (key == VK_TAB) SendMessageW(owner, WM_KEYDOWN, kNextCellKey, 1);
    return;
  }
  if (key == VK_ESCAPE) {
    escapePressed = true;
    if (closing) return;
    closing = true;
    selectedIndex = -1;
    HandBackFocus();
    Hide();
    SendMessageW(m_owner, WM_COMMAND, kEditListChoice, 0);
    return;
  }
  if (itemCount <= 0) return;
  const int rows = std::max(visibleRows, 1), last = itemCount - 1;
  const int oldTop = topIndex, oldSelected = selectedIndex;
  if (listWheel && selectedIndex >= 0 && (selectedIndex < topIndex || selectedIndex >= topIndex + rows))
    topIndex = std::clamp(selectedIndex, 0, std::max(itemCount - rows, 0));
  const bool none = selectedIndex < 0;
  switch (key) {
    case VK_UP: selectedIndex = none ? last : std::max(selectedIndex - 1, 0); break;
    case VK_DOWN: selectedIndex = none ? 0 : std::min(selectedIndex + 1, last); break;
    case VK_PRIOR: selectedIndex = none ? last : std::max(selectedIndex - rows, 0); break;
    case VK_NEXT: selectedIndex = none ? 0 : std::min(selectedIndex + rows, last); break;
    case VK_HOME:
      selectedIndex = 0;
      topIndex = 0;
      break;
    case VK_END:
      selectedIndex = last;
      topIndex = std::max(itemCount - rows, 0);
      break;
    default: return;
  }
  if (selectedIndex < topIndex) topIndex = selectedIndex;
  if (selectedIndex >= topIndex + rows) topIndex = std::min(selectedIndex - rows + 1, std::max(itemCount - rows, 0));
  if (topIndex != oldTop) SetScroll(true);
  if (topIndex != oldTop || selectedIndex != oldSelected) InvalidateRect(m_hwnd, nullptr, TRUE);
}

std::u16string CPaxelEditList::EntryText(int entry, size_t displayColumn) const {
  if (listKind == 11) {
    if (entry < 0 || entry >= static_cast<int>(m_items.size())) return {};
    const std::u16string& item = m_items[static_cast<size_t>(entry)];
    const size_t colon = item.find(u':');
    return colon == std::u16string::npos ? item : item.substr(colon + 1);
  }
  int row = entry;
  if (matchMode) row = entry < static_cast<int>(m_matchRows.size()) ? m_matchRows[static_cast<size_t>(entry)] : -1;
  else if (!m_filteredRows.empty())
    row = entry < static_cast<int>(m_filteredRows.size()) ? m_filteredRows[static_cast<size_t>(entry)] : -1;
  if (row < 0 || displayColumn >= m_displayColumns.size()) return {};
  return NameString(m_lookupSet.get(), row, m_displayColumns[displayColumn]);
}

void CPaxelEditList::Paint(HDC dc) {
  RECT client{};
  GetClientRect(m_hwnd, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  HGDIOBJ oldFont = m_font ? SelectObject(dc, m_font) : nullptr;
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DLIGHT));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  SetBkMode(dc, TRANSPARENT);
  // The width of each display column: its widest text over the rows shown
  // by the filter.
  std::vector<int> widths;
  if (listKind == 12 && m_displayColumns.size() > 1) {
    for (size_t d = 0; d < m_displayColumns.size(); ++d) {
      int widest = 0;
      for (int e = 0; e < itemCount; ++e) {
        const std::u16string text = EntryText(e, d);
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        widest = std::max(widest, static_cast<int>(size.cx));
      }
      widths.push_back(widest);
    }
  }
  const UINT alignFlag = align == 2 ? DT_CENTER : align == 3 ? DT_RIGHT : DT_LEFT;
  for (int r = 0; r < visibleRows; ++r) {
    const int entry = topIndex + r;
    if (entry >= itemCount) break;
    RECT line{client.left, r * rowHeight, client.right, (r + 1) * rowHeight};
    const bool selected = entry == selectedIndex;
    if (selected) {
      FillRect(dc, &line, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    }
    auto draw = [&](std::u16string text, RECT box, UINT flags) {
      // A '&' shows as itself.
      std::u16string shown;
      for (char16_t c : text) {
        shown += c;
        if (c == u'&') shown += u'&';
      }
      DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &box, flags | DT_SINGLELINE | DT_VCENTER);
    };
    if (listKind == 11 || m_displayColumns.size() <= 1) {
      RECT box{client.left + 2, line.top, client.right, line.bottom};
      draw(EntryText(entry, 0), box, listKind == 11 ? DT_LEFT : alignFlag);
      if (listKind == 12 && lines) {
        MoveToEx(dc, box.left, box.bottom - 1, nullptr);
        LineTo(dc, box.right, box.bottom - 1);
      }
    } else {
      int x = client.left + 2;
      for (size_t d = 0; d < m_displayColumns.size(); ++d) {
        const bool lastColumn = d + 1 == m_displayColumns.size();
        RECT box{x, line.top, x + widths[d] + 5, line.bottom};
        if (lastColumn && lines) box.right = client.right;
        if (d == 0 && !lines) box.right = client.right;
        draw(EntryText(entry, d), box, alignFlag);
        if (lines) {
          MoveToEx(dc, box.left, box.bottom - 1, nullptr);
          LineTo(dc, box.right, box.bottom - 1);
          if (d > 0) {
            const int lx = align == 3 ? box.left + 1 : box.left - 1;
            MoveToEx(dc, lx, box.top, nullptr);
            LineTo(dc, lx, box.bottom);
          }
        }
        x += widths[d] + 5;
      }
    }
    if (selected) DrawFocusRect(dc, &line);
  }
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  if (oldFont) SelectObject(dc, oldFont);
}

LRESULT CALLBACK CPaxelEditList::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto it = Lists().find(hwnd);
  if (it == Lists().end()) return DefWindowProcW(hwnd, message, wParam, lParam);
  return it->second->Handle(message, wParam, lParam);
}

LRESULT CPaxelEditList::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = m_hwnd;
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC dc = BeginPaint(hwnd, &ps);
      Paint(dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_PRINTCLIENT: Paint(reinterpret_cast<HDC>(wParam)); return 0;
    case WM_KEYDOWN: OnKeyDown(wParam); return 0;
    case WM_VSCROLL: {
      const int old = topIndex;
      switch (LOWORD(wParam)) {
        case SB_LINEUP: --topIndex; break;
        case SB_LINEDOWN: ++topIndex; break;
        case SB_PAGEUP: topIndex -= visibleRows; break;
        case SB_PAGEDOWN: topIndex += visibleRows; break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: topIndex = static_cast<short>(HIWORD(wParam)) - 1; break;
        default: break;
      }
      topIndex = std::clamp(topIndex, 0, std::max(itemCount - visibleRows, 0));
      if (topIndex != old) {
        SetScroll(LOWORD(wParam) != SB_THUMBPOSITION);
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    }
    case WM_MOUSEWHEEL: {
      if (!listWheel) return 0;
      const int old = topIndex;
      topIndex += static_cast<short>(HIWORD(wParam)) > 0 ? -1 : 1;
      topIndex = std::clamp(topIndex, 0, std::max(itemCount - visibleRows, 0));
      if (topIndex != old) {
        SetScroll(true);
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    }
    case WM_MOUSEMOVE: {
      const int entry = static_cast<short>(HIWORD(lParam)) / std::max(rowHeight, 1) + topIndex;
      if (entry != selectedIndex && entry >= 0 && entry < itemCount) {
        selectedIndex = entry;
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    }
    case WM_LBUTTONDOWN: {
      const int entry = static_cast<short>(HIWORD(lParam)) / std::max(rowHeight, 1) + topIndex;
      if (itemCount > 0 && entry >= 0 && entry < itemCount) {
        selectedIndex = entry;
        closing = true;
        HandBackFocus();
        Hide();
        SendMessageW(m_owner, WM_COMMAND, kEditListChoice, 0);
      }
      return 0;
    }
    case WM_KILLFOCUS:
      // Hiding may move the focus again: the first window named is where it went.
      if (!closing && !focusTakenBy) focusTakenBy = reinterpret_cast<HWND>(wParam);
      Hide();
      if (closing) return 0;
      closing = true;
      selectedIndex = -1;
      SendMessageW(m_owner, WM_COMMAND, kEditListChoice, 0);
      return 0;
    case WM_NCDESTROY:
      Lists().erase(hwnd);
      if (m_hwnd == hwnd) m_hwnd = nullptr;
      return DefWindowProcW(hwnd, message, wParam, lParam);
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace folio::grid
