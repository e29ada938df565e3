// The keyboard: the accelerator filter, the key and character messages,
// moving by rows, by columns and to the next editable cell.
#include "grid/input/grid_keys.h"

#include <string>
#include <vector>

#include "grid/grid_interfaces.h"
#include "grid/input/key_navigation.h"
#include "win/input.h"
#include "win/win.h"

namespace folio::grid {

namespace {

bool ShiftDown() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }
bool ControlDown() { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }

}  // namespace

int GridKeys::FilterAccelerator(MSG& msg) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP) return 0;
  if (!m_host.InputSettings().enable) return 0;
  m_host.RecordModifierKeys();
  CGridModel& model = m_host.Model();
  if (msg.message == WM_KEYUP) {
    if (msg.wParam == VK_PROCESSKEY || msg.wParam == VK_TAB) return 0;
    if (m_host.EditorVisible()) return 2;
    m_host.FireEvent(event::kOnKeyUp,
                     {core::Variant(m_scroller.CurrentRow() + 1), core::Variant(model.ColumnId(model.currentColumn)),
                      core::Variant(static_cast<LONG>(msg.wParam))});
    return 1;
  }
  m_tabIndexChanged = 0;
  if ((m_host.InputSettings().translateKeyDown & 1) && msg.wParam == VK_RETURN) {
    msg.wParam = VK_TAB;
    m_translatedKeyDown = VARIANT_TRUE;
  } else {
    m_translatedKeyDown = VARIANT_FALSE;
  }
  const WPARAM key = msg.wParam;
  const bool ctrl = ControlDown();
  const bool multiCellBlock = !m_host.Selection().Block().IsSingleCell();
  if (IsTypingKey(key)) {
    const InputSwitches s = m_host.InputSettings();
    if (ctrl && (key == 'C' || key == 'c') && !m_host.EditorVisible() && (s.selection.blockSelect || s.dragRowsMode)) {
      PostMessageW(m_host.Window(), WM_GRID_COPYKEY, 0, 0);
      return 1;
    }
    if (ctrl && (key == 'V' || key == 'v') && !m_host.EditorVisible() && (s.blockPaste || s.dragRowsMode)) {
      PostMessageW(m_host.Window(), WM_GRID_PASTEKEY, 0, 0);
      return 1;
    }
    if (s.selection.editable && !m_host.EditorVisible()) {
      if (multiCellBlock) m_host.CollapseBlock();
      m_host.StartEdit(true, true);
    }
    if (ctrl && (key == 'C' || key == 'c')) return 2;
    return 0;
  }
  switch (key) {
    case VK_TAB: {
      if (!m_host.InputSettings().selection.editable) return 0;
      int row = 0, column = 0;
      if (FindEditableCell(ShiftDown(), false, &row, &column)) {
        msg.wParam = kNextCellKey;
        m_tabIndexChanged = 1;
      } else if (!m_host.InputSettings().tabToss) {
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
        m_host.CollapseBlock();
        m_host.RepaintAll(false);
      }
      return 2;
    case VK_RETURN: {
      if (multiCellBlock) m_host.CollapseBlock();
      const InputSwitches s = m_host.InputSettings();
      const CGridColumn* c = model.columns.GetAt(model.currentColumn);
      if (c && IsListStyle(c->editstyle) && !s.targetEnterKeySet) return 2;
      return s.targetEnterKey == 2 ? 2 : 0;
    }
    default: return 0;
  }
}

bool GridKeys::FindEditableCell(bool backward, bool fromCurrent, int* foundRow, int* foundColumn) {
  const CGridModel& model = m_host.Model();
  const int count = model.columns.GetCount();
  const int rowCount = m_scroller.RowCount();
  if (count == 0 || rowCount == 0) return false;
  // Only columns that may be edited at all are tried on each row.
  const GridGeometry geometry = m_scroller.Geometry();
  std::vector<int> candidates;
  for (int c = 0; c < count; ++c) {
    const CGridColumn* column = model.columns.GetAt(c);
    if (column->edit != kEditNone && column->valueindex >= 1 && geometry.IsColumnVisible(c, true))
      candidates.push_back(c);
  }
  auto editable = [&](int r, int c) { return m_host.CellEditable(r, c); };
  CellPos found;
  if (!grid::FindEditableCell(candidates, count, rowCount, CellPos{m_scroller.CurrentRow(), model.currentColumn},
                              backward, fromCurrent, editable, &found))
    return false;
  *foundRow = found.row;
  *foundColumn = found.column;
  return true;
}

void GridKeys::MoveToNextEditableCell(bool backward) {
  if (m_scroller.RowCount() <= 0 || !m_host.InputSettings().selection.editable) return;
  CGridModel& model = m_host.Model();
  m_host.CommitEdit(m_host.InputSettings().resumeEdit, false, true);
  if (m_host.CurrentCellEditable() && m_enableTabKey &&
      !m_host.FireCanColumnPosChange(m_scroller.CurrentRow() + 1, std::u16string(model.ColumnId(model.currentColumn))))
    return;
  const bool fromCurrent = !backward && !m_enableTabKey;
  if (fromCurrent) m_enableTabKey = VARIANT_TRUE;
  int row = 0, column = 0;
  if (!FindEditableCell(backward, fromCurrent, &row, &column)) return;
  int editColumns = 0;
  for (int c = 0; c < model.columns.GetCount(); ++c)
    if (model.columns.GetAt(c)->edit != kEditNone) ++editColumns;
  if (row == m_scroller.CurrentRow() && column == model.currentColumn && editColumns != 1) return;
  const int oldRow = m_scroller.CurrentRow(), oldColumn = model.currentColumn;
  model.currentColumn = column;
  if (row != oldRow) {
    m_host.MoveRowPosition(row);
    if (m_host.GetRowPosition() != row) {
      model.currentColumn = oldColumn;
      m_host.RepaintAll(false);
      return;
    }
    m_scroller.SetCurrentRow(row);
    m_host.ResetRowMarks();
  }
  m_host.EnsureRowVisible(row);
  m_host.EnsureColumnVisible(column, true);
  m_host.RepaintAll(false);
  if (m_host.InputSettings().selection.cellMode) m_host.FireColumnPosChanged();
  m_host.SetImeMode();
  if (m_host.InputSettings().allShowEdit) m_host.StartEdit(true, true);
}

void GridKeys::MoveByRows(int key) {
  const CGridModel& model = m_host.Model();
  const CGridColumn* c = model.columns.GetAt(model.currentColumn);
  if (c && c->editstyle == kStyleLookup && c->searchlookup && m_host.EditorVisible()) {
    m_host.CommitEdit(m_host.InputSettings().resumeEdit, false, true);
    m_host.OpenSearchList();
    if (HWND list = m_host.ListWindow()) SendMessageW(list, WM_KEYDOWN, VK_DOWN, 0);
    return;
  }
  const int row = m_scroller.CurrentRow();
  const int rowCount = m_scroller.RowCount();
  auto target = [&] {
    return RowKeyTarget(static_cast<WPARAM>(key), row, rowCount, m_scroller.Geometry().Layout().fullRows,
                        m_host.InputSettings().rejectHomeEnd);
  };
  const RowKeyMove move = target();
  if (move.kind == RowKeyMove::kNone) return;
  if (move.kind == RowKeyMove::kFirstUp || move.kind == RowKeyMove::kLastDown) {
    m_host.CommitEdit(m_host.InputSettings().resumeEdit, false, true);
    m_host.FireEvent(move.kind == RowKeyMove::kFirstUp ? event::kOnFirstUp : event::kOnLastDown);
    return;
  }
  const bool wasEditing = m_host.EditorVisible();
  m_host.CommitEdit(1, false, true);
  // A page is as many rows as fit once the edit has ended: the commit may
  // lay the grid out again.
  const int to = target().row;
  if (to == row) {
    if (wasEditing) m_host.StartEdit(true, false);
    return;
  }
  if (!m_host.MoveCurrentCell(to, model.currentColumn)) return;
  m_host.Selection().ApplyKey(m_host.InputSettings().selection, row, m_scroller.CurrentRow(), model.currentColumn,
                              model.columns.GetCount(), ShiftDown(), ControlDown());
  m_host.EnsureRowVisible(to);
  m_host.RepaintAll(false);
  if (m_host.InputSettings().selection.cellMode) m_host.FireColumnPosChanged();
  c = model.columns.GetAt(model.currentColumn);
  if (m_host.InputSettings().allShowEdit && m_host.CurrentCellEditable() &&
      !(c && c->editstyle == kStyleLookup && c->searchlookup))
    m_host.StartEdit(true, true);
}

void GridKeys::MoveByColumns(bool left, bool shift) {
  if (!m_host.InputSettings().selection.cellMode) {
    // Rows only: the columns scroll and the current column stays.
    if (m_host.ScrollColumns(left ? -1 : 1, false, false)) m_host.SetHScrollInfo(true);
    return;
  }
  CGridModel& model = m_host.Model();
  const bool wasEditing = m_host.EditorVisible();
  m_host.CommitEdit(1, false, true);
  const int count = model.columns.GetCount();
  const int from = model.currentColumn;
  if (m_host.CurrentCellEditable() &&
      !m_host.FireCanColumnPosChange(m_scroller.CurrentRow() + 1, std::u16string(model.ColumnId(from)))) {
    if (wasEditing) m_host.StartEdit(true, false);
    return;
  }
  const GridGeometry geometry = m_scroller.Geometry();
  const int target = NextShownColumn(from, left, model.currentColumnMin, count,
                                     [&](int c) { return geometry.IsColumnVisible(c, true); });
  if (target < 0) {
    if (wasEditing) m_host.StartEdit(true, false);
    return;
  }
  model.currentColumn = target;
  m_host.SetImeMode();
  if (shift && m_host.InputSettings().selection.blockSelect) {
    m_host.Selection().Block().endColumn = target;
    m_host.Selection().Block().endRow = m_scroller.CurrentRow();
  } else {
    m_host.ResetRowMarks();
    m_host.CollapseBlock();
  }
  m_host.EnsureColumnVisible(target, true);
  m_host.RepaintAll(false);
  m_host.FireColumnPosChanged();
  const bool allShowEdit = m_host.InputSettings().allShowEdit;
  if (allShowEdit || wasEditing) {
    m_host.StartEdit(true, allShowEdit);
    if (m_host.InputSettings().cellMoveLeftRight && m_host.EditorVisible()) {
      const int end = GetWindowTextLengthW(m_host.EditorWindow());
      SendMessageW(m_host.EditorWindow(), EM_SETSEL, left ? end : 0, left ? end : 0);
    }
  }
}

void GridKeys::OnKeyDown(WPARAM key) {
  m_host.NoteInput();
  const int rowCount = m_scroller.CountRows();
  CGridModel& model = m_host.Model();
  const int count = model.columns.GetCount();
  const CGridColumn* c = model.columns.GetAt(model.currentColumn);
  const std::u16string id(model.ColumnId(model.currentColumn));
  HWND hwnd = m_host.Window();
  bool keyPress = true;
  if ((key == 'C' || key == 'c') && ControlDown()) m_host.CopyCell();
  if (rowCount > 0 && count > 0) {
    switch (key) {
      case VK_RETURN: {
        const InputSwitches s = m_host.InputSettings();
        if (s.selection.editable) {
          const bool editable = m_host.CurrentCellEditable();
          if (c && c->editstyle == kStyleCheckBox && editable) {
            m_host.ToggleCheckBox(m_scroller.CurrentRow(), model.currentColumn);
          } else if (c && (c->editstyle == kStyleCombo || c->editstyle == kStyleLookup) && editable) {
            if (!(c->editstyle == kStyleLookup && c->searchlookup)) m_host.OpenDropDownList();
            if (m_host.InputSettings().targetEnterKey != 1)
              m_host.FireEvent(event::kOnKeyPress, {core::Variant(static_cast<LONG>(key))});
            return;
          } else if (editable) {
            if (m_host.EditorVisible()) {
              m_host.CommitEdit(s.resumeEdit, false, true);
              if (c && c->editstyle == kStylePopup && !m_host.InputSettings().rejectEnterKeyOnPopup)
                m_host.OpenPopup(false);
            } else {
              m_host.StartEdit(true, true);
            }
          } else if (c && c->editstyle == kStylePopup && c->popupfix) {
            m_host.OpenPopup(false);
          }
        } else if (s.targetEnterKey != 1) {
          m_host.FireEvent(event::kOnReturn, {core::Variant(m_scroller.CurrentRow() + 1), core::Variant(id)});
        }
        keyPress = m_host.InputSettings().targetEnterKey != 1;
        break;
      }
      case VK_SPACE: {
        const InputSwitches s = m_host.InputSettings();
        if (s.selection.editable) {
          if (c && c->editstyle == kStyleCheckBox && m_host.CurrentCellEditable()) {
            const bool set = m_host.ToggleCheckBox(m_scroller.CurrentRow(), model.currentColumn);
            m_host.FireEvent(event::kOnCheckClick,
                             {core::Variant(m_host.GetRowPosition() + 1), core::Variant(id), core::Variant(set)});
          }
        } else if (s.selection.multiRowSelect && m_scroller.CurrentRow() >= 0) {
          m_host.Selection().ApplySpaceKey(m_scroller.CurrentRow(), ShiftDown(), ControlDown());
          m_host.RepaintAll(false);
        }
        break;
      }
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
  const HWND editor = m_host.EditorWindow();
  if (focus != hwnd && (!editor || focus != editor) && !m_listOpenedByScript)
    SetFocus(m_host.EditorVisible() ? editor : hwnd);
  m_listOpenedByScript = false;
  if (keyPress) m_host.FireEvent(event::kOnKeyPress, {core::Variant(static_cast<LONG>(key))});
}

void GridKeys::OnChar(WPARAM character) {
  m_host.NoteInput();
  if (!m_host.InputSettings().selection.editable || !m_host.CurrentCellEditable()) return;
  if (!m_host.EditorVisible()) m_host.StartEdit(true, true);
  if (m_host.EditorVisible()) SendMessageW(m_host.EditorWindow(), WM_CHAR, character, 0);
}

}  // namespace folio::grid
