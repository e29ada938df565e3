// Editing a cell in place: the editor opened over an edit cell with its
// text, limits and decimals from the data set, the end of an edit asked of
// the page with OnExit, the editor's reports, and the characters typed on
// the grid that start an edit.
#include <algorithm>

#include "gdi/objects.h"
#include "mgrid.h"
#include "mgrid/view/cell_paint.h"
#include "win/controls.h"
#include "win/input.h"
#include "win/messages.h"
#include "win/position.h"
#include "win/send.h"
#include "win/window.h"

namespace folio::mgrid {

namespace {

std::u16string_view Text(const common::CWideString& text) { return text.view(); }

}  // namespace

void CMGrid::PlaceEditor() {
  const CMColumn* column = CurrentColumn();
  if (!m_editor.active || !column || !m_currentRow) return;
  const long index = m_rows.VisibleIndexOf(m_currentRow);
  if (index < 0) {
    m_editor.Park();
    return;
  }
  const RECT cell = m_geometry.GetCellRect(BandView(), *column, index);
  SetWindowPos(m_editor.Window(), nullptr, cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

CMColumn* CMGrid::CurrentDataCell(int type, int otherType) {
  if (!CellMode() || !m_currentRow || !CurrentColumn() || !m_dataSet) return nullptr;
  CMColumn& column = m_columns[static_cast<size_t>(m_currentColumn)];
  if (column.child.type != type && column.child.type != otherType) return nullptr;
  LONG level = 0;
  m_dataSet->get_RowLevel(m_currentRow->row, &level);
  if (level >= 1) return nullptr;
  SendEvaluationRow(ControlWindow(), m_currentRow->row);
  return &column;
}

bool CMGrid::OpenEditor(bool firePopup) {
  CMColumn* current = m_editor.Window() ? CurrentDataCell(kChildEdit, kChildEdit) : nullptr;
  if (!current) return false;
  CMColumn& column = *current;
  const CChildInfo& child = column.child;
  const long row = m_currentRow->row;
  HWND window = ControlWindow();
  if (!IsColumnEditable(column)) return false;
  core::Bstr colid = ColumnIdOf(&column);
  if (child.subtype == kSubtypePopupFix) {
    if (firePopup) m_events.Fire_OnPopup(colid.get(), row, 0);
    if (m_focusState == kFocusNone && window) SetFocus(window);
    return true;
  }
  LONG dataColumn = 0;
  m_dataSet->get_ColumnIndex(core::Bstr(Text(column.referencecolumnid)).get(), &dataColumn);
  BSTR value = nullptr;
  if (dataColumn > 0) m_dataSet->get_ColumnString(row, dataColumn, &value);
  std::u16string text(value ? value : u"", SysStringLen(value));
  SysFreeString(value);
  HWND editor = m_editor.Window();
  m_editor.origtext = text;
  m_editor.codePage = PageCodePage();
  // Styles by the input kind.
  LONG style = GetWindowLongW(editor, GWL_STYLE) & ~static_cast<LONG>(ES_UPPERCASE | ES_LOWERCASE);
  if (child.inputtype & kEditUpper) style |= ES_UPPERCASE;
  if (child.inputtype & kEditLower) style |= ES_LOWERCASE;
  SetWindowLongW(editor, GWL_STYLE, style);
  SendMessageW(editor, EM_SETPASSWORDCHAR, (child.inputtype & kEditPassword) ? u'*' : 0, 0);
  m_editor.inputtype = child.inputtype;
  // Numeric fields: by the input kind or the data column's type.
  LONG type = 0;
  if (dataColumn > 0) m_dataSet->get_ColumnType(dataColumn, &type);
  const bool numericType = type == 3 || type == 2 || type == 9;
  const bool numeric = (child.inputtype & kEditNumeric) || numericType;
  int decimals = child.decimal;
  if (type == 3) {
    LONG dec = 0;
    m_dataSet->get_ColumnDec(dataColumn, &dec);
    if (dec < decimals || decimals < 0) decimals = dec;
  } else if (type == 2 || type == 9) {
    decimals = 0;
  }
  m_editor.decimals = decimals;
  // A field numeric only by its input kind, with no decimals set, keeps
  // its text.
  if (numeric) text = CutDecimals(std::move(text), decimals);
  int limit = child.limitlength;
  LONG size = -1;
  if (dataColumn > 0 && SUCCEEDED(m_dataSet->get_ColumnSize(dataColumn, &size)) && size >= 0 &&
      (size < limit || limit < 0))
    limit = size;
  m_editor.limit = limit;
  text = CutToLimit(std::move(text), limit, numeric);
  m_editor.SetText(text, PageCodePage());
  SendEvaluationRow(window, row);
  const LOGFONTA logfont = column.view.GetEffectiveFont(PageCodePage());
  if (HFONT old = reinterpret_cast<HFONT>(SendMessageW(editor, WM_GETFONT, 0, 0))) DeleteObject(old);
  SendMessageW(editor, WM_SETFONT, reinterpret_cast<WPARAM>(CreateFontIndirectA(&logfont)), FALSE);
  if (child.select)
    SendMessageW(editor, EM_SETSEL, 0, -1);
  else
    SendMessageW(editor, WM_KEYDOWN, VK_END, -1);
  m_editor.active = true;
  PlaceEditor();
  if (m_focusState == kFocusNone && window) SetFocus(window);
  if (m_focusState != kFocusEditor) {
    m_focusState = kFocusEditor;
    SetFocus(editor);
  }
  m_events.Fire_OnEnter(colid.get(), row);
  return true;
}

bool CMGrid::FinishEdit(int reason) {
  if (!m_editor.active || reason < 1 || reason > 4) return true;
  const CMColumn* column = CurrentColumn();
  core::Bstr colid = ColumnIdOf(column);
  core::Bstr old(m_editor.origtext);
  const LONG answer = m_events.Fire_OnExit(colid.get(), m_currentRow ? m_currentRow->row : -1, old.get());
  const auto keep = [&] {
    if (GetFocus() != m_editor.Window()) {
      m_focusState = kFocusEditor;
      SetFocus(m_editor.Window());
    }
    return false;
  };
  switch (reason) {
    case 1:
      if (answer == 1) return keep();
      EndEdit(true, answer != 3, false);
      return true;
    case 2: EndEdit(false, answer != 1 && answer != 3, false); return true;
    case 3:
      if (answer == 1) return keep();
      EndEdit(true, false, false);
      return true;
    default:
      if (answer == 1) return keep();
      EndEdit(true, answer != 3, true);
      return true;
  }
}

bool CMGrid::EndEdit(bool focusGrid, bool store, bool firePopup, bool drawWhileFocusing) {
  const CMColumn* column = CurrentColumn();
  if (!m_editor.active || !column || column->child.type != kChildEdit) return false;
  if (column->child.subtype == kSubtypePopupFix) return true;
  const long row = m_currentRow ? m_currentRow->row : -1;
  if (store && m_dataSet && row > 0) {
    LONG dataColumn = 0;
    m_dataSet->get_ColumnIndex(core::Bstr(Text(column->referencecolumnid)).get(), &dataColumn);
    if (dataColumn > 0) m_dataSet->put_ColumnValue(row, dataColumn, core::Variant(m_editor.Text(PageCodePage())));
  }
  HWND window = ControlWindow();
  if (firePopup && column->child.subtype == kSubtypePopup) {
    core::Bstr colid = ColumnIdOf(column);
    m_events.Fire_OnPopup(colid.get(), row, 0);
    if (m_focusState == kFocusNone && window) SetFocus(window);
  }
  m_editor.Park();
  m_editor.active = false;
  if (focusGrid && m_focusState != kFocusGrid && window) {
    const VARIANT_BOOL draw = m_draw;
    if (!drawWhileFocusing) m_draw = 0;
    SetFocus(window);
    m_draw = draw;
  }
  if (HWND editor = m_editor.Window())
    if (HFONT font = reinterpret_cast<HFONT>(SendMessageW(editor, WM_GETFONT, 0, 0))) {
      SendMessageW(editor, WM_SETFONT, 0, FALSE);
      DeleteObject(font);
    }
  return true;
}

HRESULT CMGrid::ActivateEdit() {
  if (!ControlWindow() || !m_dataSet || !CellMode() || !m_currentRow || !CurrentColumn() || EditorOpen()) return S_OK;
  if (CurrentColumn()->child.EditsInPlace() && OpenEditor(false)) Redraw();
  return S_OK;
}

// ---- Reports and typed characters -----------------------------------------------------------

void CMGrid::OnCommand(WPARAM wParam, LPARAM lParam) {
  HWND window = ControlWindow();
  if (HIWORD(wParam) == 0 && LOWORD(wParam) == WM_KILLFOCUS) {
    // The list lost the focus: it closes, and unless a choice closed it
    // and the pointer is off the grid, the control lost the focus too. A
    // list already closed has nothing more to say.
    if (!IsWindowVisible(m_list.Window())) return;
    const CMColumn* column = CurrentColumn();
    core::Bstr colid = ColumnIdOf(column);
    m_events.Fire_OnCloseUp(colid.get(), m_currentRow ? m_currentRow->row : -1);
    if (!m_listChoiceMade) {
      POINT cursor{};
      RECT area{};
      GetCursorPos(&cursor);
      if (window) GetWindowRect(window, &area);
      if (!PtInRect(&area, cursor)) {
        m_events.Fire_OnKillFocus();
        m_focusState = kFocusNone;
        Redraw();
      }
      m_list.DeleteFont();
    }
    m_list.Show(false);
    m_list.Park();
    m_listChoiceMade = false;
    return;
  }
  if (HIWORD(wParam) == 0 && LOWORD(wParam) == kReportListClick) {
    CommitListChoice(true);
    Redraw();
    return;
  }
  if (HIWORD(wParam) == 0 && LOWORD(wParam) == kReportKeySeen) {
    // Only the list reports these keys this way (the editor forwards them).
    if (lParam == VK_RETURN)
      CommitListChoice(true);
    else if (lParam == VK_ESCAPE)
      CommitListChoice(false);
    return;
  }
  if (HIWORD(wParam) == WM_KILLFOCUS && reinterpret_cast<HWND>(lParam) != window) {
    // The editor lost the focus to a window outside the grid.
    m_focusState = kFocusNone;
    if (EditorOpen()) FinishEdit(2);
    m_events.Fire_OnKillFocus();
    Redraw();
    return;
  }
  if (HIWORD(wParam) == WM_SETFOCUS || LOWORD(wParam) == WM_SETFOCUS) return;
  if (HIWORD(wParam) == 0 && LOWORD(wParam) == kReportCharTaken) {
    m_events.Fire_OnChar();
    return;
  }
  if (wParam == kReportKeyDone) m_events.Fire_OnKeyDown(static_cast<LONG>(lParam), KeyStateWord());
}

void CMGrid::OnChar(WPARAM wParam, LPARAM lParam) {
  if (EditorOpen() || !CellMode() || !m_currentRow || !CurrentColumn()) return;
  if (wParam == VK_SPACE && m_rows.Tree().Settings().type != CTreeSettings::kPlain && CurrentColumn()->tree) return;
  SendEvaluationRow(ControlWindow(), m_currentRow->row);
  if (!IsColumnEditable(*CurrentColumn())) return;
  if (OpenEditor(false)) {
    SendMessageW(m_editor.Window(), WM_CHAR, wParam, lParam);
    Redraw();
  }
}

}  // namespace folio::mgrid
