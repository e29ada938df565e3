// Rows changed by page scripts through the grid, which keeps the data set
// and its row tree in step: inserting, deleting and moving rows, expanding
// and collapsing tree rows with the events that may refuse it, and fitting
// the column widths to their texts.
#include <algorithm>
#include <unordered_set>

#include "core/bstr.h"
#include "core/variant.h"
#include "gdi/dc.h"
#include "mgrid.h"
#include "mgrid/view/cell_paint.h"
#include "win/paint.h"

namespace folio::mgrid {

namespace {

std::u16string_view Text(const common::CWideString& text) { return text.view(); }

// An optional script argument as a number; `fallback` when it is missing.
long OptionalNumber(const VARIANT& value, long fallback) {
  if (value.vt == VT_ERROR || value.vt == VT_EMPTY) return fallback;
  core::Variant number;
  if (FAILED(VariantChangeType(&number, &value, 0, VT_I4))) return fallback;
  return number.lVal;
}

std::u16string OptionalText(const VARIANT& value) {
  if (value.vt == VT_ERROR || value.vt == VT_EMPTY) return {};
  core::Variant text;
  if (FAILED(VariantChangeType(&text, &value, 0, VT_BSTR)) || text.vt != VT_BSTR) return {};
  return std::u16string(core::BstrView(text.bstrVal));
}

// Sets a flag for the life of the scope.
class ScopedFlag {
 public:
  explicit ScopedFlag(bool& flag) : m_flag(flag) { m_flag = true; }
  ~ScopedFlag() { m_flag = false; }
  ScopedFlag(const ScopedFlag&) = delete;
  ScopedFlag& operator=(const ScopedFlag&) = delete;

 private:
  bool& m_flag;
};

}  // namespace

bool CMGrid::IsTreeModel() const { return m_rows.Tree().Settings().type != CTreeSettings::kPlain; }

void CMGrid::SyncSelectionFromMarks() {
  if (CellMode() || !m_dataSet) return;
  std::vector<RowNode*>& selected = m_rows.selectedRows;
  selected.clear();
  for (long r = 1, count = m_rows.CountRow(); r <= count; ++r) {
    LONG mark = 0;
    if (SUCCEEDED(m_dataSet->get_RowMark(r, &mark)) && mark == 1)
      if (RowNode* node = m_rows.NodeOfRow(r)) selected.insert(selected.begin(), node);
  }
  // The data set's current row heads the list: it carries the focus frame.
  if (RowNode* current = m_rows.NodeOfRow(m_rows.DataSetRowPosition())) {
    const auto found = std::find(selected.begin(), selected.end(), current);
    if (found != selected.end()) {
      selected.erase(found);
      selected.insert(selected.begin(), current);
    }
  }
}

// ---- Insert and Delete ----------------------------------------------------------------------

HRESULT CMGrid::Insert(LONG index, VARIANT option, VARIANT value) {
  if (!m_dataSet) return S_OK;
  const long how = OptionalNumber(option, 0);
  if (index < 0 && how != 2 && how != 3) return S_OK;
  const std::u16string values = OptionalText(value);
  switch (m_rows.Tree().Settings().type) {
    case CTreeSettings::kPlain: m_rows.InsertPlainRow(index, how, values); break;
    case CTreeSettings::kLevel: m_rows.InsertLevelRow(index, how, values); break;
    default: m_rows.InsertSubtotalGroup(index, how, values); break;
  }
  return S_OK;
}

HRESULT CMGrid::Delete(LONG index) {
  if (!m_dataSet || index < 0 || index > m_rows.CountRow()) return S_OK;
  VARIANT_BOOL viewDeleted = VARIANT_FALSE;
  m_dataSet->get_ViewDeletedRow(&viewDeleted);
  DeleteRows(index, viewDeleted != VARIANT_FALSE);
  return S_OK;
}

void CMGrid::DeleteRows(long index, bool viewDeleted) {
  const int model = m_rows.Tree().Settings().type;
  {
    ScopedFlag echo(m_rows.suppressRowPosEcho);
    std::vector<RowNode*> targets;
    if (index > 0) {
      if (RowNode* node = m_rows.NodeOfRow(index)) targets.push_back(node);
    } else if (CellMode()) {
      // No current row: nothing is deleted (the data set's row 0 would be
      // every row).
      if (m_currentRow) targets.push_back(m_currentRow);
    } else {
      m_rows.PruneNestedSelection();
      targets = m_rows.selectedRows;
    }
    if (!targets.empty()) {
      if (EditorOpen()) EndEdit(false, false, false);
      ClearBlock();
    }
    // A node deleted from the tree is gone: later targets are looked up by
    // identity among the nodes still there.
    std::unordered_set<RowNode*> removed;
    for (RowNode* node : targets) {
      if (removed.count(node)) continue;
      const std::vector<RowNode*> before = m_rows.Tree().Descendants(node);
      if (viewDeleted)
        DeleteSubtreeShown(node, model);
      else
        DeleteRowNode(node, model);
      removed.insert(node);
      removed.insert(before.begin(), before.end());
      std::erase_if(m_rows.selectedRows, [&](RowNode* n) { return removed.count(n) != 0; });
      if (removed.count(m_currentRow)) m_currentRow = nullptr;
    }
    if (CellMode())
      m_currentRow = m_rows.NodeOfRow(m_rows.DataSetRowPosition());
    else
      SyncSelectionFromMarks();
  }
  if (model == CTreeSettings::kPlain) m_rows.nodeCount = m_rows.Tree().NodeCount();
  UpdateScrollBars(2);
  Redraw();
}

void CMGrid::DeleteRowNode(RowNode* node, int model) {
  RowTree& tree = m_rows.Tree();
  if (!node || node == tree.Root() || !m_dataSet) return;
  // The row that takes the page's place when the node was its last.
  RowNode* neighbour = tree.NextVisible(node, false);
  if (!neighbour) neighbour = tree.PrevVisible(node);
  while (neighbour && tree.IsDescendant(neighbour, node)) neighbour = tree.PrevVisible(neighbour);
  long count = 0, leaves = 0, low = LONG_MAX;
  m_rows.CollectSubtree(node, count, leaves, low);
  RowNode* top = node;
  if (model == CTreeSettings::kSubtotal) {
    // Groups that would be left without children go with it.
    while (top->parent && top->parent != tree.Root() && top->parent->childCount == 1) {
      top = top->parent;
      ++count;
      const auto shown = std::find(m_rows.visibleRows.begin(), m_rows.visibleRows.end(), top);
      if (shown != m_rows.visibleRows.end()) m_rows.visibleRows.erase(shown);
    }
    for (long i = 0; i < leaves && low != LONG_MAX; ++i) m_dataSet->DeleteRow(low);
  } else {
    const long row = node->row;
    for (long i = 0; i < count; ++i) m_dataSet->DeleteRow(row);
  }
  const long first = model == CTreeSettings::kSubtotal ? (low == LONG_MAX ? node->row : low) : node->row;
  const bool neighbourGone = neighbour && (neighbour == top || tree.IsDescendant(neighbour, top));
  tree.Remove(top);
  tree.RenumberRows(tree.Root(), first, -count);
  if (neighbourGone) neighbour = nullptr;
  RowNode* from = m_rows.visibleRows.empty() ? neighbour : m_rows.visibleRows.front();
  if (from)
    FillVisibleFrom(from);
  else
    m_rows.visibleRows.clear();
}

void CMGrid::DeleteSubtreeShown(RowNode* node, int model) {
  std::vector<RowNode*> removed;
  m_rows.DeleteSubtree(node, model == CTreeSettings::kSubtotal, removed);
  for (RowNode* gone : removed) {
    const auto shown = std::find(m_rows.visibleRows.begin(), m_rows.visibleRows.end(), gone);
    if (shown != m_rows.visibleRows.end()) m_rows.visibleRows.erase(shown);
    if (m_currentRow == gone) m_currentRow = nullptr;
    std::erase(m_rows.selectedRows, gone);
  }
  // Only the outermost nodes are removed: their subtrees go with them.
  std::vector<RowNode*> tops;
  for (RowNode* gone : removed) {
    bool insideOther = false;
    for (RowNode* other : removed)
      if (other != gone && m_rows.Tree().IsDescendant(gone, other)) insideOther = true;
    if (!insideOther) tops.push_back(gone);
  }
  for (RowNode* gone : tops) m_rows.Tree().Remove(gone);
  if (!m_rows.visibleRows.empty())
    FillVisibleFrom(m_rows.visibleRows.front());
  else if (RowNode* first = m_rows.FirstRow())
    FillVisibleFrom(first);
}

// ---- Move -------------------------------------------------------------------------------------

HRESULT CMGrid::Move(LONG SourceIndex, LONG TargetIndex, VARIANT option) {
  if (!m_dataSet || SourceIndex < 0 || TargetIndex < 0) return S_OK;
  const long count = m_rows.CountRow();
  if (count == 0 || SourceIndex > count || TargetIndex > count) return S_OK;
  switch (m_rows.Tree().Settings().type) {
    case CTreeSettings::kSubtotal: MoveInGroups(SourceIndex, TargetIndex); break;
    case CTreeSettings::kLevel: MoveInTree(SourceIndex, TargetIndex, OptionalNumber(option, 0)); break;
    default: break;
  }
  return S_OK;
}

std::vector<RowNode*> CMGrid::RowsToMove(long source) {
  std::vector<RowNode*> rows;
  if (source > 0) {
    if (RowNode* node = m_rows.NodeOfRow(source)) rows.push_back(node);
  } else if (CellMode()) {
    if (m_currentRow) rows.push_back(m_currentRow);
  } else {
    m_rows.PruneNestedSelection();
    rows.assign(m_rows.selectedRows.rbegin(), m_rows.selectedRows.rend());
  }
  return rows;
}

void CMGrid::FinishMove(RowNode* moved) {
  if (!moved) return;
  if (!CellMode()) m_rows.selectedRows.assign(1, moved);
  OnRowPosChanged(-1, moved->row);
  if (CellMode())
    m_currentRow = moved;
  else
    SyncSelectionFromMarks();
  UpdateScrollBars(2);
  Redraw();
}

void CMGrid::MoveInTree(long source, long target, long option) {
  if (option != 0 && option != 4) return;
  RowNode* targetNode = m_rows.NodeOfRow(target);
  if (!targetNode) return;
  RowNode* moved = nullptr;
  for (RowNode* node : RowsToMove(source)) {
    // Onto itself or into its own subtree: no place to go.
    if (node == targetNode || m_rows.Tree().IsDescendant(targetNode, node)) continue;
    ScopedFlag echo(m_rows.suppressRowPosEcho);
    moved = MoveTreeNode(node, targetNode, option == 4 ? RowTree::kFirstChild : RowTree::kAfter);
  }
  FinishMove(moved);
}

void CMGrid::MoveInGroups(long source, long target) {
  RowNode* targetNode = m_rows.NodeOfRow(target);
  if (!targetNode || targetNode->firstChild) return;
  const std::vector<RowNode*> rows = RowsToMove(source);
  for (RowNode* node : rows)
    if (node->firstChild) return;
  RowNode* moved = nullptr;
  for (RowNode* node : rows) {
    if (node == targetNode || m_rows.Tree().IsDescendant(targetNode, node)) continue;
    ScopedFlag echo(m_rows.suppressRowPosEcho);
    moved = MoveRowAfter(node, targetNode);
  }
  FinishMove(moved);
}

RowNode* CMGrid::MoveTreeNode(RowNode* node, RowNode* target, int mode) {
  RowTree& tree = m_rows.Tree();
  long row = target->row + 1;
  if (mode != RowTree::kFirstChild) {
    RowNode* last = target;
    while (last->lastChild) last = last->lastChild;
    row = last->row + 1;
  }
  LONG levelColumn = 0, columns = 0;
  m_dataSet->get_ColumnIndex(core::Bstr(Text(tree.Settings().levelcolumn)).get(), &levelColumn);
  m_dataSet->get_CountColumn(&columns);
  const long first = row;
  m_rows.CopySubtree(node, target, mode, row, levelColumn, columns);
  RowNode* copy = m_rows.NodeOfRow(first);
  DeleteRowNode(node, CTreeSettings::kLevel);
  return copy;
}

RowNode* CMGrid::MoveRowAfter(RowNode* node, RowNode* target) {
  long row = target->row + 1;
  LONG columns = 0;
  m_dataSet->get_CountColumn(&columns);
  const long first = row;
  m_rows.CopySubtree(node, target, RowTree::kAfter, row, 0, columns);
  RowNode* copy = m_rows.NodeOfRow(first);
  DeleteRowNode(node, CTreeSettings::kSubtotal);
  return copy;
}

// ---- Expanding and collapsing ---------------------------------------------------------------

bool CMGrid::ToggleRow(RowNode* node) {
  if (!node) return false;
  RowTree& tree = m_rows.Tree();
  if (node->state == RowNode::kExpanded) {
    if (!m_events.Fire_OnCollapsing(node->row)) return false;
    RowNode* keep = CellMode() ? m_currentRow : (m_rows.selectedRows.empty() ? nullptr : m_rows.selectedRows[0]);
    RowNode* kept = keep;
    tree.Collapse(node, &kept);
    if (keep && kept != keep) {
      // The row the focus was on went under the node: the node takes it.
      if (CellMode()) {
        m_currentRow = kept;
      } else {
        std::vector<RowNode*>& selected = m_rows.selectedRows;
        selected.erase(std::remove(selected.begin() + 1, selected.end(), kept), selected.end());
        selected[0] = kept;
      }
    }
    SyncDataRowPosition();
    if (!m_rows.visibleRows.empty()) FillVisibleFrom(m_rows.visibleRows.front());
    UpdateScrollBars(2);
    m_events.Fire_OnCollapsed(node->row);
    return true;
  }
  if (node->state == RowNode::kCollapsed) {
    if (!m_events.Fire_OnExpanding(node->row)) return false;
    tree.Expand(node);
    if (!m_rows.visibleRows.empty()) FillVisibleFrom(m_rows.visibleRows.front());
    UpdateScrollBars(2);
    m_events.Fire_OnExpanded(node->row);
    return true;
  }
  return false;
}

bool CMGrid::ToggleCurrentRow() {
  if (!CellMode() || !m_currentRow || !IsTreeModel() || !CurrentColumn() || !CurrentColumn()->tree) return false;
  if (m_currentRow->state == RowNode::kLeaf) return false;
  return ToggleRow(m_currentRow);
}

bool CMGrid::ClickTreeButton(int x, int y, const CMColumn* column, RowNode* node) {
  if (!node || !column || !column->tree || !IsTreeModel() || node->state == RowNode::kLeaf) return false;
  const long index = m_rows.VisibleIndexOf(node);
  if (index < 0) return false;
  const RECT cell = m_geometry.GetCellRect(BandView(), *column, index);
  const CTreeSettings& settings = m_rows.Tree().Settings();
  const POINT centre{TreeLevelX(settings, node->depth, cell.left, column->view.leftmargin),
                     (cell.top + cell.bottom) / 2};
  const long long half = (static_cast<long long>(settings.thumbsize) + 4) / 2;
  const bool inside = x >= centre.x - half && x < centre.x - half + settings.thumbsize + 4 && y >= centre.y - half &&
                      y < centre.y - half + settings.thumbsize + 4;
  return inside && ToggleRow(node);
}

HRESULT CMGrid::Expand(LONG row) {
  if (!m_dataSet || !IsTreeModel() || m_rows.visibleRows.empty()) return S_OK;
  RowNode* node = m_rows.NodeOfRow(row);
  if (node && node->state == RowNode::kCollapsed && ToggleRow(node)) Redraw();
  return S_OK;
}

HRESULT CMGrid::Collapse(LONG row) {
  if (!m_dataSet || !IsTreeModel() || m_rows.visibleRows.empty()) return S_OK;
  RowNode* node = m_rows.NodeOfRow(row);
  if (node && node->state == RowNode::kExpanded && ToggleRow(node)) Redraw();
  return S_OK;
}

HRESULT CMGrid::ExpandAll() {
  if (!m_dataSet || !IsTreeModel() || m_rows.visibleRows.empty()) return S_OK;
  m_rows.Tree().ExpandAll();
  UpdateScrollBars(2);
  FillVisibleFrom(m_rows.visibleRows.front());
  Redraw();
  return S_OK;
}

HRESULT CMGrid::CollapseAll() {
  if (!m_dataSet || !IsTreeModel() || m_rows.visibleRows.empty()) return S_OK;
  RowTree& tree = m_rows.Tree();
  tree.CollapseAll();
  UpdateScrollBars(2);
  RowNode* first = m_rows.FirstRow();
  // The first shown row may have gone under its parent.
  RowNode* top = m_rows.visibleRows.front();
  while (top && !tree.IsShown(top)) top = top->parent == tree.Root() ? nullptr : top->parent;
  FillVisibleFrom(top ? top : first);
  if (first) {
    if (CellMode()) {
      m_currentRow = first;
    } else {
      std::erase(m_rows.selectedRows, first);
      std::erase_if(m_rows.selectedRows, [&](RowNode* n) { return !tree.IsShown(n); });
      m_rows.selectedRows.insert(m_rows.selectedRows.begin(), first);
    }
    ShowRow(first);
  }
  Redraw();
  return S_OK;
}

// ---- Fitting the widths -------------------------------------------------------------------------

HRESULT CMGrid::FitArrange() {
  HWND window = ControlWindow();
  if (!window || !m_dataSet) return S_OK;
  while (ScrollRightStep() != 0) {
  }
  while (ScrollLeftStep() != 0) {
  }
  const RECT grid = m_geometry.GetGridRect(BandView(), true);
  const int widest = std::max<int>(grid.right - grid.left - m_indicator.width - 5, 0);
  HDC dc = GetDC(window);
  const auto measured = [&](CMColumn& column) {
    return std::min(column.MeasureWidth(dc, PageCodePage(), m_viewSummary != 0, window, m_dataSet.get(), &m_imageCache),
                    widest);
  };
  for (size_t i = 0; i < m_columns.size(); ++i) {
    CMColumn& column = m_columns[i];
    if (!column.visible || column.bottom != m_geometry.headerHeight) continue;
    const int delta = measured(column) - column.HeaderWidth();
    if (delta != 0) StretchColumnsAt(column.right, delta, false);
  }
  for (size_t i = 0; i < m_columns.size(); ++i) {
    CMColumn& column = m_columns[i];
    if (!column.visible || column.bottom == m_geometry.headerHeight) continue;
    const int delta = measured(column) - column.HeaderWidth();
    if (delta > 0) StretchColumnsAt(column.right, delta, false);
  }
  ReleaseDC(window, dc);
  UpdateScrollBars(1);
  if (CellMode() && m_currentRow && CurrentColumn()) ScrollIntoView(CurrentColumn(), m_currentRow);
  Redraw();
  return S_OK;
}

}  // namespace folio::mgrid
