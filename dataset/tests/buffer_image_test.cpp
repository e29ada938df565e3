// The data-set buffer as the data set writes it, byte for byte.
#include <gtest/gtest.h>

#include "buffer_fixtures.h"
#include "dataset/buffer_context.h"

namespace folio::dataset::testing {
namespace {

using namespace fixtures;

// The wire sizes of the column table of an image.
std::vector<int> WireSizes(const std::string& image) {
  std::vector<int> sizes;
  const auto* body = reinterpret_cast<const unsigned char*>(image.data()) + wire::kWrapperSize;
  std::uint32_t columns = wire::Get32(body + wire::kColumnCount);
  for (std::uint32_t i = 0; i < columns; ++i)
    sizes.push_back(wire::GetInt32(body + wire::kHeaderSize + i * wire::kColumnSize + wire::kSize));
  return sizes;
}

// Statuses of the records of an image, read back.
std::vector<int> Statuses(const std::string& image) {
  CBinaryDataBuffer buffer;
  std::vector<int> statuses;
  int rows = buffer.LoadWrapped(image.data(), image.size());
  std::vector<WireValue> values;
  for (int n = 1; n <= rows; ++n) statuses.push_back(buffer.GetRow(n, values));
  return statuses;
}

class BufferImageTest : public ::testing::Test {
 protected:
  void SetUp() override { context.ownId = u"ds1"; }
  CPaxelRecord store;
  BufferContext context;
};

TEST_F(BufferImageTest, SmallTableIsWrittenByteForByte) {
  store.AddColumn(u"s", kTypeString, kPropKeyValue, 10, 0);
  store.AddColumn(u"n", kTypeInt, kPropNormal, 10, 0);
  store.AddColumn(u"d", kTypeDecimal, kPropNotNull, 10, 2);
  store.AddConstColumn(u"c", u"X");
  store.AppendRowTextW(u"ab,-2,2.5", kRowInserted, 0);
  store.AppendRowTextW(u",7,0", kRowInserted, 0);
  long rows = 0;
  std::string image = ImageOf(store, context, &rows);
  EXPECT_EQ(rows, 2);

  std::string first = Bytes().u32(2).u32(0).u32(3).u32(7).raw(std::string("ab\0", 3)).u32(0xFFFFFFFEu).raw(std::string_view("2.5", 4)).s;
  std::string second = Bytes().u32(2).u32(0).u32(1).u32(5).raw(std::string("\0", 1)).u32(7).raw(std::string_view("0", 2)).s;
  std::string body = Header("ds1", static_cast<std::uint32_t>(first.size() + second.size()), 2, 2, 4, 0) +
                     Entry({"s", 1, 3, 11, 0}) + Entry({"n", 2, 0, 10, 0}) + Entry({"d", 4, 1, 10, 2}) +
                     Entry({"c", 1, 15, 2, 0}) +  // the constant travels without its value
                     Bytes().u32(0).u32(static_cast<std::uint32_t>(first.size())).s +
                     Bytes().u32(static_cast<std::uint32_t>(first.size())).u32(static_cast<std::uint32_t>(second.size())).s +
                     first + second;
  EXPECT_EQ(image, Wrap('G', body));
  EXPECT_EQ(image.substr(0, 13), "\xFFG       " + std::to_string(body.size()) + "\xFF");
}

// Every kind of value as it travels, each record written once where it
// goes: numbers by their exact bytes or the standard text of a double (15
// digits at most, exponent form past them), dates and texts (in the page's
// code page) with their terminator, values left empty where they fall.
TEST_F(BufferImageTest, ValuesOfEveryKindAreWrittenByteForByte) {
  context.codePage = CP_UTF8;
  store.AddColumn(u"d", kTypeDecimal, kPropNormal, 30, 0);
  store.AddColumn(u"t", kTypeString, kPropNormal, 20, 0);
  store.AddColumn(u"n", kTypeInt, kPropNormal, 10, 0);
  store.AddColumn(u"day", kTypeDate, kPropNormal, 8, 0);
  store.AddColumn(u"b", kTypeBigint, kPropNormal, 20, 0);
  struct Case {
    std::u16string row;  // as the store reads a row's text
    std::string decimal, text;
    std::int32_t n;
    std::string day;
    std::int64_t big;
  };
  const Case cases[] = {
      {u"0.1,plain,1,20240102,1", "0.1", "plain", 1, "20240102", 1},
      {u"0.33333333333333331,caf\u00e9,-1,19991231,-1", "0.333333333333333", "caf\xC3\xA9", -1, "19991231", -1},
      {u"0.66666666666666663,\u20ac 12,2147483647,,9223372036854775807", "0.666666666666667", "\xE2\x82\xAC 12",
       2147483647, "", INT64_MAX},
      {u"123456789012345,\ud55c\uae00,-2147483648,20000229,-9223372036854775807", "123456789012345",
       "\xED\x95\x9C\xEA\xB8\x80", INT32_MIN, "20000229", -INT64_MAX},
      {u"1234567890123456,,0,,0", "1.23456789012346E+15", "", 0, "", 0},
      {u"0.30000000000000004,x,7,,0", "0.3", "x", 7, "", 0},
      {u"-1234.0125,-,-7,,0", "-1234.0125", "-", -7, "", 0},
      {u"0.00001,a,0,,0", "1E-05", "a", 0, "", 0},
      {u"-1e21,a,0,,0", "-1E+21", "a", 0, "", 0},
      {u"9007199254740993,a,0,,0", "9.00719925474099E+15", "a", 0, "", 0},
      {u"0,a,0,,0", "0", "a", 0, "", 0},
  };
  std::vector<std::string> records;
  for (const Case& c : cases) {
    ASSERT_GE(store.AppendRowTextW(c.row.c_str(), kRowInserted, 0), 0);
    records.push_back(Record(2, {Terminated(c.decimal), Terminated(c.text), Int(static_cast<std::uint32_t>(c.n)),
                                 c.day.empty() ? std::string(1, '\0') : Terminated(c.day),
                                 Bytes().u64(static_cast<std::uint64_t>(c.big)).s}));
  }
  long rows = 0;
  const std::string image = ImageOf(store, context, &rows);
  EXPECT_EQ(rows, static_cast<long>(std::size(cases)));
  const std::string body = Body("ds1",
                                {{"d", 4, 0, 30, 0}, {"t", 1, 0, 21, 0}, {"n", 2, 0, 10, 0}, {"day", 8, 0, 9, 0},
                                 {"b", 13, 0, 20, 0}},
                                records);
  ASSERT_EQ(image.size(), body.size() + wire::kWrapperSize);
  // Record by record (the records end the body), for a message that names
  // the one that differs.
  std::size_t at = image.size();
  for (const std::string& r : records) at -= r.size();
  for (std::size_t i = 0; i < records.size(); at += records[i].size(), ++i)
    EXPECT_EQ(image.substr(at, records[i].size()), records[i]) << "row " << i;
  EXPECT_EQ(image, Wrap('G', body));
}

// A record whose values come out of their columns' order, or again, is
// the same record as one written in order.
TEST(BufferWriterTest, ValuesSetOutOfOrderOrAgainMakeTheSameRecord) {
  auto table = [](bool inOrder) {
    CBinaryDataBuffer buffer(CP_UTF8);
    EXPECT_EQ(buffer.SetColumns({{"t", wire::kString, 0, 10, 0, {}},
                                 {"c", wire::kString, wire::kFlagConst, 4, 0, "K"},
                                 {"n", wire::kInt, 0, 10, 0, {}},
                                 {"d", wire::kDecimal, 0, 20, 2, {}},
                                 {"e", wire::kString, 0, 10, 0, {}}}),
              1);
    for (int row = 0; row < 3; ++row) {
      buffer.ClearRowValues();
      if (inOrder) {
        buffer.SetText(0, "row" + std::to_string(row));
        buffer.SetInt(2, row - 1);
        if (row != 1) buffer.SetDouble(3, row * 1.5);
      } else {
        if (row != 1) buffer.SetDouble(3, -9);
        buffer.SetInt(2, 99);
        buffer.SetBytes(1, "K");  // a constant: no record carries it
        buffer.SetText(0, "row" + std::to_string(row));
        buffer.SetInt(2, row - 1);
        if (row != 1) buffer.SetDouble(3, row * 1.5);
      }
      EXPECT_EQ(buffer.AddRow(2), 1);
    }
    buffer.ClearRowValues();  // a record begun and not added is no part of the table
    buffer.SetText(0, "dropped");
    LPSTR data = nullptr;
    long size = 0;
    EXPECT_GT(buffer.Pack(&data, &size), 0);
    std::string image(data, static_cast<std::size_t>(size));
    CoTaskMemFree(data);
    return image;
  };
  const std::string inOrder = table(true);
  EXPECT_EQ(table(false), inOrder);
  const std::string first = Record(2, {Terminated("row0"), Int(0xFFFFFFFFu), Terminated("0"), ""});
  EXPECT_NE(inOrder.find(first), std::string::npos);
  EXPECT_NE(inOrder.find(Record(2, {Terminated("row1"), Int(0), "", ""})), std::string::npos);
  EXPECT_EQ(inOrder.find("dropped"), std::string::npos);
}

TEST_F(BufferImageTest, TextColumnsCarryTheirTerminatorUnlessTheSendHeaderFlagIsSet) {
  store.AddColumn(u"a", kTypeString, kPropNormal, 10, 0);
  store.AddColumn(u"b", kTypeString, kPropNormal, 10, 0);
  store.AddColumn(u"n", kTypeInt, kPropNormal, 10, 0);
  EXPECT_EQ(WireSizes(ImageOf(store, context)), (std::vector<int>{11, 11, 10}));
  context.sendDataHeader = true;
  EXPECT_EQ(WireSizes(ImageOf(store, context)), (std::vector<int>{10, 10, 10}));
  EXPECT_FALSE(context.sendDataHeader);  // one build consumes it
  EXPECT_EQ(WireSizes(ImageOf(store, context)), (std::vector<int>{11, 11, 10}));

  CPaxelRecord other;
  other.AddColumn(u"day", kTypeDate, kPropNormal, 0, 0);
  other.AddColumn(u"ch", kTypeChar, kPropNormal, 4, 0);
  other.AddColumn(u"u", kTypeUrl, kPropNormal, 0, 0);
  EXPECT_EQ(WireSizes(ImageOf(other, context)), (std::vector<int>{9, 5, 64, 14, 2048}));
  context.sendDataHeader = true;
  EXPECT_EQ(WireSizes(ImageOf(other, context)), (std::vector<int>{8, 4, 64, 14, 2047}));
}

TEST_F(BufferImageTest, EmptyTableIsHeaderAndColumnTableOnly) {
  for (int count : {1, 3, 7}) {
    CPaxelRecord table;
    for (int i = 0; i < count; ++i) table.AddColumn(core::FormatInt(i).c_str(), kTypeInt, kPropNormal, 4, 0);
    long rows = -1;
    HRESULT hr = E_FAIL;
    std::string image = ImageOf(table, context, &rows, &hr);
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(rows, 0);
    ASSERT_EQ(image.size(), 13u + 80 + 64 * count);
    EXPECT_EQ(image[1], 'G');
    EXPECT_EQ(std::stoi(image.substr(2, 10)), 80 + 64 * count);
  }
  CPaxelRecord none;
  long size = 5, rows = 5;
  LPSTR data = reinterpret_cast<LPSTR>(&size);
  EXPECT_EQ(BuildDataSetBuffer(none, context, &size, &data, &rows), S_OK);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(rows, 0);
}

TEST_F(BufferImageTest, UrlColumnsBecomeThreeWireColumnsAndRefColumnsNone) {
  store.AddColumn(u"r", kTypeString, kPropRef, 10, 0);
  store.AddColumn(u"pic", kTypeUrl, kPropKeyValue, 0, 0);
  store.AddColumn(u"n", kTypeInt, kPropNormal, 10, 0);
  store.AppendRowTextW(u"ref,,3", kRowInserted, 0);
  std::string image = ImageOf(store, context);
  CBinaryDataBuffer buffer;
  ASSERT_EQ(buffer.LoadWrapped(image.data(), image.size()), 1);
  const auto& columns = buffer.Columns();
  ASSERT_EQ(columns.size(), 4u);
  EXPECT_EQ(columns[0].id, "pic_type");
  EXPECT_EQ(columns[0].code, 1);
  EXPECT_EQ(columns[1].id, "pic_size");
  EXPECT_EQ(columns[1].code, 2);
  EXPECT_EQ(columns[2].id, "pic");
  EXPECT_EQ(columns[2].code, 9);
  EXPECT_EQ(columns[2].flags, 3);
  EXPECT_EQ(columns[0].flags, 0);
  // An empty url: an empty type, size 0 and no data.
  std::vector<WireValue> values;
  EXPECT_EQ(buffer.GetRow(1, values), 2);
  EXPECT_EQ(values[0].bytes, std::string_view("\0", 1));
  EXPECT_EQ(values[1].integer, 0);
  EXPECT_TRUE(values[2].empty);
  EXPECT_EQ(values[3].integer, 3);

  // A constant url keeps its three columns; only the data column is constant.
  CPaxelRecord constant;
  constant.AddColumn(u"cu", kTypeUrl, kPropConst, 0, 0);
  constant.AddColumn(u"n", kTypeInt, kPropNormal, 10, 0);
  constant.AppendRowTextW(u"4", kRowInserted, 0);
  image = ImageOf(constant, context);
  CBinaryDataBuffer read;
  ASSERT_EQ(read.LoadWrapped(image.data(), image.size()), 1);
  ASSERT_EQ(read.Columns().size(), 4u);
  EXPECT_EQ(read.Columns()[2].flags, 15);
  read.GetRow(1, values);
  EXPECT_TRUE(values[0].empty && values[1].empty);
  EXPECT_EQ(values[3].integer, 4);
}

// Constants given with the column table travel in the trailing section.
TEST_F(BufferImageTest, ConstantsGivenWithTheTableAreWrittenAfterTheRecords) {
  CBinaryDataBuffer buffer;
  ASSERT_EQ(buffer.SetColumns({{"n", 2, 0, 10, 0, {}}, {"c", 1, 15, 3, 0, "KR"}, {"i", 2, 15, 10, 0, Int(9)}}), 1);
  buffer.ClearRowValues();
  buffer.SetInt(0, 1);
  ASSERT_EQ(buffer.AddRow(2), 1);
  LPSTR data = nullptr;
  long size = 0;
  ASSERT_GT(buffer.Pack(&data, &size), 0);
  std::string image(data, static_cast<size_t>(size));
  CoTaskMemFree(data);
  EXPECT_EQ(image, Wrap('G', Body("", {{"n", 2, 0, 10, 0}, {"c", 1, 15, 3, 0, 2}, {"i", 2, 15, 10, 0, 4}},
                                  {Record(2, {Int(1)})}, "KR" + Int(9))));
  CBinaryDataBuffer read;
  ASSERT_EQ(read.LoadWrapped(image.data(), image.size()), 1);
  EXPECT_EQ(read.Constant(1).bytes, "KR");
  EXPECT_EQ(read.Constant(2).integer, 9);
}

// The order of records and their statuses follow the send order.
TEST_F(BufferImageTest, UpdatedRowsTravelByTheUpdateSwitch) {
  store.AddColumn(u"k", kTypeString, kPropKeyValue, 10, 0);
  store.AddColumn(u"v", kTypeString, kPropNormal, 10, 0);
  store.AppendRowTextW(u"1,a", kRowNormal, 0);
  store.AppendRowTextW(u"2,b", kRowNormal, 0);
  store.SetCellString(0, 1, u"A", true);
  store.SetCellString(1, 1, u"B", true);
  context.useUpdate = false;
  std::string image = ImageOf(store, context);
  EXPECT_EQ(Statuses(image), (std::vector<int>{4, 4, 2, 2}));
  CBinaryDataBuffer buffer;
  buffer.LoadWrapped(image.data(), image.size());
  std::vector<std::string> texts;
  std::vector<WireValue> values;
  for (int n = 1; n <= 4; ++n) buffer.GetRow(n, values), texts.emplace_back(values[1].bytes.data());
  EXPECT_EQ(texts, (std::vector<std::string>{"a", "b", "A", "B"}));
  context.useUpdate = true;
  EXPECT_EQ(Statuses(ImageOf(store, context)), (std::vector<int>{3, 3}));

  // A url column forces updates on.
  CPaxelRecord withUrl;
  withUrl.AddColumn(u"v", kTypeString, kPropNormal, 10, 0);
  withUrl.AddColumn(u"u", kTypeUrl, kPropNormal, 0, 0);
  withUrl.AppendRowTextW(u"a,", kRowNormal, 0);
  withUrl.SetCellString(0, 0, u"b", true);
  context.useUpdate = false;
  EXPECT_EQ(Statuses(ImageOf(withUrl, context)), (std::vector<int>{3}));
  // Without change information every row goes as inserted.
  context.useChangeInfo = false;
  EXPECT_EQ(Statuses(ImageOf(store, context)), (std::vector<int>{2, 2}));
}

// Texts are cut to the column in bytes of the code page, never inside a
// character, and keep their terminator.
TEST_F(BufferImageTest, LongTextsAreCutAtWholeCharacters) {
  store.AddColumn(u"s", kTypeString, kPropNormal, 6, 0);
  store.AppendRowTextW(u"가나다라", kRowInserted, 0);  // 8 bytes in 949, 7 fit
  context.sendDataHeader = true;                       // wire size 6: 5 bytes and the NUL
  std::string image = ImageOf(store, context);
  CBinaryDataBuffer buffer;
  ASSERT_EQ(buffer.LoadWrapped(image.data(), image.size()), 1);
  std::vector<WireValue> values;
  buffer.GetRow(1, values);
  EXPECT_EQ(values[0].bytes, core::ToNarrow(u"가나", 949) + '\0');
}

TEST_F(BufferImageTest, EncodedColumnsCarryThePluginsText) {
  store.AddColumn(u"secret", kTypeString, kPropNormal, 10, 0);
  store.AddColumn(u"pin", kTypeInt, kPropNormal, 10, 0);
  store.AddColumn(u"amount", kTypeDecimal, kPropNormal, 10, 2);
  store.AddColumn(u"Plain", kTypeString, kPropNormal, 10, 0);
  store.AppendRowTextW(u"ab,258,1.5,x", kRowInserted, 0);
  HexCodec codec;
  context.codec = &codec;
  context.encodeColumns = {u"secret", u"pin", u"amount", u"plain"};  // ids compare exactly
  std::string image = ImageOf(store, context);
  CBinaryDataBuffer buffer;
  buffer.SetCodec(&codec);
  ASSERT_EQ(buffer.LoadWrapped(image.data(), image.size()), 1);
  std::vector<int> codes;
  for (const auto& c : buffer.Columns()) codes.push_back(c.code);
  EXPECT_EQ(codes, (std::vector<int>{0xF1, 0xF2, 0xF4, 1}));
  ASSERT_EQ(codec.seen.size(), 3u);
  EXPECT_EQ(codec.seen[0], std::string("ab\0", 3));
  EXPECT_EQ(codec.seen[1], std::string("\x02\x01\0\0", 4));  // little-endian
  EXPECT_EQ(codec.seen[2], "           1.50");
  std::vector<WireValue> values;
  buffer.GetRow(1, values);
  EXPECT_EQ(values[0].bytes, std::string("ab\0", 3));
  EXPECT_EQ(values[3].bytes, std::string("x\0", 2));

  // Without a ready plug-in the encoded values stay empty.
  codec.ready = false;
  image = ImageOf(store, context);
  CBinaryDataBuffer unready;
  ASSERT_EQ(unready.LoadWrapped(image.data(), image.size()), 1);
  unready.GetRow(1, values);
  EXPECT_TRUE(values[0].empty && values[1].empty && values[2].empty);
  EXPECT_FALSE(values[3].empty);
}

// A text given without its NUL becomes the very bytes the same text with
// its NUL does, on every kind of column: cut or not, terminated or not, a
// double-byte character across the cut, a value set again.
TEST_F(BufferImageTest, TextsGivenWithoutTheirTerminatorTravelAsWithIt) {
  struct Case {
    int code, size;
    std::string text;
  } cases[] = {
      {wire::kString, 8, "abc"},           {wire::kString, 4, "abc"},
      {wire::kString, 4, "abcd"},          {wire::kString, 3, "abcdef"},
      {wire::kChar, 4, "ab"},              {wire::kDate, 8, "20240105"},
      {wire::kDate, 8, "2024010"},         {wire::kDate, 4, "20240105"},
      {wire::kString, 8, ""},              {wire::kString, 8, std::string("a\0", 2)},
      {wire::kString, 5, "ab\xB0\xA1"},   {wire::kString, 4, "ab\xB0\xA1"},
      {wire::kString, 4, "abc\xB0"},       {wire::kDate, 4, "abc\xB0"},
      {wire::kAttached, 4, "abcdef"},      {wire::kString | wire::kEncoded, 4, "abcdef"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "code " << c.code << ", size " << c.size << ", text of " << c.text.size());
    std::string images[2];
    for (int way = 0; way < 2; ++way) {
      CBinaryDataBuffer buffer(949);
      ASSERT_EQ(buffer.SetColumns({{"t", c.code, 0, c.size, 0, {}}, {"n", wire::kInt, 0, 10, 0, {}}}), 1);
      buffer.SetInt(1, 9);
      buffer.SetBytes(0, "a value set before");
      if (way == 0) buffer.SetBytes(0, c.text + '\0');
      else buffer.SetText(0, c.text);
      buffer.SetInt(1, 7);
      ASSERT_EQ(buffer.AddRow(2), 1);
      LPSTR data = nullptr;
      long size = 0;
      ASSERT_GT(buffer.Pack(&data, &size), 0);
      images[way].assign(data, static_cast<std::size_t>(size));
      CoTaskMemFree(data);
    }
    EXPECT_EQ(images[1], images[0]);
  }
}

TEST_F(BufferImageTest, ColumnTablesTheWriterRefuses) {
  CBinaryDataBuffer buffer;
  EXPECT_EQ(buffer.SetColumns({{"", 1, 0, 5, 0, {}}}), 0);   // no id
  EXPECT_EQ(buffer.SetColumns({{"a", 1, 0, 0, 0, {}}}), 0);  // no size
  EXPECT_EQ(buffer.SetColumns({{"a", 3, 0, 5, 0, {}}}), 0);  // unknown code
  EXPECT_EQ(buffer.SetColumns({{"a", 0xF3, 0, 5, 0, {}}}), 0);
  EXPECT_EQ(buffer.AddRow(2), 0);  // no columns
  EXPECT_EQ(buffer.SetColumns({{"a", 0xFD, 0, 5, 0, {}}}), 1);
  EXPECT_EQ(buffer.SetColumns({{"b", 1, 0, 5, 0, {}}}), 0);  // columns are set once

  CPaxelRecord unnamed;
  unnamed.AddColumn(u"", kTypeString, kPropNormal, 5, 0);
  long size = 0, rows = 0;
  LPSTR data = nullptr;
  EXPECT_EQ(BuildDataSetBuffer(unnamed, context, &size, &data, &rows), E_OUTOFMEMORY);
  EXPECT_EQ(data, nullptr);
}

}  // namespace
}  // namespace folio::dataset::testing
