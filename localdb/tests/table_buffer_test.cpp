// Request tables read from data-set buffers written by the shared writer,
// and bodies that do not hold together refused whole.
#include <gtest/gtest.h>

#include <string>

#include "common/binary_buffer.h"
#include "common/buffer_format.h"
#include "core/codepage.h"
#include "core/taskmem.h"
#include "core/wtext.h"
#include "localdb/data_table.h"
#include "localdb/type_codes.h"

namespace folio::localdb {
namespace {

namespace wire = common::wire;

// A body as a data set sends it: id STRING(10), n INT, rate DECIMAL(10.2),
// day DATE, a const column and a 64-bit one, three rows of three statuses.
std::string SentBody() {
  common::CBinaryDataBuffer writer(949);
  writer.SetName("dsClient");
  std::vector<common::WireColumn> columns = {
      {"id", wire::kString, 0, 11, 0, ""},   {"n", wire::kInt, 0, 4, 0, ""},
      {"rate", wire::kDecimal, 0, 10, 2, ""}, {"day", wire::kDate, 0, 8, 0, ""},
      {"big", wire::kBigint, 0, 8, 0, ""},
  };
  EXPECT_EQ(1, writer.SetColumns(columns));
  struct Row {
    const char* id;
    int n;
    double rate;
    const char* day;
    long long big;
    int status;
  };
  const Row rows[] = {{"가나", 7, 2.5, "20240105", 5000000000LL, wire::kStatusInserted},
                      {"b", -1, 0, "", -3, wire::kStatusUpdated},
                      {"c", 0, 1e-3, "19991231", 0, wire::kStatusDeleted}};
  for (const Row& r : rows) {
    writer.ClearRowValues();
    std::string id = core::ToNarrow(core::Utf8ToUtf16(r.id), 949);
    writer.SetBytes(0, std::string_view(id.c_str(), id.size() + 1));
    writer.SetInt(1, r.n);
    writer.SetDouble(2, r.rate);
    if (*r.day) writer.SetBytes(3, std::string_view(r.day, 9));
    writer.SetInt64(4, r.big);
    EXPECT_EQ(1, writer.AddRow(r.status));
  }
  LPSTR data = nullptr;
  long size = 0;
  EXPECT_GT(writer.Pack(&data, &size), 0);
  std::string body(data + wire::kWrapperSize, static_cast<size_t>(size) - wire::kWrapperSize);
  CoTaskMemFree(data);
  return body;
}

TEST(TableBuffer, ASentBufferLoadsItsColumnsRowsAndStatuses) {
  const std::string body = SentBody();
  XDataTable table(u"dsClient");
  ASSERT_TRUE(table.LoadBuffer(body.data(), body.size())) << core::Utf16ToUtf8(table.ErrorMessage());
  ASSERT_EQ(5, table.ColumnCount());
  EXPECT_EQ(kTypeString, table.GetColumn(0)->Type());
  EXPECT_EQ(11, table.GetColumn(0)->Size());
  EXPECT_EQ(kTypeDecimal, table.GetColumn(2)->Type());
  EXPECT_EQ(2, table.GetColumn(2)->Decimals());
  EXPECT_EQ(kTypeString, table.GetColumn(4)->Type());  // 64-bit integers are kept as their digits
  ASSERT_EQ(3, table.RowCount());
  const int statuses[] = {kRowInsert, kRowUpdate, kRowDelete};
  const char16_t* ids[] = {u"가나", u"b", u"c"};
  const LONG ns[] = {7, -1, 0};
  const char16_t* rates[] = {u"2.500000", u"0.000000", u"0.001000"};
  const char16_t* days[] = {u"20240105", u"", u"19991231"};
  const char16_t* bigs[] = {u"5000000000", u"-3", u"0"};
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(statuses[r], table.RowStatus(r));
    ASSERT_TRUE(table.LoadRow(r));
    EXPECT_EQ(ids[r], table.GetColumn(0)->GetText());
    EXPECT_EQ(ns[r], table.GetColumn(1)->Integer());
    EXPECT_EQ(rates[r], table.GetColumn(2)->GetText());
    EXPECT_EQ(days[r], table.GetColumn(3)->GetText());
    EXPECT_EQ(bigs[r], table.GetColumn(4)->GetText());
  }
  // Saved again, a loaded row reads back the same values (a DECIMAL's text
  // is then "%lf", where the loaded record kept the sender's).
  ASSERT_TRUE(table.LoadRow(0));
  ASSERT_TRUE(table.SaveRow(kRowInsert));
  ASSERT_TRUE(table.LoadRow(3));
  EXPECT_EQ(u"가나", table.GetColumn(0)->GetText());
  EXPECT_EQ(7, table.GetColumn(1)->Integer());
  EXPECT_EQ(2.5, table.GetColumn(2)->Double());
  EXPECT_EQ(u"5000000000", table.GetColumn(4)->GetText());
}

TEST(TableBuffer, ABodyThatDoesNotHoldTogetherIsRefusedWhole) {
  const std::string good = SentBody();
  struct Case {
    const char* what;
    std::string body;
  };
  auto with32 = [&](size_t at, std::uint32_t v) {
    std::string b = good;
    wire::Put32(reinterpret_cast<unsigned char*>(b.data()) + at, v);
    return b;
  };
  const size_t index = wire::kHeaderSize + 5 * wire::kColumnSize;
  const Case cases[] = {
      {"cut short", good.substr(0, good.size() - 1)},
      {"one byte more", good + "x"},
      {"shorter than a header", good.substr(0, 40)},
      {"a row count beyond the index", with32(wire::kRowCount, 4)},
      {"a negative column count", with32(wire::kColumnCount, 0xFFFFFFFF)},
      {"a huge column count", with32(wire::kColumnCount, 0x7FFFFFFF)},
      {"a record beyond the data", with32(index + 8 * 2, 0x7FFFFFF0)},
      {"a record shorter than its offsets", with32(index + 4, 3)},
      {"an INT of 3 bytes", with32(index + 24 + 4 + 8, 3)},
  };
  for (const Case& c : cases) {
    XDataTable table(u"t");
    EXPECT_FALSE(table.LoadBuffer(c.body.data(), c.body.size())) << c.what;
    EXPECT_EQ(13, table.ErrorCode()) << c.what;
    EXPECT_EQ(0, table.ColumnCount()) << c.what;
    EXPECT_EQ(0, table.RowCount()) << c.what;
  }
  XDataTable none(u"t");
  EXPECT_FALSE(none.LoadBuffer(nullptr, 0));
}

}  // namespace
}  // namespace folio::localdb
