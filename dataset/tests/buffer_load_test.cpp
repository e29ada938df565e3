// Loading data-set buffers: round trips, tables sent in parts, and buffers
// that break the format, which are refused whole without touching the table.
#include <gtest/gtest.h>

#include "buffer_fixtures.h"
#include "dataset/buffer_context.h"
#include "store_fixture.h"

namespace folio::dataset::testing {
namespace {

using namespace fixtures;

// Columns, constants, keys and rows of a store in one text.
std::string Snapshot(CPaxelRecord& store) {
  std::string out;
  for (int c = 0; c < store.GetColumnCount(); ++c) {
    core::Bstr id;
    int type, property, size, decimals;
    store.GetColumnInfo(c, &id, &type, &property, &size, &decimals);
    out += id.utf8() + ":" + std::to_string(type) + ":" + std::to_string(property) + ":" + std::to_string(size) + ":" +
           std::to_string(decimals);
    if (property == kPropConst) out += "=" + U8(store.CellTextAt(0, c));
    out += " ";
  }
  out += "keys " + std::to_string(store.GetKeyCount()) + "\n";
  for (bool hidden : {false, true}) {
    int rows = hidden ? store.GetHiddenRowCount() : store.GetRowCount();
    for (int r = 0; r < rows; ++r) {
      out += std::to_string(hidden ? store.GetHiddenSysStatus(r) : store.GetSysStatus(r));
      for (int c = 0; c < store.GetColumnCount(); ++c) out += "|" + Text(store, r, c, hidden);
      out += "\n";
    }
  }
  return out;
}

std::string BodyOf(const std::string& image) { return image.substr(wire::kWrapperSize); }

BufferLoad Load(CPaxelRecord& store, const BufferContext& context, const std::string& bytes) {
  return LoadDataSetBuffer(store, context, bytes.data(), static_cast<long>(bytes.size()));
}
BufferLoad LoadPart(CPaxelRecord& store, const BufferContext& context, const std::string& bytes, int flag, int type) {
  return LoadDataSetBufferPart(store, context, bytes.empty() ? nullptr : bytes.data(), static_cast<long>(bytes.size()),
                               flag, type);
}

class BufferLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context.ownId = u"ds";
    AddMixedColumns(source);
    AddMixedRows(source, 1, 5);
    // Something for a refused load to leave alone.
    target.AddColumn(u"old", kTypeString, kPropNormal, 5, 0);
    target.AppendRowTextW(u"kept", kRowNormal, 0);
  }
  CPaxelRecord source, target;
  BufferContext context;
};

TEST_F(BufferLoadTest, WholeTableRoundTripsThroughSetBuffer2) {
  context.useChangeInfo = false;
  std::string image = ImageOf(source, context);
  BufferLoad load = Load(target, context, image);
  EXPECT_EQ(load.outcome, BufferLoad::kLoaded);
  EXPECT_EQ(load.hr, S_OK);
  EXPECT_TRUE(load.completes);
  EXPECT_FALSE(load.inParts);
  EXPECT_EQ(Snapshot(target), Snapshot(source));
  EXPECT_NE(Snapshot(target).find("이름 3, \"q\""), std::string::npos);
}

// Changed rows travel with their wire status, in send order: read back, the
// records carry the letters of the send text and its values, and load as
// normal rows.
TEST_F(BufferLoadTest, ChangedRowsRoundTripWithTheirStatuses) {
  source.SetCellString(1, 1, u"renamed", true);                      // updated
  source.DeleteRow(2, false);                                         // deleted
  source.InsertRowTextW(0, u"k9,new,9,9.5,20240909,9,N", kRowInserted, 0);  // inserted
  source.SetCellString(4, 6, u"Z", true);                             // updated
  context.useUpdate = false;
  std::string image = ImageOf(source, context);

  CBinaryDataBuffer buffer;
  ASSERT_EQ(buffer.LoadWrapped(image.data(), image.size()), 6);
  std::string letters;
  std::vector<WireValue> values;
  for (int n = 1; n <= 6; ++n) letters += "??IUD"[buffer.GetRow(n, values)];
  core::Bstr text;
  source.GetChangedRowsText(&text, false);
  const std::string sent = text.utf8();
  std::string expected;
  for (size_t at = 0; at < sent.size(); at = sent.find('\n', at) + 1) expected += sent[at];
  EXPECT_EQ(letters, expected);
  EXPECT_EQ(letters, "DDDIII");

  CPaxelRecord loaded;
  ASSERT_EQ(Load(loaded, context, image).outcome, BufferLoad::kLoaded);
  core::Bstr all;
  loaded.GetInsertedRowsText(&all);
  // The same lines but for the letters.
  std::string again = all.utf8();
  for (size_t at = 0, k = 0; at < again.size(); at = again.find('\n', at) + 1, ++k) again[at] = letters[k];
  EXPECT_EQ(again, sent);
  for (int r = 0; r < loaded.GetRowCount(); ++r) EXPECT_EQ(loaded.GetSysStatus(r), kRowNormal);
}

TEST_F(BufferLoadTest, TablesInPartsRoundTripThroughSetBufferMPAndSetBuffer2) {
  CPaxelRecord first, second, whole;
  for (CPaxelRecord* s : {&first, &second, &whole}) AddMixedColumns(*s);
  AddMixedRows(first, 1, 3);
  AddMixedRows(second, 4, 2);
  AddMixedRows(whole, 1, 5);
  context.useChangeInfo = false;
  std::string a = ImageOf(first, context), b = ImageOf(second, context);

  BufferLoad load = LoadPart(target, context, BodyOf(a), 0, 1);
  EXPECT_EQ(load.outcome, BufferLoad::kLoaded);
  EXPECT_TRUE(load.inParts);
  EXPECT_FALSE(load.completes);
  load = LoadPart(target, context, BodyOf(b), 1, 1);
  EXPECT_EQ(load.outcome, BufferLoad::kLoaded);
  EXPECT_EQ(target.GetRowCount(), 5);
  load = LoadPart(target, context, "", 2, 1);
  EXPECT_EQ(load.outcome, BufferLoad::kLoaded);
  EXPECT_TRUE(load.completes);
  EXPECT_FALSE(load.inParts);
  EXPECT_EQ(Snapshot(target), Snapshot(whole));

  // One body, then the end call.
  CPaxelRecord once;
  EXPECT_EQ(LoadPart(once, context, BodyOf(a), 0, 0).inParts, false);
  EXPECT_TRUE(LoadPart(once, context, "", 2, 0).completes);
  EXPECT_EQ(Snapshot(once), Snapshot(first));

  // The wrapped parts: "S", "F", then "X".
  CPaxelRecord wrapped;
  std::string s = a, f = b;
  s[1] = 'S', f[1] = 'F';
  load = Load(wrapped, context, s);
  EXPECT_TRUE(load.inParts && !load.completes);
  load = Load(wrapped, context, f);
  EXPECT_TRUE(load.inParts && !load.completes);
  load = Load(wrapped, context, "\xFFX");
  EXPECT_EQ(load.outcome, BufferLoad::kLoaded);
  EXPECT_TRUE(load.completes && !load.inParts);
  EXPECT_EQ(Snapshot(wrapped), Snapshot(whole));
}

TEST_F(BufferLoadTest, CallsThatLoadNothing) {
  std::string before = Snapshot(target);
  EXPECT_EQ(LoadDataSetBuffer(target, context, nullptr, 10).outcome, BufferLoad::kNoData);
  EXPECT_EQ(LoadDataSetBuffer(target, context, "x", 0).outcome, BufferLoad::kNoData);
  EXPECT_EQ(LoadPart(target, context, "", 0, 1).outcome, BufferLoad::kNoData);
  EXPECT_EQ(LoadPart(target, context, "", 1, 1).outcome, BufferLoad::kNoData);
  // "X" on an empty data set completes the load.
  CPaxelRecord empty;
  BufferLoad load = Load(empty, context, "\xFFX");
  EXPECT_EQ(load.outcome, BufferLoad::kLoaded);
  EXPECT_TRUE(load.completes);
  EXPECT_EQ(empty.GetColumnCount(), 0);
  // Refused framing: the first byte, the letter, the flag pairs.
  struct Case {
    std::string bytes;
    int flag, type;  // -1: SetBuffer2
  } refused[] = {{"\xFEG", -1, 0}, {"\xFF", -1, 0}, {"\xFFQ", -1, 0}, {"\xFF" "B" + BodyOf(ImageOf(source, context)), -1, 0},
                 {"body", 1, 0}, {"body", 3, 1}, {"body", 0, 2}, {"", 2, 7}};
  for (const auto& c : refused) {
    load = c.flag < 0 ? Load(target, context, c.bytes) : LoadPart(target, context, c.bytes, c.flag, c.type);
    EXPECT_EQ(load.outcome, BufferLoad::kRefused) << c.flag << "/" << c.type;
    EXPECT_EQ(load.error, kErrorBadFormat);
    EXPECT_EQ(load.hr, E_FAIL);
    EXPECT_FALSE(load.completes);
  }
  EXPECT_EQ(Snapshot(target), before);
}

// Every count, offset and length of a received buffer is checked; a buffer
// that breaks one is refused with 50014 and the table keeps what it had,
// also for "G", which replaces the table only once the body is accepted.
TEST_F(BufferLoadTest, BrokenBuffersAreRefusedWithoutTouchingTheTable) {
  context.useChangeInfo = false;
  const std::string image = ImageOf(source, context);  // 7 columns, 5 rows
  const std::size_t header = 13, index = header + 80 + 7 * 64, data = index + 5 * 8;
  auto patch = [&](std::size_t at, std::uint32_t value) {
    std::string copy = image;
    std::string bytes = Bytes().u32(value).s;
    copy.replace(at, 4, bytes);
    return copy;
  };
  std::string firstRecord = image.substr(data);
  const std::uint32_t firstValueOffset3 = wire::Get32(reinterpret_cast<const unsigned char*>(image.data()) + data + 16);
  struct Case {
    const char* what;
    std::string bytes;
    bool wrapperOnly = false;  // the body after the wrapper is sound
  } cases[] = {
      {"size field 100 on 112 bytes", "\xFFG       100\xFF" + std::string(99, '\0')},
      {"one byte short", image.substr(0, image.size() - 1)},
      {"one byte more", image + "x"},
      {"no marker after the size", image.substr(0, 12) + "x" + image.substr(13), true},
      {"a letter in the size", image.substr(0, 2) + "  12a4567 " + image.substr(12), true},
      {"only blanks for the size", image.substr(0, 2) + std::string(10, ' ') + image.substr(12), true},
      {"row count above the index", patch(header + 68, 6)},
      {"negative data size", patch(header + 56, 0x80000000u)},
      {"huge column count", patch(header + 72, 0x7FFFFFFFu)},
      {"index count against the size", patch(header + 64, 6)},
      {"record past the data section", patch(index + 8, 0x7FFFFFF0u)},
      {"record length past the data", patch(index + 12, 0x7FFFFFF0u)},
      {"record shorter than its offsets", patch(index + 4, 20)},
      {"value offsets out of order", patch(data + 12, firstValueOffset3 + 1)},
      {"value offset past the record", patch(data + 8, 5000)},
      {"first value offset past the record", patch(data + 4, 5000)},
      {"int value of 3 bytes",
       Wrap('G', Body("t", {{"n", 2, 0, 10, 0}, {"s", 1, 0, 5, 0}}, {Record(2, {"abc", Terminated("x")})}))},
      {"bigint value of 4 bytes", Wrap('G', Body("t", {{"n", 13, 0, 10, 0}}, {Record(2, {Int(1)})}))},
      {"text longer than its column", Wrap('G', Body("t", {{"s", 1, 0, 4, 0}}, {Record(2, {Terminated("abcd")})}))},
      {"date longer than its column", Wrap('G', Body("t", {{"d", 8, 0, 9, 0}}, {Record(2, {Terminated("202401011")})}))},
      {"text in a column of no size", Wrap('G', Body("t", {{"s", 1, 0, -1, 0}}, {Record(2, {Terminated("")})}))},
      {"constant past the trailer", Wrap('G', Body("t", {{"c", 1, 15, 5, 0, 10}}, {}, "1234"))},
      {"negative constant length", Wrap('G', Body("t", {{"c", 1, 15, 5, 0, 0xFFFFFFFFu}}, {}))},
      {"decimal constant short of 32 bytes", Wrap('G', Body("t", {{"c", 4, 15, 5, 0, 4}}, {}, "2.5"))},
  };
  const std::string before = Snapshot(target);
  for (const auto& c : cases) {
    BufferLoad load = Load(target, context, c.bytes);
    EXPECT_EQ(load.outcome, BufferLoad::kBadFormat) << c.what;
    EXPECT_EQ(load.error, kErrorBadFormat) << c.what;
    EXPECT_EQ(load.hr, E_FAIL) << c.what;
    EXPECT_EQ(Snapshot(target), before) << c.what;
    if (!c.wrapperOnly && c.bytes.size() > 13) {
      EXPECT_EQ(LoadPart(target, context, c.bytes.substr(13), 0, 1).outcome, BufferLoad::kBadFormat) << c.what;
      EXPECT_EQ(Snapshot(target), before) << c.what;
    }
  }
  // The unbroken image loads, and a body alone must be longer than a header.
  EXPECT_EQ(Load(target, context, image).outcome, BufferLoad::kLoaded);
  CPaxelRecord bare;
  std::string empty = Body("t", {}, {});
  EXPECT_EQ(LoadPart(bare, context, empty, 0, 1).outcome, BufferLoad::kBadFormat);
  EXPECT_EQ(Load(bare, context, Wrap('G', empty)).outcome, BufferLoad::kLoaded);
}

// A body handed over in pieces (IDataSetBufStream) loads what the whole
// body loads, however it is cut and whether its size was told or not, and
// what SetBufferMP refuses it refuses without touching the table.
TEST_F(BufferLoadTest, BodiesInPiecesLoadAsWholeOnes) {
  context.useChangeInfo = false;
  const std::string body = BodyOf(ImageOf(source, context));
  auto streamed = [&](CPaxelRecord& store, const std::string& bytes, std::size_t piece, std::int64_t told, int flag,
                      int type) {
    BufferPartStream stream(store, context, told, flag, type);
    for (std::size_t at = 0; at < bytes.size(); at += piece) stream.Feed(std::string_view(bytes).substr(at, piece));
    return stream.Finish(store);
  };
  CPaxelRecord whole;
  const BufferLoad wholeLoad = LoadPart(whole, context, body, 0, 1);
  ASSERT_EQ(wholeLoad.outcome, BufferLoad::kLoaded);
  for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{100}, body.size()}) {
    for (const std::int64_t told : {static_cast<std::int64_t>(body.size()), std::int64_t{-1}}) {
      CPaxelRecord store;
      const BufferLoad load = streamed(store, body, piece, told, 0, 1);
      EXPECT_EQ(load.outcome, BufferLoad::kLoaded) << piece << " " << told;
      EXPECT_EQ(load.inParts, wholeLoad.inParts);
      EXPECT_EQ(load.completes, wholeLoad.completes);
      EXPECT_EQ(Snapshot(store), Snapshot(whole)) << piece << " " << told;
    }
  }
  // A further part is added to the table, and the end call completes it.
  EXPECT_EQ(streamed(whole, body, 64, static_cast<std::int64_t>(body.size()), 1, 1).outcome, BufferLoad::kLoaded);
  EXPECT_EQ(whole.GetRowCount(), 10);
  EXPECT_TRUE(streamed(whole, "", 1, 0, 2, 1).completes);

  const std::string before = Snapshot(target);
  const struct {
    const char* what;
    std::string bytes;
    std::int64_t told;
  } refused[] = {
      {"one byte short of the size told", body.substr(0, body.size() - 1), static_cast<std::int64_t>(body.size())},
      {"one byte more than told", body + "x", static_cast<std::int64_t>(body.size())},
      {"cut short, its size not told", body.substr(0, body.size() - 1), -1},
      {"one byte more, its size not told", body + "x", -1},
      {"no more than a header", Body("t", {}, {}), -1},
  };
  for (const auto& c : refused) {
    EXPECT_EQ(streamed(target, c.bytes, 9, c.told, 0, 1).outcome, BufferLoad::kBadFormat) << c.what;
    EXPECT_EQ(Snapshot(target), before) << c.what;
  }
}

TEST_F(BufferLoadTest, SizeFieldReadsLeadingBlanksOrZeros) {
  context.useChangeInfo = false;
  std::string image = ImageOf(source, context);
  std::string zeros = image;
  std::string digits = image.substr(2, 10);
  for (char& ch : digits)
    if (ch == ' ') ch = '0';
  zeros.replace(2, 10, digits);
  EXPECT_EQ(Load(target, context, zeros).outcome, BufferLoad::kLoaded);
  EXPECT_EQ(Snapshot(target), Snapshot(source));
}

// A table added to the columns a store already has is stored by position,
// each value converted to its column's type as a cell write converts it.
TEST_F(BufferLoadTest, AddedRowsAreConvertedToTheColumnsTheyMeet) {
  CPaxelRecord sent, kept;
  sent.AddColumn(u"a", kTypeString, kPropNormal, 10, 0);
  sent.AddColumn(u"b", kTypeInt, kPropNormal, 10, 0);
  sent.AddColumn(u"c", kTypeBigint, kPropNormal, 20, 0);
  sent.AddColumn(u"d", kTypeDecimal, kPropNormal, 10, 2);
  sent.AddColumn(u"e", kTypeString, kPropNormal, 20, 0);
  sent.AddColumn(u"f", kTypeInt, kPropNormal, 10, 0);
  sent.AddColumn(u"g", kTypeString, kPropNormal, 20, 0);
  sent.AppendRowTextW(u"12abc,7,5000000000,-2.75,abcdef,9,이름", kRowNormal, 0);
  sent.AppendRowTextW(u",,,,,,", kRowNormal, 0);
  kept.AddColumn(u"a", kTypeInt, kPropNormal, 10, 0);
  kept.AddColumn(u"b", kTypeString, kPropNormal, 10, 0);
  kept.AddColumn(u"c", kTypeDecimal, kPropNormal, 20, 2);
  kept.AddColumn(u"d", kTypeInt, kPropNormal, 10, 0);
  kept.AddColumn(u"e", kTypeChar, kPropNormal, 3, 0);
  kept.AddColumn(u"f", kTypeBigint, kPropNormal, 20, 0);
  kept.AddColumn(u"g", kTypeString, kPropNormal, 1, 0);
  context.useChangeInfo = false;
  std::string image = ImageOf(sent, context);
  image[1] = 'F';  // a part after the first: rows added to the columns kept
  ASSERT_EQ(Load(kept, context, image).outcome, BufferLoad::kLoaded);
  ASSERT_EQ(kept.GetRowCount(), 2);
  const char* expected[][7] = {{"12", "7", "5000000000", "-2", "abc", "9", "이"}, {"0", "0", "0", "0", "", "0", ""}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 7; ++c) EXPECT_EQ(Text(kept, r, c), expected[r][c]) << r << "," << c;
}

// What a server sends beyond what the data set writes: constants in the
// trailing section, url text, data of any length and attached data.
TEST_F(BufferLoadTest, ServerBodiesLoadConstantsAndEveryCode) {
  CPaxelRecord answer;
  ASSERT_EQ(Load(answer, context, Wrap('G', ServerBody())).outcome, BufferLoad::kLoaded);
  EXPECT_EQ(Snapshot(answer),
            "id:1:2:10:0 qty:2:0:10:0 link:5:0:2047:0 memo:1:0:255:0 blob:1:0:9:0 rate:1:1:4:0=12.5 n:1:1:1:0=7 "
            "big:1:1:13:0=1099511627776 land:1:1:2:0=KR keys 1\n"
            "0|a1|5|http://x/a.jpg|long memo||12.5|7|1099511627776|KR\n"
            "0|a2|0||||12.5|7|1099511627776|KR\n");
  // A server url is not a value set here: it names no file to attach.
  EXPECT_FALSE(answer.UrlSetOnClient(answer.GetRow(0), 2));
  answer.SetCellString(0, 2, u"/tmp/x.jpg", true);
  EXPECT_TRUE(answer.UrlSetOnClient(answer.GetRow(0), 2));
}

TEST_F(BufferLoadTest, SizeCheckRefusesWideColumnsBeforeTheTableIsTouched) {
  context.sizeOverCheck = true;
  auto image = [](int size1, int size2) {
    return Wrap('G', Body("t", {{"wide", 1, 0, size1, 0}, {"n", 2, 0, size2, 0}}, {Record(2, {Terminated("a"), Int(1)})}));
  };
  const std::string before = Snapshot(target);
  BufferLoad load = Load(target, context, image(6146, 4));
  EXPECT_EQ(load.outcome, BufferLoad::kTooLarge);
  EXPECT_EQ(load.error, kErrorColumnSize);
  EXPECT_EQ(core::Utf16ToUtf8(load.detail), "Column : [wide] Size : [6145]");
  EXPECT_EQ(load.hr, S_OK);
  EXPECT_FALSE(load.completes);
  EXPECT_EQ(Snapshot(target), before);

  load = Load(target, context, image(6145, 2049));
  EXPECT_EQ(load.error, kErrorDataSetSize);
  EXPECT_EQ(core::Utf16ToUtf8(load.detail), "Total Size : [8193]");
  EXPECT_EQ(Snapshot(target), before);

  EXPECT_EQ(Load(target, context, image(6145, 2048)).outcome, BufferLoad::kLoaded);  // 6144 + 2048
  // Without rows, or without the switch, nothing is checked.
  EXPECT_EQ(Load(target, context, Wrap('G', Body("t", {{"wide", 1, 0, 9000, 0}}, {}))).outcome, BufferLoad::kLoaded);
  context.sizeOverCheck = false;
  EXPECT_EQ(Load(target, context, image(9000, 4)).outcome, BufferLoad::kLoaded);
}

// Sizes from the wire at the ends of their range (found by fuzzing: a text
// column of the smallest size overflowed when its NUL was taken off).
TEST_F(BufferLoadTest, ExtremeColumnSizesLoad) {
  for (bool check : {false, true}) {
    context.sizeOverCheck = check;
    for (std::uint32_t size : {0x80000000u, 0x7FFFFFFFu, 0u, 0xFFFFFFFFu}) {
      std::string body = Body("t", {{"s", 1, 0, 0, 0}, {"u", 10, 0, 0, 0}, {"n", 2, 0, 0, 0}, {"d", 4, 0, 0, 0}},
                              {Record(2, {"", "", Int(1), ""})});
      for (std::size_t column = 0; column < 4; ++column)
        body.replace(80 + 64 * column + 56, 4, Bytes().u32(size).s);
      CPaxelRecord loaded;
      BufferLoad load = Load(loaded, context, Wrap('G', body));
      EXPECT_TRUE(load.outcome == BufferLoad::kLoaded || load.outcome == BufferLoad::kTooLarge) << size;
      if (load.outcome == BufferLoad::kLoaded) {
        EXPECT_EQ(Text(loaded, 0, 2), "1");
      }
    }
  }
}

TEST_F(BufferLoadTest, EncodedValuesAreDecodedOrLeftEmpty) {
  HexCodec codec;
  context.codec = &codec;
  context.encodeColumns = {u"name", u"qty", u"big"};
  context.useChangeInfo = false;
  std::string image = ImageOf(source, context);
  CPaxelRecord loaded;
  ASSERT_EQ(Load(loaded, context, image).outcome, BufferLoad::kLoaded);
  // Texts come back; integers go to the plug-in little-endian and come back
  // read big-endian, as the plug-in's own byte order is its business.
  EXPECT_EQ(Text(loaded, 2, 1), Text(source, 2, 1));
  EXPECT_EQ(Text(loaded, 2, 2), std::to_string(3 << 24));

  // A value that cannot be decoded is empty, not the previous record's.
  codec.ready = false;
  CPaxelRecord unready;
  ASSERT_EQ(Load(unready, context, image).outcome, BufferLoad::kLoaded);
  for (int r = 0; r < unready.GetRowCount(); ++r) {
    EXPECT_EQ(Text(unready, r, 1), "");
    EXPECT_EQ(Text(unready, r, 0), Text(source, r, 0));
  }
}

}  // namespace
}  // namespace folio::dataset::testing
