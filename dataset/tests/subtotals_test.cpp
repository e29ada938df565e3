#include "dataset/subtotals.h"

#include "store_fixture.h"

namespace folio::dataset::testing {
namespace {

// DEPT, UNIT (texts), AMT (int), PRICE (decimal, 2 places).
class SubtotalsTest : public StoreTest {
 protected:
  void SetUp() override {
    store.AddColumn(u"DEPT", kTypeString, kPropNormal, 20, 0);
    store.AddColumn(u"UNIT", kTypeString, kPropNormal, 20, 0);
    store.AddColumn(u"AMT", kTypeInt, kPropNormal, 0, 0);
    store.AddColumn(u"PRICE", kTypeDecimal, kPropNormal, 10, 2);
  }
  void Rows(std::initializer_list<const char16_t*> lines) {
    for (const char16_t* line : lines) Row(line);
  }
  int Build(std::u16string_view expression, bool above = false) {
    subtotals.Parse(expression, store);
    subtotals.SetAbove(above);
    return subtotals.Build(store);
  }
  // Each live row as "level:DEPT/UNIT/AMT/PRICE", level 0 left out.
  std::vector<std::string> View() {
    std::vector<std::string> out;
    for (int r = 0; r < store.GetRowCount(); ++r) {
      std::string line = store.GetRowLevel(r) ? std::to_string(store.GetRowLevel(r)) + ":" : "";
      for (int c = 0; c < 4; ++c) line += (c ? "/" : "") + Cell(r, c);
      out.push_back(line);
    }
    return out;
  }
  std::string Cell(int row, int column) {
    core::Bstr text;
    store.GetCellString(row, column, &text);
    return text.utf8();
  }
  Subtotals subtotals;
};

TEST_F(SubtotalsTest, ExpressionsGiveLevelsAndTheTotal) {
  struct Case {
    const char16_t* text;
    std::vector<std::string> entries;  // id@level, "-" for no column
  } cases[] = {
      {u"DEPT,UNIT", {"DEPT@100", "UNIT@99"}},
      {u"total,DEPT:UNIT,AMT", {"total@9999-", "DEPT@100", "UNIT@100", "AMT@99"}},
      {u"DEPT, Total", {"total@9999-", "DEPT@100"}},
      {u"5:DEPT,3:UNIT", {"DEPT@5", "UNIT@3"}},
      {u"DEPT,200:UNIT", {"DEPT@100", "UNIT@99"}},
      {u"total,total,dept::nope", {"total@9999-", "total@9999-", "dept@100", "nope@100-"}},
      {u"", {}},
      {u" , ", {}},
  };
  for (const Case& c : cases) {
    subtotals.Parse(c.text, store);
    std::vector<std::string> got;
    for (const SubtotalEntry& e : subtotals.Entries())
      got.push_back(U8(e.id) + "@" + std::to_string(e.level) + (e.column < 0 ? "-" : ""));
    EXPECT_EQ(got, c.entries) << U8(c.text);
  }
  subtotals.Parse(u"total,dept,unit", store);
  EXPECT_TRUE(subtotals.HasGrandTotal());
  EXPECT_TRUE(subtotals.HasLevel(99));
  EXPECT_FALSE(subtotals.HasLevel(9999));
  EXPECT_TRUE(subtotals.IsGroupColumn(1));
  EXPECT_FALSE(subtotals.IsGroupColumn(2));
}

TEST_F(SubtotalsTest, RowsGoAfterTheirGroupWithSumsAndLabels) {
  Rows({u"A,x,1,1.25", u"A,x,2,1", u"B,y,4,0.5"});
  EXPECT_EQ(Build(u"DEPT"), 2);
  EXPECT_EQ(View(), (std::vector<std::string>{"A/x/1/1.25", "A/x/2/1", "100:A//3/2.25", "B/y/4/0.5",
                                              "100:B//4/0.5"}));
  EXPECT_EQ(store.GetSysStatus(2), kRowSubtotal);

  store.RemoveSubsumRows();
  EXPECT_EQ(Build(u"total,DEPT"), 3);
  EXPECT_EQ(View().back(), "9999:Grand Total//7/2.75");
}

TEST_F(SubtotalsTest, NestedGroupsCloseInnermostFirst) {
  Rows({u"A,x,1,0", u"A,y,2,0", u"A,y,3,0", u"B,y,4,0"});
  EXPECT_EQ(Build(u"DEPT,UNIT"), 5);
  EXPECT_EQ(View(), (std::vector<std::string>{"A/x/1/0", "99:A/x/1/0", "A/y/2/0", "A/y/3/0",
                                              "99:A/y/5/0", "100:A/Total/6/0", "B/y/4/0",
                                              "99:B/y/4/0", "100:B/Total/4/0"}));
}

TEST_F(SubtotalsTest, RowsGoAboveTheirGroupWhenAsked) {
  Rows({u"A,x,1,0", u"A,x,2,0", u"B,y,4,0"});
  EXPECT_EQ(Build(u"total,DEPT", true), 3);
  EXPECT_EQ(View(), (std::vector<std::string>{"9999:Grand Total//7/0", "100:A//3/0", "A/x/1/0",
                                              "A/x/2/0", "100:B//4/0", "B/y/4/0"}));

  store.RemoveSubsumRows();
  store.AppendRowTextW(u"B,z,8,0", kRowNormal, 0);
  EXPECT_EQ(Build(u"DEPT,UNIT", true), 5);
  EXPECT_EQ(View(), (std::vector<std::string>{"100:A/Total/3/0", "99:A/x/3/0", "A/x/1/0", "A/x/2/0",
                                              "100:B/Total/12/0", "99:B/y/4/0", "B/y/4/0",
                                              "99:B/z/8/0", "B/z/8/0"}));
}

TEST_F(SubtotalsTest, SumsSkipDeletedRowsAndNumberGroupColumnsAreCopied) {
  Rows({u"A,x,5,0", u"A,x,5,0", u"A,x,5,0", u"B,x,7,0"});
  store.DeleteRow(1, false);  // stays in view, deleted
  EXPECT_EQ(Build(u"DEPT:AMT"), 2);
  // AMT is a group column: copied from the group's last row, never summed.
  EXPECT_EQ(View()[3], "100:A//5/0");

  store.RemoveSubsumRows();
  EXPECT_EQ(Build(u"DEPT"), 2);
  EXPECT_EQ(View()[3], "100:A//10/0");
}

TEST_F(SubtotalsTest, NothingIsBuiltWithoutDefinitionsOrRows) {
  EXPECT_EQ(Build(u"DEPT"), 0);  // no rows
  Rows({u"A,x,1,0"});
  EXPECT_EQ(Build(u""), 0);
  EXPECT_EQ(Build(u"nope"), 0);  // an id that names no column makes no group
  EXPECT_EQ(Build(u"0:DEPT"), 0);
  EXPECT_EQ(store.GetRowCount(), 1);
}

TEST_F(SubtotalsTest, EditedValuesReachTheirGroupsAndTheTotal) {
  Rows({u"A,x,1,0", u"A,y,2,0", u"B,y,4,0"});
  for (bool above : {false, true}) {
    store.RemoveSubsumRows();
    Build(u"total,DEPT,UNIT", above);
    const int row = above ? 5 : 2;  // A/y
    ASSERT_EQ(Cell(row, 1), "y");
    core::Variant ten(10);
    store.SetCellValue(row, 2, ten, true);
    subtotals.UpdateSums(store, row, 2);
    std::vector<std::string> view = View();
    std::vector<std::string> expected =
        above ? std::vector<std::string>{"9999:Grand Total/Grand Total/15/0", "100:A/Total/11/0",
                                         "99:A/x/1/0", "A/x/1/0", "99:A/y/10/0", "A/y/10/0",
                                         "100:B/Total/4/0", "99:B/y/4/0", "B/y/4/0"}
              : std::vector<std::string>{"A/x/1/0", "99:A/x/1/0", "A/y/10/0", "99:A/y/10/0",
                                         "100:A/Total/11/0", "B/y/4/0", "99:B/y/4/0",
                                         "100:B/Total/4/0", "9999:Grand Total/Grand Total/15/0"};
    EXPECT_EQ(view, expected) << above;
    store.SetCellValue(row, 2, core::Variant(2), true);
  }
}

TEST_F(SubtotalsTest, ADeletedRowTakesItsEmptyGroupsAlong) {
  Rows({u"A,x,1,0", u"A,y,2,0", u"B,y,4,0"});
  for (bool above : {false, true}) {
    store.ClearRows();
    Rows({u"A,x,1,0", u"A,y,2,0", u"B,y,4,0"});
    Build(u"total,DEPT,UNIT", above);
    const int row = above ? 3 : 0;  // A/x, alone in its UNIT group
    ASSERT_EQ(Cell(row, 1), "x");
    store.DeleteRow(row, true);
    int before = -1;
    EXPECT_EQ(subtotals.AfterRowDeleted(store, row, &before), 1) << above;
    EXPECT_EQ(before, above ? 1 : 0);
    std::vector<std::string> expected =
        above ? std::vector<std::string>{"9999:Grand Total/Grand Total/6/0", "100:A/Total/2/0",
                                         "99:A/y/2/0", "A/y/2/0", "100:B/Total/4/0", "99:B/y/4/0",
                                         "B/y/4/0"}
              : std::vector<std::string>{"A/y/2/0", "99:A/y/2/0", "100:A/Total/2/0", "B/y/4/0",
                                         "99:B/y/4/0", "100:B/Total/4/0",
                                         "9999:Grand Total/Grand Total/6/0"};
    EXPECT_EQ(View(), expected) << above;
  }
}

TEST_F(SubtotalsTest, InsertedRowsJoinTheGroupAroundThem) {
  Rows({u"A,x,1,0", u"B,y,4,0"});
  Build(u"DEPT,UNIT");  // A/x, sub x, sub A, B/y, sub y, sub B
  EXPECT_EQ(subtotals.InsertPosition(store, 2), 1);
  EXPECT_EQ(subtotals.InsertPosition(store, 1), 1);
  EXPECT_EQ(subtotals.InsertPosition(store, 3), 3);
  EXPECT_EQ(subtotals.InsertPosition(store, 9), 9);
  store.InsertBlankRow(1, kRowInserted, 0);
  subtotals.FillNewRow(store, 1);
  EXPECT_EQ(Cell(1, 0) + Cell(1, 1), "Ax");

  store.ClearRows();
  Rows({u"A,x,1,0", u"B,y,4,0"});
  Build(u"total,DEPT", true);  // total, sub A, A, sub B, B
  EXPECT_EQ(subtotals.InsertPosition(store, 0), 2);
  EXPECT_EQ(subtotals.InsertPosition(store, 3), 4);
  store.InsertBlankRow(4, kRowInserted, 0);
  subtotals.FillNewRow(store, 4);
  EXPECT_EQ(Cell(4, 0), "B");
}

TEST_F(SubtotalsTest, GroupColumnsOfGroupedRowsAreLocked) {
  Rows({u"A,x,1,0", u"A,y,2,0", u"B,y,4,0"});
  Build(u"DEPT");  // A A sub B sub
  EXPECT_TRUE(subtotals.LocksCell(store, 3, 0));
  EXPECT_FALSE(subtotals.LocksCell(store, 0, 1));  // no group column
  EXPECT_FALSE(subtotals.LocksCell(store, 4, 0));  // nothing after it
  store.RemoveSubsumRows();
  Build(u"DEPT", true);  // sub A A sub B
  EXPECT_TRUE(subtotals.LocksCell(store, 1, 0));
  store.SetCellString(2, 0, u"C", false);
  EXPECT_FALSE(subtotals.LocksCell(store, 2, 0));  // no longer the group's text
}

}  // namespace
}  // namespace folio::dataset::testing
