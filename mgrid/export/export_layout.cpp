// The export layout: a band's cell edges become the atomic rows and
// columns of one table, and every cell finds the entry it begins at.
#include "mgrid/export/export_layout.h"

#include <algorithm>

#include "core/bstr.h"
#include "gdi/dc.h"
#include "win/paint.h"

namespace folio::mgrid {

namespace {

// The sorted distinct edges.
std::vector<int> Edges(std::vector<int> values) {
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  return values;
}

// The index of the edge equal to `value` after `from` (or at it when
// `from` is -1); `none` when no edge is equal. The edges are sorted and
// distinct.
int EdgeIndex(const std::vector<int>& edges, int value, int from, int none) {
  const auto begin = edges.begin() + (from + 1);
  const auto found = std::lower_bound(begin, edges.end(), value);
  return found != edges.end() && *found == value ? static_cast<int>(found - edges.begin()) : none;
}

long DataColumnOf(const CMColumn& column, IDataSet* dataSet) {
  LONG index = 0;
  if (dataSet) dataSet->get_ColumnIndex(core::Bstr(column.referencecolumnid.view()).get(), &index);
  return index;
}

struct CellRect {
  int left, top, right, bottom;
};

CellRect RectOf(const CMColumn& column, bool header) {
  if (header) return {column.left, column.top, column.right, column.bottom};
  return {column.view.left, column.view.top, column.view.right, column.view.bottom};
}

// Whether the column has a cell in the band.
bool InBand(const CMColumn& column, bool header) {
  const CellRect rect = RectOf(column, header);
  if (!header && !column.visible) return false;
  return rect.top != rect.bottom;
}

}  // namespace

void CExportContext::Init(RowNode* root) {
  Free();
  recordRows = headerRows = titleRows = footerRows = reservedRows = 0;
  treeDepth = 1;
  sheetRow = 0;
  lastNode = root;
}

void CExportContext::Free() {
  headerHtml.clear();
  titleHtml.clear();
  footerHtml.clear();
  summaryHtml.clear();
  recordRowHeights.clear();
  headerRowHeights.clear();
  columnUnits.clear();
  columnWidths.clear();
  headerCells.clear();
  bodyCells.clear();
}

void PrepareExportLayout(CExportContext& context, const std::vector<CMColumn>& columns, const RowTree& tree,
                         IDataSet* dataSet) {
  BuildExportBand(context, columns, dataSet, true);
  BuildExportBand(context, columns, dataSet, false);
  context.recordRows = static_cast<int>(context.recordRowHeights.size());
  context.headerRows = static_cast<int>(context.headerRowHeights.size());
  context.reservedRows = 0;
  if (tree.Settings().type == CTreeSettings::kPlain) return;
  long depth = 1;
  for (RowNode* node = tree.NextInTree(tree.Root()); node; node = tree.NextInTree(node))
    depth = std::max(depth, node->depth);
  context.treeDepth = static_cast<int>(std::min<long>(depth, 0x7fffffff));
}

void BuildExportBand(CExportContext& context, const std::vector<CMColumn>& columns, IDataSet* dataSet, bool header) {
  // Row edges: the header band takes every header cell's top, the record
  // band the view cells of the visible columns.
  std::vector<int> tops;
  int bottom = 0;
  bool anyRow = false;
  for (const CMColumn& column : columns) {
    if (!header && !column.visible) continue;
    const CellRect rect = RectOf(column, header);
    tops.push_back(rect.top);
    bottom = anyRow ? std::max(bottom, rect.bottom) : rect.bottom;
    anyRow = true;
  }
  const std::vector<int> rowEdges = Edges(std::move(tops));
  const int n = static_cast<int>(rowEdges.size());

  std::vector<int>& heights = header ? context.headerRowHeights : context.recordRowHeights;
  HDC screen = GetDC(nullptr);
  const int pixelsPerInch = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  for (int i = 0; i < n; ++i) {
    const int next = i + 1 < n ? rowEdges[static_cast<size_t>(i) + 1] : bottom;
    heights.push_back(MulDiv(next - rowEdges[static_cast<size_t>(i)], 72, pixelsPerInch > 0 ? pixelsPerInch : 96));
  }
  if (screen) ReleaseDC(nullptr, screen);

  // Column edges: both cells of every column, in both bands.
  std::vector<int> lefts;
  int right = 0;
  bool anyColumn = false;
  for (const CMColumn& column : columns) {
    lefts.push_back(column.left);
    lefts.push_back(column.view.left);
    const int widest = std::max(column.right, column.view.right);
    right = anyColumn ? std::max(right, widest) : widest;
    anyColumn = true;
  }
  const std::vector<int> columnEdges = Edges(std::move(lefts));
  const int m = static_cast<int>(columnEdges.size());
  if (header) {
    for (int j = 0; j < m; ++j) {
      const int next = j + 1 < m ? columnEdges[static_cast<size_t>(j) + 1] : right;
      const int width = next - columnEdges[static_cast<size_t>(j)];
      context.columnWidths.push_back(width);
      context.columnUnits.push_back(width / 9);
    }
  }

  // Each cell at the atomic row and column it begins in, in the order of
  // the rows and then of the columns; of two cells that begin at one place
  // the later column's stands.
  struct Placed {
    int row, column;
    size_t order;
    EXPORT_CELL cell;
  };
  std::vector<Placed> placed;
  for (size_t k = 0; k < columns.size(); ++k) {
    const CMColumn& column = columns[k];
    if (!InBand(column, header)) continue;
    const CellRect rect = RectOf(column, header);
    const int startRow = EdgeIndex(rowEdges, rect.top, -1, -1);
    const int startColumn = EdgeIndex(columnEdges, rect.left, -1, -1);
    if (startRow < 0 || startColumn < 0) continue;
    EXPORT_CELL entry;
    entry.x = columnEdges[static_cast<size_t>(startColumn)];
    entry.y = rowEdges[static_cast<size_t>(startRow)];
    entry.column = &column;
    entry.dataColumn = DataColumnOf(column, dataSet);
    entry.rowSpan = EdgeIndex(rowEdges, rect.bottom, startRow, n) - startRow;
    entry.colSpan = EdgeIndex(columnEdges, rect.right, startColumn, m) - startColumn;
    placed.push_back({startRow, startColumn, k, entry});
  }
  std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
    return a.row != b.row ? a.row < b.row : a.column != b.column ? a.column < b.column : a.order < b.order;
  });

  std::vector<EXPORT_CELL>& cells = header ? context.headerCells : context.bodyCells;
  int lastRow = -1;
  for (size_t k = 0; k < placed.size(); ++k) {
    if (k + 1 < placed.size() && placed[k + 1].row == placed[k].row && placed[k + 1].column == placed[k].column)
      continue;
    EXPORT_CELL entry = placed[k].cell;
    entry.rowStart = placed[k].row != lastRow ? 1 : 0;
    lastRow = placed[k].row;
    cells.push_back(entry);
  }
}

void MarkVisibleRows(RowNode* node) {
  if (!node) return;
  // Depth first, parents before their children, without recursion: a level
  // tree may nest very deep.
  RowNode* const top = node;
  RowNode* at = node;
  while (at) {
    bool descend = false;
    if (at->state != RowNode::kLeaf) {
      const bool reachable = at->depth == 1 || (at->parent && at->parent->exportState == RowNode::kExpanded);
      at->exportState = reachable ? at->state : RowNode::kCollapsed;
      descend = at->firstChild != nullptr;
    }
    if (descend) {
      at = at->firstChild;
      continue;
    }
    // The next sibling, or that of the nearest ancestor below the top.
    while (at != top && !at->nextSibling) at = at->parent;
    at = at == top ? nullptr : at->nextSibling;
  }
}

}  // namespace folio::mgrid
