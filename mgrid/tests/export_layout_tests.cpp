// The export layout: a header band and a record band flattened into atomic
// rows and columns (shared tops, tall cells, hidden columns, zero-height
// header cells, cells reaching past every edge, two cells at one entry,
// narrow columns), the tree's depth, and the visibility marks under a
// collapsed node.
#include <gtest/gtest.h>

#include <string>

#include "export_fixture.h"
#include "fake_dataset.h"
#include "gdi/dc.h"
#include "heap_peak.h"
#include "mgrid/export/export_layout.h"
#include "rows_fixture.h"
#include "win/paint.h"

namespace folio::mgrid::testing {
namespace {

using common::testing::FakeDataSet;

CMColumn Column(const char16_t* id, RECT header, RECT view, bool visible = true) {
  CMColumn column = PlacedColumn(id, header, view);
  column.visible = visible;
  return column;
}

std::string Dump(const std::vector<EXPORT_CELL>& cells) {
  std::string text;
  for (const EXPORT_CELL& cell : cells) {
    if (!text.empty()) text += ' ';
    text += core::Utf16ToUtf8(cell.column->id.c_str()) + "@" + std::to_string(cell.x) + "," + std::to_string(cell.y) +
            ":" + std::to_string(cell.rowSpan) + "x" + std::to_string(cell.colSpan) + ":d" +
            std::to_string(cell.dataColumn) + (cell.rowStart ? "*" : "");
  }
  return text;
}

int Points(int pixels) {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return MulDiv(pixels, 72, dpi);
}

// Header band: A, B, a hidden H, C without header height, and D beginning
// where A does (and reaching past every edge). Record band: A and B share a
// top, B is two rows tall, C is below A, D below B ends past every edge.
TEST(ExportLayoutTest, BandsFlattenIntoAtomicRowsAndColumns) {
  com::testing::StaThread sta;
  com::ComPtr<FakeDataSet> ds = com::Make<FakeDataSet>();
  for (const char16_t* id : {u"A", u"B", u"C", u"H", u"D"}) ds->AddColumn(id);
  std::vector<CMColumn> columns = {
      Column(u"A", {0, 0, 60, 20}, {0, 0, 60, 20}),
      Column(u"B", {60, 0, 100, 20}, {60, 0, 100, 40}),
      Column(u"C", {0, 20, 60, 20}, {0, 20, 60, 40}),
      Column(u"H", {100, 0, 104, 20}, {100, 0, 104, 20}, false),
      Column(u"D", {0, 0, 50, 20}, {60, 40, 100, 55}),
  };
  RowTree tree;
  CExportContext context;
  context.Init(tree.Root());
  PrepareExportLayout(context, columns, tree, ds.get());

  // The header band: rows at 0 and 20 (C's empty cell makes an edge), D has
  // taken A's entry and spans every column; the hidden column keeps its
  // header cell.
  EXPECT_EQ(context.headerRows, 2);
  EXPECT_EQ(context.headerRowHeights, (std::vector<int>{Points(20), 0}));
  // Data columns as the data set numbers them (from 1).
  EXPECT_EQ(Dump(context.headerCells), "D@0,0:1x3:d5* B@60,0:1x1:d2 H@100,0:1x1:d4");
  // Columns: 0, 60 and the hidden column's 100; the last one ends at the
  // rightmost edge of any cell; 4 pixels are no spreadsheet width.
  EXPECT_EQ(context.columnWidths, (std::vector<int>{60, 40, 4}));
  EXPECT_EQ(context.columnUnits, (std::vector<int>{6, 4, 0}));

  // The record band: the hidden column gives no row and no cell.
  EXPECT_EQ(context.recordRows, 3);
  EXPECT_EQ(context.recordRowHeights, (std::vector<int>{Points(20), Points(20), Points(15)}));
  std::string body = Dump(context.bodyCells);
  EXPECT_EQ(body, "A@0,0:1x1:d1* B@60,0:2x1:d2 C@0,20:1x1:d3* D@60,40:1x1:d5*");
  EXPECT_EQ(context.treeDepth, 1);
  EXPECT_EQ(context.reservedRows, 0);
  EXPECT_EQ(context.lastNode, tree.Root());

  // A new run starts from nothing.
  context.headerHtml = "<TR>";
  context.Init(tree.Root());
  EXPECT_TRUE(context.headerCells.empty() && context.bodyCells.empty() && context.columnWidths.empty());
  EXPECT_TRUE(context.headerHtml.empty());
}

TEST(ExportLayoutTest, NoColumnsGiveAnEmptyTable) {
  std::vector<CMColumn> none;
  RowTree tree;
  CExportContext context;
  context.Init(tree.Root());
  PrepareExportLayout(context, none, tree, nullptr);
  EXPECT_EQ(context.headerRows, 0);
  EXPECT_EQ(context.recordRows, 0);
  EXPECT_TRUE(context.columnWidths.empty());
  EXPECT_TRUE(context.headerCells.empty() && context.bodyCells.empty());
}

// A record of 2,000 band rows whose cells stand like stairs (each a band
// row lower and 10 pixels further right, 15 wide): every cell at its own
// entry, each the first of its row, in memory by the cells, not by the
// rows times the columns.
TEST(ExportLayoutTest, ManyBandRowsTakeMemoryByTheirCells) {
  if (!folio::testing::HeapPeak::Available()) GTEST_SKIP() << "no allocation hooks in this build";
  const int count = 2000;
  std::vector<CMColumn> columns;
  for (int i = 0; i < count; ++i)
    columns.push_back(Column(u"S", {i * 10, 0, i * 10 + 15, 20}, {i * 10, i * 20, i * 10 + 15, i * 20 + 20}));
  folio::testing::HeapPeak peak;
  CExportContext context;
  BuildExportBand(context, columns, nullptr, false);
  EXPECT_LT(peak.Bytes(), static_cast<size_t>(count) * 1024) << peak.Bytes();
  ASSERT_EQ(context.bodyCells.size(), static_cast<size_t>(count));
  for (int i : {0, 1, count - 1}) {
    const EXPORT_CELL& cell = context.bodyCells[static_cast<size_t>(i)];
    EXPECT_EQ(cell.x, i * 10);
    EXPECT_EQ(cell.y, i * 20);
    EXPECT_EQ(cell.rowSpan, 1);
    // Its right edge is no column's left edge: it reaches past every edge.
    EXPECT_EQ(cell.colSpan, count - i);
    EXPECT_EQ(cell.rowStart, 1);
  }
}

// A level tree of levels 1 2 3 2 1 2: its depth, and its marks with the
// first top node collapsed (its whole subtree hidden) and the second
// expanded.
TEST(ExportLayoutTest, TreeDepthAndVisibleRows) {
  com::testing::StaThread sta;
  com::ComPtr<FakeDataSet> ds = com::Make<FakeDataSet>();
  ds->AddColumn(u"NAME", 1);
  ds->AddColumn(u"LV", 2);
  for (int level : {1, 2, 3, 2, 1, 2}) ds->AppendRow({core::Variant(u"n"), level});
  RowsHost host;
  host.columns = {LayoutColumn(u"NAME", true)};
  CGridRows rows(host);
  rows.Tree().Settings().type = CTreeSettings::kLevel;
  rows.Tree().Settings().levelcolumn = u"LV";
  rows.SetDataSet(ds.get());
  ASSERT_TRUE(rows.SetupLevelRows());
  RowTree& tree = rows.Tree();
  tree.ExpandAll();

  CExportContext context;
  context.Init(tree.Root());
  PrepareExportLayout(context, host.columns, tree, ds.get());
  EXPECT_EQ(context.treeDepth, 3);
  // The same rows in the plain model count one level.
  tree.Settings().type = CTreeSettings::kPlain;
  context.Init(tree.Root());
  PrepareExportLayout(context, host.columns, tree, ds.get());
  EXPECT_EQ(context.treeDepth, 1);

  auto marks = [&] {
    std::string text;
    for (RowNode* n = tree.NextInTree(tree.Root()); n; n = tree.NextInTree(n))
      text += std::to_string(n->exportState);
    return text;
  };
  // Rows 1..6: 1 (node), 2 (node), 3 (leaf), 4 (leaf), 5 (node), 6 (leaf).
  for (RowNode* n = tree.NextInTree(tree.Root()); n; n = tree.NextInTree(n)) MarkVisibleRows(n->depth == 1 ? n : nullptr);
  EXPECT_EQ(marks(), "221121");
  ASSERT_TRUE(tree.Collapse(rows.NodeOfRow(1)));
  for (RowNode* n = tree.Root()->firstChild; n; n = n->nextSibling) MarkVisibleRows(n);
  // Row 2 is expanded but under a collapsed node: hidden.
  EXPECT_EQ(marks(), "331121");
  // Leaves keep their marks; a node's own state comes back when its parent
  // opens again.
  tree.Expand(rows.NodeOfRow(1));
  ASSERT_TRUE(tree.Collapse(rows.NodeOfRow(2)));
  MarkVisibleRows(rows.NodeOfRow(1));
  EXPECT_EQ(marks(), "231121");
}

}  // namespace
}  // namespace folio::mgrid::testing
