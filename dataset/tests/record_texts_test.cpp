// Texts a load brings again and again in one column are kept once: every
// cell still reads, changes, undoes and survives compaction on its own.
#include "core/codepage.h"
#include "store_fixture.h"

namespace folio::dataset::testing {
namespace {

class LoadedTextsTest : public StoreTest {
 protected:
  void SetUp() override {
    key = store.AddColumn(u"key", kTypeString, kPropKeyValue, 20, 0);
    code = store.AddColumn(u"code", kTypeChar, kPropNormal, 8, 0);
    day = store.AddColumn(u"day", kTypeDate, kPropNormal, 0, 0);
  }
  // Rows loaded as a CSV answer's lines are: key "k<n>", a code of `codes`
  // values, a day of 28.
  void Load(int rows, int codes) {
    for (int n = 0; n < rows; ++n) {
      const std::string line = "k" + std::to_string(n) + ",C" + std::to_string(n % codes) + ",202401" +
                               (n % 28 < 9 ? "0" : "") + std::to_string(n % 28 + 1);
      ASSERT_GE(store.AppendRowTextA(CP_UTF8, line.c_str(), kRowNormal, 0), 0);
    }
  }
  std::string Day(int n) { return "202401" + std::string(n % 28 < 9 ? "0" : "") + std::to_string(n % 28 + 1); }
  void ExpectLoaded(int rows, int codes, int skip = -1) {
    for (int n = 0; n < rows; ++n) {
      if (n == skip) continue;
      ASSERT_EQ(Text(store, n, key), "k" + std::to_string(n)) << n;
      ASSERT_EQ(Text(store, n, code), "C" + std::to_string(n % codes)) << n;
      ASSERT_EQ(Text(store, n, day), Day(n)) << n;
    }
  }
  int key, code, day;
};

// Few values are kept once; many values (more than the lookup keeps, with
// texts that meet in its slots) and distinct keys are all kept as they came.
TEST_F(LoadedTextsTest, EveryCellReadsItsOwnText) {
  const struct { int codes; } cases[] = {{1}, {3}, {5000}, {20000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codes);
    store.ClearRows();
    Load(20000, c.codes);
    ExpectLoaded(20000, c.codes);
  }
}

TEST_F(LoadedTextsTest, RepeatedTextsTakeNoRoomPerRow) {
  Load(20000, 3);
  const std::size_t few = store.StorageBytes();
  store.ClearRows();
  Load(20000, 20000);
  const std::size_t many = store.StorageBytes();
  // The distinct codes ("C0" to "C19999", one byte a unit, 19000 of them
  // four bytes and more) and their length headers hold at least 20000 x 6
  // bytes more.
  EXPECT_GT(many, few + 20000 * 6);
}

// A cell changed, undone, deleted or compacted away leaves the rows that
// hold the same text as they were.
TEST_F(LoadedTextsTest, ChangesToOneCellLeaveTheOthers) {
  Load(3000, 3);
  EXPECT_EQ(store.SetCellString(4, code, u"X", true), 1);
  EXPECT_EQ(Text(store, 4, code), "X");
  EXPECT_EQ(OrgText(store, 4, code), "C1");
  EXPECT_EQ(Text(store, 1, code), "C1");
  EXPECT_EQ(Text(store, 7, code), "C1");
  store.UndoRow(4);
  EXPECT_EQ(Text(store, 4, code), "C1");
  EXPECT_EQ(store.SetCellString(10, day, u"20991231", true), 1);

  // Rewriting one cell many times makes the heap compact itself.
  std::u16string filler = u"fill-xxxxxxxxxxxxxx";
  for (int round = 0; round < 40000; ++round) {
    filler[5] = static_cast<char16_t>(u'a' + round % 26);
    store.SetCellString(2000, key, filler.c_str(), false);
  }
  EXPECT_LT(store.StorageBytes(), 1u << 20);  // not 40000 replaced texts of 40 bytes
  EXPECT_EQ(Text(store, 10, day), "20991231");
  EXPECT_EQ(OrgText(store, 10, day), Day(10));
  for (int row = 2999; row >= 1000; --row) store.DeleteRow(row, true);
  store.ResetStatus();
  EXPECT_EQ(store.GetRowCount(), 1000);
  EXPECT_EQ(Text(store, 10, day), "20991231");
  ExpectLoaded(1000, 3, 10);
  EXPECT_EQ(Text(store, 10, code), "C1");
}

// Loaded lines read as their code page reads them, whether their texts are
// ASCII (taken as bytes) or not, cut to the column's size either way; a code
// page the platform does not know reads nothing.
TEST_F(LoadedTextsTest, LoadedTextsReadAsTheirCodePageReadsThem) {
  const struct {
    UINT codePage;
    std::string line;
  } cases[] = {
      {CP_UTF8, "plain-key-longer-than-twenty,AB,20240101"},
      {CP_UTF8, "caf\xC3\xA9,\xC3\xA9t\xC3\xA9,20240102"},
      {1252, "caf\xE9,a~b,20240103"},
      {949, "\xC7\xD1\xB1\xDB,K1,20240104"},
      {932, "ab~c,\x83\x65,20240105"},
      {CP_ACP, "acp,X,20240106"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    store.ClearRows();
    for (int n = 0; n < 3; ++n) ASSERT_GE(store.AppendRowTextA(c.codePage, c.line.c_str(), kRowNormal, 0), 0);
    const std::u16string wide = core::ToWide(c.line, c.codePage);
    const std::size_t comma = wide.find(u','), second = wide.find(u',', comma + 1);
    const int sizes[] = {20, 8, 8};
    const std::u16string parts[] = {wide.substr(0, comma), wide.substr(comma + 1, second - comma - 1),
                                    wide.substr(second + 1)};
    for (int n = 0; n < 3; ++n)
      for (int column : {key, code, day})
        EXPECT_EQ(store.CellTextAt(n, column), parts[column].substr(0, sizes[column])) << n << " " << column;
  }
  store.ClearRows();
  EXPECT_GE(store.AppendRowTextA(12345, "abc,def,20240101", kRowNormal, 0), 0);
  for (int column : {key, code, day}) EXPECT_EQ(store.CellTextAt(0, column), u"") << column;
}

}  // namespace
}  // namespace folio::dataset::testing
