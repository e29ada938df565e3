// Where the keys move the current cell: row keys at the edges and by
// pages, columns skipped while hidden, and Tab's next editable cell in
// both directions, across rows.
#include "grid/input/key_navigation.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "win/input.h"

namespace folio::grid {
namespace {

TEST(KeyNavigationTest, RowKeysStopAtTheEdgesAndMoveByPages) {
  struct Case {
    WPARAM key;
    int row;
    bool rejectHomeEnd;
    RowKeyMove::Kind kind;
    int target;
  };
  // Ten rows, four to a page.
  const Case cases[] = {
      {VK_UP, 0, false, RowKeyMove::kFirstUp, 0},  {VK_PRIOR, 0, false, RowKeyMove::kNone, 0},
      {VK_HOME, 0, false, RowKeyMove::kNone, 0},   {VK_DOWN, 9, false, RowKeyMove::kLastDown, 9},
      {VK_NEXT, 9, false, RowKeyMove::kNone, 0},   {VK_END, 9, false, RowKeyMove::kNone, 0},
      {VK_UP, 5, false, RowKeyMove::kMove, 4},     {VK_DOWN, 5, false, RowKeyMove::kMove, 6},
      {VK_PRIOR, 5, false, RowKeyMove::kMove, 1},  {VK_PRIOR, 2, false, RowKeyMove::kMove, 0},
      {VK_NEXT, 5, false, RowKeyMove::kMove, 9},   {VK_NEXT, 3, false, RowKeyMove::kMove, 7},
      {VK_HOME, 5, false, RowKeyMove::kMove, 0},   {VK_END, 5, false, RowKeyMove::kMove, 9},
      {VK_HOME, 5, true, RowKeyMove::kMove, 5},    {VK_END, 5, true, RowKeyMove::kMove, 5},
      // No current row counts as the first.
      {VK_UP, -1, false, RowKeyMove::kFirstUp, -1}, {VK_DOWN, -1, false, RowKeyMove::kMove, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "key " << c.key << " from row " << c.row);
    const RowKeyMove move = RowKeyTarget(c.key, c.row, 10, 4, c.rejectHomeEnd);
    EXPECT_EQ(move.kind, c.kind);
    if (move.kind != RowKeyMove::kNone) EXPECT_EQ(move.row, c.target);
  }
  // A grid too short for a whole row still pages by one.
  EXPECT_EQ(RowKeyTarget(VK_NEXT, 2, 10, 0, false).row, 3);
}

TEST(KeyNavigationTest, ColumnKeysSkipHiddenColumnsUpToTheLimits) {
  auto shown = [](int c) { return c != 2 && c != 3; };
  EXPECT_EQ(NextShownColumn(1, false, 0, 6, shown), 4);
  EXPECT_EQ(NextShownColumn(4, true, 0, 6, shown), 1);
  EXPECT_EQ(NextShownColumn(5, false, 0, 6, shown), -1);
  // Left stops at the first column the current cell may take.
  EXPECT_EQ(NextShownColumn(4, true, 2, 6, shown), -1);
}

TEST(KeyNavigationTest, TabFindsTheNextEditableCellAcrossRows) {
  // Columns 1, 3 and 4 are editable, but (0, 3) and (1, 1) are not.
  const std::vector<int> candidates{1, 3, 4};
  const std::set<std::pair<int, int>> locked{{0, 3}, {1, 1}};
  auto editable = [&](int r, int c) { return !locked.count({r, c}); };
  struct Case {
    CellPos current;
    bool backward, fromCurrent;
    bool found;
    CellPos at;
  };
  const Case cases[] = {
      {{0, 1}, false, false, true, {0, 4}},  // past the locked cell
      {{0, 1}, false, true, true, {0, 1}},   // the current cell counts
      {{0, 4}, false, false, true, {1, 3}},  // on to the next row, its locked first cell skipped
      {{2, 4}, false, false, false, {}},     // nothing after the last row's last cell
      {{1, 3}, true, false, true, {0, 4}},   // back to the row before
      {{0, 4}, true, false, true, {0, 1}},   // back past the locked cell
      {{0, 1}, true, false, false, {}},      // nothing before the first
      {{-1, 0}, false, false, true, {0, 1}},  // no current row: from the first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "from " << c.current.row << "," << c.current.column << " backward "
                                    << c.backward << " fromCurrent " << c.fromCurrent);
    CellPos at{-7, -7};
    EXPECT_EQ(FindEditableCell(candidates, 5, 3, c.current, c.backward, c.fromCurrent, editable, &at), c.found);
    if (c.found) {
      EXPECT_EQ(at.row, c.at.row);
      EXPECT_EQ(at.column, c.at.column);
    }
  }
  CellPos at;
  EXPECT_FALSE(FindEditableCell({}, 5, 3, {0, 0}, false, false, editable, &at));
  EXPECT_FALSE(FindEditableCell(candidates, 5, 0, {0, 0}, false, false, editable, &at));
}

}  // namespace
}  // namespace folio::grid
