// The export layout: both exports of the multi-row grid write it as one
// HTML table, so the freely placed header and record cells are flattened
// into atomic rows and columns, each cell with its start and its spans; the
// rows measured in points, the columns in pixels, the tree's depth found,
// and the tree rows' visibility marked for the exports of expanded rows.
#pragma once

#include <string>
#include <vector>

#include "common/dataset_interfaces.h"
#include "mgrid/layout/column.h"
#include "mgrid/view/row_tree.h"

namespace folio::mgrid {

// One cell of a band as the table places it.
struct EXPORT_CELL {
  const CMColumn* column = nullptr;
  long dataColumn = 0;
  int rowSpan = 0;
  int colSpan = 0;
  int x = 0;  // left edge of the atomic column the cell begins in
  int y = 0;  // top edge of the atomic row the cell begins in
  // The last data-set row already written as part of a merged cell of this
  // column in the current run (flat rows only).
  long mergedUntil = 0;
  // 1 for the first cell that begins in its atomic row.
  int rowStart = 0;
};

// What one export run keeps from its start to its end.
class CExportContext {
 public:
  int recordRows = 0;
  int headerRows = 0;
  int titleRows = 0;
  int footerRows = 0;
  int reservedRows = 0;
  int treeDepth = 1;
  // Fragments of the spreadsheet export; empty until written.
  std::string headerHtml, titleHtml, footerHtml, summaryHtml;
  int sheetRow = 0;
  RowNode* lastNode = nullptr;
  std::vector<int> recordRowHeights;  // points
  std::vector<int> headerRowHeights;  // points
  std::vector<int> columnUnits;       // pixels / 9
  std::vector<int> columnWidths;      // pixels
  std::vector<EXPORT_CELL> headerCells;
  std::vector<EXPORT_CELL> bodyCells;

  // Everything empty or zero, the depth 1, the last node the root.
  void Init(RowNode* root);
  void Free();
};

// The header band, then the record band, the row counts and the depth of
// a tree that is not plain. The data set gives the cells' data columns
// (none: 0).
void PrepareExportLayout(CExportContext& context, const std::vector<CMColumn>& columns, const RowTree& tree,
                         IDataSet* dataSet);
// Flattens one band into the context's cells, row heights and, for the
// header band, the column widths.
void BuildExportBand(CExportContext& context, const std::vector<CMColumn>& columns, IDataSet* dataSet, bool header);
// Marks the node and its subtree: a node whose ancestors are all expanded
// gets its own state, any other 3 (hidden); leaves are left alone.
void MarkVisibleRows(RowNode* node);

}  // namespace folio::mgrid
