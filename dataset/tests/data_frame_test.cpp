// The file-backed store's rows: which operations it offers, the row window,
// the cache list, values, marks, cell writes and aggregates.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "core/variant.h"
#include "dataset/task_buffer.h"
#include "frame_fixture.h"

namespace folio::dataset::testing {
namespace {

// The number in a sum or extreme (the types differ for bigint: the frame
// answers VT_I4 or VT_R8).
std::string Number(const VARIANT& v) { return VarToText(v).substr(VarToText(v).find(':') + 1); }

class DataFrameTest : public ::testing::Test {
 protected:
  void SetUp() override { MakeFileBacked(stores, folder, u"frame"); }
  // K: keyvalue string, N: string, A: int, D: decimal (2), B: bigint.
  void AddColumns(RowStore& s) {
    s.AddColumn(u"K", kTypeString, kPropKeyValue, 6, 0);
    s.AddColumn(u"N", kTypeString, kPropNormal, 10, 0);
    s.AddColumn(u"A", kTypeInt, kPropNormal, 0, 0);
    s.AddColumn(u"D", kTypeDecimal, kPropNormal, 10, 2);
    s.AddColumn(u"B", kTypeBigint, kPropNormal, 0, 0);
  }
  // The same rows into both stores; the file is finished.
  void Load(int rows) {
    AddColumns(store);
    AddColumns(memory);
    for (int i = 0; i < rows; ++i) {
      std::string line = "k" + std::to_string(i) + ",name" + std::to_string(i % 7) + "," + std::to_string(i * 3 - 50) +
                         "," + std::to_string(i) + ".25," + std::to_string(5'000'000'000LL - i);
      ASSERT_EQ(store.AppendRowTextA(0, line.c_str(), 0, 0), i);
      memory.AppendRowTextA(0, line.c_str(), 0, 0);
    }
    ASSERT_TRUE(store.Frame().Finish());
  }

  FrameFolder folder;
  CDataFrameFactory stores;
  FrameStore& store = stores.File();
  CPaxelRecord memory;
};

TEST_F(DataFrameTest, ChangingDeletingAndSendingAreNotOffered) {
  Load(5);
  BSTR text = nullptr;
  TaskBuffer out;
  EXPECT_EQ(store.DeleteRow(0, false), 0);
  EXPECT_EQ(store.DeleteAll(false), 0);
  EXPECT_EQ(store.UndoRow(0), 0);
  EXPECT_EQ(store.UndoAllRows(), 0);
  EXPECT_EQ(store.ResetStatus(), 0);
  EXPECT_EQ(store.MarkAll(), 0);
  EXPECT_EQ(store.GetChangedRowsText(&text, true), 0);
  EXPECT_EQ(store.GetInsertedRowsText(&text), 0);
  EXPECT_EQ(store.GetSendHeaderA(949, out), 0);
  EXPECT_EQ(store.GetRow(0), kNoRow);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(store.GetRowCount(), 5);
  // Columns go, the frame's rows stay until the next load clears them.
  store.ClearAll();
  EXPECT_EQ(store.GetColumnCount(), 0);
  EXPECT_EQ(store.GetRowCount(), 5);
  store.ClearRows();
  EXPECT_EQ(store.GetRowCount(), 0);
}

TEST_F(DataFrameTest, RowWindow) {
  Load(100);
  struct Case {
    const char16_t* range;
    int count;
    const char* first;
  } cases[] = {
      {u"10,5", 5, "k10"}, {u"90,50", 10, "k90"}, {u"-3,2", 2, "k0"}, {u"95,-1", 5, "k95"},
      {u"0,500", 100, "k0"}, {u"no comma", 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(stores.PutProperty(u"rowrange", u"", c.range), CDataFrameFactory::PropertyResult::kRangeSet);
    EXPECT_EQ(store.GetRowCount(), c.count) << core::Utf16ToUtf8(c.range);
    EXPECT_EQ(Cell(store, 0, 0), c.first) << core::Utf16ToUtf8(c.range);
    EXPECT_EQ(Cell(store, c.count, 0), "") << "past the window";
  }
}

TEST_F(DataFrameTest, CacheListAndConfiguration) {
  using R = CDataFrameFactory::PropertyResult;
  EXPECT_EQ(stores.PutProperty(u"CacheColumn", u"Add", u"AMT"), R::kChanged);
  EXPECT_EQ(stores.PutProperty(u"CACHECOLUMN", u"add", u"amt"), R::kUnchanged);
  EXPECT_EQ(stores.PutProperty(u"CacheColumn", u"Del", u"Name"), R::kUnchanged);
  EXPECT_EQ(stores.PutProperty(u"CacheColumn", u"Other", u"Name"), R::kChanged);
  EXPECT_EQ(store.Frame().CacheNames(), std::vector<std::u16string>{u"amt"});
  EXPECT_EQ(stores.PutProperty(u"CacheColumn", u"Del", u"AMT"), R::kChanged);
  EXPECT_EQ(stores.PutProperty(u"Unknown", u"", u"x"), R::kNotMine);

  stores.PutProperty(u"HugeRecordPath", u"", u"a\\b\\");
  EXPECT_EQ(store.Frame().folderSetting, u"a\\b");
  stores.PutProperty(u"HugeRecordPath", u"", u"");
  EXPECT_EQ(store.Frame().folderSetting, u"a\\b");
  stores.PutProperty(u"HugeRecordFile", u"", u"null");
  EXPECT_TRUE(store.Frame().fileName.empty());
  store.Frame().NameFromDataId(u"http://host/app/list.jsp");
  EXPECT_TRUE(store.Frame().fileName.empty());  // a name once given is not taken from DataID

  CDataFrameFactory other;
  other.Frame().NameFromDataId(u"http://host/app\\list.jsp");
  EXPECT_EQ(other.Frame().fileName, u"list.jsp");
  other.PutProperty(u"RecordType", u"reuse", u"huge");
  EXPECT_TRUE(other.Active());
  EXPECT_TRUE(other.Frame().Reuse());
  other.PutProperty(u"RecordType", u"Reuse", u"Normal");
  EXPECT_FALSE(other.Active());
}

// The record type picks the store the data set uses; the columns made in
// either mode are the columns of both, and the rows stay where they went.
TEST(DataFrameChoice, RecordTypePicksTheStoreAndTheModesShareTheColumns) {
  FrameFolder folder;
  CDataFrameFactory stores;
  EXPECT_EQ(&stores.Store(), static_cast<RowStore*>(&stores.Memory()));
  // Made before the switch, the columns lay out the record file as well.
  stores.Store().AddColumn(u"K", kTypeString, kPropNormal, 6, 0);
  stores.Store().AddColumn(u"N", kTypeInt, kPropNormal, 0, 0);
  ASSERT_EQ(stores.Store().AppendRowTextA(0, "mem,1", 0, 0), 0);

  MakeFileBacked(stores, folder, u"choice");
  RowStore& file = stores.Store();
  ASSERT_EQ(&file, static_cast<RowStore*>(&stores.File()));
  EXPECT_EQ(file.GetColumnCount(), 2);
  EXPECT_EQ(file.GetColumnIndex(u"n"), 1);
  EXPECT_EQ(file.GetRowCount(), 0);
  ASSERT_EQ(file.AppendRowTextA(0, "k1,7", 0, 0), 0);
  ASSERT_EQ(file.AppendRowTextA(0, "k2,8", 0, 0), 1);
  ASSERT_TRUE(stores.Frame().Finish());
  EXPECT_EQ(Cell(file, 1, 1), "8");
  // A column that is no constant reads as its first row's value.
  core::Bstr first;
  ASSERT_EQ(file.GetConstString(0, &first), 1);
  EXPECT_EQ(first.utf8(), "k1");

  stores.PutProperty(u"RecordType", u"", u"Normal");
  EXPECT_FALSE(stores.Active());
  RowStore& memory = stores.Store();
  EXPECT_EQ(&memory, static_cast<RowStore*>(&stores.Memory()));
  EXPECT_EQ(memory.GetRowCount(), 1);
  EXPECT_EQ(Cell(memory, 0, 0), "mem");
  EXPECT_EQ(stores.File().GetRowCount(), 2);
}

TEST_F(DataFrameTest, ValuesReadAsTheirTypes) {
  Load(3);
  store.SetCellString(0, 4, u"5000000000", false);
  store.SetCellString(1, 4, u"-7", false);
  core::Variant v;
  ASSERT_EQ(store.GetCellValue(0, 4, &v), 1);
  EXPECT_EQ(v.vt, VT_R8);
  EXPECT_EQ(v.dblVal, 5e9);
  ASSERT_EQ(store.GetCellValue(1, 4, &v), 1);
  EXPECT_EQ(v.vt, VT_I4);
  EXPECT_EQ(v.lVal, -7);
  ASSERT_EQ(store.GetCellValue(2, 3, &v), 1);
  EXPECT_EQ(v.vt, VT_R8);
  EXPECT_EQ(v.dblVal, 2.25);
  ASSERT_EQ(store.GetCellValue(2, 1, &v), 1);
  EXPECT_EQ(v.vt, VT_BSTR);
  for (int c = 0; c < 5; ++c) EXPECT_EQ(Cell(store, 2, c), Cell(memory, 2, c)) << c;
  EXPECT_EQ(store.GetCellValue(3, 1, &v), 0);  // no such row
  EXPECT_EQ(store.FindRowByValue(1, u"name2"), 2);
  EXPECT_EQ(store.FindRowByValue(1, u"NAME2"), -1);
}

TEST_F(DataFrameTest, ClearAllMarksClearsEveryMark) {
  Load(20);
  EXPECT_EQ(store.MarkRows(0, 9), 10);
  EXPECT_EQ(store.MarkRows(5, 12), 3);
  EXPECT_EQ(store.SetRowMark(15, 1), 1);
  EXPECT_EQ(store.ClearAllMarks(), 14);
  for (int row = 0; row < 20; ++row) EXPECT_EQ(store.GetRowMark(row), 0) << row;
}

TEST_F(DataFrameTest, CellWritesAreCheckedTrackedAndKept) {
  Load(600);  // beyond one read window
  EXPECT_EQ(store.SetCellString(0, 9, u"x", true), kBadColumn);
  EXPECT_EQ(store.SetCellString(600, 1, u"x", true), kBadRow);
  EXPECT_EQ(store.SetCellString(0, 0, u"x", true), kRefusedByStatus);  // key of a loaded row
  EXPECT_EQ(store.SetCellString(0, 1, u"name0", true), kUnchanged);

  EXPECT_EQ(store.SetCellString(0, 1, u"changed", true), kChanged);
  EXPECT_EQ(store.GetSysStatus(0), kRowUpdated);
  core::Bstr org;
  store.GetOrgString(0, 1, &org);
  EXPECT_EQ(org.utf8(), "name0");
  EXPECT_EQ(Cell(store, 599, 1), "name4");  // another window
  EXPECT_EQ(Cell(store, 0, 1), "changed");  // written back to the file
  EXPECT_EQ(store.SetCellString(0, 1, u"name0", true), kChanged);
  EXPECT_EQ(store.GetSysStatus(0), kRowNormal);

  EXPECT_EQ(store.SetCellStringA(1, 2, 949, "123", true), kChanged);
  EXPECT_EQ(Cell(store, 1, 2), "123");
  core::Variant value(2.5);
  EXPECT_EQ(store.SetCellValue(2, 3, value, true), kChanged);
  EXPECT_EQ(store.GetSysStatus(2), kRowNormal);  // not tracked
  EXPECT_EQ(Cell(store, 2, 3), "2.5");
  // Numbers the column cannot hold are refused and change nothing.
  EXPECT_EQ(store.SetCellValue(2, 3, core::Variant(std::nan("")), true), kTypeMismatch);
  EXPECT_EQ(store.SetCellValue(2, 3, core::Variant(HUGE_VAL), true), kOverflow);
  EXPECT_EQ(store.SetCellValue(2, 2, core::Variant(3e9), true), kOverflow);
  EXPECT_EQ(store.SetCellValue(2, 4, core::Variant(-1e19), true), kOverflow);
  EXPECT_EQ(Cell(store, 2, 3), "2.5");
  EXPECT_EQ(Cell(store, 2, 2), "-44");

  // A row added after the file was finished lives in memory.
  EXPECT_EQ(store.InsertRowTextW(1, nullptr, kRowInserted, 0), 1);
  EXPECT_EQ(store.GetRowCount(), 601);
  EXPECT_EQ(store.GetSysStatus(1), kRowInserted);
  EXPECT_EQ(store.SetCellString(1, 0, u"new", true), kChanged);
  EXPECT_EQ(Cell(store, 1, 0), "new");
  EXPECT_EQ(Cell(store, 2, 2), "123");
  EXPECT_EQ(store.GetCellRWStatus(1, 0), 1);
  EXPECT_EQ(store.GetCellRWStatus(2, 0), 0);
  EXPECT_EQ(store.RemoveSubsumRows(), 1);
  EXPECT_EQ(store.GetRowCount(), 600);
}

TEST_F(DataFrameTest, AggregatesMatchTheInMemoryStore) {
  AddColumns(store);
  ASSERT_EQ(store.AppendRowTextA(0, "k,n,5,1.5,7", 0, 0), 0);
  core::Variant v;
  EXPECT_EQ(store.GetSum(2, &v, 0, 1), 0);  // not before the file is finished
  stores.PutProperty(u"CacheColumn", u"Add", u"A");
  store.ClearRows();
  Load(300);
  for (int column : {2, 3, 4}) {
    for (auto [first, end] : {std::pair{0, 300}, std::pair{10, 20}, std::pair{250, 1000}}) {
      core::Variant a, b;
      store.GetSum(column, &a, first, end);
      memory.GetSum(column, &b, first, end);
      EXPECT_EQ(Number(a), Number(b)) << column << " " << first;
      store.GetMax(column, &a, first, end);
      memory.GetMax(column, &b, first, end);
      EXPECT_EQ(Number(a), Number(b)) << column << " " << first;
      store.GetMin(column, &a, first, end);
      memory.GetMin(column, &b, first, end);
      EXPECT_EQ(Number(a), Number(b)) << column << " " << first;
    }
  }
  core::Variant a, b;
  store.GetMax(1, &a, 0, 300);
  memory.GetMax(1, &b, 0, 300);
  EXPECT_EQ(VarToText(a), VarToText(b));
  EXPECT_EQ(store.GetRealRowCount(0, 300), 300);
}

// Large amounts with cents, whose sum in doubles depends on the order the
// rows are added in: both stores give the exact total in every order.
TEST_F(DataFrameTest, DecimalSumsAreExactWhateverTheOrderAndTheStore) {
  AddColumns(store);
  AddColumns(memory);
  long long cents = 0;
  for (int i = 0; i < 3000; ++i) {
    const long long units = (static_cast<long long>(i) * 2654435761LL) % 10'000'000'000LL;
    cents += units;
    char amount[32];
    std::snprintf(amount, sizeof amount, "%lld.%02lld", units / 100, units % 100);
    const std::string line = "k" + std::to_string(i) + ",n,0," + amount + ",0";
    ASSERT_EQ(store.AppendRowTextA(0, line.c_str(), 0, 0), i);
    memory.AppendRowTextA(0, line.c_str(), 0, 0);
  }
  ASSERT_TRUE(store.Frame().Finish());
  const double exact = static_cast<double>(cents) / 100;  // cents < 2^53: one rounding
  for (int direction : {0, 1, -1}) {
    for (RowStore* s : {static_cast<RowStore*>(&memory), static_cast<RowStore*>(&store)}) {
      if (direction) {
        s->ClearIndex();
        s->AddIndex(u"D", direction);
        s->SortRows();
      }
      core::Variant sum;
      ASSERT_EQ(s->GetSum(3, &sum, 0, 3000), 1);
      ASSERT_EQ(sum.vt, VT_R8);
      EXPECT_EQ(sum.dblVal, exact) << (s == &memory ? "memory" : "file") << " order " << direction;
    }
  }
}

}  // namespace
}  // namespace folio::dataset::testing
