// The grid's rows: the level and subtotal builds with their errors, the page
// of shown rows, and insertions in the three row models checked against the
// data set's rows and against a fresh build of the changed data set.
#include <gtest/gtest.h>

#include "fake_dataset.h"
#include "rows_fixture.h"

namespace folio::mgrid::testing {
namespace {

using common::testing::FakeDataSet;

// ---- Builds on a fake data set -----------------------------------------------------

struct LevelCase {
  const char* name;
  std::vector<core::Variant> levels;
  std::string tree;
  std::vector<int> errors;
};

TEST(GridRowsBuildTest, LevelTrees) {
  const LevelCase cases[] = {
      {"integers", {1, 2, 2, 1, 2}, "1:1 2:2 3:2 4:1 5:2", {}},
      {"texts build as integers", {u"1", u"2", u"2", u"1", u"2"}, "1:1 2:2 3:2 4:1 5:2", {}},
      {"climbing several levels", {1, 2, 3, 4, 2, 1}, "1:1 2:2 3:3 4:4 5:2 6:1", {}},
      {"first row below the top", {2, 1}, "", {9}},
      {"a level skipped keeps the rows before", {1, 2, 4, 1}, "1:1 2:2", {9}},
      {"zero", {1, 0}, "1:1", {9}},
      {"not a number", {1, u"x"}, "1:1", {9}},
  };
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(c.name);
    com::ComPtr<FakeDataSet> ds = com::Make<FakeDataSet>();
    ds->AddColumn(u"NAME", 1);
    ds->AddColumn(u"LV", 2);
    for (const core::Variant& level : c.levels) ds->AppendRow({core::Variant(u"n"), level});
    RowsHost host;
    host.columns = {LayoutColumn(u"NAME"), LayoutColumn(u"LVT", true)};
    CGridRows rows(host);
    rows.Tree().Settings().type = CTreeSettings::kLevel;
    rows.Tree().Settings().levelcolumn = u"LV";
    rows.SetDataSet(ds.get());
    EXPECT_EQ(rows.SetupLevelRows(), c.errors.empty());
    EXPECT_EQ(TreeDump(rows.Tree()), c.tree);
    EXPECT_EQ(host.errors, c.errors);
    // The tree column leads, left and middle.
    EXPECT_EQ(std::u16string(host.columns[0].id.c_str()), u"LVT");
    EXPECT_EQ(host.columns[0].view.align, 17);
  }
}

TEST(GridRowsBuildTest, LevelTreeGrowsWithEachChunk) {
  com::ComPtr<FakeDataSet> ds = com::Make<FakeDataSet>();
  ds->AddColumn(u"LV", 2);
  for (int level : {1, 2, 2}) ds->AppendRow({level});
  RowsHost host;
  host.columns = {LayoutColumn(u"LV", true)};
  CGridRows rows(host);
  rows.Tree().Settings().type = CTreeSettings::kLevel;
  rows.Tree().Settings().levelcolumn = u"LV";
  rows.SetDataSet(ds.get());
  ASSERT_TRUE(rows.SetupLevelRows());
  for (int level : {3, 1, 2}) ds->AppendRow({level});
  EXPECT_TRUE(rows.BuildLevelTree(6));
  EXPECT_EQ(TreeDump(rows.Tree()), "1:1 2:2 3:2 4:3 5:1 6:2");
}

TEST(GridRowsBuildTest, SetupErrorsLeaveNoRows) {
  struct Case {
    const char* name;
    std::vector<CMColumn> columns;
    const char16_t* levelColumn;
    int error;
  };
  const Case cases[] = {
      {"two tree columns", {LayoutColumn(u"A", true), LayoutColumn(u"B", true)}, u"LV", 5},
      {"no tree column", {LayoutColumn(u"A"), LayoutColumn(u"B")}, u"LV", 6},
      {"no level column", {LayoutColumn(u"A", true)}, u"NOPE", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    com::ComPtr<FakeDataSet> ds = com::Make<FakeDataSet>();
    ds->AddColumn(u"LV", 2);
    ds->AppendRow({1});
    RowsHost host;
    host.columns = c.columns;
    CGridRows rows(host);
    rows.Tree().Settings().type = CTreeSettings::kLevel;
    rows.Tree().Settings().levelcolumn = c.levelColumn;
    rows.SetDataSet(ds.get());
    rows.SetupPlainRows();
    EXPECT_FALSE(rows.SetupLevelRows());
    EXPECT_EQ(host.errors, std::vector<int>{c.error});
    EXPECT_EQ(rows.Tree().NodeCount(), 0);
  }
  // Without a data set a level or subtotal model builds nothing and says
  // nothing.
  RowsHost host;
  host.columns = {LayoutColumn(u"A", true)};
  CGridRows rows(host);
  EXPECT_FALSE(rows.SetupLevelRows());
  EXPECT_FALSE(rows.BuildSubtotalTree());
  EXPECT_TRUE(host.errors.empty());
}

// Two subtotal levels as the data set lays them out: level 2 groups by G,
// level 1 by H, subtotal rows after their group.
com::ComPtr<FakeDataSet> SubtotalData(const char16_t* expr) {
  com::ComPtr<FakeDataSet> ds = com::Make<FakeDataSet>();
  ds->AddColumn(u"G", 1);
  ds->AddColumn(u"H", 1);
  ds->subsumExpr = expr;
  const struct {
    const char16_t* g;
    const char16_t* h;
    long level;
  } rows[] = {
      {u"a", u"x", 0}, {u"a", u"x", 0}, {u"a", u"x", 1}, {u"a", u"y", 0}, {u"a", u"y", 1}, {u"a", u"", 2},
      {u"b", u"z", 0}, {u"b", u"", 2},  // a detail row right above its level-2 row: no level-1 row between
  };
  for (const auto& r : rows) ds->AppendRow({core::Variant(r.g), core::Variant(r.h)}, r.level);
  return ds;
}

TEST(GridRowsBuildTest, SubtotalTrees) {
  struct Case {
    const char* name;
    const char16_t* expr;
    std::string tree;
    std::vector<int> errors;
  };
  const Case cases[] = {
      // Row 7 lies directly above the level-2 row 8: it is left out.
      {"two levels", u" 2 : G ,\t1:H", "6:1 3:2 1:3 2:3 5:2 4:3 8:1", {}},
      {"one level", u"2:G", "6:1 1:2 2:2 3:2 4:2 5:2 8:1 7:2", {}},
      {"empty", u"", "", {10}},
      {"total in any case", u"TOTAL,2:G", "", {10}},
      {"item without a colon", u"2:G,H", "", {10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    com::ComPtr<FakeDataSet> ds = SubtotalData(c.expr);
    RowsHost host;
    host.columns = {LayoutColumn(u"H"), LayoutColumn(u"G", true)};
    CGridRows rows(host);
    rows.Tree().Settings().type = CTreeSettings::kSubtotal;
    rows.SetDataSet(ds.get());
    // An earlier build's rows do not survive a failed one.
    rows.Tree().Insert(RowTree::kLastChild, rows.Tree().Root(), 1);
    EXPECT_EQ(rows.BuildSubtotalTree(), c.errors.empty());
    EXPECT_EQ(TreeDump(rows.Tree()), c.tree);
    EXPECT_EQ(host.errors, c.errors);
    if (c.errors.empty()) {
      EXPECT_EQ(std::u16string(host.columns[0].id.c_str()), u"G");
      EXPECT_EQ(host.columns[0].groups[0].align, 17);
      EXPECT_EQ(rows.FirstRow()->subsumColumn, 1);
    }
  }
}

TEST(GridRowsBuildTest, CollapsedSubtotalTreeMovesTheDataSetToItsFirstRow) {
  com::ComPtr<FakeDataSet> ds = SubtotalData(u"2:G,1:H");
  ds->rowPosition = 4;
  RowsHost host;
  host.columns = {LayoutColumn(u"G", true)};
  CGridRows rows(host);
  rows.Tree().Settings().type = CTreeSettings::kSubtotal;
  rows.Tree().Settings().expand = 0;
  rows.SetDataSet(ds.get());
  ASSERT_TRUE(rows.BuildSubtotalTree());
  EXPECT_EQ(TreeDump(rows.Tree()), "6:1+ 8:1");
  EXPECT_FALSE(rows.suppressRowPosEcho);
}

// ---- The page of shown rows --------------------------------------------------------

std::string Page(const CGridRows& rows) {
  if (rows.visibleRows.empty()) return "";
  return std::to_string(rows.visibleRows.front()->row) + ".." + std::to_string(rows.visibleRows.back()->row);
}

TEST(GridRowsPageTest, FillingAndFollowing) {
  RowsHost host;
  CGridRows rows(host);
  for (long r = 1; r <= 100; ++r) rows.Tree().Insert(RowTree::kLastChild, rows.Tree().Root(), r);
  auto node = [&](long r) { return rows.NodeOfRow(r); };
  rows.FillAround(node(50), 10);
  EXPECT_EQ(Page(rows), "41..51");
  rows.FillAround(node(1), 10);
  EXPECT_EQ(Page(rows), "1..11");
  rows.FillFrom(node(95), 10);
  EXPECT_EQ(Page(rows), "91..100");
  rows.FillFrom(node(20), 10);
  EXPECT_EQ(Page(rows), "20..30");
  // Shown and not the cut-off last row: nothing moves.
  EXPECT_FALSE(rows.ShowRow(node(25), 10));
  // The cut-off row becomes the last whole row.
  EXPECT_TRUE(rows.ShowRow(node(30), 10));
  EXPECT_EQ(Page(rows), "21..31");
  EXPECT_TRUE(rows.ShowRow(node(5), 10));
  EXPECT_EQ(Page(rows), "5..15");
  EXPECT_TRUE(rows.ShowRow(node(60), 10));
  EXPECT_EQ(Page(rows), "51..61");
  // The last row has none after it: it ends a page of whole rows, as a
  // page filled from near the end does.
  EXPECT_TRUE(rows.ShowRow(node(100), 10));
  EXPECT_EQ(Page(rows), "91..100");
  // A far row lands in the middle of the page; a near one fills from the
  // first shown row.
  rows.BringIntoPage(node(80), 10);
  EXPECT_EQ(Page(rows), "75..85");
  rows.visibleRows = {node(30)};
  rows.BringIntoPage(node(35), 10);
  EXPECT_EQ(Page(rows), "30..40");
  rows.BringIntoPage(node(99), 10);
  EXPECT_EQ(Page(rows), "90..100");
  EXPECT_EQ(rows.DisplayPositionOf(node(90)), 90);
  EXPECT_TRUE(rows.IsWithinNext(node(90), node(95), 5));
  EXPECT_FALSE(rows.IsWithinNext(node(90), node(96), 5));
}

// ---- Insertion on the real data set -------------------------------------------------

std::string Column(const RealDataSet& data, const char16_t* id) {
  std::string text;
  for (long r = 1; r <= data.Count(); ++r)
    text += (r > 1 ? " " : "") + core::Utf16ToUtf8(data.Text(r, id));
  return text;
}

// A level tree over the real data set: names and levels by row.
struct LevelData {
  explicit LevelData(std::vector<std::pair<const char16_t*, const char16_t*>> rows) : data(u"N:str(10),LV:int") {
    for (const auto& [name, level] : rows) data.Append({name, level});
  }
  bool Build(CGridRows& rows, RowsHost& host) {
    host.columns = {LayoutColumn(u"N", true)};
    rows.Tree().Settings().type = CTreeSettings::kLevel;
    rows.Tree().Settings().levelcolumn = u"LV";
    rows.SetDataSet(data.ds.get());
    return rows.SetupLevelRows();
  }
  std::string Fresh() {
    RowsHost host;
    CGridRows fresh(host);
    return Build(fresh, host) ? TreeDump(fresh.Tree()) : "failed";
  }
  RealDataSet data;
};

TEST(GridRowsInsertTest, PlainRows) {
  struct Case {
    long index, option;
    std::string names;
  };
  const Case cases[] = {
      {2, 0, "a b new c"}, {2, 1, "a new b c"}, {3, 2, "new a b c"}, {-1, 2, "new a b c"}, {1, 3, "a b c new"},
      {2, 4, "a b c"},  // no such option
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "index " << c.index << " option " << c.option);
    RealDataSet data(u"N:str(10),Q:int");
    for (const char16_t* n : {u"a", u"b", u"c"}) data.Append({n, u"1"});
    RowsHost host;
    CGridRows rows(host);
    rows.SetDataSet(data.ds.get());
    rows.InsertPlainRow(c.index, c.option, u" N::new ,\tQ::7, bad, X::1::2");
    EXPECT_EQ(Column(data, u"N"), c.names);
  }
}

TEST(GridRowsInsertTest, ARefusedInsertChangesNothing) {
  LevelData level({{u"a", u"1"}, {u"b", u"1"}});
  RowsHost host;
  CGridRows rows(host);
  ASSERT_TRUE(level.Build(rows, host));
  ASSERT_EQ(level.data.ds->put_ReadOnly(VARIANT_TRUE), S_OK);
  rows.InsertPlainRow(1, 0, u"N::new");
  rows.InsertLevelRow(1, 0, u"N::new");
  EXPECT_EQ(Column(level.data, u"N"), "a b");
  EXPECT_EQ(TreeDump(rows.Tree()), "1:1 2:1");
  EXPECT_TRUE(host.echoes.empty());
  EXPECT_FALSE(rows.suppressRowPosEcho);
}

TEST(GridRowsInsertTest, LevelRows) {
  struct Case {
    long index, option;
    std::string names, levels;
  };
  // Rows a(1) b(2) c(1): a's last descendant is b.
  const Case cases[] = {
      {1, 0, "a b new c", "1 2 1 1"}, {3, 1, "a b new c", "1 2 1 1"}, {2, 2, "new a b c", "1 1 2 1"},
      {2, 3, "a b c new", "1 2 1 1"}, {1, 4, "a new b c", "1 2 2 1"}, {9, 0, "a b c", "1 2 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "index " << c.index << " option " << c.option);
    LevelData level({{u"a", u"1"}, {u"b", u"2"}, {u"c", u"1"}});
    RowsHost host;
    CGridRows rows(host);
    ASSERT_TRUE(level.Build(rows, host));
    rows.InsertLevelRow(c.index, c.option, u"N::new");
    EXPECT_EQ(Column(level.data, u"N"), c.names);
    EXPECT_EQ(Column(level.data, u"LV"), c.levels);
    // The tree kept in step equals a fresh build of the data set.
    EXPECT_EQ(TreeDump(rows.Tree()), level.Fresh());
    EXPECT_EQ(host.echoes.size(), c.names == "a b c" ? 0u : 1u);
    EXPECT_FALSE(rows.suppressRowPosEcho);
  }
}

TEST(GridRowsInsertTest, SubtotalGroups) {
  RealDataSet data(u"G:str(12),H:str(12),AMT:int");
  data.Append({u"a", u"x", u"1"});
  data.Append({u"a", u"x", u"2"});
  data.Append({u"a", u"y", u"3"});
  data.Append({u"b", u"z", u"4"});
  ASSERT_EQ(data.ds->put_SubsumExpr(core::Bstr(u"2:G,1:H").get()), S_OK);
  data.ds->ResetSubsum();
  auto build = [&](RowsHost& host, CGridRows& rows) {
    host.columns = {LayoutColumn(u"G", true)};
    rows.Tree().Settings().type = CTreeSettings::kSubtotal;
    rows.SetDataSet(data.ds.get());
    return rows.BuildSubtotalTree();
  };
  RowsHost host;
  CGridRows rows(host);
  ASSERT_TRUE(build(host, rows)) << ::testing::PrintToString(host.errors);
  ASSERT_EQ(TreeDump(rows.Tree()), "6:1 3:2 1:3 2:3 5:2 4:3 9:1 8:2 7:3");

  // After group a: a group with its inner group and one data row.
  const long before = data.Count();
  const long nodes = rows.Tree().NodeCount();
  rows.InsertSubtotalGroup(6, 0, u"AMT::5");
  EXPECT_EQ(data.Count(), before + 3);
  EXPECT_EQ(rows.Tree().NodeCount(), nodes + 3);
  EXPECT_EQ(data.Text(7, u"G"), u"New Group");
  EXPECT_EQ(data.Text(7, u"AMT"), u"5");
  {
    RowsHost freshHost;
    CGridRows fresh(freshHost);
    ASSERT_TRUE(build(freshHost, fresh));
    EXPECT_EQ(TreeDump(rows.Tree()), TreeDump(fresh.Tree()));
  }
  // Next to a group keyed "New Group" a new group without a key differs.
  rows.InsertSubtotalGroup(9, 0, u"");
  EXPECT_EQ(data.Text(10, u"G"), u"New Group!");
  {
    RowsHost freshHost;
    CGridRows fresh(freshHost);
    ASSERT_TRUE(build(freshHost, fresh));
    EXPECT_EQ(TreeDump(rows.Tree()), TreeDump(fresh.Tree()));
  }
  EXPECT_EQ(host.echoes.size(), 2u);
  // A detail row joins its group with the outer keys copied.
  rows.InsertSubtotalGroup(1, 1, u"G::zz,AMT::9");
  EXPECT_EQ(data.Text(1, u"G"), u"a");
  EXPECT_EQ(data.Text(1, u"H"), u"x");
  EXPECT_EQ(data.Text(1, u"AMT"), u"9");
  {
    RowsHost freshHost;
    CGridRows fresh(freshHost);
    ASSERT_TRUE(build(freshHost, fresh));
    EXPECT_EQ(TreeDump(rows.Tree()), TreeDump(fresh.Tree()));
  }
}

TEST(GridRowsSubtreeTest, DeletingCopyingAndCollecting) {
  LevelData level({{u"a", u"1"}, {u"b", u"2"}, {u"c", u"2"}, {u"d", u"1"}});
  RowsHost host;
  CGridRows rows(host);
  ASSERT_TRUE(level.Build(rows, host));
  RowNode* a = rows.NodeOfRow(1);
  // Children first; the inserted rows leave the data set at once.
  std::vector<RowNode*> removed;
  rows.DeleteSubtree(a, false, removed);
  ASSERT_EQ(removed.size(), 3u);
  EXPECT_EQ(removed.back(), a);
  for (RowNode* node : removed)
    if (node == a) rows.Tree().Remove(node);
  EXPECT_EQ(Column(level.data, u"N"), "d");
  EXPECT_EQ(TreeDump(rows.Tree()), level.Fresh());

  // A copy of a subtree with its rows and values, the level column written.
  level.data.Append({u"e", u"2"});
  ASSERT_TRUE(level.Build(rows, host));
  long row = 3;
  rows.CopySubtree(rows.NodeOfRow(1), rows.NodeOfRow(1), RowTree::kAfter, row, 2, 2);
  EXPECT_EQ(row, 5);
  EXPECT_EQ(Column(level.data, u"N"), "d e d e");
  EXPECT_EQ(Column(level.data, u"LV"), "1 2 1 2");
  EXPECT_EQ(TreeDump(rows.Tree()), "1:1 2:2 3:1 4:2");
  EXPECT_EQ(TreeDump(rows.Tree()), level.Fresh());

  // Collecting takes the subtree off the page and finds its first leaf.
  rows.FillFrom(rows.FirstRow(), 10);
  long count = 0, leaves = 0, smallest = 100;
  rows.CollectSubtree(rows.NodeOfRow(3), count, leaves, smallest);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(leaves, 1);
  EXPECT_EQ(smallest, 4);
  EXPECT_EQ(rows.visibleRows.size(), 2u);
  // Nested selections keep only the outermost rows.
  rows.selectedRows = {rows.NodeOfRow(2), rows.NodeOfRow(4), rows.NodeOfRow(1), rows.NodeOfRow(3)};
  rows.PruneNestedSelection();
  EXPECT_EQ(rows.selectedRows, (std::vector<RowNode*>{rows.NodeOfRow(1), rows.NodeOfRow(3)}));
}

TEST(GridRowsSubtreeTest, RowsKeptAsDeletedStayInTheTree) {
  LevelData level({{u"a", u"1"}, {u"b", u"2"}});
  level.data.ds->ResetStatus();
  ASSERT_EQ(level.data.ds->put_ViewDeletedRow(VARIANT_TRUE), S_OK);
  RowsHost host;
  CGridRows rows(host);
  ASSERT_TRUE(level.Build(rows, host));
  std::vector<RowNode*> removed;
  rows.DeleteSubtree(rows.NodeOfRow(1), false, removed);
  EXPECT_TRUE(removed.empty());
  EXPECT_EQ(level.data.Count(), 2);
  LONG status = 0;
  level.data.ds->get_SysStatus(1, &status);
  EXPECT_EQ(status, 2);
}

}  // namespace
}  // namespace folio::mgrid::testing
