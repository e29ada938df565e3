// The record file of the file-backed stores: its bytes, its name and folder,
// its caches, what it may replace, and keeping and reopening it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "dataset/frame_io.h"
#include "dataset/frame_record.h"
#include "frame_fixture.h"

namespace folio::dataset::testing {
namespace {

std::string Int32(std::int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
std::string Wide(std::u16string_view text, size_t bytes) {
  std::string out(reinterpret_cast<const char*>(text.data()), text.size() * 2);
  out.resize(bytes, '\0');
  return out;
}
std::string Zeros(size_t n) { return std::string(n, '\0'); }

class RecordFileTest : public ::testing::Test {
 protected:
  // N: string of 2 characters (8 bytes of storage), A: int (4), so records
  // of 12 + 8 + 4 = 24 bytes; A is cached.
  void MakeTable(CDataFrameFactory& s) {
    MakeFileBacked(s, folder, u"rows");
    s.PutProperty(u"CacheColumn", u"Add", u"A");
    s.Store().AddColumn(u"N", kTypeString, kPropNormal, 2, 0);
    s.Store().AddColumn(u"A", kTypeInt, kPropNormal, 0, 0);
  }
  std::filesystem::path File() const { return folder.path() / "rows"; }

  FrameFolder folder;
  CDataFrameFactory stores;
};

TEST_F(RecordFileTest, FinishedFileHoldsSignatureRecordsCachedColumnsColumnTableAndTrailer) {
  MakeTable(stores);
  ASSERT_EQ(stores.Store().AppendRowTextA(0, "ab,7", 0, 0), 0);
  ASSERT_EQ(stores.Store().AppendRowTextA(0, "c,-1", 0, 0), 1);
  ASSERT_TRUE(stores.Frame().Finish());

  std::string expected = "_\\_DATAFRAME\\";
  expected += Zeros(12) + Wide(u"ab", 8) + Int32(7);   // record 0
  expected += Zeros(12) + Wide(u"c", 8) + Int32(-1);   // record 1
  expected += Int32(1) + Int32(4) + Int32(2) + Zeros(16) + Int32(7) + Int32(-1);  // cached A
  expected += Wide(u"N", 256) + Int32(kTypeString) + Int32(0) + Int32(2) + Int32(0) + Int32(8) + Int32(12) +
              Int32(-1) + Int32(0);
  expected += Wide(u"A", 256) + Int32(kTypeInt) + Int32(0) + Int32(20) + Int32(0) + Int32(4) + Int32(20) +
              Int32(-1) + Int32(0);
  expected += Int32(0x6F212B3D) + Int32(2) + Int32(2) + Int32(24) + Int32(1) + Int32(0) + Int32(48) + Int32(0);
  EXPECT_EQ(FrameFolder::Read(File()), expected);
  EXPECT_EQ(Cell(stores.Store(), 0, 0), "ab");
  EXPECT_EQ(Cell(stores.Store(), 1, 1), "-1");
}

TEST(RecordFileNaming, NamesAndFolders) {
  EXPECT_EQ(RecordFilePath("/base", u"a/b:c"), "/base/a.b.c");
  EXPECT_EQ(RecordFilePath("/base/", u"x\"*<>?\\|y"), "/base/x.......y");
  std::string temp = RecordFilePath("/base", u"");
  EXPECT_EQ(temp.substr(0, 9), "/base/QvD");
  EXPECT_EQ(temp.substr(temp.size() - 4), ".TMP");

  FrameFolder folder;
  const std::string base = folder.path().string();
  ::setenv("FOLIO_FRAME_TEST_DIR", "kept", 1);
  EXPECT_EQ(ResolveRecordFolder(u"one\\%FOLIO_FRAME_TEST_DIR%/two", base), base + "/one/kept/two");
  EXPECT_TRUE(std::filesystem::is_directory(base + "/one/kept/two"));
  EXPECT_EQ(ResolveRecordFolder(u"lost/C:data", base), base + "/data");
  EXPECT_EQ(ResolveRecordFolder(u"", base), base);
  EXPECT_EQ(ResolveRecordFolder(u"x", base + "/missing"), "");  // the level above does not exist
}

TEST(RecordFileCaches, CapacityFollowsTheRecordSize) {
  CDataFrameIOStorage write, read;
  write.Size(50'000, CDataFrameIOStorage::kWriteRecords);
  read.Size(50'000, CDataFrameIOStorage::kReadRecords);
  EXPECT_EQ(write.capacity, 800);
  EXPECT_EQ(read.capacity, 200);
  write.Size(24, CDataFrameIOStorage::kWriteRecords);
  EXPECT_EQ(write.capacity, 8000);
}

// A script chooses the file's name and folder: whatever lives there and is
// not a record file must survive.
TEST_F(RecordFileTest, AFileThatIsNotOursIsNeitherReplacedNorDeleted) {
  std::ofstream(File(), std::ios::binary) << "precious data";
  MakeTable(stores);
  EXPECT_EQ(stores.Store().AppendRowTextA(0, "ab,7", 0, 0), -1);
  EXPECT_EQ(stores.Store().GetRowCount(), 0);
  stores.Store().ClearRows();
  EXPECT_EQ(FrameFolder::Read(File()), "precious data");
  EXPECT_FALSE(CDataFrameIO::Delete(File().string()));
  EXPECT_EQ(CDataFrameIO::CheckSignature(File().string()), 0);
}

TEST_F(RecordFileTest, AnOldRecordFileOfOursIsReplacedAndRemovedWhenCleared) {
  std::ofstream(File(), std::ios::binary) << "_\\_DATAFRAME\\old rows";
  MakeTable(stores);
  ASSERT_EQ(stores.Store().AppendRowTextA(0, "ab,7", 0, 0), 0);
  ASSERT_TRUE(stores.Frame().Finish());
  EXPECT_EQ(FrameFolder::Read(File()).substr(13, 12), Zeros(12));
  stores.Store().ClearRows();
  EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_F(RecordFileTest, AKeptFileIsReopenedWithItsColumnsRowsAndCachedValues) {
  {
    CDataFrameFactory first;
    MakeTable(first);
    first.PutProperty(u"RecordType", u"Reuse", u"Huge");
    for (int i = 0; i < 500; ++i)
      ASSERT_GE(first.Store().AppendRowTextA(0, ("n" + std::to_string(i % 10) + "," + std::to_string(500 - i)).c_str(), 0, 0), 0);
    ASSERT_TRUE(first.Frame().Finish());
  }
  ASSERT_TRUE(std::filesystem::exists(File()));  // kept: Reuse

  MakeFileBacked(stores, folder, u"rows", u"Reuse");
  ASSERT_TRUE(stores.Frame().CanReopen());
  ASSERT_TRUE(stores.Frame().Reopen());
  ASSERT_EQ(stores.Store().GetColumnCount(), 2);
  EXPECT_EQ(stores.Store().GetColumnIndex(u"A"), 1);
  EXPECT_EQ(stores.Store().GetRowCount(), 500);
  EXPECT_EQ(Cell(stores.Store(), 499, 0), "n9");
  EXPECT_EQ(Cell(stores.Store(), 499, 1), "1");
  // The cached column came back: the sort orders by it.
  stores.Store().AddIndex(u"A", 1);
  EXPECT_EQ(stores.Store().SortRows(), 1);
  EXPECT_EQ(Cell(stores.Store(), 0, 1), "1");
  EXPECT_EQ(Cell(stores.Store(), 0, 0), "n9");

  // IgnoreHugeFile, or no Reuse, never reopens.
  stores.PutProperty(u"IgnoreHugeFile", u"", u"TRUE");
  EXPECT_FALSE(stores.Frame().CanReopen());
}

TEST_F(RecordFileTest, AFileWithoutTheTrailerIsNotReopenedAndIsWrittenAgain) {
  {
    CDataFrameFactory first;
    MakeTable(first);
    first.PutProperty(u"RecordType", u"Reuse", u"Huge");
    ASSERT_GE(first.Store().AppendRowTextA(0, "ab,7", 0, 0), 0);  // never finished: no trailer
  }
  MakeTable(stores);
  stores.PutProperty(u"RecordType", u"Reuse", u"Huge");
  EXPECT_FALSE(stores.Frame().CanReopen());
  ASSERT_EQ(stores.Store().AppendRowTextA(0, "cd,9", 0, 0), 0);
  ASSERT_TRUE(stores.Frame().Finish());
  CDataFrameFactory again;
  MakeFileBacked(again, folder, u"rows", u"Reuse");
  ASSERT_TRUE(again.Frame().Reopen());
  EXPECT_EQ(again.Store().GetRowCount(), 1);
  EXPECT_EQ(Cell(again.Store(), 0, 0), "cd");
}

// Trailers and tables that do not hold together are refused, not trusted.
TEST_F(RecordFileTest, ReopenRefusesAFileThatDoesNotHoldTogether) {
  {
    CDataFrameFactory first;
    MakeTable(first);
    first.PutProperty(u"RecordType", u"Reuse", u"Huge");
    ASSERT_GE(first.Store().AppendRowTextA(0, "ab,7", 0, 0), 0);
    ASSERT_TRUE(first.Frame().Finish());
  }
  const std::string good = FrameFolder::Read(File());
  const size_t trailer = good.size() - 32;
  struct Case {
    const char* name;
    size_t at;
    std::int32_t value;
  } cases[] = {
      {"row count beyond the file", trailer + 4, 1'000'000},
      {"negative row count", trailer + 4, -1},
      {"column count beyond the file", trailer + 8, 0x7FFFFFFF},
      {"record size unlike the columns", trailer + 12, 28},
      {"cached block count beyond the file", trailer + 16, 5},
      {"value outside the record", trailer - 288 + 256 + 20, 1000},
      {"cached column out of range", 13 + 24, 9},
  };
  for (const Case& c : cases) {
    std::string bad = good;
    std::memcpy(bad.data() + c.at, &c.value, 4);
    std::ofstream(File(), std::ios::binary | std::ios::trunc) << bad;
    CDataFrameFactory s;
    MakeFileBacked(s, folder, u"rows", u"Reuse");
    EXPECT_FALSE(s.Frame().Reopen()) << c.name;
    EXPECT_EQ(s.Store().GetRowCount(), 0) << c.name;
    EXPECT_EQ(s.Store().GetColumnCount(), 0) << c.name;
  }
}

// Two stores load and read at the same time: each waits on its own calls
// and reads its own records.
TEST(RecordFileStores, TwoStoresWorkAtOnceWithoutSharingAnything) {
  FrameFolder folder;
  auto work = [&](const char16_t* name, int seed, bool* ok) {
    CDataFrameFactory s;
    MakeFileBacked(s, folder, name);
    s.Store().AddColumn(u"V", kTypeInt, kPropNormal, 0, 0);
    for (int i = 0; i < 20'000; ++i)
      if (s.Store().AppendRowTextA(0, std::to_string(i * seed).c_str(), 0, 0) < 0) return;
    if (!s.Frame().Finish()) return;
    for (int i = 19'999; i >= 0; i -= 7)
      if (Cell(s.Store(), i, 0) != std::to_string(i * seed)) return;
    *ok = true;
  };
  bool first = false, second = false;
  std::thread a(work, u"one", 3, &first), b(work, u"two", 5, &second);
  a.join();
  b.join();
  EXPECT_TRUE(first);
  EXPECT_TRUE(second);
}

}  // namespace
}  // namespace folio::dataset::testing
