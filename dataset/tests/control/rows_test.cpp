// Reading rows and cells through IDataSet: row numbers for live and
// filtered rows, statuses, values, aggregates and navigation.
#include "table_fixture.h"

namespace folio::dataset::testing {
namespace {

using RowsTest = TableTest;

std::string Shown(const VARIANT& v) {
  if (v.vt == VT_EMPTY) return "<empty>";
  return std::to_string(v.vt) + ":" + U8(core::VariantToText(v));
}

TEST_F(RowsTest, RowNumbersAddressLiveRowsFilteredRowsAndTheConstants) {
  Table(3);
  Store().HideRow(1);  // row 2 goes to the filtered list: -1
  LONG n = 0;
  ds->get_CountFiltered(&n);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(CountRow(), 2);
  EXPECT_EQ(Cell(1, 2), "name1");
  EXPECT_EQ(Cell(2, 2), "name3");
  EXPECT_EQ(Cell(-1, 2), "name2");
  // Out of range, and row 0 of a column that is not constant: nothing.
  EXPECT_EQ(Cell(3, 2), "");
  EXPECT_EQ(Cell(-2, 2), "");
  EXPECT_EQ(Cell(0, 2), "");
  EXPECT_EQ(Cell(1, 0), "");
  EXPECT_EQ(Cell(INT_MIN, 2), "");
  // Row 0 reads the constant; so does any row.
  EXPECT_EQ(Cell(0, 6), "KRW");
  EXPECT_EQ(Cell(2, 6), "KRW");

  struct Case {
    LONG row, column;
    std::string value;
  } values[] = {
      {1, 3, "3:1"}, {-1, 4, "5:2.5"}, {2, 5, "20:30"}, {0, 6, "8:KRW"}, {0, 3, "<empty>"}, {9, 3, "<empty>"},
  };
  for (const Case& c : values) {
    Variant v;
    ASSERT_EQ(ds->get_ColumnValue(c.row, c.column, &v), S_OK);
    EXPECT_EQ(Shown(v), c.value) << c.row << "," << c.column;
  }

  // Columns by id, ASCII case ignored; an unknown id gives nothing.
  ds->get_ColumnIndex(Bstr(u"PRICE"), &n);
  EXPECT_EQ(n, 4);
  ds->get_ColumnIndex(Bstr(u"nope"), &n);
  EXPECT_EQ(n, 0);
  Variant v;
  ds->get_NameValue(1, Bstr(u"Qty"), &v);
  EXPECT_EQ(Shown(v), "3:1");
  ds->get_NameValue(1, Bstr(u"nope"), &v);
  EXPECT_EQ(Shown(v), "<empty>");
  Bstr id;
  ds->get_ColumnID(5, &id);
  EXPECT_EQ(id.utf8(), "big");
  ds->get_ColumnID(7, &id);
  EXPECT_EQ(id.utf8(), "");
  LONG type = -1, prop = -1, size = -1, dec = -1;
  ds->get_ColumnType(4, &type), ds->get_ColumnProp(1, &prop), ds->get_ColumnSize(2, &size), ds->get_ColumnDec(4, &dec);
  EXPECT_EQ(std::vector<LONG>({type, prop, size, dec}), std::vector<LONG>({3, 2, 20, 2}));
  ds->get_ColumnType(0, &type);
  EXPECT_EQ(type, 0);
  ds->get_CountKey(&n);
  EXPECT_EQ(n, 1);
  ds->get_KeyID(1, &id);
  EXPECT_EQ(id.utf8(), "k");
}

TEST_F(RowsTest, RowStatusLaysTheUserStatusOverTheSystemStatus) {
  AddColumns();
  struct Case {
    int sys, user;
    LONG shown;
  } cases[] = {
      {kRowNormal, 1, 1},   {kRowUpdated, 1, 1}, {kRowInserted, 1, 1}, {kRowDeleted, 1, 2}, {kRowNormal, 2, 2},
      {kRowInserted, 2, 2}, {kRowUpdated, 2, 3}, {kRowSubtotal, 2, 4}, {kRowUpdated, 0, 3}, {kRowNormal, 7, 0},
  };
  for (const Case& c : cases) Store().AppendRowTextW(u"k,x", c.sys, c.sys == kRowSubtotal ? 1 : 0);
  for (LONG r = 1; r <= LONG(std::size(cases)); ++r) ds->put_UserStatus(r, cases[r - 1].user);
  for (LONG r = 1; r <= LONG(std::size(cases)); ++r) {
    LONG status = -1, user = -1;
    ds->get_RowStatus(r, &status);
    ds->get_UserStatus(r, &user);
    EXPECT_EQ(status, cases[r - 1].shown) << "row " << r;
    EXPECT_EQ(user, cases[r - 1].user);
  }
  // A filtered row the same way; row 0 is nothing.
  Store().HideRow(6);  // updated, user 2
  LONG status = -1;
  ds->get_RowStatus(-1, &status);
  EXPECT_EQ(status, 3);
  ds->put_UserStatus(-1, 1);
  ds->get_RowStatus(-1, &status);
  EXPECT_EQ(status, 1);
  ds->get_RowStatus(0, &status);
  EXPECT_EQ(status, 0);
}

TEST_F(RowsTest, IsUpdatedSeesChangesInEveryList) {
  Table(3);
  auto updated = [&] {
    VARIANT_BOOL b = 7;
    ds->get_IsUpdated(&b);
    return b == VARIANT_TRUE;
  };
  EXPECT_FALSE(updated());
  // A user status alone is no change.
  ds->put_UserStatus(1, 1);
  EXPECT_FALSE(updated());
  // A deleted row out of view.
  ASSERT_EQ(ds->DeleteRow(2), S_OK);
  EXPECT_EQ(CountRow(), 2);
  EXPECT_TRUE(updated());
  ds->ResetStatus();
  EXPECT_FALSE(updated());
  // An updated row in the filtered list.
  Store().SetCellString(0, 1, u"changed", true);
  Store().HideRow(0);
  EXPECT_TRUE(updated());
}

TEST_F(RowsTest, AggregatesOverRanges) {
  Table(4);  // qty 1..4, price 1.50..4.50, big 10..40
  // A subtotal row, a deleted row: neither counts.
  Store().InsertRowTextW(2, u"s,sub,100,100.00,1000", kRowSubtotal, 1);
  ds->put_ViewDeletedRow(VARIANT_TRUE);
  ds->DeleteRow(5);  // qty 4
  struct Case {
    LONG column, start, end;
    std::string sum;
  } sums[] = {
      {3, 1, 0, "3:6"}, {3, 0, 99, "3:6"}, {3, 2, 3, "3:2"},     {4, 1, 5, "5:7.5"}, {5, -5, -1, "20:60"},
      {2, 1, 5, "8:"},  {6, 1, 5, "8:"},   {9, 1, 5, "<empty>"}, {3, 3, 3, "3:0"},
  };
  for (const Case& c : sums) {
    Variant v;
    ASSERT_EQ(ds->get_Sum(c.column, c.start, c.end, &v), S_OK);
    EXPECT_EQ(Shown(v), c.sum) << c.column << " " << c.start << ".." << c.end;
  }
  LONG count = 0;
  ds->get_RealCount(0, 0, &count);
  EXPECT_EQ(count, 3);
  ds->get_RealCount(3, 4, &count);
  EXPECT_EQ(count, 1);
  double avg = -1;
  ds->get_Avg(3, 1, 5, &avg);
  EXPECT_DOUBLE_EQ(avg, 2.0);
  ds->get_Avg(2, 1, 5, &avg);
  EXPECT_EQ(avg, 0);
  ds->get_Avg(3, 3, 3, &avg);
  EXPECT_EQ(avg, 0);
  ds->get_NameAvg(Bstr(u"nope"), 1, 5, &avg);
  EXPECT_EQ(avg, 0);

  // A range that starts on the subtotal row is seeded by the next row.
  Variant v;
  ds->get_Max(3, 3, 0, &v);
  EXPECT_EQ(Shown(v), "3:3");
  ds->get_Min(3, 3, 0, &v);
  EXPECT_EQ(Shown(v), "3:3");
  ds->get_Max(3, 1, 0, &v);
  EXPECT_EQ(Shown(v), "3:3");
  ds->get_NameMin(Bstr(u"QTY"), 0, 0, &v);
  EXPECT_EQ(Shown(v), "3:1");
  ds->get_NameSum(Bstr(u"big"), 0, 0, &v);
  EXPECT_EQ(Shown(v), "20:60");
  ds->get_NameSum(Bstr(u"nope"), 0, 0, &v);
  EXPECT_EQ(Shown(v), "<empty>");
  ds->get_NameMax(Bstr(u"nope"), 0, 0, &v);
  EXPECT_EQ(Shown(v), "<empty>");
}

TEST_F(RowsTest, SmallBigintSumsAsIntegersWhenAsked) {
  AddColumns();
  Store().AppendRowTextW(u"k1,a,0,0,-20", kRowNormal, 0);
  Store().AppendRowTextW(u"k2,b,0,0,15", kRowNormal, 0);
  Store().AppendRowTextW(u"k3,c,0,0,70005", kRowNormal, 0);
  ASSERT_EQ(ds->put_ExtProp(Bstr(u"IgnoreI8AtSum"), Variant(), Bstr(u"true")), S_OK);
  struct Case {
    LONG start, end;
    std::string sum;
  } cases[] = {{1, 2, "3:-5"}, {1, 3, "20:70000"}, {3, 3, "20:70005"}};
  for (const Case& c : cases) {
    Variant v;
    ds->get_Sum(5, c.start, c.end, &v);
    EXPECT_EQ(Shown(v), c.sum) << c.start << ".." << c.end;
  }
  // The name form keeps the 64-bit sum.
  Variant v;
  ds->get_NameSum(Bstr(u"big"), 1, 2, &v);
  EXPECT_EQ(Shown(v), "20:-5");
  ds->put_ExtProp(Bstr(u"IgnoreI8AtSum"), Variant(), Bstr(u"F"));
  ds->get_Sum(5, 1, 2, &v);
  EXPECT_EQ(Shown(v), "20:-5");
}

TEST_F(RowsTest, NextRowCountsOrdinaryRowsOnly) {
  Table(4);
  Store().InsertRowTextW(2, nullptr, kRowSubtotal, 1);  // rows: 1 2 S 3 4
  Store().InsertRowTextW(5, nullptr, kRowSubtotal, 9999);
  struct Case {
    LONG row, offset, next;
  } cases[] = {
      {1, 1, 2},  {2, 1, 4}, {2, 2, 5}, {5, 1, 7},  {6, 1, 7},   {4, -1, 2},      {1, -1, 0},
      {4, -3, 0}, {3, 0, 3}, {0, 1, 1}, {-4, 2, 2}, {99, -1, 5}, {INT_MAX, 1, 7}, {INT_MIN, -1, 0},
  };
  for (const Case& c : cases) {
    LONG next = -99;
    ASSERT_EQ(ds->get_NextRow(c.row, c.offset, &next), S_OK);
    EXPECT_EQ(next, c.next) << c.row << " " << c.offset;
  }
}

TEST_F(RowsTest, ValueRowFindsLiveRowsFirstThenFilteredOnes) {
  Table(4);
  Store().HideRow(0);
  Store().HideRow(1);  // filtered: name1 (-1), name3 (-2); live: name2, name4
  struct Case {
    LONG column;
    const char16_t* text;
    LONG row;
  } cases[] = {
      {2, u"name4", 2}, {2, u"name3", -2}, {2, u"name", 0}, {2, u"", 0},
      {2, nullptr, 0},  {-2, u"name4", 0}, {6, u"KRW", 1},  {9, u"name4", 0},
  };
  for (const Case& c : cases) {
    LONG row = -99;
    Bstr text = c.text ? Bstr(c.text) : Bstr();
    ASSERT_EQ(ds->get_ValueRow(c.column, text, &row), S_OK);
    EXPECT_EQ(row, c.row) << c.column;
  }
  LONG row = 0;
  ds->get_NameValueRow(Bstr(u"NAME"), Bstr(u"name1"), &row);
  EXPECT_EQ(row, -1);
  // Filtered rows may be left out of the search.
  ASSERT_EQ(ds->Do(Bstr(u"RejectFindFilteredRow"), Variant(u"TRUE")), S_OK);
  ds->get_ValueRow(2, Bstr(u"name3"), &row);
  EXPECT_EQ(row, 0);
  ds->get_ValueRow(2, Bstr(u"name2"), &row);
  EXPECT_EQ(row, 1);
}

TEST_F(RowsTest, EncodeStringEscapesTheQueryCharacters) {
  AddColumns();
  // (The name column holds 20 characters.)
  for (const char16_t* text : {u"a b-c", u"\"#$%&+,-/:;<=", u"aZ9.!'()*~ 한", u">?@[\\]^_`{|}"})
    Store().SetCellString(Store().AppendRowTextW(u"k", kRowNormal, 0), 1, text, false);
  Bstr text;
  ds->get_EncodeString(1, 2, &text);
  EXPECT_EQ(text.utf8(), "a+b%2dc");
  ds->get_EncodeString(2, 2, &text);
  EXPECT_EQ(text.utf8(), "%22%23%24%25%26%2b%2c%2d%2f%3a%3b%3c%3d");
  ds->get_EncodeString(4, 2, &text);
  EXPECT_EQ(text.utf8(), "%3e%3f%40%5b%5c%5d%5e%5f%60%7b%7c%7d");
  ds->get_NameEncodeString(3, Bstr(u"name"), &text);
  EXPECT_EQ(text.utf8(), "aZ9.!'()*~+한");
  ds->get_EncodeString(0, 6, &text);
  EXPECT_EQ(text.utf8(), "KRW");
}

TEST_F(RowsTest, WritableCellsFollowTheStoreAndReadOnly) {
  Table(2);
  Store().AppendRowTextW(u"k3,n", kRowInserted, 0);
  Store().InsertRowTextW(3, nullptr, kRowSubtotal, 1);
  struct Case {
    LONG row, column, rw;
  } cases[] = {
      {1, 2, 1}, {1, 1, 0}, {3, 1, 1}, {1, 6, 0}, {4, 2, 0}, {0, 2, 0}, {9, 2, 0}, {1, 9, 0},
  };
  for (const Case& c : cases) {
    LONG rw = -1;
    ds->get_RWStatus(c.row, c.column, &rw);
    EXPECT_EQ(rw, c.rw) << c.row << "," << c.column;
  }
  LONG rw = -1;
  ds->get_NameStatus(3, Bstr(u"K"), &rw);
  EXPECT_EQ(rw, 1);
  ds->put_ReadOnly(VARIANT_TRUE);
  ds->get_RWStatus(1, 2, &rw);
  EXPECT_EQ(rw, 0);
}

TEST_F(RowsTest, ErrorRowFollowsTheSendOrder) {
  Table(3);
  Store().AppendRowTextW(u"k4,new", kRowInserted, 0);
  Store().SetCellString(1, 1, u"changed", true);  // row 2 updated
  ds->DeleteRow(1);                               // out of view
  Store().HideRow(0);                             // row 2 -> filtered -1
  // Sent: the deleted row out of view, the updated row, the inserted row.
  struct Case {
    LONG n, row;
  } cases[] = {{0, 0}, {1, 0}, {2, -1}, {3, 2}, {4, 0}};
  for (const Case& c : cases) {
    LONG row = -99;
    ds->get_ErrorRow(c.n, &row);
    EXPECT_EQ(row, c.row) << c.n;
  }
  ds->put_UseChangeInfo(VARIANT_FALSE);
  LONG row = 0;
  ds->get_ErrorRow(7, &row);
  EXPECT_EQ(row, 7);
}

}  // namespace
}  // namespace folio::dataset::testing
