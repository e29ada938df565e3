// The combo box's windows: the child combo box and its edit field, the
// three pop-up lists handed to the desktop, the first fill after they are
// made, enabling, the font, and what is left when they go.
#include <algorithm>

#include "wcombo.h"
#include "core/wtext.h"
#include "gdi/gdi.h"
#include "win/win.h"
#include "win/window.h"

namespace folio::combo {

namespace {

// The drop-down part of the child combo box: the combo box never opens it
// (its own lists do the showing), it only gives the child its height.
constexpr int kChildDropHeight = 400;
// The pop-up lists: child windows until they are handed to the desktop.
constexpr DWORD kListStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_BORDER | WS_VSCROLL | LBS_HASSTRINGS |
                             LBS_OWNERDRAWFIXED | LBS_NOTIFY;
static_assert(kListStyle == 0x44A00051);

}  // namespace

void CDravoWCombo::CreateWindows(HWND control) {
  RECT client{};
  GetClientRect(control, &client);
  const int width = client.right - client.left;
  m_listWidth = width;
  const bool editable = EditableStyle(m_comboStyle);
  const DWORD comboStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_HASSTRINGS | CBS_AUTOHSCROLL |
                           static_cast<DWORD>(editable ? CBS_DROPDOWN : CBS_DROPDOWNLIST);
  m_combo = CreateWindowExW(0, u"ComboBox", u"", comboStyle, 0, 0, width, kChildDropHeight, control,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(kChildComboId)), nullptr, nullptr);
  if (m_combo) {
    if (editable) m_edit = GetDlgItem(m_combo, kEditId);
    const int ids[3] = {kMainListId, kSearchListId, kHeaderListId};
    for (int i = 0; i < 3; ++i) {
      if (ids[i] == kSearchListId && !editable) continue;
      const DWORD style = ids[i] == kHeaderListId && !editable ? kListStyle & ~static_cast<DWORD>(WS_VSCROLL)
                                                                : kListStyle;
      HWND list = CreateWindowExW(WS_EX_TOOLWINDOW, u"ComboLBox", u"", style, 0, 0, 100, 100, control,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(ids[i])), nullptr, nullptr);
      if (list) SetParent(list, GetDesktopWindow());
      m_lists[i] = list;
    }
    m_windowsCreated = true;
  }
  RefreshAfterCreate();
  if (m_pendingLimit && m_combo) SendMessageW(m_combo, CB_LIMITTEXT, static_cast<WPARAM>(m_maxLength), 0);
  m_pendingLimit = false;
}

void CDravoWCombo::DestroyWindows() {
  for (HWND& list : m_lists) {
    if (list && IsWindow(list)) {
      SendMessageW(list, LB_RESETCONTENT, 0, 0);
      DestroyWindow(list);
    }
    list = nullptr;
  }
  m_combo = m_edit = nullptr;
  m_windowsCreated = false;
}

void CDravoWCombo::RebuildControlFont() {
  if (!ControlWindow()) return;
  BuildControlFont(m_fontSetByProperty ? m_fontName.view() : std::u16string_view(), m_fontSize);
  for (HWND list : m_lists)
    if (list) SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(ControlFont()), TRUE);
}

void CDravoWCombo::ApplyEnable() {
  HWND control = ControlWindow();
  if (!control) return;
  const bool on = m_enable != VARIANT_FALSE;
  // After Enable2 the control window stays enabled: only the box is turned off.
  EnableWindow(control, on || m_enable2Used);
  if (m_combo) {
    EnableWindow(m_combo, on);
    if (!on) InvalidateRect(m_combo, nullptr, TRUE);
  }
}

int CDravoWCombo::ComputeListWidth() const {
  if (MultiColumnStyle(m_comboStyle)) {
    int sum = 0;
    for (const ListColumn& column : m_items.Columns()) sum += std::max(column.width, 0);
    return sum;
  }
  HWND control = ControlWindow();
  HDC dc = control ? GetDC(control) : nullptr;
  if (!dc) return m_listWidth;
  HGDIOBJ old = ControlFont() ? SelectObject(dc, ControlFont()) : nullptr;
  int widest = 0;
  for (int position = 0; position < m_items.Count(); ++position) {
    const std::u16string& text = m_items.Shown(position)->displayText;
    SIZE size{};
    if (GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size)) widest = std::max<int>(widest, size.cx);
  }
  if (old) SelectObject(dc, old);
  ReleaseDC(control, dc);
  return widest;
}

// The first fill: the font, the enabling, the items, and the selection from
// BindColVal, Index or the data set's current row.
void CDravoWCombo::RefreshAfterCreate() {
  RebuildControlFont();
  ApplyEnable();
  FireOnChanged(dispid::kEnable);
  const LONG pending = m_index;
  m_items.Clear();
  ReloadItems();
  FillLists();
  HWND main = MainList();
  DataSetRows rows(m_dataSet.get());
  const bool follow = m_syncComboData != VARIANT_FALSE && m_dataSet;
  bool placed = false;
  if (!m_bindColVal.empty() && !m_bindColumn.empty()) {
    m_index = m_items.IndexOfColumn(m_bindColumn.view(), m_bindColVal.view(), m_dataSet ? &rows : nullptr);
  } else if (pending == -1 && follow && RowPosition() > 0) {
    m_index = m_items.DisplayIndexOf(static_cast<int>(RowPosition() - 1));
    if (main) SendMessageW(main, LB_SETCURSEL, static_cast<WPARAM>(m_index), 0);
    placed = true;
  }
  if (!placed && main) {
    SendMessageW(main, LB_SETCURSEL, static_cast<WPARAM>(m_index), 0);
    if (follow && m_index >= 0 && m_index < rows.CountRow()) {
      const LONG row = m_items.RowOf(static_cast<int>(m_index));
      if (row > 0 && row != RowPosition()) {
        m_skipRowset = true;
        m_dataSet->put_RowPosition(row);
      }
    }
  }
  if (main && m_index >= 0) SendMessageW(main, LB_SETTOPINDEX, static_cast<WPARAM>(m_index), 0);
  ShowSelectedText(m_index, false);
}

// The lists' opening and the search are the windows' own work, not yet
// offered here.
HRESULT CDravoWCombo::ShowList() { return E_NOTIMPL; }
HRESULT CDravoWCombo::ShowSearchCol(LONG* pVal) {
  if (pVal) *pVal = 0;
  return E_NOTIMPL;
}

HRESULT CDravoWCombo::OnDraw(HDC dc, const RECT& bounds) {
  RECT area = bounds;
  const bool on = m_enable != VARIANT_FALSE;
  const COLORREF back = !on && m_disableBackColor < common::kNoColor ? m_disableBackColor : RGB(255, 255, 255);
  HBRUSH brush = CreateSolidBrush(back);
  FillRect(dc, &area, brush);
  DeleteObject(brush);
  return S_OK;
}

void CDravoWCombo::OnAmbientChanged(DISPID) {
  if (m_fontSetByProperty) return;
  RebuildControlFont();
  FireViewChange();
}

bool CDravoWCombo::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_CREATE:
      CreateWindows(hwnd);
      result = 0;
      return true;
    case WM_DESTROY:
      DestroyWindows();
      return false;
    case WM_SIZE:
      if (m_combo) MoveWindow(m_combo, 0, 0, LOWORD(lParam), kChildDropHeight, TRUE);
      return false;
    default:
      return false;
  }
}

}  // namespace folio::combo
