#include "store_fixture.h"

namespace folio::dataset::testing {
namespace {

class RowsTest : public StoreTest {
 protected:
  void SetUp() override {
    store.AddColumn(u"a", kTypeString, kPropKeyValue, 20, 0);
    store.AddColumn(u"b", kTypeString, kPropNormal, 20, 0);
    store.AddColumn(u"c", kTypeString, kPropNotNull, 20, 0);
  }
  std::string Live() {
    std::string out;
    for (int r = 0; r < store.GetRowCount(); ++r) out += Text(store, r, 0) + std::to_string(store.GetSysStatus(r)) + " ";
    return out;
  }
};

TEST_F(RowsTest, InsertingRowsFromLines) {
  EXPECT_EQ(Row(u"x,\"y,z\",\"p\\,q\""), 0);
  EXPECT_EQ(Text(store, 0, 0), "x");
  EXPECT_EQ(Text(store, 0, 1), "y,z");
  EXPECT_EQ(Text(store, 0, 2), "p,q");
  EXPECT_EQ(Row(u"one"), 1);
  EXPECT_EQ(Row(u"one,"), 2);
  for (int r : {1, 2}) {
    EXPECT_EQ(Text(store, r, 0), "one");
    EXPECT_EQ(Text(store, r, 1), "");
  }
  EXPECT_EQ(store.InsertRowTextW(1000, u"end", kRowInserted, 0), 3);
  EXPECT_EQ(store.InsertRowTextW(-1, u"never", kRowInserted, 0), -1);
  EXPECT_EQ(store.GetRowCount(), 4);
  EXPECT_EQ(store.InsertRowTextW(0, nullptr, kRowNormal, 0), 0);  // blank row
  EXPECT_EQ(store.InsertBlankRow(0, kRowSubtotal, 2), 0);
  EXPECT_EQ(store.GetRowLevel(0), 2);
  EXPECT_EQ(store.InsertBlankRow(0, kRowInserted, 2), 0);
  EXPECT_EQ(store.GetRowLevel(0), 0);

  CPaxelRecord empty;
  EXPECT_EQ(empty.InsertBlankRow(0, kRowInserted, 0), -1);  // no columns
}

// Delete, hide and undo by status, as a table of before/after states.
TEST_F(RowsTest, DeletingByStatus) {
  Row(u"n");                       // 0 normal
  Row(u"i", kRowInserted);         // 1 inserted
  Row(u"u");                       // 2 updated
  store.SetCellString(2, 1, u"changed", true);
  store.InsertBlankRow(3, kRowSubtotal, 1);  // 3 subtotal
  EXPECT_EQ(store.DeleteRow(3, false), 1);  // subtotal removed
  EXPECT_EQ(store.DeleteRow(2, false), 1);  // updated: old values back, deleted
  EXPECT_EQ(Text(store, 2, 1), "");
  EXPECT_EQ(store.GetSysStatus(2), kRowDeleted);
  EXPECT_EQ(store.DeleteRow(2, false), 0);  // already deleted
  EXPECT_EQ(store.DeleteRow(1, true), 1);   // inserted: removed whatever the flag
  EXPECT_EQ(store.DeleteRow(0, false), 1);
  EXPECT_EQ(Live(), "n2 u2 ");
  EXPECT_EQ(store.DeleteRow(7, false), 0);
  EXPECT_EQ(store.HideDeletedRows(), 2);
  EXPECT_EQ(store.GetRowCount(), 0);
  EXPECT_EQ(store.ShowDeletedRows(), 2);
  EXPECT_EQ(Live(), "n2 u2 ");  // hidden and shown, both from the last to the first
}

TEST_F(RowsTest, DeletingAnUpdatedRowOutOfViewKeepsItsOldValues) {
  Row(u"r1,old");
  Row(u"r2,keep");
  store.SetCellString(0, 1, u"new", true);
  EXPECT_EQ(store.DeleteRow(0, true), 1);
  EXPECT_EQ(Live(), "r20 ");
  EXPECT_EQ(store.ShowDeletedRows(), 1);
  EXPECT_EQ(Live(), "r20 r12 ");
  EXPECT_EQ(Text(store, 1, 1), "old");
  EXPECT_EQ(store.UndoRow(1), 1);
  EXPECT_EQ(store.GetSysStatus(1), kRowNormal);
}

TEST_F(RowsTest, BulkDeletesAndMarks) {
  for (const char16_t* v : {u"a", u"b", u"c", u"d"}) Row(v);
  EXPECT_EQ(store.MarkRows(1, 2), 2);
  EXPECT_EQ(store.MarkRows(0, 2), 1);
  EXPECT_EQ(store.SetRowMark(0, 0), 1);
  EXPECT_EQ(store.SetRowMark(0, 0), 0);
  EXPECT_EQ(store.DeleteMarkedRows(true), 2);
  EXPECT_EQ(Live(), "a0 d0 ");
  EXPECT_EQ(store.MarkAll(), 2);
  EXPECT_EQ(store.ClearAllMarks(), 2);
  store.HideRow(0);
  EXPECT_EQ(store.DeleteAll(false), 1);
  EXPECT_EQ(store.GetHiddenSysStatus(0), kRowDeleted);
  EXPECT_EQ(store.UndoAllRows(), 2);
  EXPECT_EQ(Live(), "d0 ");
  EXPECT_EQ(store.GetHiddenRowCount(), 1);
}

TEST_F(RowsTest, UndoByStatus) {
  Row(u"n");
  Row(u"i", kRowInserted);
  Row(u"d");
  store.DeleteRow(2, false);
  Row(u"u");
  store.SetCellString(3, 1, u"x", true);
  EXPECT_EQ(store.UndoRow(0), 0);
  EXPECT_EQ(store.UndoRow(3), 1);
  EXPECT_EQ(Text(store, 3, 1), "");
  EXPECT_EQ(store.UndoRow(2), 1);
  EXPECT_EQ(store.UndoRow(1), 1);
  EXPECT_EQ(Live(), "n0 d0 u0 ");
  EXPECT_EQ(store.UndoRow(9), 0);
  store.MarkRows(0, 0);
  store.SetCellString(0, 1, u"x", true);
  store.SetCellString(1, 1, u"x", true);
  EXPECT_EQ(store.UndoMarkedRows(), 1);
  EXPECT_EQ(Live(), "n0 d3 u0 ");
}

TEST_F(RowsTest, ResetStatusCommitsEveryChange) {
  Row(u"i", kRowInserted);
  Row(u"u");
  store.SetCellString(1, 1, u"x", true);
  Row(u"d");
  store.DeleteRow(2, false);
  store.InsertBlankRow(3, kRowSubtotal, 1);
  Row(u"h");
  store.DeleteRow(4, true);  // a deleted row out of view
  store.SetUserStatus(0, kRowDeleted);
  EXPECT_EQ(store.ResetStatus(), 3);
  EXPECT_EQ(store.GetRowCount(), 3);
  EXPECT_EQ(store.GetSysStatus(0), kRowNormal);
  EXPECT_EQ(store.GetSysStatus(1), kRowNormal);
  EXPECT_EQ(store.GetSysStatus(2), kRowSubtotal);
  EXPECT_EQ(store.OriginalOf(store.GetRow(1)), kNoRow);
  EXPECT_EQ(store.GetUserStatus(0), kRowDeleted);  // user statuses stay
  EXPECT_EQ(store.ShowDeletedRows(), 0);
  EXPECT_EQ(store.ResetUserStatus(), 0);
  EXPECT_EQ(store.GetUserStatus(0), 0);
}

TEST_F(RowsTest, ReportedStatusAppliesTheUserStatus) {
  struct Case {
    int sys, user, live, hidden;
  } cases[] = {
      {kRowNormal, 0, kRowNormal, kRowNormal},         {kRowNormal, 1, kRowInserted, kRowInserted},
      {kRowUpdated, 1, kRowInserted, kRowInserted},    {kRowInserted, 2, kRowDeleted, kRowDeleted},
      {kRowUpdated, 2, kRowDeleted, kRowUpdated},      {kRowNormal, 2, kRowDeleted, kRowDeleted},
      {kRowDeleted, 1, kRowDeleted, kRowDeleted},      {kRowSubtotal, 2, kRowSubtotal, kRowSubtotal},
      {kRowNormal, 3, kRowNormal, kRowNormal},
  };
  for (const auto& c : cases) {
    store.ClearRows();
    store.InsertBlankRow(0, c.sys, 1);
    store.InsertBlankRow(1, c.sys, 1);
    store.SetUserStatus(0, c.user);
    store.SetUserStatus(1, c.user);
    store.HideRow(1);
    EXPECT_EQ(store.GetRowStatus(0), c.live) << c.sys << "/" << c.user;
    if (c.sys != kRowSubtotal) {
      EXPECT_EQ(store.GetHiddenRowStatus(0), c.hidden) << c.sys << "/" << c.user;
    }
  }
}

TEST_F(RowsTest, FilterMovesAppend) {
  for (const char16_t* v : {u"a", u"b", u"c"}) Row(v);
  store.InsertBlankRow(3, kRowSubtotal, 1);
  EXPECT_EQ(store.HideRow(3), 0);  // a subtotal row is dropped
  EXPECT_EQ(store.GetRowCount(), 3);
  EXPECT_EQ(store.HideRow(1), 0);
  EXPECT_EQ(store.HideRow(0), 1);
  EXPECT_EQ(store.HideRow(5), 0);
  EXPECT_EQ(Text(store, 1, 0, true), "a");
  EXPECT_EQ(store.ShowRow(0), 1);
  EXPECT_EQ(store.ShowRow(4), -1);
  EXPECT_EQ(Live(), "c0 b0 ");
  EXPECT_EQ(store.SetHiddenCellString(0, 1, u"x", true), kChanged);
  EXPECT_EQ(store.GetHiddenSysStatus(0), kRowUpdated);
  EXPECT_EQ(store.UndoHiddenRow(0), 1);
  EXPECT_EQ(store.GetHiddenSysStatus(0), kRowNormal);
}

TEST_F(RowsTest, Searches) {
  Row(u"k1,x,");
  Row(u"k2,y,v");
  Row(u"k1,z,v");
  store.HideRow(2);
  EXPECT_EQ(store.FindRowByValue(1, u"y"), 1);
  EXPECT_EQ(store.FindRowByValue(1, u"Y"), -1);
  EXPECT_EQ(store.FindHiddenRowByValue(1, u"z"), 0);
  EXPECT_EQ(store.FindRow(store.GetRow(1)), 1);
  EXPECT_EQ(store.FindRow(kNoRow), -1);
  EXPECT_EQ(store.FindEmptyRequiredColumn(0), 2);
  EXPECT_EQ(store.FindEmptyRequiredColumn(1), -1);

  EXPECT_EQ(store.FindDuplicateKeyRow(0), -1);  // no key list yet
  store.AddKey(u"a", 1);
  Row(u"k2,w,v");
  EXPECT_EQ(store.FindDuplicateKeyRow(1), 2);
  EXPECT_EQ(store.FindDuplicateKeyRow(0), -1);
  EXPECT_EQ(store.FindDuplicateKeyHiddenRow(0), 0);
  store.DeleteRow(0, false);
  EXPECT_EQ(store.FindDuplicateKeyHiddenRow(0), -1);
}

TEST(ExportText, QuotesTextsAndSkipsRefColumns) {
  CPaxelRecord store;
  store.AddColumn(u"s", kTypeString, kPropNormal, 0, 0);
  store.AddColumn(u"n", kTypeInt, kPropNormal, 0, 0);
  store.AddConstColumn(u"k", u"K\"");
  store.AddColumn(u"r", kTypeString, kPropRef, 0, 0);
  store.AddColumn(u"d", kTypeDecimal, kPropNormal, 0, 2);
  store.AppendRowTextW(u"\"a\\\"b\\\\c\",5,r,0.5", kRowNormal, 0);
  core::Bstr text;
  EXPECT_EQ(store.ExportText(1, 2, 0, &text), 1);
  EXPECT_EQ(text.view(), u"\"a\\\"b\\\\c\",5,0.5\r\n");
  EXPECT_EQ(store.ExportText(1, 1, 0x10001, &text), 1);
  EXPECT_EQ(text.view(), u"\"a\\\"b\\\\c\",5,\"K\\\"\",0.5\r\n");
  EXPECT_EQ(store.ExportText(2, 1, 0, &text), 0);
  EXPECT_EQ(text.view(), u"");
}

// Rows longer than the room the export used to keep free before each row,
// and many of them, are written whole.
TEST(ExportText, LongRowsAreWrittenWhole) {
  CPaxelRecord store;
  for (int c = 0; c < 4; ++c) store.AddColumn(u"s", kTypeString, kPropNormal, 6000, 0);
  std::u16string big(6000, u'q');
  for (int r = 0; r < 3; ++r) {
    store.InsertBlankRow(r, kRowNormal, 0);
    for (int c = 0; c < 4; ++c) store.SetFromText(store.GetRow(r), c, big.c_str());
  }
  core::Bstr text;
  EXPECT_EQ(store.ExportText(1, 3, 0, &text), 3);
  EXPECT_EQ(text.Length(), 3u * (4 * 6002 + 3 + 2));
}

}  // namespace
}  // namespace folio::dataset::testing
