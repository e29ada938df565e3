// The keyboard: the accelerator filter the container calls for every
// keystroke before dispatching it, the grid window's key and character
// messages, moving by rows, by columns and to the next editable cell, and
// the input method's mode for the current column.
#include <algorithm>

#include "grid/input/key_navigation.h"
#include "wgrid.h"
#include "win/imm.h"
#include "win/input.h"

namespace folio::grid {

namespace {
std::u16string IdOf(const CGridModel& model, int column) {
  const CGridColumn* c = model.columns.GetAt(column);
  return c ? c->id : std::u16string();
}
}  // namespace

bool CPaxelWGrid::ShiftDown() const { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }
bool CPaxelWGrid::ControlDown() const { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }

HRESULT CPaxelWGrid::TranslateAccelerator(LPMSG msg) {
  if (!msg) return E_POINTER;
  const int handled = FilterAccelerator(*msg);
  if (handled == 1) return S_OK;
  if (handled == 2) return S_FALSE;
  // Not the grid's: the site may take it; otherwise it is dispatched.
  if (auto site = ClientSite()) {
    com::ComPtr<IOleControlSite> control;
    if (SUCCEEDED(site->QueryInterface(IOleControlSite::iid, control.put_void())) && control) {
      DWORD modifiers = 0;
      if (GetKeyState(VK_SHIFT) & 0x8000) modifiers |= 1;
      if (GetKeyState(VK_CONTROL) & 0x8000) modifiers |= 2;
      if (GetKeyState(VK_MENU) & 0x8000) modifiers |= 4;
      if (control->TranslateAccelerator(msg, modifiers) == S_OK) return S_OK;
    }
  }
  return S_FALSE;
}

int CPaxelWGrid::FilterAccelerator(MSG& msg) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP) return 0;
  if (!m_enable) return 0;
  RecordModifierKeys();
  if (msg.message == WM_KEYUP) {
    if (msg.wParam == VK_PROCESSKEY || msg.wParam == VK_TAB) return 0;
    if (EditorVisible()) return 2;
    FireEvent(event::kOnKeyUp, {core::Variant(m_currentRow + 1), core::Variant(IdOf(m_model, m_model.currentColumn)),
                                core::Variant(static_cast<LONG>(msg.wParam))});
    return 1;
  }
  m_tabIndexChanged = 0;
  if ((m_translateKeyDown & 1) && msg.wParam == VK_RETURN) {
    msg.wParam = VK_TAB;
    m_translatedKeyDown = VARIANT_TRUE;
  } else {
    m_translatedKeyDown = VARIANT_FALSE;
  }
  const WPARAM key = msg.wParam;
  const bool ctrl = ControlDown();
  const bool multiCellBlock = !m_selection.Block().IsSingleCell();
  if (IsTypingKey(key)) {
    if (ctrl && (key == 'C' || key == 'c') && !EditorVisible() && (m_blockSelectMode || m_multiRowSelectMDragMode)) {
      PostMessageW(ControlWindow(), WM_GRID_COPYKEY, 0, 0);
      return 1;
    }
    if (ctrl && (key == 'V' || key == 'v') && !EditorVisible() && (m_blockPasteMode || m_multiRowSelectMDragMode)) {
      PostMessageW(ControlWindow(), WM_GRID_PASTEKEY, 0, 0);
      return 1;
    }
    if (m_editable && !EditorVisible()) {
      if (multiCellBlock) CollapseBlock();
      StartEdit(true, true);
    }
    if (ctrl && (key == 'C' || key == 'c')) return 2;
    return 0;
  }
  switch (key) {
    case VK_TAB: {
      if (!m_editable) return 0;
      int row = 0, column = 0;
      if (FindEditableCell(ShiftDown(), false, &row, &column)) {
        msg.wParam = kNextCellKey;
        m_tabIndexChanged = 1;
      } else if (!m_tabToss) {
        msg.wParam = kNextCellKey;
      }
      return 0;
    }
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      if (multiCellBlock && !(key >= VK_LEFT && key <= VK_DOWN && ShiftDown())) {
        CollapseBlock();
        RepaintAll(false);
      }
      return 2;
    case VK_RETURN: {
      if (multiCellBlock) CollapseBlock();
      const CGridColumn* c = m_model.columns.GetAt(m_model.currentColumn);
      if (c && IsListStyleColumn(*c) && !m_targetEnterKeySet) return 2;
      return m_targetEnterKey == 2 ? 2 : 0;
    }
    default: return 0;
  }
}

bool CPaxelWGrid::FindEditableCell(bool backward, bool fromCurrent, int* foundRow, int* foundColumn) {
  const int count = m_model.columns.GetCount();
  if (count == 0 || m_rowCount == 0) return false;
  // Only columns that may be edited at all are tried on each row.
  std::vector<int> candidates;
  for (int c = 0; c < count; ++c) {
    const CGridColumn* column = m_model.columns.GetAt(c);
    if (column->edit != kEditNone && column->valueindex >= 1 && IsColumnVisible(c, true)) candidates.push_back(c);
  }
  const bool editors = HasEditors();
  auto editable = [&](int r, int c) { return m_model.IsCellEditable(r, c, m_editable != 0, editors); };
  CellPos found;
  if (!grid::FindEditableCell(candidates, count, m_rowCount, CellPos{m_currentRow, m_model.currentColumn}, backward,
                              fromCurrent, editable, &found))
    return false;
  *foundRow = found.row;
  *foundColumn = found.column;
  return true;
}

void CPaxelWGrid::MoveToNextEditableCell(bool backward) {
  if (m_rowCount <= 0 || !m_editable) return;
  CommitEdit(m_resumeEdit, false, true);
  if (CurrentCellEditable() && m_enableTabKey &&
      !FireCanColumnPosChange(m_currentRow + 1, IdOf(m_model, m_model.currentColumn)))
    return;
  const bool fromCurrent = !backward && !m_enableTabKey;
  if (fromCurrent) m_enableTabKey = VARIANT_TRUE;
  int row = 0, column = 0;
  if (!FindEditableCell(backward, fromCurrent, &row, &column)) return;
  int editColumns = 0;
  for (int c = 0; c < m_model.columns.GetCount(); ++c)
    if (m_model.columns.GetAt(c)->edit != kEditNone) ++editColumns;
  if (row == m_currentRow && column == m_model.currentColumn && editColumns != 1) return;
  const int oldRow = m_currentRow, oldColumn = m_model.currentColumn;
  m_model.currentColumn = column;
  if (row != oldRow) {
    {
      RedrawHold hold(*this);
      SetRowPosition(row);
    }
    if (GetRowPosition() != row) {
      m_model.currentColumn = oldColumn;
      RepaintAll(false);
      return;
    }
    m_currentRow = row;
    ResetRowMarks();
  }
  EnsureRowVisible(row);
  EnsureColumnVisible(column, true);
  RepaintAll(false);
  if (m_cellMode) FireColumnPosChanged();
  SetImeMode();
  if (m_allShowEdit) StartEdit(true, true);
}

void CPaxelWGrid::MoveByRows(int key) {
  const CGridColumn* c = m_model.columns.GetAt(m_model.currentColumn);
  if (c && c->editstyle == kStyleLookup && c->searchlookup && EditorVisible()) {
    CommitEdit(m_resumeEdit, false, true);
    ShowSearchCol();
    if (HWND list = ListWindow()) SendMessageW(list, WM_KEYDOWN, VK_DOWN, 0);
    return;
  }
  const int row = m_currentRow;
  const int rowCount = m_rowCount;
  const RowKeyMove move = RowKeyTarget(static_cast<WPARAM>(key), row, rowCount, m_layout.fullRows, m_rejectHomeEnd);
  if (move.kind == RowKeyMove::kNone) return;
  if (move.kind == RowKeyMove::kFirstUp || move.kind == RowKeyMove::kLastDown) {
    CommitEdit(m_resumeEdit, false, true);
    FireEvent(move.kind == RowKeyMove::kFirstUp ? event::kOnFirstUp : event::kOnLastDown);
    return;
  }
  const bool wasEditing = EditorVisible();
  CommitEdit(1, false, true);
  // A page is as many rows as fit once the edit has ended: the commit may
  // lay the grid out again.
  const int target = RowKeyTarget(static_cast<WPARAM>(key), row, rowCount, m_layout.fullRows, m_rejectHomeEnd).row;
  if (target == row) {
    if (wasEditing) StartEdit(true, false);
    return;
  }
  if (!MoveCurrentCell(target, m_model.currentColumn)) return;
  m_selection.ApplyKey(CurrentSelectionModes(), row, m_currentRow, m_model.currentColumn, m_model.columns.GetCount(),
                       ShiftDown(), ControlDown());
  EnsureRowVisible(target);
  RepaintAll(false);
  if (m_cellMode) FireColumnPosChanged();
  c = m_model.columns.GetAt(m_model.currentColumn);
  if (m_allShowEdit && CurrentCellEditable() && !(c && c->editstyle == kStyleLookup && c->searchlookup))
    StartEdit(true, true);
}

void CPaxelWGrid::MoveByColumns(bool left, bool shift) {
  if (!m_cellMode) {
    // Rows only: the columns scroll and the current column stays.
    if (ScrollColumns(left ? -1 : 1, false, false)) SetHScrollInfo(true);
    return;
  }
  const bool wasEditing = EditorVisible();
  CommitEdit(1, false, true);
  const int count = m_model.columns.GetCount();
  const int from = m_model.currentColumn;
  if (CurrentCellEditable() && !FireCanColumnPosChange(m_currentRow + 1, IdOf(m_model, from))) {
    if (wasEditing) StartEdit(true, false);
    return;
  }
  const int target =
      NextShownColumn(from, left, m_model.currentColumnMin, count, [&](int c) { return IsColumnVisible(c, true); });
  if (target < 0) {
    if (wasEditing) StartEdit(true, false);
    return;
  }
  m_model.currentColumn = target;
  SetImeMode();
  if (shift && m_blockSelectMode) {
    m_selection.Block().endColumn = target;
    m_selection.Block().endRow = m_currentRow;
  } else {
    ResetRowMarks();
    CollapseBlock();
  }
  EnsureColumnVisible(target, true);
  RepaintAll(false);
  FireColumnPosChanged();
  if (m_allShowEdit || wasEditing) {
    StartEdit(true, m_allShowEdit != 0);
    if (m_cellMoveLeftRight && EditorVisible()) {
      const int end = GetWindowTextLengthW(EditorWindow());
      SendMessageW(EditorWindow(), EM_SETSEL, left ? end : 0, left ? end : 0);
    }
  }
}

void CPaxelWGrid::OnKeyDown(WPARAM key, LPARAM) {
  m_inputSeen = true;
  m_rowCount = GetRowCount();
  const int count = m_model.columns.GetCount();
  const CGridColumn* c = m_model.columns.GetAt(m_model.currentColumn);
  const std::u16string id = IdOf(m_model, m_model.currentColumn);
  HWND hwnd = ControlWindow();
  bool keyPress = true;
  if ((key == 'C' || key == 'c') && ControlDown()) CopyCell();
  if (m_rowCount > 0 && count > 0) {
    switch (key) {
      case VK_RETURN:
        if (m_editable) {
          const bool editable = CurrentCellEditable();
          if (c && c->editstyle == kStyleCheckBox && editable) {
            ToggleCheckBox(m_currentRow, m_model.currentColumn);
          } else if (c && (c->editstyle == kStyleCombo || c->editstyle == kStyleLookup) && editable) {
            if (!(c->editstyle == kStyleLookup && c->searchlookup)) OpenDropDownList();
            if (m_targetEnterKey != 1) FireEvent(event::kOnKeyPress, {core::Variant(static_cast<LONG>(key))});
            return;
          } else if (editable) {
            if (EditorVisible()) {
              CommitEdit(m_resumeEdit, false, true);
              if (c && c->editstyle == kStylePopup && !m_rejectEnterKeyOnPopupStyle) OpenPopup(false);
            } else {
              StartEdit(true, true);
            }
          } else if (c && c->editstyle == kStylePopup && c->popupfix) {
            OpenPopup(false);
          }
        } else if (m_targetEnterKey != 1) {
          FireEvent(event::kOnReturn, {core::Variant(m_currentRow + 1), core::Variant(id)});
        }
        keyPress = m_targetEnterKey != 1;
        break;
      case VK_SPACE:
        if (m_editable) {
          if (c && c->editstyle == kStyleCheckBox && CurrentCellEditable()) {
            const bool set = ToggleCheckBox(m_currentRow, m_model.currentColumn);
            FireEvent(event::kOnCheckClick, {core::Variant(GetRowPosition() + 1), core::Variant(id), core::Variant(set)});
          }
        } else if (m_multiRowSelect && m_currentRow >= 0) {
          m_selection.ApplySpaceKey(m_currentRow, ShiftDown(), ControlDown());
          RepaintAll(false);
        }
        break;
      case VK_UP:
      case VK_DOWN:
      case VK_PRIOR:
      case VK_NEXT:
      case VK_HOME:
      case VK_END: MoveByRows(static_cast<int>(key)); break;
      case VK_LEFT:
      case VK_RIGHT: MoveByColumns(key == VK_LEFT, ShiftDown()); break;
      case kNextCellKey: MoveToNextEditableCell(ShiftDown()); break;
      default: break;
    }
  }
  if (!IsWindow(hwnd)) return;
  const HWND focus = GetFocus();
  const HWND editor = EditorWindow();
  if (focus != hwnd && (!editor || focus != editor) && !m_listOpenedByScript)
    SetFocus(EditorVisible() ? editor : hwnd);
  m_listOpenedByScript = false;
  if (keyPress) FireEvent(event::kOnKeyPress, {core::Variant(static_cast<LONG>(key))});
}

void CPaxelWGrid::OnChar(WPARAM character) {
  m_inputSeen = true;
  if (!m_editable || !CurrentCellEditable()) return;
  if (!EditorVisible()) StartEdit(true, true);
  if (EditorVisible()) SendMessageW(EditorWindow(), WM_CHAR, character, 0);
}

void CPaxelWGrid::SetImeMode() {
  const CGridColumn* c = m_model.columns.GetAt(m_model.currentColumn);
  if (!HasWindow() || !c || !CurrentCellEditable()) return;
  if (c->language == -1 && m_language == -1) return;
  const LONG mode = c->language != -1 ? c->language : m_language;
  HWND hwnd = EditorVisible() ? EditorWindow() : ControlWindow();
  HIMC context = ImmGetContext(hwnd);
  if (!context) return;
  DWORD conversion = 0, sentence = 0;
  ImmGetConversionStatus(context, &conversion, &sentence);
  conversion &= ~static_cast<DWORD>(IME_CMODE_NATIVE | IME_CMODE_KATAKANA);
  if (mode == 1) conversion |= IME_CMODE_NATIVE;
  ImmSetConversionStatus(context, conversion, sentence);
  ImmReleaseContext(hwnd, context);
}

}  // namespace folio::grid
