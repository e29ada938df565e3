// The grid's position: the current cell or the selected rows, moved by
// keys, the mouse and the RowPosition and ColumnPosition properties, each
// move asked of the page with OnSelChange and told with OnSelChanged, and
// the data set's marks and row position kept in step.
#include <algorithm>

#include "mgrid.h"
#include "mgrid/view/cell_paint.h"
#include "win/input.h"

namespace folio::mgrid {

namespace {

std::u16string_view Text(const common::CWideString& text) {
  return text.c_str() ? std::u16string_view(text.c_str()) : std::u16string_view();
}

}  // namespace

// ---- Helpers --------------------------------------------------------------------------

core::Bstr CMGrid::ColumnIdOf(const CMColumn* column) const {
  return core::Bstr(column ? Text(column->id) : std::u16string_view());
}

long CMGrid::ColumnIndexOf(const CMColumn* column) const {
  if (!column || m_columns.empty() || column < m_columns.data() || column >= m_columns.data() + m_columns.size())
    return -1;
  return static_cast<long>(column - m_columns.data());
}

int CMGrid::BandIndexOfTop(int top) const {
  const auto& tops = m_geometry.bandTops;
  const auto found = std::find(tops.begin(), tops.end(), top);
  return found == tops.end() ? 0 : static_cast<int>(found - tops.begin());
}

void CMGrid::SetRowMark(RowNode* node, LONG mark) {
  if (m_dataSet && node && node->row > 0) m_dataSet->put_RowMark(node->row, mark);
}

void CMGrid::ClearRowMarks() {
  if (CellMode()) return;
  for (RowNode* node : m_rows.selectedRows) SetRowMark(node, 0);
}

void CMGrid::SyncDataRowPosition(bool echo) {
  if (!m_dataSet) return;
  RowNode* node = CellMode() ? m_currentRow : (m_rows.selectedRows.empty() ? nullptr : m_rows.selectedRows[0]);
  if (!node || node->row <= 0) return;
  if (m_rows.DataSetRowPosition() == node->row) return;
  const bool before = m_rows.suppressRowPosEcho;
  if (!echo) m_rows.suppressRowPosEcho = true;
  m_dataSet->put_RowPosition(node->row);
  m_rows.suppressRowPosEcho = before;
}

// ---- The move protocol ------------------------------------------------------------------

bool CMGrid::MoveToCell(CMColumn* column, RowNode* node, int band, bool scrollIntoView, bool syncRow,
                        bool setHorizontal) {
  if (!column || !node) return false;
  if (EditorOpen() && !FinishEdit(1)) return false;
  core::Bstr colid = ColumnIdOf(column);
  if (!m_events.Fire_OnSelChange(colid.get(), node->row)) return false;
  if (node != m_currentRow) {
    SetRowMark(m_currentRow, 0);
    SetRowMark(node, 1);
  }
  m_currentRow = node;
  m_currentColumn = ColumnIndexOf(column);
  m_bandRow = band;
  if (setHorizontal) m_horizontalPosition = column->view.left;
  if (syncRow) SyncDataRowPosition();
  if (scrollIntoView) ScrollIntoView(column, node);
  // The columns may have gone back to their start on the way (from the
  // last fixed column onwards).
  SyncScrollPos(true);
  ApplyImeMode();
  m_events.Fire_OnSelChanged(colid.get(), node->row);
  return true;
}

bool CMGrid::MoveSelectionTo(RowNode* target, int scroll) {
  core::Bstr empty(u"");
  if (!m_events.Fire_OnSelChange(empty.get(), target->row)) return false;
  if (scroll < 0)
    ScrollUp(-scroll);
  else if (scroll > 0)
    ScrollDown(scroll);
  ClearRowMarks();
  m_rows.selectedRows.assign(1, target);
  SetRowMark(target, 1);
  ShowRow(target);
  SyncDataRowPosition();
  m_events.Fire_OnSelChanged(empty.get(), target->row);
  return true;
}

// ---- Cell moves -------------------------------------------------------------------------

bool CMGrid::MoveCell(int direction) {
  if (!m_dataSet || m_columns.empty()) return false;
  if (CellMode()) {
    if (!m_currentRow || !CurrentColumn()) return false;
    switch (direction) {
      case 1: return MoveLeft();
      case 2: return MoveRight();
      case 3: return MoveUp();
      case 4: return MoveDown();
      default: return false;
    }
  }
  if (direction != 3 && direction != 4) return false;
  std::vector<RowNode*>& selected = m_rows.selectedRows;
  if (selected.empty()) return false;
  const RowTree& tree = m_rows.Tree();
  RowNode* first = selected[0];
  RowNode* target = direction == 3 ? tree.PrevVisible(first) : tree.NextVisible(first);
  if (!target) {
    if (selected.size() == 1) {
      if (direction == 3)
        m_events.Fire_OnFirstUp();
      else
        m_events.Fire_OnLastDown();
      return false;
    }
    target = first;
  }
  int scroll = 0;
  const auto& shown = m_rows.visibleRows;
  if (!shown.empty()) {
    if (direction == 3 && first == shown.front()) scroll = -1;
    // The last row wholly on the page.
    const long perPage = std::max(RowsPerPage(), 1);
    const long lastIndex = std::min<long>(static_cast<long>(shown.size()), perPage) - 1;
    if (direction == 4 && lastIndex >= 0 && first == shown[static_cast<size_t>(lastIndex)]) scroll = 1;
  }
  return MoveSelectionTo(target, scroll);
}

bool CMGrid::MoveLeft() {
  CMColumn* column = &m_columns[static_cast<size_t>(m_currentColumn)];
  RowNode* node = m_currentRow;
  int band = m_bandRow;
  if (!m_geometry.MoveLeftInRecord(column, node, band, true, m_rows.Tree())) return false;
  MoveToCell(column, node, band, true, true, true);
  return true;
}

bool CMGrid::MoveRight() {
  CMColumn* current = &m_columns[static_cast<size_t>(m_currentColumn)];
  CMColumn* column = current;
  RowNode* node = m_currentRow;
  int band = m_bandRow;
  bool scrolledBack = false;
  if (!m_geometry.MoveRightInRecord(column, node, band, true, m_rows.Tree(), [&] {
        scrolledBack = true;
        return ScrollLeftStep();
      }))
    return false;
  if (scrolledBack && column == current) {
    // From the last fixed column: the first scrollable column of the band
    // row, the columns scrolled back to their start.
    CMColumn* best = nullptr;
    const int y = band >= 0 && static_cast<size_t>(band) < m_geometry.bandTops.size()
                      ? m_geometry.bandTops[static_cast<size_t>(band)]
                      : 0;
    for (CMColumn& other : m_columns)
      if (other.visible && !other.fix && other.view.top <= y && y < other.view.bottom &&
          (!best || other.view.left <= best->view.left))
        best = &other;
    if (!best) return true;
    MoveToCell(best, node, band, false, false, true);
    return true;
  }
  MoveToCell(column, node, band, true, true, true);
  return true;
}

bool CMGrid::MoveUp() {
  const CMColumn& current = m_columns[static_cast<size_t>(m_currentColumn)];
  const auto& tops = m_geometry.bandTops;
  if (tops.empty()) return false;
  RowNode* node = m_currentRow;
  int band = 0;
  const bool shortCell = current.view.bottom - current.view.top < m_geometry.rowHeight;
  if (current.view.top == tops.front()) {
    node = m_rows.Tree().PrevVisible(m_currentRow);
    if (!node) {
      m_events.Fire_OnFirstUp();
      return false;
    }
    band = shortCell ? static_cast<int>(tops.size()) - 1 : m_bandRow;
  } else {
    band = std::max(BandIndexOfTop(current.view.top) - 1, 0);
  }
  const int y = tops[static_cast<size_t>(std::clamp<int>(band, 0, static_cast<int>(tops.size()) - 1))];
  for (CMColumn& column : m_columns)
    if (column.visible && (column.fix != 0) == (current.fix != 0) && column.view.left <= m_horizontalPosition &&
        m_horizontalPosition < column.view.right && column.view.top <= y && y < column.view.bottom) {
      MoveToCell(&column, node, band, true, true, false);
      return true;
    }
  return true;
}

bool CMGrid::MoveDown() {
  const CMColumn& current = m_columns[static_cast<size_t>(m_currentColumn)];
  const auto& tops = m_geometry.bandTops;
  if (tops.empty()) return false;
  RowNode* node = m_currentRow;
  int band = 0;
  const bool shortCell = current.view.bottom - current.view.top < m_geometry.rowHeight;
  if (tops.back() < current.view.bottom) {
    node = m_rows.Tree().NextVisible(m_currentRow);
    if (!node) {
      m_events.Fire_OnLastDown();
      return false;
    }
    band = shortCell ? 0 : m_bandRow;
  } else {
    band = 0;
    while (static_cast<size_t>(band) < tops.size() && tops[static_cast<size_t>(band)] < current.view.bottom) ++band;
  }
  const int y = tops[static_cast<size_t>(std::clamp<int>(band, 0, static_cast<int>(tops.size()) - 1))];
  for (CMColumn& column : m_columns)
    if (column.visible && (column.fix != 0) == (current.fix != 0) && column.view.left <= m_horizontalPosition &&
        m_horizontalPosition < column.view.right && column.view.top <= y && y < column.view.bottom) {
      MoveToCell(&column, node, band, true, true, false);
      return true;
    }
  return true;
}

bool CMGrid::MoveHome(bool ctrl) { return MoveToEdge(false, ctrl); }
bool CMGrid::MoveEnd(bool ctrl) { return MoveToEdge(true, ctrl); }

bool CMGrid::MoveToEdge(bool end, bool ctrl) {
  if (!m_dataSet || m_columns.empty()) return false;
  const auto& tops = m_geometry.bandTops;
  // The page from the row reached, told and shown on the bar as every
  // scroll is.
  const auto refillFrom = [this](RowNode* node) {
    const long top = m_topRow;
    FillVisibleFrom(node);
    if (m_topRow == top) return;
    SyncScrollPos(true);
    m_events.Fire_OnScrolling(m_topRow, m_geometry.hScrollPos, 0);
  };
  if (!CellMode()) {
    if (!ctrl) return false;
    RowNode* target = end ? m_rows.LastRow() : m_rows.FirstRow();
    if (!target || (m_rows.selectedRows.size() == 1 && m_rows.selectedRows[0] == target)) return false;
    core::Bstr empty(u"");
    if (!m_events.Fire_OnSelChange(empty.get(), target->row)) return false;
    ClearRowMarks();
    m_rows.selectedRows.assign(1, target);
    SetRowMark(target, 1);
    SyncDataRowPosition();
    if (m_rows.visibleRows.empty() || m_rows.visibleRows.front() != target) refillFrom(target);
    m_events.Fire_OnSelChanged(empty.get(), target->row);
    return true;
  }
  if (!m_currentRow || !CurrentColumn() || tops.empty()) return false;
  // Fully left (right) first.
  while ((end ? ScrollRightStep() : ScrollLeftStep()) != 0) {
  }
  SyncScrollPos(true);
  const int last = static_cast<int>(tops.size()) - 1;
  const int band = ctrl ? (end ? last : 0) : std::clamp<int>(m_bandRow, 0, last);
  const int y = tops[static_cast<size_t>(band)];
  CMColumn* target = nullptr;
  for (CMColumn& column : m_columns)
    if (column.visible && column.view.top <= y && y < column.view.bottom &&
        (!target || (end ? column.view.right >= target->view.right : column.view.left <= target->view.left)))
      target = &column;
  RowNode* node = ctrl ? (end ? m_rows.LastRow() : m_rows.FirstRow()) : m_currentRow;
  if (!target || !node || (target == CurrentColumn() && node == m_currentRow)) return true;
  const bool refill = ctrl && (m_rows.visibleRows.empty() || m_rows.visibleRows.front() != node);
  if (!MoveToCell(target, node, band, !refill, true, true)) return true;
  if (refill) refillFrom(node);
  return true;
}

bool CMGrid::PageDown() { return PageMove(true); }
bool CMGrid::PageUp() { return PageMove(false); }

bool CMGrid::PageMove(bool down) {
  if (!m_dataSet) return false;
  const long n = std::max(RowsPerPage(), 1);
  const RowTree& tree = m_rows.Tree();
  const auto step = [&](RowNode* node) { return down ? tree.NextVisible(node) : tree.PrevVisible(node); };
  RowNode* start = CellMode() ? m_currentRow : (m_rows.selectedRows.empty() ? nullptr : m_rows.selectedRows[0]);
  if (!start || (CellMode() && !CurrentColumn())) return false;
  RowNode* target = step(start);
  if (!target) {
    // Row mode: with several selected rows the first one is the start.
    if (CellMode() || m_rows.selectedRows.size() == 1) return false;
    target = start;
  }
  for (long i = 1; i < n; ++i) {
    RowNode* next = step(target);
    if (!next) break;
    target = next;
  }
  if (!CellMode()) return MoveSelectionTo(target, down ? static_cast<int>(n) : -static_cast<int>(n));
  if (EditorOpen() && !FinishEdit(1)) return true;
  core::Bstr colid = ColumnIdOf(CurrentColumn());
  if (!m_events.Fire_OnSelChange(colid.get(), target->row)) return true;
  if (down)
    ScrollDown(n);
  else
    ScrollUp(n);
  SetRowMark(m_currentRow, 0);
  SetRowMark(target, 1);
  m_currentRow = target;
  SyncDataRowPosition();
  ScrollIntoView(CurrentColumn(), target);
  m_events.Fire_OnSelChanged(colid.get(), target->row);
  return true;
}

// ---- Keys that act on the current cell ---------------------------------------------------

bool CMGrid::EnterKey() {
  if (!CellMode() || !m_currentRow || !CurrentColumn()) return false;
  const CMColumn& column = *CurrentColumn();
  switch (column.child.type) {
    case kChildEdit:
      if (EditorOpen()) {
        FinishEdit(4);
        return true;
      }
      SendEvaluationRow(ControlWindow(), m_currentRow->row);
      return IsColumnEditable(column) && OpenEditor(true);
    case kChildCheck:
      SendEvaluationRow(ControlWindow(), m_currentRow->row);
      return IsColumnEditable(column) && ToggleCheckCell();
    case kChildRadio: return ToggleRadioCell();
    case kChildCombo:
    case kChildLookup: return OpenDropDown();
    default: return false;
  }
}

bool CMGrid::EscapeKey() {
  if (!CellMode() || !m_currentRow || !CurrentColumn()) return false;
  if (CurrentColumn()->child.type == kChildEdit && EditorOpen()) FinishEdit(3);
  return false;
}

bool CMGrid::SpaceKey() {
  if (!CellMode() || !m_currentRow || !CurrentColumn()) return false;
  SendEvaluationRow(ControlWindow(), m_currentRow->row);
  if (!IsColumnEditable(*CurrentColumn())) return false;
  return ToggleCheckCell() || ToggleCurrentRow();
}

// ---- Scrolling a cell into view -----------------------------------------------------------

int CMGrid::FixedRightEdge() const {
  int minLeft = 0, maxRight = std::max(m_indicator.width, 0), width = 0;
  m_geometry.GetFixedRange(minLeft, maxRight, width);
  return maxRight;
}

void CMGrid::ScrollIntoView(const CMColumn* column, RowNode* node) {
  if (!ControlWindow()) return;
  if (column) {
    const int limit = m_geometry.hasFixedColumns && !column->fix ? FixedRightEdge() : std::max(m_indicator.width, 0);
    if (column->view.left < limit) {
      while (column->view.left < limit && ScrollLeftStep() != 0) {
      }
    } else {
      const RECT grid = m_geometry.GetGridRect(BandView(), true);
      while (column->view.right > grid.right && ScrollRightStep() != 0) {
        if (column->view.left < limit) {
          ScrollLeftStep();
          break;
        }
      }
    }
  }
  if (node) ShowRow(node);
  SyncScrollPos(true);
}

// ---- A left press -------------------------------------------------------------------------

bool CMGrid::SelectAt(int x, int y, bool ctrl, bool extend) {
  if (!m_dataSet || m_geometry.rowHeight <= 0) return false;
  const CBandView view = BandView();
  const int hh = m_viewHeader ? m_geometry.headerHeight : 0;
  if (y <= hh) return false;
  const CHit hit = Hit(x, y);
  if (hit.kind == kHitSummary || hit.row == kRowIndicatorSummary || !hit.node) return false;
  RowNode* node = hit.node;
  const long index = m_rows.VisibleIndexOf(node);
  if (index < 0) return false;
  const int indicator = std::max(m_indicator.width, 0);
  if (x > indicator) {
    if (CellMode()) {
      SetRowMark(m_currentRow, 0);
    } else {
      ClearRowMarks();
      m_rows.selectedRows.clear();
      m_selectionMode = 1;
    }
    m_currentRow = node;
    SetRowMark(node, 1);
    const long long bandTop =
        static_cast<long long>(hh) + (index + (m_viewSummary == 2 ? 1 : 0)) * m_geometry.rowHeight;
    for (CMColumn& column : m_columns) {
      if (!column.visible) continue;
      const long long top = bandTop + column.view.top, bottom = bandTop + column.view.bottom;
      if (column.view.left <= x && x <= column.view.right && top <= y && y <= bottom) {
        m_currentColumn = ColumnIndexOf(&column);
        m_horizontalPosition = column.view.left;
        m_bandRow = BandIndexOfTop(column.view.top);
        break;
      }
    }
    SyncDataRowPosition();
    ScrollIntoView(CurrentColumn(), node);
    ApplyImeMode();
    (void)view;
    return true;
  }
  std::vector<RowNode*>& selected = m_rows.selectedRows;
  if ((m_dragDrop & 1) && selected.size() > 1 && std::find(selected.begin(), selected.end(), node) != selected.end())
    return false;
  if (CellMode()) {
    SetRowMark(m_currentRow, 0);
    m_currentColumn = -1;
    m_currentRow = nullptr;
    m_selectionMode = 0;
  }
  if (ctrl) {
    const auto found = std::find(selected.begin(), selected.end(), node);
    if (found != selected.end()) {
      if (selected.size() == 1) return false;
      selected.erase(found);
      SetRowMark(node, 0);
    } else {
      selected.insert(selected.begin(), node);
      SetRowMark(node, 1);
    }
  } else if (extend && !selected.empty()) {
    RowNode* first = selected[0];
    ClearRowMarks();
    selected.clear();
    if (m_rows.Tree().Settings().type == CTreeSettings::kSubtotal) {
      const bool forward = m_rows.Tree().DisplayIndexOf(first) <= m_rows.Tree().DisplayIndexOf(node);
      for (RowNode* n = first; n; n = forward ? m_rows.Tree().NextVisible(n) : m_rows.Tree().PrevVisible(n)) {
        selected.push_back(n);
        if (n == node) break;
      }
    } else {
      const long step = first->row <= node->row ? 1 : -1;
      for (long row = first->row;; row += step) {
        if (RowNode* n = m_rows.NodeOfRow(row)) selected.push_back(n);
        if (row == node->row) break;
      }
    }
    for (RowNode* n : selected) SetRowMark(n, 1);
  } else {
    ClearRowMarks();
    selected.assign(1, node);
    SetRowMark(node, 1);
  }
  if (!selected.empty()) ShowRow(selected[0]);
  SyncDataRowPosition();
  return true;
}

// ---- RowPosition and ColumnPosition ----------------------------------------------------------

HRESULT CMGrid::put_RowPosition(LONG row) {
  if (!m_dataSet || row < 1 || row > m_rows.CountRow()) return S_OK;
  RowNode* node = m_rows.NodeOfRow(row);
  if (!node) return S_OK;
  core::Bstr colid;
  if (CellMode()) {
    if (!m_currentRow || m_currentRow == node) return S_OK;
    const CMColumn* column = CurrentColumn();
    if (column && column->child.type == kChildEdit && EditorOpen() && !FinishEdit(1)) return S_OK;
    colid = ColumnIdOf(column);
    if (!m_events.Fire_OnSelChange(colid.get(), row)) return S_OK;
    SetRowMark(m_currentRow, 0);
    SetRowMark(node, 1);
    m_currentRow = node;
  } else {
    if (m_rows.selectedRows.empty() || m_rows.selectedRows[0] == node) return S_OK;
    colid = core::Bstr(u"");
    if (!m_events.Fire_OnSelChange(colid.get(), row)) return S_OK;
    ClearRowMarks();
    m_rows.selectedRows.assign(1, node);
    SetRowMark(node, 1);
  }
  m_rows.Tree().ExpandAncestors(node);
  ShowRow(node);
  SyncDataRowPosition();
  m_events.Fire_OnSelChanged(colid.get(), row);
  Redraw();
  return S_OK;
}

HRESULT CMGrid::put_ColumnPosition(BSTR newVal) {
  if (!m_dataSet) return S_OK;
  RowNode* node = CellMode() ? m_currentRow : (m_rows.selectedRows.empty() ? nullptr : m_rows.selectedRows[0]);
  if (!node) return S_OK;
  const std::u16string_view id(newVal ? newVal : u"", SysStringLen(newVal));
  CMColumn* target = nullptr;
  if (!id.empty()) {
    for (CMColumn& column : m_columns)
      if (column.visible && Text(column.id) == id) {
        target = &column;
        break;
      }
    if (!target) return S_OK;
    if (target->child.type == kChildEdit && EditorOpen() && !FinishEdit(1)) return S_OK;
  } else if (!CellMode()) {
    return S_OK;
  }
  core::Bstr colid(id);
  if (!m_events.Fire_OnSelChange(colid.get(), node->row)) return S_OK;
  ClearRowMarks();
  m_rows.selectedRows.clear();
  SetRowMark(node, 1);
  if (target) {
    m_selectionMode = 1;
    m_currentColumn = ColumnIndexOf(target);
    m_currentRow = node;
    m_horizontalPosition = target->view.left;
    m_bandRow = BandIndexOfTop(target->view.top);
    ScrollIntoView(target, node);
    ApplyImeMode();
  } else {
    m_selectionMode = 0;
    m_currentColumn = -1;
    m_currentRow = nullptr;
    m_rows.selectedRows.assign(1, node);
  }
  m_events.Fire_OnSelChanged(colid.get(), node->row);
  Redraw();
  return S_OK;
}

}  // namespace folio::mgrid
