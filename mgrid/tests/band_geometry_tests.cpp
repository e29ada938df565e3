// Band geometry over a record of two band rows whose cells end at different
// x: band heights, the fixed block and its clean edge, edge snapping, the
// hit-test boundaries, cell rectangles, rows per page and the neighbours of
// a cell inside its record.
#include <gtest/gtest.h>

#include "fake_dataset.h"
#include "mgrid/view/band_geometry.h"

namespace folio::mgrid::testing {
namespace {

using common::testing::FakeDataSet;

// A column whose header and view cells share one rectangle.
CMColumn Cell(const char16_t* id, int left, int top, int right, int bottom, bool fix = false) {
  CMColumn column;
  column.id = id;
  column.left = column.view.left = left;
  column.right = column.view.right = right;
  column.top = column.view.top = top;
  column.bottom = column.view.bottom = bottom;
  column.fix = fix;
  return column;
}

// Band row 0: A 0-60, B 60-100, E 100-160; band row 1: C 0-100, D 100-160.
std::vector<CMColumn> Record(bool fixA = false) {
  return {Cell(u"A", 0, 0, 60, 20, fixA), Cell(u"B", 60, 0, 100, 20), Cell(u"E", 100, 0, 160, 20),
          Cell(u"C", 0, 20, 100, 40), Cell(u"D", 100, 20, 160, 40)};
}

std::string Id(const CMColumn* column) { return column ? core::Utf16ToUtf8(column->id.c_str()) : "-"; }

TEST(BandGeometryTest, HeightsBandRowsAndTheFixedBlock) {
  std::vector<CMColumn> columns = Record(true);
  CBandGeometry geometry(columns);
  EXPECT_EQ(geometry.NextEdgeLeft(50, true, false, -1), 0);  // C straddles 50; A is fixed and does not count
  EXPECT_EQ(geometry.NextEdgeRight(70, true, false, -1), 100);
  geometry.Build(16);
  EXPECT_EQ(geometry.rowHeight, 40);
  EXPECT_EQ(geometry.headerHeight, 40);
  EXPECT_EQ(geometry.bandTops, (std::vector<int>{0, 20}));
  EXPECT_EQ(columns[0].left, 16);
  EXPECT_EQ(columns[4].view.right, 176);
  // C reaches past A's edge: the block ends at 116 and takes B and C in.
  std::string fixed;
  for (const CMColumn& column : columns)
    if (column.fix) fixed += Id(&column);
  EXPECT_EQ(fixed, "ABC");
  int minLeft = 0, maxRight = 0, width = 0;
  ASSERT_TRUE(geometry.GetFixedRange(minLeft, maxRight, width));
  EXPECT_EQ(minLeft, 16);
  EXPECT_EQ(maxRight, 116);
  EXPECT_EQ(width, 100);
  // Invisible columns add no height; no columns at all measure 0.
  for (CMColumn& column : columns) column.visible = column.id.c_str()[0] == u'A';
  EXPECT_EQ(geometry.ComputeRowHeight(), 20);
  std::vector<CMColumn> none;
  EXPECT_EQ(CBandGeometry(none).ComputeRowHeight(), 0);
  EXPECT_EQ(CBandGeometry(none).ComputeHeaderHeight(), 0);
}

TEST(BandGeometryTest, EdgeSnappingAcrossTwoBandRows) {
  std::vector<CMColumn> columns = Record();
  CBandGeometry geometry(columns);
  EXPECT_EQ(geometry.NextEdgeRight(30, false, false, 0), 100);  // A ends at 60, C straddles 60
  EXPECT_EQ(geometry.NextEdgeRight(100, false, false, 0), 100);
  EXPECT_EQ(geometry.NextEdgeLeft(130, false, false, 0), 100);
  EXPECT_EQ(geometry.NextEdgeLeft(80, false, false, 0), 0);  // B starts at 60, C at 0
  // In fixed mode only the columns from the limit on count.
  EXPECT_EQ(geometry.NextEdgeRight(30, true, true, 60), 30);
  EXPECT_EQ(geometry.NextEdgeRight(70, true, true, 60), 100);
}

struct HitCase {
  int summary, x, y;
  int kind;
  long row;
  const char* column;
};

TEST(BandGeometryTest, HitTestBoundaries) {
  std::vector<CMColumn> columns = Record();
  CBandGeometry geometry(columns);
  geometry.Build(16);
  com::ComPtr<FakeDataSet> ds = com::Make<FakeDataSet>();
  ds->AddColumn(u"V");
  for (long level : {0, 0, 1, 0, 0}) ds->AppendRow({1}, level);
  RowTree tree;
  std::deque<RowNode*> shown;
  for (long r = 1; r <= 5; ++r) shown.push_back(tree.Insert(RowTree::kLastChild, tree.Root(), r));
  // Header band 0-40, rows of 40 from there, client 300 high.
  const HitCase cases[] = {
      {0, 177, 100, kHitNowhere, -1, "-"},   // right of the widest header
      {0, 177, 10, kHitNowhere, -1, "-"},
      {0, 10, 40, kHitIndicator, -2, "-"},   // the header band's lower edge is the header
      {0, 16, 41, kHitIndicator, 1, "-"},
      {0, 10, 80, kHitIndicator, 2, "-"},    // a band boundary belongs to the lower band
      {0, 10, 250, kHitNowhere, -1, "-"},    // below the shown rows
      {0, 20, 10, kHitHeader, -1, "A"},
      {0, 20, 30, kHitHeader, -1, "C"},
      {0, 80, 41, kHitCell, 1, "B"},
      {0, 80, 65, kHitCell, 1, "C"},
      {0, 120, 65, kHitCell, 1, "D"},
      {0, 176, 65, kHitCell, 1, "-"},        // on the right edge: no cell
      {0, 20, 125, kHitGroupCell, 3, "A"},   // a subtotal row
      {1, 10, 260, kHitIndicator, -3, "-"},  // the summary band at the bottom
      {1, 80, 259, kHitNowhere, -1, "-"},  // just above it: past the shown rows
      {1, 20, 270, kHitSummary, -1, "C"},  // its second band row
      {2, 10, 80, kHitIndicator, -3, "-"},   // the summary band's lower edge at the top
      {2, 10, 81, kHitIndicator, 1, "-"},
      {2, 80, 90, kHitCell, 1, "B"},
      {2, 20, 50, kHitSummary, -1, "A"},
  };
  for (const HitCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "summary " << c.summary << " at " << c.x << "," << c.y);
    CBandView view;
    view.hasWindow = true;
    view.client = {0, 0, 400, 300};
    view.viewSummary = c.summary;
    view.indicatorWidth = 16;
    const CHit hit = geometry.HitTest(view, c.x, c.y, shown, ds.get());
    EXPECT_EQ(hit.kind, c.kind);
    EXPECT_EQ(hit.row, c.row);
    EXPECT_EQ(Id(hit.column), c.column);
  }
}

TEST(BandGeometryTest, ScrolledColumnsUnderTheFixedBlockCannotBeHit) {
  std::vector<CMColumn> columns = {Cell(u"F", 0, 0, 50, 20, true), Cell(u"S", 60, 0, 120, 20),
                                   Cell(u"T", 120, 0, 180, 20)};
  CBandGeometry geometry(columns);
  geometry.Build(0);
  // Scrolled left by 50: S now lies partly under F.
  for (size_t i = 1; i < columns.size(); ++i) {
    columns[i].left -= 50, columns[i].right -= 50;
    columns[i].view.left -= 50, columns[i].view.right -= 50;
  }
  CBandView view;
  view.hasWindow = true;
  view.client = {0, 0, 300, 200};
  RowTree tree;
  std::deque<RowNode*> shown{tree.Insert(RowTree::kLastChild, tree.Root(), 1)};
  EXPECT_EQ(Id(geometry.HitTest(view, 30, 25, shown, nullptr).column), "F");
  EXPECT_EQ(Id(geometry.HitTest(view, 60, 25, shown, nullptr).column), "S");
  const RECT cell = geometry.GetCellRect(view, columns[1], 0);
  EXPECT_EQ(cell.left, 50);  // clipped at the fixed block
  EXPECT_EQ(cell.right, 70);
}

TEST(BandGeometryTest, CellRectsRowsPerPageAndColumnsInView) {
  std::vector<CMColumn> columns = Record();
  CBandGeometry geometry(columns);
  CBandView view;
  view.client = {0, 0, 400, 300};
  view.indicatorWidth = 16;
  EXPECT_EQ(geometry.GetRowsPerPage(view), -1);  // no window
  view.hasWindow = true;
  EXPECT_EQ(geometry.GetRowsPerPage(view), 0);  // no layout yet
  geometry.Build(16);
  EXPECT_EQ(geometry.GetRowsPerPage(view), 6);  // (300 - 40 - 1) / 40
  view.viewSummary = 1;
  EXPECT_EQ(geometry.GetRowsPerPage(view), 5);
  view.viewHeader = false;
  EXPECT_EQ(geometry.GetRowsPerPage(view), 6);
  view.client.bottom = 30;
  EXPECT_EQ(geometry.GetRowsPerPage(view), 1);
  view = CBandView{true, {0, 0, 400, 300}, true, 2, 16};
  const RECT rect = geometry.GetCellRect(view, columns[3], 2);  // C in the third shown row
  EXPECT_EQ(rect.left, 16);
  EXPECT_EQ(rect.right, 116);
  EXPECT_EQ(rect.top, 40 + 2 * 40 + 20 + 40);
  EXPECT_EQ(rect.bottom, rect.top + 20);
  EXPECT_EQ(geometry.CountColumnsInView(view), 3);  // lefts 16, 76, 116
  view.client.right = 150;
  EXPECT_EQ(geometry.CountColumnsInView(view), 2);  // C ends at 116; A, B, C start at 16 and 76
}

TEST(BandGeometryTest, NeighboursInsideARecord) {
  std::vector<CMColumn> columns = Record();
  CBandGeometry geometry(columns);
  geometry.Build(0);
  RowTree tree;
  RowNode* first = tree.Insert(RowTree::kLastChild, tree.Root(), 1);
  RowNode* second = tree.Insert(RowTree::kLastChild, tree.Root(), 2);
  auto find = [&](const char* id) {
    for (CMColumn& column : columns)
      if (Id(&column) == id) return &column;
    return static_cast<CMColumn*>(nullptr);
  };
  struct Move {
    bool right;
    const char* from;
    int band;
    RowNode* node;
    bool wrap;
    bool moved;
    const char* to;
    int toBand;
    RowNode* toNode;
  };
  const Move moves[] = {
      {true, "A", 0, first, false, true, "B", 0, first},
      {true, "B", 0, first, false, true, "E", 0, first},
      {true, "E", 0, first, false, false, "E", 0, first},
      {true, "E", 0, first, true, true, "C", 1, first},
      {true, "D", 1, first, true, true, "A", 0, second},
      {true, "D", 1, second, true, false, "D", 1, second},
      {false, "D", 1, first, false, true, "C", 1, first},
      {false, "C", 1, second, true, true, "E", 0, second},
      {false, "A", 0, second, true, true, "D", 1, first},
      {false, "A", 0, first, true, false, "A", 0, first},
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(::testing::Message() << (m.right ? "right from " : "left from ") << m.from << " band " << m.band);
    CMColumn* column = find(m.from);
    RowNode* node = m.node;
    int band = m.band;
    const bool moved = m.right ? geometry.MoveRightInRecord(column, node, band, m.wrap, tree, nullptr)
                               : geometry.MoveLeftInRecord(column, node, band, m.wrap, tree);
    EXPECT_EQ(moved, m.moved);
    EXPECT_EQ(Id(column), m.to);
    EXPECT_EQ(band, m.toBand);
    EXPECT_EQ(node, m.toNode);
  }
  // The last fixed column scrolls the columns back instead of moving.
  std::vector<CMColumn> fixed = {Cell(u"F", 0, 0, 50, 20, true), Cell(u"S", 20, 0, 90, 20)};
  fixed[1].fix = 0;
  CBandGeometry block(fixed);
  block.hasFixedColumns = true;
  block.bandTops = {0};
  CMColumn* column = &fixed[0];
  RowNode* node = first;
  int band = 0, steps = 3, calls = 0;
  EXPECT_TRUE(block.MoveRightInRecord(column, node, band, true, tree, [&] { return ++calls, --steps > 0 ? 10 : 0; }));
  EXPECT_EQ(column, &fixed[0]);
  EXPECT_EQ(calls, 3);
}

}  // namespace
}  // namespace folio::mgrid::testing
