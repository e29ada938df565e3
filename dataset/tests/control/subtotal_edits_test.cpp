// Edits in a view with subtotal rows: sums kept up to date, new rows placed
// into their group, emptied groups losing their subtotal row, group columns
// kept from being written, and the group bounds a script asks for.
#include "table_fixture.h"

namespace folio::dataset::testing {
namespace {

class SubtotalEditsTest : public TableTest {
 protected:
  // Rows 1 k1 A, 2 k2 A, 3 subtotal A, 4 k3 B, 5 subtotal B, 6 grand total.
  void SetUp() override {
    TableTest::SetUp();
    AddColumns();
    Store().AppendRowTextW(u"k1,A,1,1.50,10", kRowNormal, 0);
    Store().AppendRowTextW(u"k2,A,2,2.50,20", kRowNormal, 0);
    Store().AppendRowTextW(u"k3,B,3,3.50,30", kRowNormal, 0);
    ASSERT_EQ(ds->put_SubsumExpr(Bstr(u"total,name")), S_OK);
    ASSERT_EQ(ds->ResetSubsum(), S_OK);
    ASSERT_EQ(Shape(), "0:1 0:2 100:3 0:3 100:3 9999:6");
    log.clear();
  }
  // What LevelStartRow and LevelEndRow give for a row and a level.
  struct Bounds {
    LONG row, level, start, end;
  };
  template <size_t N>
  void ExpectBounds(const Bounds (&cases)[N]) {
    for (const Bounds& c : cases) {
      LONG start = -1, end = -1;
      ds->get_LevelStartRow(c.row, c.level, &start);
      ds->get_LevelEndRow(c.row, c.level, &end);
      EXPECT_EQ(std::make_pair(start, end), std::make_pair(c.start, c.end)) << c.row << " " << c.level;
    }
  }
  // Level and qty of every live row.
  std::string Shape() {
    std::string s;
    for (LONG r = 1; r <= CountRow(); ++r) {
      LONG level = 0;
      ds->get_RowLevel(r, &level);
      s += (r > 1 ? " " : "") + std::to_string(level) + ":" + Cell(r, 3);
    }
    return s;
  }
};

TEST_F(SubtotalEditsTest, ANumberCellUpdatesItsGroupAndTheGrandTotal) {
  ASSERT_EQ(ds->put_ColumnValue(1, 3, Variant(5)), S_OK);
  EXPECT_EQ(log, (EventLog{"grid.OnColumnChanged(1,3)", "script.OnColumnChanged(1,qty)"}));
  EXPECT_EQ(Shape(), "0:5 0:2 100:7 0:3 100:3 9999:10");
  ASSERT_EQ(ds->put_ColumnString(4, 4, Bstr(u"10.25")), S_OK);
  EXPECT_EQ(Cell(5, 4), "10.25");
  EXPECT_EQ(Cell(6, 4), "14.25");
  // Aggregates pass over the subtotal rows.
  Variant sum;
  ds->get_Sum(3, 0, 0, &sum);
  EXPECT_EQ(sum.lVal, 10);
}

TEST_F(SubtotalEditsTest, AnInsertedRowJoinsTheGroupItIsInsertedInto) {
  // At the subtotal row of A: before it, with A's texts.
  ASSERT_EQ(ds->InsertRow(3), S_OK);
  EXPECT_EQ(log, (EventLog{"grid.CanRowPosChange(1,-1)", "script.CanRowPosChange(1)", "grid.OnRowPosChanged(3)",
                           "script.OnRowPosChanged(3)", "grid.OnRowInserted(3)", "script.OnRowInserted(3)"}));
  EXPECT_EQ(Cell(3, 2), "A");
  EXPECT_EQ(Shape(), "0:1 0:2 0:0 100:3 0:3 100:3 9999:6");
  // An added row goes last, after the grand total, and takes no group.
  ds->put_ColumnString(3, 1, Bstr(u"k4"));
  ASSERT_EQ(ds->AddRow(), S_OK);
  EXPECT_EQ(Cell(8, 2), "");
  EXPECT_EQ(Position(), 8);
}

TEST_F(SubtotalEditsTest, DeletingTheLastRowOfAGroupTakesItsSubtotalRow) {
  At(6);
  ASSERT_EQ(ds->DeleteRow(4), S_OK);
  // Two rows went before the current one: the row and its group's subtotal.
  EXPECT_EQ(log, (EventLog{"script.OnRowPosChanged(4)", "grid.OnRowPosChanged(4)", "grid.OnRowDeleted(4)",
                           "script.OnRowDeleted(4)"}));
  EXPECT_EQ(Shape(), "0:1 0:2 100:3 9999:3");
  EXPECT_EQ(Position(), 4);
  // A subtotal row itself is never deleted.
  log.clear();
  ASSERT_EQ(ds->DeleteRow(3), S_OK);
  EXPECT_EQ(log, EventLog{});
}

TEST_F(SubtotalEditsTest, GroupBoundsAndGroupColumnsBelowTheirGroups) {
  const Bounds cases[] = {
      {1, 100, 1, 2}, {2, 100, 1, 2},  {4, 100, 4, 4}, {5, 100, 4, 4},
      {6, 100, 6, 6}, {2, 9999, 1, 5}, {2, 50, 2, 2},  {2, 0, 2, 2},
  };
  ExpectBounds(cases);
  // A group column may not change while subtotal rows follow.
  LONG rw = -1;
  ds->get_RWStatus(4, 2, &rw);
  EXPECT_EQ(rw, 0);
  ds->get_RWStatus(4, 3, &rw);
  EXPECT_EQ(rw, 1);
  ds->put_EditableSubSumColumn(VARIANT_TRUE);
  ds->get_RWStatus(4, 2, &rw);
  EXPECT_EQ(rw, 1);
}

TEST_F(SubtotalEditsTest, UndoAllAndShowingDeletedRowsRebuildTheSubtotals) {
  ds->put_ColumnValue(4, 3, Variant(9));
  At(1);
  ds->DeleteRow(2);
  EXPECT_EQ(Shape(), "0:1 100:1 0:9 100:9 9999:10");
  log.clear();
  ASSERT_EQ(ds->UndoAll(), S_OK);
  // The deleted row is back, at the end of the rows, and the subtotals are
  // built again: it makes a group of its own there.
  EXPECT_EQ(Shape(), "0:1 100:1 0:3 100:3 0:2 100:2 9999:6");
  EXPECT_EQ(log, (EventLog{"grid.OnRowsetChanged()", "grid.OnColumnChanged(1,0)", "script.OnRowsetChanged()",
                           "script.OnColumnChanged(1,All)", "grid.OnRowPosChanged(1)"}));
}

TEST_F(SubtotalEditsTest, SubtotalRowsAboveTheirGroups) {
  ASSERT_EQ(ds->Do(Bstr(u"TopPositionSubSum"), Variant(u"true")), S_OK);
  ASSERT_EQ(ds->ResetSubsum(), S_OK);
  // Rows: 1 grand total, 2 subtotal A, 3 k1, 4 k2, 5 subtotal B, 6 k3.
  ASSERT_EQ(Shape(), "9999:6 100:3 0:1 0:2 100:3 0:3");
  const Bounds cases[] = {
      {3, 100, 3, 4}, {4, 100, 3, 4}, {6, 100, 6, 6}, {2, 100, 3, 4}, {1, 100, 1, 1}, {3, 9999, 2, 6},
  };
  ExpectBounds(cases);
  // The group column holds its group's text: it may not change.
  LONG rw = -1;
  ds->get_RWStatus(3, 2, &rw);
  EXPECT_EQ(rw, 0);

  ASSERT_EQ(ds->put_ColumnValue(4, 3, Variant(5)), S_OK);
  EXPECT_EQ(Shape(), "9999:9 100:6 0:1 0:5 100:3 0:3");
  // Inserted at the subtotal row of B: past it, into B.
  ASSERT_EQ(ds->InsertRow(5), S_OK);
  EXPECT_EQ(Position(), 6);
  EXPECT_EQ(Cell(6, 2), "B");
  EXPECT_EQ(Shape(), "9999:9 100:6 0:1 0:5 100:3 0:0 0:3");
}

}  // namespace
}  // namespace folio::dataset::testing
