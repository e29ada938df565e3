// The file-backed store's view: the filter pass, the sort over cached
// columns and the subtotal rows, against the in-memory store on the same data.
#include <gtest/gtest.h>

#include "dataset/subtotals.h"
#include "frame_fixture.h"

namespace folio::dataset::testing {
namespace {

class FrameViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeFileBacked(stores, folder, u"view");
    for (const char16_t* name : {u"DEPT", u"AMT", u"QTY"}) stores.PutProperty(u"CacheColumn", u"Add", name);
  }
  static void AddColumns(RowStore& s) {
    s.AddColumn(u"DEPT", kTypeString, kPropNormal, 10, 0);
    s.AddColumn(u"UNIT", kTypeString, kPropNormal, 10, 0);
    s.AddColumn(u"AMT", kTypeInt, kPropNormal, 0, 0);
    s.AddColumn(u"QTY", kTypeDecimal, kPropNormal, 10, 2);
    s.AddColumn(u"BIG", kTypeBigint, kPropNormal, 0, 0);
  }
  void Load(const std::vector<std::string>& lines) {
    AddColumns(store);
    AddColumns(memory);
    for (const std::string& line : lines) {
      ASSERT_GE(store.AppendRowTextA(0, line.c_str(), 0, 0), 0);
      memory.AppendRowTextA(0, line.c_str(), 0, 0);
    }
    ASSERT_TRUE(store.Frame().Finish());
  }
  static std::vector<std::string> Mixed(int rows) {
    std::vector<std::string> lines;
    for (int i = 0; i < rows; ++i)
      lines.push_back("D" + std::to_string(i * 7 % 3) + ",U" + std::to_string(i * 5 % 2) + "," +
                      std::to_string(i * 37 % 101 - 20) + "," + std::to_string(i % 9) + ".5," + std::to_string(i));
    return lines;
  }
  // Every row in view, as "status/level:cells".
  static std::vector<std::string> Rows(RowStore& s) {
    std::vector<std::string> rows;
    for (int r = 0; r < s.GetRowCount(); ++r) {
      std::string row = std::to_string(s.GetSysStatus(r)) + "/" + std::to_string(s.GetRowLevel(r)) + ":";
      for (int c = 0; c < s.GetColumnCount(); ++c) row += (c ? "," : "") + Cell(s, r, c);
      rows.push_back(row);
    }
    return rows;
  }

  FrameFolder folder;
  CDataFrameFactory stores;
  FrameStore& store = stores.File();
  CPaxelRecord memory;
};

TEST_F(FrameViewTest, ExpressionFilterPassesMatchingRowsAndHidesTheRest) {
  Load({"KIM A,x,1500,0,0", "LEE,x,2000,0,0", "KIMCHI,y,900,0,0", "KIM B,y,1001,0,0", "kim c,y,5000,0,0"});
  stores.PutProperty(u"HugeFilter", u"", u"$AMT > 1000 && $DEPT @ 'KIM%'");
  EXPECT_EQ(store.Frame().ApplyFilter(nullptr), 2);
  EXPECT_EQ(store.GetRowCount(), 2);
  EXPECT_EQ(store.GetHiddenRowCount(), 3);
  EXPECT_EQ(Cell(store, 0, 0), "KIM A");
  EXPECT_EQ(Cell(store, 1, 0), "KIM B");

  // A filter that passes nothing leaves no row in view.
  stores.PutProperty(u"HugeFilter", u"Expression", u"$AMT > 9999");
  EXPECT_EQ(store.Frame().ApplyFilter(nullptr), 0);
  EXPECT_EQ(store.GetRowCount(), 0);
  EXPECT_EQ(store.GetHiddenRowCount(), 5);

  EXPECT_EQ(stores.PutProperty(u"HugeFilter", u"Clear", u"yes"), CDataFrameFactory::PropertyResult::kFilterCleared);
  EXPECT_EQ(store.GetRowCount(), 5);
  EXPECT_EQ(store.GetHiddenRowCount(), 0);
}

TEST_F(FrameViewTest, WithoutAnExpressionTheScriptDecides) {
  Load(Mixed(6));
  std::vector<int> asked;
  EXPECT_EQ(store.Frame().ApplyFilter([&](int row) {
    asked.push_back(row);
    return row % 2 == 0;
  }),
            3);
  EXPECT_EQ(asked, (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Cell(store, 0, 4), "1");
  EXPECT_EQ(store.Frame().ApplyFilter(nullptr), 6);  // no handler: every row passes
}

// A row whose evaluation fails does not pass, whatever the row before it did.
TEST_F(FrameViewTest, ARowThatCannotBeEvaluatedFails) {
  Load({"a,x,10,0,0", "b,x,0,0,0", "c,x,50,0,0", "d,x,0,0,0"});
  stores.PutProperty(u"HugeFilter", u"", u"100 / $AMT > 1");
  EXPECT_EQ(store.Frame().ApplyFilter(nullptr), 2);
  EXPECT_EQ(Cell(store, 0, 0), "a");
  EXPECT_EQ(Cell(store, 1, 0), "c");

  // Shown errors stop the pass at the first failing row.
  std::vector<std::string> shown;
  store.Frame().showError = [&](std::u16string_view text) { shown.push_back(core::Utf16ToUtf8(text)); };
  stores.PutProperty(u"HugeFilter", u"ErrorMsg", u"TRUE");
  EXPECT_EQ(store.Frame().ApplyFilter(nullptr), 1);
  EXPECT_EQ(shown, std::vector<std::string>{"[Filter] Division by zero"});
  EXPECT_EQ(Cell(store, 0, 0), "a");

  // Failing on every row fails every row.
  stores.PutProperty(u"HugeFilter", u"ErrorMsg", u"false");
  stores.PutProperty(u"HugeFilter", u"", u"$NOPE > 1");
  EXPECT_EQ(store.Frame().ApplyFilter(nullptr), 0);
  EXPECT_EQ(store.GetHiddenRowCount(), 4);
}

TEST_F(FrameViewTest, SortGivesTheInMemoryOrder) {
  Load(Mixed(300));
  for (RowStore* s : {static_cast<RowStore*>(&store), static_cast<RowStore*>(&memory)}) {
    s->AddIndex(u"DEPT", 1);
    s->AddIndex(u"AMT", -1);
    s->AddIndex(u"QTY", 1);
  }
  EXPECT_EQ(store.SortRows(), 1);
  memory.SortRows();
  EXPECT_EQ(Rows(store), Rows(memory));

  // Through the pass index of a filter.
  store.ClearIndex();
  memory.ClearIndex();
  stores.PutProperty(u"HugeFilter", u"", u"$AMT > 0");
  store.Frame().ApplyFilter(nullptr);
  for (int r = memory.GetRowCount() - 1; r >= 0; --r)
    if (memory.CellIntAt(r, 2) <= 0) memory.HideRow(r);
  ASSERT_EQ(store.GetRowCount(), memory.GetRowCount());
  for (RowStore* s : {static_cast<RowStore*>(&store), static_cast<RowStore*>(&memory)}) s->AddIndex(u"Q", -1);
  memory.ClearIndex();
  memory.AddIndex(u"QTY", -1);  // the in-memory store wants the whole id
  EXPECT_EQ(store.SortRows(), 1);
  memory.SortRows();
  EXPECT_EQ(Rows(store), Rows(memory));
}

TEST_F(FrameViewTest, SortOnAColumnNotCachedLeavesTheOrder) {
  Load(Mixed(20));
  const auto before = Rows(store);
  store.AddIndex(u"UNIT", 1);
  EXPECT_EQ(store.SortRows(), 0);
  EXPECT_EQ(Rows(store), before);
}

// DEPT at level 100, UNIT at 99 and a grand total: the rows, places and
// sums the in-memory walk gives, with no label in the subtotal rows.
TEST_F(FrameViewTest, SubtotalsFollowTheirGroups) {
  Load({"A,x,1,0.5,10", "A,x,2,0.5,20", "A,y,4,1.5,30", "B,y,8,2.5,5000000000"});
  const int dept = store.GetColumnIndex(u"DEPT"), unit = store.GetColumnIndex(u"UNIT");
  std::vector<FrameSubsumEntry> defs = {{-1, 9999, true}, {dept, 100, false}, {unit, 99, false}};
  EXPECT_EQ(store.Frame().BuildSubtotals(defs, u"All"), 6);
  const std::vector<std::string> expected = {
      "0/0:A,x,1,0.5,10",
      "0/0:A,x,2,0.5,20",
      "4/99:A,x,3,1,30",
      "0/0:A,y,4,1.5,30",
      "4/99:A,y,4,1.5,30",
      "4/100:A,,7,2.5,60",
      "0/0:B,y,8,2.5,5000000000",
      "4/99:B,y,8,2.5,5000000000",
      "4/100:B,,8,2.5,5000000000",
      "4/9999:All,All,15,5,5000000060",
  };
  EXPECT_EQ(Rows(store), expected);
  // The sums are the in-memory store's over the same rows.
  core::Variant a, b;
  memory.GetSum(2, &b, 0, 3);
  store.GetSum(2, &a, 0, 6);
  EXPECT_EQ(VarToText(a), VarToText(b));

  // A sort drops them; a rebuild gives them again.
  EXPECT_EQ(store.RemoveSubsumRows(), 6);
  EXPECT_EQ(store.GetRowCount(), 4);
  EXPECT_EQ(store.Frame().BuildSubtotals(defs, u"All"), 6);
  EXPECT_EQ(Rows(store), expected);
}

// The same definitions over the same sorted rows give the rows, places and
// sums of the in-memory build; only the "Total" label of subtotal rows is
// the in-memory store's alone.
TEST_F(FrameViewTest, SubtotalsMatchTheInMemoryBuild) {
  Load(Mixed(200));
  for (RowStore* s : {static_cast<RowStore*>(&store), static_cast<RowStore*>(&memory)}) {
    s->AddIndex(u"DEPT", 1);
    s->AddIndex(u"AMT", 1);
  }
  stores.PutProperty(u"CacheColumn", u"Add", u"UNIT");
  ASSERT_EQ(store.SortRows(), 1);
  memory.SortRows();
  Subtotals subtotals;
  subtotals.Parse(u"total,DEPT,UNIT", memory);
  subtotals.SetLabels(u"Total", u"All");
  const int built = subtotals.Build(memory);
  ASSERT_GT(built, 6);
  std::vector<FrameSubsumEntry> defs;
  for (const SubtotalEntry& e : subtotals.Entries()) defs.push_back({e.column, e.level, e.IsTotal()});
  EXPECT_EQ(store.Frame().BuildSubtotals(defs, u"All"), built);
  std::vector<std::string> expected = Rows(memory);
  for (std::string& row : expected)
    for (size_t at; (at = row.find(",Total,")) != std::string::npos;) row.replace(at, 7, ",,");
  EXPECT_EQ(Rows(store), expected);
}

TEST_F(FrameViewTest, SubtotalsOverTheFilteredRows) {
  Load({"A,x,1,0,0", "A,x,100,0,0", "A,y,2,0,0", "B,y,3,0,0", "B,y,200,0,0"});
  stores.PutProperty(u"HugeFilter", u"", u"$AMT < 100");
  ASSERT_EQ(store.Frame().ApplyFilter(nullptr), 3);
  const int dept = store.GetColumnIndex(u"DEPT");
  EXPECT_EQ(store.Frame().BuildSubtotals({{-1, 9999, true}, {dept, 100, false}}, u"T"), 3);
  EXPECT_EQ(Rows(store), (std::vector<std::string>{"0/0:A,x,1,0,0", "0/0:A,y,2,0,0", "4/100:A,,3,0,0",
                                                   "0/0:B,y,3,0,0", "4/100:B,,3,0,0", "4/9999:T,,6,0,0"}));
  EXPECT_EQ(store.GetHiddenRowCount(), 2);
  EXPECT_EQ(store.RemoveSubsumRows(), 3);
  EXPECT_EQ(store.GetRowCount(), 3);
  // The next filter pass starts from the data rows alone.
  EXPECT_EQ(store.Frame().ApplyFilter(nullptr), 3);
}

}  // namespace
}  // namespace folio::dataset::testing
