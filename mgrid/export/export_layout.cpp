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
// `from` is -1); `none` when no edge is equal.
int EdgeIndex(const std::vector<int>& edges, int value, int from, int none) {
  for (size_t i = static_cast<size_t>(from + 1); i < edges.size(); ++i)
    if (edges[i] == value) return static_cast<int>(i);
  return none;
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

  std::vector<EXPORT_CELL> matrix(static_cast<size_t>(n) * static_cast<size_t>(m));
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < m; ++j) {
      EXPORT_CELL& entry = matrix[static_cast<size_t>(i) * static_cast<size_t>(m) + static_cast<size_t>(j)];
      entry.x = columnEdges[static_cast<size_t>(j)];
      entry.y = rowEdges[static_cast<size_t>(i)];
    }

  for (const CMColumn& column : columns) {
    if (!InBand(column, header)) continue;
    const CellRect rect = RectOf(column, header);
    const int startRow = EdgeIndex(rowEdges, rect.top, -1, -1);
    const int startColumn = EdgeIndex(columnEdges, rect.left, -1, -1);
    if (startRow < 0 || startColumn < 0) continue;
    const int endRow = EdgeIndex(rowEdges, rect.bottom, startRow, n);
    const int endColumn = EdgeIndex(columnEdges, rect.right, startColumn, m);
    EXPORT_CELL& entry =
        matrix[static_cast<size_t>(startRow) * static_cast<size_t>(m) + static_cast<size_t>(startColumn)];
    entry.column = &column;
    entry.dataColumn = DataColumnOf(column, dataSet);
    entry.rowSpan = endRow - startRow;
    entry.colSpan = endColumn - startColumn;
  }

  std::vector<EXPORT_CELL>& cells = header ? context.headerCells : context.bodyCells;
  for (int i = 0; i < n; ++i) {
    bool first = true;
    for (int j = 0; j < m; ++j) {
      EXPORT_CELL entry = matrix[static_cast<size_t>(i) * static_cast<size_t>(m) + static_cast<size_t>(j)];
      if (!entry.column) continue;
      entry.rowStart = first ? 1 : 0;
      first = false;
      cells.push_back(entry);
    }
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
