#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/wtext.h"
#include "dataset/data_header.h"
#include "dataset/record_store.h"
#include "heap_peak.h"

using namespace folio;
using namespace folio::dataset;

namespace {

std::string Describe(const std::vector<HeaderColumn>& columns) {
  std::string out;
  for (const HeaderColumn& c : columns)
    out += core::Utf16ToUtf8(c.id) + ":" + std::to_string(c.type) + ":" + std::to_string(c.property) + ":" +
           std::to_string(c.size) + ":" + std::to_string(c.decimals) + ";";
  return out;
}

TEST(DataHeader, ParsesEntriesByTheGrammar) {
  const struct {
    const char* text;
    const char* data;  // as SetDataHeader reads it
    const char* csv;   // as a CSV header line reads it, when it differs
  } cases[] = {
      {"ID:int:keyvalue, NAME:str(20)", "ID:2:2:20:0;NAME:1:0:20:0;", nullptr},
      {"CODE:STRING(10):NOTNULL", "CODE:1:4:10:0;", nullptr},
      {"ID:int:notnull:keyvalue", "ID:2:4:20:0;", nullptr},
      {"ID:int:notnull:const", "ID:2:2:20:0;", nullptr},
      {"ID:int:sequence:ref", "ID:2:5:20:0;", nullptr},
      {"AMT:decimal(10),B:dec,C:dec(12.3),D:dec(5.2):dec(7)", "AMT:3:0:10:0;B:3:0:20:0;C:3:0:12:3;D:3:0:7:2;", nullptr},
      {"D:date(30),U:url", "D:4:0:8:0;U:5:0:2047:0;", "D:4:0:8:0;U:5:0:127:0;"},
      {"U:url(300)", "U:5:0:2047:0;", "U:5:0:300:0;"},
      {"S:int(9):str,C:char", "S:1:0:9:0;C:8:0:255:0;", "S:1:0:255:0;C:8:0:255:0;"},
      {"B:bigint,I:int(abc),J:int(12", "B:9:0:20:0;I:2:0:0:0;J:2:0:12:0;", nullptr},
      {"A,,B", "A:1:0:255:0;:1:0:255:0;B:1:0:255:0;", nullptr},
      {"A,B,", "A:1:0:255:0;B:1:0:255:0;", nullptr},
      {"", "", nullptr},
      {"x:unknown:str(3)", "x:1:0:3:0;", nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Describe(ParseDataHeader(c.text, 949, HeaderDialect::kDataHeader)), c.data) << c.text;
    EXPECT_EQ(Describe(ParseDataHeader(c.text, 949, HeaderDialect::kCsvLine)), c.csv ? c.csv : c.data) << c.text;
  }
}

TEST(DataHeader, IdsAreBoundedAndConvertedFromTheCodePage) {
  const std::string longId(100, 'x');
  auto columns = ParseDataHeader(longId + ":int,\xC7\xD1\xB1\xDB:str(4)", 949, HeaderDialect::kDataHeader);
  ASSERT_EQ(columns.size(), 2u);
  EXPECT_EQ(columns[0].id.size(), kMaxColumnIdLength);
  EXPECT_EQ(columns[1].id, u"\uD55C\uAE00");
}

TEST(DataHeader, KeyColumnsGetTheirKeys) {
  CPaxelRecord store;
  for (const HeaderColumn& c : ParseDataHeader("ID:int:keyvalue,SEQ:int:sequence,N:str", 949, HeaderDialect::kDataHeader))
    AddHeaderColumn(store, c);
  EXPECT_EQ(store.GetColumnCount(), 3);
  EXPECT_EQ(store.GetKeyCount(), 2);
}

// A header of 40,000 columns: each is found by its id in any letter case
// (the first of two with one id), and the store takes memory by its
// columns, not by their square.
TEST(DataHeader, AHeaderOfManyColumnsTakesMemoryByItsColumns) {
  if (!folio::testing::HeapPeak::Available()) GTEST_SKIP() << "no allocation hooks in this build";
  const int count = 40000;
  std::string header;
  for (int i = 0; i < count; ++i) header += "C" + std::to_string(i) + (i % 10 == 0 ? ":str(10):keyvalue," : ":int,");
  header += "c7:str";
  folio::testing::HeapPeak peak;
  CPaxelRecord store;
  for (const HeaderColumn& c : ParseDataHeader(header, 949, HeaderDialect::kDataHeader)) AddHeaderColumn(store, c);
  EXPECT_EQ(store.GetColumnCount(), count + 1);
  EXPECT_EQ(store.GetKeyCount(), count / 10);
  EXPECT_EQ(store.GetColumnIndex(u"c39999"), 39999);
  EXPECT_EQ(store.GetColumnIndex(u"C7"), 7);
  EXPECT_EQ(store.GetColumnIndex(u"C40000"), -1);
  EXPECT_LT(peak.Bytes(), static_cast<size_t>(count) * 1024) << peak.Bytes();
}

}  // namespace

namespace {

TEST(DataHeader, SizeCheckRefusesTheFirstColumnOverALimit) {
  const struct {
    const char* text;
    int error;
    const char* id;
    int size;
  } cases[] = {
      {"A:str(6000),B:str(3000)", kErrorHeaderTotalSize, "B", 9000},
      {"A:str(6145),B:str(9999)", kErrorHeaderColumnSize, "A", 6145},
      {"A:str(6144),B:str(2048)", 0, "", 0},
      {"A:str(6000),B:str(2000),U:url", kErrorHeaderTotalSize, "U", 10047},
      // Empty entries count for nothing; an entry without a size counts 255.
      {"A:str(6000),B:str(1937),,", 0, "", 0},
      {"A:str(6000),B:str(1938),C", kErrorHeaderTotalSize, "C", 8193},
  };
  for (const auto& c : cases) {
    HeaderSizeCheck check = CheckHeaderSizes(ParseDataHeader(c.text, 949, HeaderDialect::kDataHeader));
    EXPECT_EQ(check.error, c.error) << c.text;
    EXPECT_EQ(core::Utf16ToUtf8(check.id), c.id) << c.text;
    EXPECT_EQ(check.size, c.size) << c.text;
  }
  EXPECT_EQ(HeaderSizeWarning({kErrorHeaderColumnSize, u"A", 6145}),
            u"[DSET-50085] Column 사이즈가 6k를 넘을 수 없습니다.\nColumn : [A] Size : [6145]");
  EXPECT_EQ(HeaderSizeWarning({kErrorHeaderTotalSize, u"B", 9000}),
            u"[DSET-50084] DataSet 사이즈가 8k를 넘을 수 없습니다.\nTotal Size : [9000]");
}

}  // namespace
