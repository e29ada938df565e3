// Subtotal rows of nested groups and a grand total kept up to date after a
// cell changes or a row is deleted, below their groups and above them.
#include <gtest/gtest.h>

#include "dataset/subtotals.h"
#include "store_fixture.h"

namespace folio::dataset::testing {
namespace {

struct Line {
  const char16_t* text;
  int level;
};

// Departments A (units x, y) and B (unit z) with their subtotal rows below
// their groups, and the same above them.
constexpr Line kBelow[] = {{u"A,x,1,1.00", 0},  {u"A,x,2,2.00", 0},   {u"A,x,3,3.00", 99}, {u"A,y,4,4.00", 0},
                           {u"A,y,4,4.00", 99}, {u"A,,7,7.00", 100},  {u"B,z,8,8.00", 0},  {u"B,z,8,8.00", 99},
                           {u"B,,8,8.00", 100}, {u",,15,15.00", 9999}};
constexpr Line kAbove[] = {{u",,15,15.00", 9999}, {u"A,,7,7.00", 100}, {u"A,x,3,3.00", 99}, {u"A,x,1,1.00", 0},
                           {u"A,x,2,2.00", 0},    {u"A,y,4,4.00", 99}, {u"A,y,4,4.00", 0},  {u"B,,8,8.00", 100},
                           {u"B,z,8,8.00", 99},   {u"B,z,8,8.00", 0}};

class SubtotalLevelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store.AddColumn(u"dept", kTypeString, kPropNormal, 10, 0);
    store.AddColumn(u"unit", kTypeString, kPropNormal, 10, 0);
    store.AddColumn(u"qty", kTypeInt, kPropNormal, 0, 0);
    store.AddColumn(u"amt", kTypeDecimal, kPropNormal, 10, 2);
    subtotals.Parse(u"total,dept,unit", store);
  }
  // Rows from their lines; level 0 is a data row, else a subtotal row.
  template <size_t N>
  void Rows(const Line (&rows)[N]) {
    for (const Line& row : rows) store.AppendRowTextW(row.text, row.level ? kRowSubtotal : kRowNormal, row.level);
  }
  // The level and qty of every live row: "0:1 99:3 ...".
  std::string Shape() {
    std::string s;
    for (int r = 0; r < store.GetRowCount(); ++r)
      s += (r ? " " : "") + std::to_string(store.GetRowLevel(r)) + ":" + Text(store, r, 2);
    return s;
  }

  CPaxelRecord store;
  Subtotals subtotals;
};

TEST_F(SubtotalLevelsTest, AChangedCellUpdatesItsGroupsBelow) {
  Rows(kBelow);
  ASSERT_EQ(store.SetCellString(1, 2, u"5", true), kChanged);
  subtotals.UpdateSums(store, 1, 2);
  EXPECT_EQ(Shape(), "0:1 0:5 99:6 0:4 99:4 100:10 0:8 99:8 100:8 9999:18");
  // The amounts were not touched.
  EXPECT_EQ(Text(store, 5, 3), "7");
}

TEST_F(SubtotalLevelsTest, AChangedCellUpdatesItsGroupsAbove) {
  subtotals.SetAbove(true);
  Rows(kAbove);
  ASSERT_EQ(store.SetCellString(4, 2, u"5", true), kChanged);
  subtotals.UpdateSums(store, 4, 2);
  EXPECT_EQ(Shape(), "9999:18 100:10 99:6 0:1 0:5 99:4 0:4 100:8 99:8 0:8");
}

TEST_F(SubtotalLevelsTest, ADeletedRowEmptiesItsGroupOrLowersItsSums) {
  Rows(kBelow);
  // Out of view: the group of A,y is empty and loses its subtotal row.
  ASSERT_EQ(store.DeleteRow(3, true), 1);
  EXPECT_EQ(subtotals.AfterRowDeleted(store, 3), 1);
  EXPECT_EQ(Shape(), "0:1 0:2 99:3 100:3 0:8 99:8 100:8 9999:11");
  EXPECT_EQ(Text(store, 3, 3), "3");
  // Group columns are not summed: the subtotal row keeps its texts.
  EXPECT_EQ(Text(store, 3, 0), "A");

  // In view: the deleted row stays and counts for nothing.
  store.ClearRows();
  Rows(kBelow);
  ASSERT_EQ(store.DeleteRow(3, false), 1);
  EXPECT_EQ(subtotals.AfterRowDeleted(store, 3), 0);
  EXPECT_EQ(Shape(), "0:1 0:2 99:3 0:4 99:0 100:3 0:8 99:8 100:8 9999:11");
}

TEST_F(SubtotalLevelsTest, ADeletedRowAboveTheSubtotalRows) {
  subtotals.SetAbove(true);
  Rows(kAbove);
  ASSERT_EQ(store.DeleteRow(6, true), 1);
  EXPECT_EQ(subtotals.AfterRowDeleted(store, 6), 1);
  EXPECT_EQ(Shape(), "9999:11 100:3 99:3 0:1 0:2 100:8 99:8 0:8");
  // The last row of the table: every group that held it goes.
  ASSERT_EQ(store.DeleteRow(7, true), 1);
  EXPECT_EQ(subtotals.AfterRowDeleted(store, 7), 2);
  EXPECT_EQ(Shape(), "9999:3 100:3 99:3 0:1 0:2");
}

}  // namespace
}  // namespace folio::dataset::testing
