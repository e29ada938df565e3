// The packet stream: every packet type, compressed and enciphered bodies,
// result lines and server errors, and the same answer however a download
// cuts it into chunks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "answer_fixtures.h"
#include "store_fixture.h"
#include "common/packet_writer.h"
#include "common/seed_ecb.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "dataset/answer_loader.h"
#include "common/server_errors.h"

using namespace folio;
using namespace folio::dataset;
using namespace folio::dataset::fixtures;
using folio::common::CountServerErrors;
using folio::dataset::testing::Text;
using folio::common::ServerErrorCode;
using folio::common::ServerErrorMessage;
using folio::common::ServerErrors;
using folio::common::ServerErrorType;
using Lines = std::vector<std::string>;

namespace {

constexpr const char* kKey = "A1B2C3D4E5F6A7B8";

class PacketTest : public ::testing::Test {
 protected:
  PacketTest() { loader.BeginLoad(false); }

  Lines Load(std::string_view answer, std::vector<std::size_t> cuts = {}) { return Download(loader, answer, cuts); }

  CPaxelRecord store;
  BufferContext context;
  AnswerLoader loader{store, context};
};

const Lines kCompleted2 = {"ReleaseDownload",          "Status 4",
                           "sinks OnLoadCompleted 2",  "sinks OnRowPosChanged 1",
                           "page OnLoadCompleted 2",   "page OnRowPosChanged 1"};

Lines Concat(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const Lines kLayout2 = {"sinks OnLayoutChanged 2", "page OnLayoutChanged 2"};

TEST_F(PacketTest, ADataSetPacketLoadsItsTable) {
  const std::string answer = common::WritePacket(1, IdTableBody({u"a,1", u"b,2"}));
  EXPECT_EQ(Load(answer), Concat(kLayout2, kCompleted2));
  EXPECT_EQ(TableOf(store), "id:1:2:10,n:2:0:10,\n0 \"a\",1\r\n0 \"b\",2\r\n");
  EXPECT_EQ(loader.HeaderText(), "50");
  EXPECT_EQ(loader.currentRow, 0);
  EXPECT_EQ(store.GetRowMark(0), 1);
  EXPECT_EQ(loader.LastCompletedDataId(), loader.settings.dataId);
}

TEST_F(PacketTest, ChunksBringProgressWhenAPacketLoaded) {
  const std::string answer = common::WritePacket(1, IdTableBody({u"a,1"})) + common::WritePacket(3, "x");
  const std::size_t first = answer.size() - 129;
  LoadStep step = loader.Receive(answer.data(), 100);
  EXPECT_EQ(Describe(step.events), Lines{});
  step = loader.Receive(answer.data() + 100, first - 100);
  EXPECT_EQ(Describe(step.events), Concat(kLayout2, {"sinks OnLoadProcess 1", "page OnLoadProcess 1"}));
  // The type-3 packet is read but brings no data.
  step = loader.Receive(answer.data() + first, answer.size() - first);
  EXPECT_EQ(Describe(step.events), kLayout2);
}

const Lines kEveryTypeEvents = {
    "sinks OnLayoutChanged 0", "page OnLayoutChanged 0",  // the name list
    "sinks OnLayoutChanged 2", "page OnLayoutChanged 2",  // the table
    "sinks OnLayoutChanged 2", "page OnLayoutChanged 2",  // the CSV text
    "sinks OnLayoutChanged 2", "page OnLayoutChanged 2",  // the reserved packet
    "ServerMessage 100 done",                             // the result: no error, no event
    "ReleaseDownload",         "Status 4",
    "sinks OnLoadCompleted 3", "sinks OnRowPosChanged 1",
    "page OnLoadCompleted 3",  "page OnRowPosChanged 1"};

TEST_F(PacketTest, EveryPacketTypeInOneAnswer) {
  EXPECT_EQ(Load(EveryPacketType()), kEveryTypeEvents);
  EXPECT_EQ(TableOf(store), "id:1:2:10,n:2:0:10,\n0 \"a\",1\r\n0 \"b\",2\r\n0 \"c\",3\r\n");
  EXPECT_EQ(loader.DataListNames(), (std::vector<std::string>{"EMP", "DEPT", "X"}));
  EXPECT_EQ(loader.DataSetsLoaded(), 2);
  EXPECT_EQ(loader.LastPacketType(), 99);
  EXPECT_EQ(loader.ResultLines(), (std::vector<std::string>{"Type:STRING(10),Code:STRING(5),Msg:STRING(256)",
                                                            "Result,\"0\",SUCC", "\"INFO\",\"100\",\"done\""}));
}

TEST_F(PacketTest, TheSameAnswerCutAtEveryBytePositionLoadsTheSame) {
  const std::string answer = EveryPacketType();
  for (std::size_t cut = 1; cut < answer.size(); ++cut) {
    CPaxelRecord cutStore;
    AnswerLoader cutLoader(cutStore, context);
    cutLoader.BeginLoad(false);
    ASSERT_EQ(Download(cutLoader, answer, {cut}), kEveryTypeEvents) << "cut at " << cut;
    ASSERT_EQ(TableOf(cutStore), "id:1:2:10,n:2:0:10,\n0 \"a\",1\r\n0 \"b\",2\r\n0 \"c\",3\r\n") << "cut at " << cut;
  }
  std::vector<std::size_t> everyByte;
  for (std::size_t i = 1; i < answer.size(); ++i) everyByte.push_back(i);
  EXPECT_EQ(Load(answer, everyByte), kEveryTypeEvents);
}

TEST_F(PacketTest, CompressedAndEncipheredBodies) {
  loader.settings.useEncrypt = true;
  loader.settings.sessionKey = kKey;
  common::PacketOptions sealed;
  sealed.sessionKey = kKey;
  common::PacketOptions deflated;
  deflated.compress = true;
  // An enciphered table, and compressed text, which is never deciphered.
  const std::string answer = common::WritePacket(1, IdTableBody({u"a,1", u"b,2"}), sealed) +
                             common::WritePacket(2, "noheader\n\"c\",3\n", deflated);
  Load(answer);
  EXPECT_EQ(TableOf(store), "id:1:2:10,n:2:0:10,\n0 \"a\",1\r\n0 \"b\",2\r\n0 \"c\",3\r\n");
}

TEST_F(PacketTest, WithoutUseEncryptACompressedBodyIsOnlyInflated) {
  common::PacketOptions deflated;
  deflated.compress = true;
  std::string packet = common::WritePacket(1, IdTableBody({u"a,1", u"b,2"}), deflated);
  packet[89] = 'E';  // whatever the cipher byte says
  EXPECT_EQ(Load(packet), Concat(kLayout2, kCompleted2));
}

// A number in the ten-digit field of a packet header ("%10d").
std::string Padded(std::size_t value) {
  std::string digits = std::to_string(value);
  return std::string(10 - digits.size(), ' ') + digits;
}

TEST_F(PacketTest, AnOriginalSizeIsBelievedOnlyUpToTheSettingAndNeedNotBeReached) {
  common::PacketOptions deflated;
  deflated.compress = true;
  const std::string body = IdTableBody({u"a,1", u"b,2"});
  std::string packet = common::WritePacket(1, body, deflated);
  // A claim far above what comes out: memory follows the bytes that do.
  std::string generous = packet;
  generous.replace(79, 10, Padded((packet.size() - 128) * 1000));
  EXPECT_EQ(Load(generous), Concat(kLayout2, kCompleted2));

  loader.settings.maxInflatedSize = body.size() - 1;
  loader.BeginLoad(false);
  const Lines events = Load(packet);
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[1], "ReportError 53952");
  loader.settings.maxInflatedSize = body.size();
  loader.BeginLoad(false);
  EXPECT_EQ(Load(packet), Concat(kLayout2, kCompleted2));
}

// An answer that ends the load with an error: what loaded before it stays,
// the error is reported, and the stream-failure sequence follows.
struct BadAnswer {
  const char* what;
  std::string answer;
  Lines failure;  // from the error on
  int rows;
};

// The failure while the download runs, or (at its end) after it.
Lines StreamFailure(int error, const std::string& detail, int rows, bool running = true) {
  Lines lines = {"Status 2", "ReportError " + std::to_string(error) + (detail.empty() ? "" : " " + detail),
                 "ReleaseDownload", "sinks OnLayoutChanged " + std::string(rows ? "2" : "0"),
                 "page OnLayoutChanged " + std::string(rows ? "2" : "0")};
  lines.push_back("sinks OnLoadCompleted " + std::to_string(rows));
  if (rows) lines.push_back("sinks OnRowPosChanged 1");
  lines.push_back("page OnLoadError");
  if (rows && running) lines.push_back("page OnRowPosChanged 1");
  return lines;
}

std::vector<BadAnswer> BadAnswers() {
  const std::string good = common::WritePacket(1, IdTableBody({u"a,1", u"b,2"}));
  std::string badMagic = common::WritePacket(1, IdTableBody({u"c,3"}));
  badMagic[5] = 'x';
  std::string badSize = good;
  badSize.replace(118, 10, "      12x4");
  common::PacketOptions deflated;
  deflated.compress = true;
  std::string tooSmall = common::WritePacket(1, IdTableBody({u"c,3"}), deflated);
  tooSmall.replace(79, 10, "        10");
  std::string noOriginal = common::WritePacket(1, IdTableBody({u"c,3"}), deflated);
  noOriginal.replace(79, 10, "          ");
  std::string liar = common::WritePacket(1, IdTableBody({u"c,3"}), deflated);
  liar.replace(79, 10, "2000000000");
  // The deflated body without its last bytes (the size field says so).
  std::string cutStream = common::WritePacket(1, IdTableBody({u"c,3"}), deflated);
  cutStream.resize(cutStream.size() - 6);
  cutStream.replace(118, 10, Padded(cutStream.size() - 128));
  common::PacketOptions wrongKey;
  wrongKey.sessionKey = "FFFFFFFFFFFFFFFF";
  return {
      {"a magic that differs in one letter", good + badMagic, StreamFailure(53905, "", 2), 2},
      {"a packet cut short in its body", good + good.substr(0, good.size() - 1), StreamFailure(53911, "", 2, false), 2},
      {"a packet cut short in its header", good + good.substr(0, 100), StreamFailure(53910, "", 2, false), 2},
      {"a packet cut short in its type", good + good.substr(0, 30), StreamFailure(53906, "", 2, false), 2},
      {"a packet cut short after its magic", good + good.substr(0, 17), StreamFailure(53900, "", 2, false), 2},
      {"a packet cut short in its magic", good + good.substr(0, 9), StreamFailure(53903, "", 2, false), 2},
      {"a body size that is no number", badSize, StreamFailure(50014, "", 0), 0},
      {"an original size too small for the inflated body", good + tooSmall, StreamFailure(53952, "", 2), 2},
      {"a compressed body without its original size", good + noOriginal, StreamFailure(53952, "", 2), 2},
      {"an original size no deflated body can reach", good + liar, StreamFailure(53952, "", 2), 2},
      {"a deflated body cut short", good + cutStream, StreamFailure(53952, "", 2), 2},
      {"a failure result", good + common::WriteResultPacket(false, "type", "100", "done"),
       StreamFailure(50015, "[type-100] done", 2), 2},
      {"result lines without their last LF", good + common::WritePacket(99, "h\nResult,\"0\",SUCC"),
       StreamFailure(53991, "", 2), 2},
      {"a result line missing a field", good + common::WritePacket(99, "h\nResult,\"0\"\n"), StreamFailure(50074, "", 2),
       2},
      {"an empty result line", good + common::WritePacket(99, "h\n\n\"a\",\"b\",\"c\"\n"), StreamFailure(53991, "", 2),
       2},
      {"a result line of another kind", good + common::WritePacket(99, "h\nOutcome,\"0\",SUCC\n"),
       StreamFailure(53991, "", 2), 2},
  };
}

TEST_F(PacketTest, ABadAnswerFailsTheLoadWithAnErrorAndKeepsWhatLoadedBefore) {
  for (const BadAnswer& bad : BadAnswers()) {
    CPaxelRecord badStore;
    AnswerLoader badLoader(badStore, context);
    badLoader.BeginLoad(false);
    Lines events = Download(badLoader, bad.answer, {});
    Lines expected = bad.rows ? kLayout2 : Lines{};
    expected.insert(expected.end(), bad.failure.begin(), bad.failure.end());
    EXPECT_EQ(events, expected) << bad.what;
    EXPECT_EQ(badStore.GetRowCount(), bad.rows) << bad.what;
    EXPECT_NE(badLoader.LastLoadResult(), S_OK) << bad.what;
    // Nothing more comes of the download.
    EXPECT_TRUE(badLoader.Receive("x", 1).events.empty()) << bad.what;
    EXPECT_FALSE(badLoader.ReceiveEnd().completes) << bad.what;
  }
}

// A streamed table checks each record as its values are stored: a record
// that breaks the format fails the load as it does when the table is read
// whole, however the body is cut, and no row of it is kept.
TEST_F(PacketTest, ARecordThatBreaksTheFormatFailsTheLoadWholeOrStreamed) {
  // One record of an id text and an int: its status, the values' offsets
  // (0 and 2, big-endian, counted from the values), then "c\0" and 3.
  const std::string body = IdTableBody({u"c,3"});
  const std::size_t offsets = body.size() - 14;
  ASSERT_EQ(body.substr(offsets, 8), std::string("\0\0\0\0\0\0\0\2", 8));
  auto broken = [&](const char* second, const char* first = "\0\0\0\0") {
    std::string b = body;
    b.replace(offsets, 4, first, 4);
    b.replace(offsets + 4, 4, second, 4);
    return b;
  };
  const struct {
    const char* what;
    std::string body;
  } cases[] = {
      {"an int of three bytes", broken("\0\0\0\3")},
      {"a value past the record's end", broken("\0\0\0\7")},
      {"offsets out of order", broken("\0\0\0\1", "\0\0\0\2")},
      {"a first offset past the record's end", broken("\0\0\0\6", "\0\0\0\7")},
  };
  common::PacketOptions plain, deflated;
  deflated.compress = true;
  for (const auto& c : cases)
    for (const common::PacketOptions* options : {&plain, &deflated}) {
      const std::string packet = common::WritePacket(1, c.body, *options);
      std::vector<std::size_t> cuts;
      for (std::size_t at = 130; at < packet.size(); at += 5) cuts.push_back(at);
      CPaxelRecord whole, streamed;
      AnswerLoader wholeLoader(whole, context), streamLoader(streamed, context);
      wholeLoader.BeginLoad(false);
      streamLoader.BeginLoad(false);
      const Lines events = Download(wholeLoader, packet, {});
      ASSERT_GE(events.size(), 2u) << c.what;
      EXPECT_EQ(events[1], "ReportError " + std::to_string(kErrorLoadFormat)) << c.what;
      EXPECT_EQ(Download(streamLoader, packet, cuts), events) << c.what;
      EXPECT_EQ(streamed.GetRowCount(), 0) << c.what;
    }
}

// A body whose index lists its records in the reverse of their order in the
// data section.
std::string ReversedRecordsBody() {
  const std::string first = Record(2, {Terminated("a"), Int(1)}), second = Record(2, {Terminated("bb"), Int(2)});
  const std::string data = second + first;
  const auto at = [](std::size_t v) { return Int(static_cast<std::uint32_t>(v)); };
  return Header("t", static_cast<std::uint32_t>(data.size()), 2, 2, 2, 0) + Entry({"id", 1, 3, 11, 0}) +
         Entry({"n", 2, 0, 10, 0}) + at(second.size()) + at(first.size()) + at(0) + at(second.size()) + data;
}

// Index entries in order that share a record, and bytes between records
// that no record holds.
std::string SharedRecordsBody() {
  const std::string first = Record(2, {Terminated("a"), Int(1)}), second = Record(2, {Terminated("bb"), Int(2)});
  const std::string data = first + "gap" + second;
  const auto at = [](std::size_t v) { return Int(static_cast<std::uint32_t>(v)); };
  return Header("t", static_cast<std::uint32_t>(data.size()), 3, 3, 2, 0) + Entry({"id", 1, 3, 11, 0}) +
         Entry({"n", 2, 0, 10, 0}) + at(0) + at(first.size()) + at(0) + at(first.size()) + at(first.size() + 3) +
         at(second.size()) + data;
}

// A table of more rows than one block of its index holds (the blocks of
// the rows taken are given back while the body comes) keeps every row,
// read whole and in download-sized pieces.
TEST_F(PacketTest, ATableOfMoreRowsThanAnIndexBlockKeepsEveryRow) {
  constexpr int kRows = 270000;
  std::vector<std::u16string> rows;
  std::string expected = "id:1:2:10,n:2:0:10,\n";
  for (int i = 0; i < kRows; ++i) {
    const std::string id = "k" + std::to_string(i), n = std::to_string(i % 1000);
    rows.push_back(core::Utf8ToUtf16(id + "," + n));
    expected += "0 \"" + id + "\"," + n + "\r\n";
  }
  const std::string answer = common::WritePacket(1, IdTableBody(rows));
  std::vector<std::size_t> pieces;
  for (std::size_t at = 65536; at < answer.size(); at += 65536) pieces.push_back(at);
  for (const auto& cuts : {std::vector<std::size_t>{}, pieces}) {
    CPaxelRecord into;
    BufferContext ctx;
    AnswerLoader l(into, ctx);
    l.BeginLoad(false);
    Download(l, answer, cuts);
    EXPECT_EQ(TableOf(into), expected) << cuts.size() << " cuts";
  }
}

// Texts of every length around the eight-byte steps: with bytes past a
// column's size, ending at a NUL inside them (at their first
// byte: an empty text), or holding bytes that are not ASCII, which the code
// page converts. Value `i` is made of the digits of `i`.
std::string TextValue(int i) {
  const std::string digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  const std::size_t length = static_cast<std::size_t>(i % 18);
  std::string v;
  for (std::size_t j = 0, rest = static_cast<std::size_t>(i); j < length; ++j, rest /= 62)
    v += digits[(rest + 7 * j) % 62];
  switch (i / 18 % 4) {
    case 0:
      if (i / 72 % 2) v += '\0';
      break;
    case 1: v.insert(std::min<std::size_t>(length, 3), "\xC7\xD1"); break;
    case 2: v.insert(length / 2, std::string("\0tail", 5)); break;
    case 3: v += "\xC7\xD1"; break;
  }
  return v;
}

// Values of a column of `size` bytes on the wire (a text and its NUL),
// whole or in download-sized pieces, load as the same lines appended as
// text do.
void ExpectTextsLoadAsLinesAppended(const std::vector<std::string>& values, int size, BufferContext& context) {
  SCOPED_TRACE(::testing::Message() << size << " bytes on the wire");
  std::vector<std::string> records;
  for (const std::string& v : values) records.push_back(Record(2, {v}));
  const std::string answer = common::WritePacket(1, Body("t", {{"memo", 11, 0, size, 0}}, records));
  CPaxelRecord plain;
  plain.AddColumn(u"memo", kTypeString, kPropNormal, size - 1, 0);
  for (const std::string& v : values) plain.AppendRowTextA(context.codePage, v.c_str(), kRowNormal, 0);
  const int rows = static_cast<int>(values.size());
  ASSERT_EQ(plain.GetRowCount(), rows);
  std::vector<std::size_t> pieces;
  for (std::size_t at = 97; at < answer.size(); at += 97) pieces.push_back(at);
  for (const auto& cuts : {std::vector<std::size_t>{}, pieces}) {
    CPaxelRecord into;
    AnswerLoader l(into, context);
    l.BeginLoad(false);
    Download(l, answer, cuts);
    const std::string head = "memo:1:0:" + std::to_string(size - 1) + ",\n";
    ASSERT_EQ(TableOf(into).substr(0, head.size()), head);
    ASSERT_EQ(into.GetRowCount(), rows);
    for (int r = 0; r < rows; ++r)
      ASSERT_EQ(Text(into, r, 0), Text(plain, r, 0)) << "row " << r << " of " << ::testing::PrintToString(values[r])
                                                     << ", " << cuts.size() << " cuts";
  }
}

// A column of mostly distinct texts stops looking them up after its first
// two thousand or so, and its texts are then checked and copied in one
// pass: values of every length around the eight-byte steps.
TEST_F(PacketTest, MostlyDistinctTextsLoadAsTheSameLinesAppended) {
  std::vector<std::string> values;
  for (int i = 0; i < 3000; ++i) values.push_back(TextValue(i));
  EXPECT_EQ(TextValue(17).substr(0, 8), "H7ELSZgn");
  EXPECT_EQ(TextValue(23).substr(0, 5), "N7E\xC7\xD1");
  for (int size : {9, 17, 5}) ExpectTextsLoadAsLinesAppended(values, size, context);
}

// A column of few distinct texts keeps looking them up: those of up to
// eight plain bytes are found again by the word that holds them, whatever
// the bytes after them in the record (a NUL, more text cut off, a byte that
// is not ASCII), the others as texts.
TEST_F(PacketTest, RepeatedTextsLoadAsTheSameLinesAppended) {
  std::vector<std::string> values;
  for (int i = 0; i < 3000; ++i) values.push_back(TextValue(i * 7 % 144));
  for (int size : {9, 17, 5}) ExpectTextsLoadAsLinesAppended(values, size, context);
}

// A table whose body is still coming is read as it comes: however the
// download cuts it, the same table and the same events come of it as of the
// packet whole, and nothing of it shows before its last byte has come.
TEST_F(PacketTest, ATableReadAsItComesLoadsAsTheWholePacketDoes) {
  common::PacketOptions deflated;
  deflated.compress = true;
  CPaxelRecord mixed;
  AddMixedColumns(mixed);
  AddMixedRows(mixed, 1, 40);
  BufferContext writer;
  writer.useChangeInfo = false;
  const std::string mixedBody = ImageOf(mixed, writer).substr(wire::kWrapperSize);
  std::string brokenLast = IdTableBody({u"a,1", u"b,2", u"c,3"});
  brokenLast[brokenLast.size() - 10] = '\x7F';  // the last record's second offset points past it
  std::string pastData = IdTableBody({u"a,1", u"b,2"});
  pastData[80 + 2 * 64 + 8 + 3] = '\x7F';  // the second index entry starts past the data section
  std::string fewerRows = IdTableBody({u"a,1", u"b,2", u"c,3"});
  fewerRows[wire::kRowCount + 3] = 1;  // index entries beyond the rows are skipped
  std::string noRows = fewerRows;
  noRows[wire::kRowCount + 3] = 0;
  std::string corrupted = common::WritePacket(1, mixedBody, deflated);
  corrupted[corrupted.size() / 2] ^= 0x55;
  std::string tailed = common::WritePacket(1, IdTableBody({u"a,1"}), deflated) + "tail";
  tailed.replace(118, 10, Padded(tailed.size() - 128));
  const std::string wide = Body("t", {{"memo", 1, 0, 7001, 0}}, {Record(2, {Terminated("x")})});
  // Values that travel encoded are read through the plug-in, not from
  // their bytes as the others are.
  HexCodec codec;
  writer.codec = &codec;
  writer.encodeColumns = {u"name", u"qty", u"big"};
  const std::string encodedBody = ImageOf(mixed, writer).substr(wire::kWrapperSize);
  struct Case {
    const char* what;
    std::string answer;
    int error = 0;  // what the answer fails with
    bool sizeCheck = false;
    bool encoded = false;
  };
  const std::vector<Case> cases = {
      {"every type a server sends, constants last", common::WritePacket(1, ServerBody())},
      {"many rows of every stored type", common::WritePacket(1, mixedBody)},
      {"compressed", common::WritePacket(1, mixedBody, deflated)},
      {"compressed, constants last", common::WritePacket(1, ServerBody(), deflated)},
      {"encoded values", common::WritePacket(1, encodedBody), 0, false, true},
      {"records in another order than the index", common::WritePacket(1, ReversedRecordsBody())},
      {"records shared and apart", common::WritePacket(1, SharedRecordsBody())},
      {"more index entries than rows", common::WritePacket(1, fewerRows)},
      {"index entries and no rows", common::WritePacket(1, noRows)},
      {"the last record broken", common::WritePacket(1, IdTableBody({u"z,9"})) + common::WritePacket(1, brokenLast),
       50014},
      {"the first table broken at its last record", common::WritePacket(1, brokenLast), 50014},
      {"an index entry past the data", common::WritePacket(1, pastData), 50014},
      {"bytes after the body's sections", common::WritePacket(1, IdTableBody({u"a,1"}) + "xx"), 50014},
      {"a body shorter than its header", common::WritePacket(1, "short"), 50014},
      {"a compressed stream corrupted halfway", corrupted, 53952},
      {"a compressed stream with bytes after its end in the body", tailed},
      {"a table the size check refuses", common::WritePacket(1, wide) + common::WriteResultPacket(true, "I", "0", "d"),
       50085, true},
  };
  for (const Case& c : cases) {
    // A trailing packet cut short makes the end of the download part of each answer.
    auto run = [&](const std::vector<std::size_t>& cuts, CPaxelRecord& into) {
      BufferContext ctx;
      ctx.sizeOverCheck = c.sizeCheck;
      if (c.encoded) ctx.codec = &codec;
      AnswerLoader l(into, ctx);
      l.BeginLoad(false);
      return Download(l, c.answer, cuts, true);
    };
    CPaxelRecord whole;
    const Lines expected = run({}, whole);
    const std::string expectedTable = TableOf(whole);
    if (c.encoded) {
      ASSERT_EQ(whole.GetRowCount(), mixed.GetRowCount());
      for (int r = 0; r < mixed.GetRowCount(); ++r) ASSERT_EQ(Text(whole, r, 1), Text(mixed, r, 1)) << r;
    }
    if (c.error) {
      EXPECT_NE(std::find_if(expected.begin(), expected.end(),
                             [&](const std::string& e) { return e.rfind("ReportError " + std::to_string(c.error), 0) == 0; }),
                expected.end())
          << c.what;
    }
    for (std::size_t cut = 1; cut < c.answer.size(); cut += cut < 300 ? 1 : 37) {
      CPaxelRecord cutStore;
      // Progress counts one per chunk: compare the rest.
      Lines events = run({cut}, cutStore), plain = expected;
      std::erase_if(events, [](const std::string& e) { return e.find("OnLoadProcess") != std::string::npos; });
      std::erase_if(plain, [](const std::string& e) { return e.find("OnLoadProcess") != std::string::npos; });
      ASSERT_EQ(events, plain) << c.what << ", cut at " << cut;
      ASSERT_EQ(TableOf(cutStore), expectedTable) << c.what << ", cut at " << cut;
    }
    std::vector<std::size_t> small;
    for (std::size_t at = 7; at < c.answer.size(); at += 7) small.push_back(at);
    CPaxelRecord smallStore;
    Lines events = run(small, smallStore);
    std::erase_if(events, [](const std::string& e) { return e.find("OnLoadProcess") != std::string::npos; });
    Lines plain = expected;
    std::erase_if(plain, [](const std::string& e) { return e.find("OnLoadProcess") != std::string::npos; });
    EXPECT_EQ(events, plain) << c.what << " in chunks of 7";
    EXPECT_EQ(TableOf(smallStore), expectedTable) << c.what << " in chunks of 7";
  }

  // Before its last byte nothing of the table shows, nor does progress
  // count its rows.
  const std::string answer = common::WritePacket(1, mixedBody, deflated);
  for (std::size_t at = 0; at + 1 < answer.size(); at += 50) {
    const LoadStep step = loader.Receive(answer.data() + at, std::min<std::size_t>(50, answer.size() - 1 - at));
    for (const LoadEvent& e : step.events) EXPECT_EQ(e.value, 0) << Describe(e);
    ASSERT_EQ(store.GetColumnCount(), 0);
    ASSERT_EQ(store.GetRowCount(), 0);
  }
  EXPECT_EQ(Describe(loader.Receive(answer.data() + answer.size() - 1, 1).events),
            (Lines{"sinks OnLayoutChanged 7", "page OnLayoutChanged 7", "sinks OnLoadProcess 40",
                   "page OnLoadProcess 40"}));
  EXPECT_EQ(store.GetRowCount(), 40);
}

TEST_F(PacketTest, EncipheredBodiesThatCannotBeReadFail) {
  loader.settings.useEncrypt = true;
  loader.settings.sessionKey = kKey;
  common::PacketOptions deflated;
  deflated.compress = true;
  // 15 bytes cannot be deciphered; 16 that decipher to no Base64 decode to nothing.
  const std::string odd = common::WritePacket(1, std::string(15, 'x'), deflated);
  EXPECT_EQ(Load(odd), StreamFailure(51021, "", 0));

  CPaxelRecord other;
  AnswerLoader second(other, context);
  second.settings = loader.settings;
  second.BeginLoad(false);
  const std::string padding(16, '=');
  std::vector<BYTE> sealed = common::SeedEncryptBuffer(kKey, {reinterpret_cast<const BYTE*>(padding.data()), 16});
  const std::string noText =
      common::WritePacket(1, std::string(reinterpret_cast<const char*>(sealed.data()), sealed.size()), deflated);
  EXPECT_EQ(Download(second, noText, {}), StreamFailure(51031, "", 0));
}

TEST_F(PacketTest, ARefusedTableEndsTheLoadAndTheRestIsNotRead) {
  const std::string answer = common::WritePacket(1, IdTableBody({u"a,1"})) +
                             common::WritePacket(1, std::string(100, '\x01')) +
                             common::WritePacket(1, IdTableBody({u"b,2"}));
  LoadStep step = loader.Receive(answer.data(), answer.size());
  EXPECT_EQ(Describe(step.events),
            (Lines{"sinks OnLayoutChanged 2", "page OnLayoutChanged 2", "Status 2", "ReportError 50014",
                   "sinks OnLoadCompleted 1", "sinks OnRowPosChanged 1", "page OnLoadError", "page OnRowPosChanged 1",
                   "AbortDownload"}));
  EXPECT_EQ(store.GetRowCount(), 1);
  // The aborted download still ends here; nobody is told anything more.
  step = loader.ReceiveEnd();
  ASSERT_TRUE(step.completes);
  EXPECT_EQ(Describe(loader.CompleteLoad()), Lines{"ReleaseDownload"});
}

TEST_F(PacketTest, ATableTooLargeFailsTheLoadYetCountsAsRead) {
  context.sizeOverCheck = true;
  // A text column declared 7000 bytes wide (7001 with its NUL).
  const std::string answer =
      common::WritePacket(1, Body("t", {{"memo", 1, 0, 7001, 0}}, {Record(2, {Terminated("x")})})) +
      common::WriteResultPacket(true, "INFO", "0", "done");
  // The load fails, the refused table is told as read (its layout), and the
  // packets behind it are still read; the completion then tells nobody.
  EXPECT_EQ(Load(answer), (Lines{"Status 2", "ReportError 50085 Column : [memo] Size : [7000]",
                                 "sinks OnLoadCompleted 0", "page OnLoadError", "sinks OnLayoutChanged 0",
                                 "page OnLayoutChanged 0", "ServerMessage 0 done", "ReleaseDownload"}));
  EXPECT_EQ(store.GetColumnCount(), 0);
  EXPECT_NE(loader.LastLoadResult(), S_OK);
}

// A table that declares more columns than a table can have (a packet of a
// few megabytes can declare millions) fails the load with their count
// before a column is made, read whole or as it comes; a header of CSV text
// likewise. One of as many as a table can have loads.
TEST_F(PacketTest, ATableOfMoreColumnsThanATableCanHaveIsRefused) {
  auto table = [](std::uint32_t columns) {  // int columns, no row
    std::string body = Header("wide", 0, 0, 0, columns, 0);
    for (std::uint32_t i = 0; i < columns; ++i) body += Entry({"C" + std::to_string(i), 2, 0, 10, 0});
    return body;
  };
  auto text = [](int columns) {
    std::string header = "C0:int";
    for (int i = 1; i < columns; ++i) header += ",C" + std::to_string(i) + ":int";
    return header + "\n";
  };
  const struct {
    std::string body;
    int type;
    int columns;  // loaded; 0 for a refusal
    const char* refusal;
  } cases[] = {
      {table(32768), 1, 0, "ReportError 50014 the table has 32768 columns, more than the 32767 a table can have"},
      {text(32768), 2, 0, "ReportError 50014 the header has 32768 columns, more than the 32767 a table can have"},
      {table(32767), 1, 32767, nullptr},
      {text(32767), 2, 32767, nullptr},
  };
  for (const auto& c : cases)
    for (const bool compressed : {false, true}) {
      SCOPED_TRACE(std::to_string(c.type) + (c.refusal ? c.refusal : " loads") + (compressed ? ", compressed" : ""));
      common::PacketOptions options;
      options.compress = compressed;
      CPaxelRecord wide;
      AnswerLoader wideLoader(wide, context);
      wideLoader.BeginLoad(false);
      const Lines events = Download(wideLoader, common::WritePacket(c.type, c.body, options), {});
      EXPECT_EQ(wide.GetColumnCount(), c.columns);
      if (!c.refusal) continue;
      EXPECT_NE(std::find(events.begin(), events.end(), c.refusal), events.end()) << ::testing::PrintToString(events);
      EXPECT_NE(wideLoader.LastLoadResult(), S_OK);
    }
}

TEST_F(PacketTest, AResultPacketIsReadOnceAndPacketsBehindItAreRead) {
  const std::string answer = common::WriteResultPacket(true, "INFO", "100", "done") +
                             common::WritePacket(1, IdTableBody({u"a,1", u"b,2"}));
  for (std::size_t cut : {std::size_t(0), std::size_t(200), answer.size() - 1}) {
    CPaxelRecord s;
    AnswerLoader l(s, context);
    l.BeginLoad(false);
    EXPECT_EQ(Download(l, answer, {cut}), Concat(Concat({"ServerMessage 100 done"}, kLayout2), kCompleted2));
    EXPECT_EQ(s.GetRowCount(), 2);
    // The result line and the row, once each.
    ASSERT_EQ(l.ServerErrors().size(), 2u);
    EXPECT_EQ(CountServerErrors(l.ServerErrors(), "INFO"), 1);
  }
}

TEST_F(PacketTest, ServerErrorRecordsByType) {
  const std::string lines = std::string(common::packet::kResultHeader) +
                            "\r\nResult,\"0\",SUCC\r\n\"E\",\"12\",\"first\"\r\n\"W\",\"x1\",\"second\"\r\n"
                            "\"E\",\" -7\",\"third\"\r\n";
  Load(common::WritePacket(99, lines));
  const ServerErrors& errors = loader.ServerErrors();
  EXPECT_EQ(CountServerErrors(errors, "E"), 2);
  EXPECT_EQ(CountServerErrors(errors, "e"), 0);
  EXPECT_EQ(CountServerErrors(errors, "none"), 0);
  core::Variant code;
  EXPECT_EQ(ServerErrorCode(errors, "E", 1, 949, &code), S_OK);
  EXPECT_EQ(code.vt, VT_I4);
  EXPECT_EQ(code.lVal, -7);
  EXPECT_EQ(ServerErrorCode(errors, "W", 0, 949, &code), S_OK);
  ASSERT_EQ(code.vt, VT_BSTR);
  EXPECT_EQ(core::BstrView(code.bstrVal), u"x1");
  // An index equal to the count leaves the value as it was.
  EXPECT_EQ(ServerErrorCode(errors, "E", 2, 949, &code), S_OK);
  EXPECT_EQ(code.vt, VT_BSTR);
  EXPECT_EQ(ServerErrorCode(errors, "E", 0, 949, nullptr), E_POINTER);
  core::Bstr message;
  EXPECT_EQ(ServerErrorMessage(errors, "E", 1, 949, &message), S_OK);
  EXPECT_EQ(message.view(), u"third");
  EXPECT_EQ(ServerErrorType(u"\uD55C" + std::u16string(300, u'x'), 949).size(), 255u);
}

TEST_F(PacketTest, AShortAnswerThatIsNoPacketFailsAtTheEnd) {
  loader.settings.dataId = u"data/list.asp?id=7";
  EXPECT_EQ(Load("id:str(10)\n"),
            (Lines{"ReportError 50012 DataID=data/list.asp?id=7", "Status 2", "ReleaseDownload",
                   "sinks OnLoadCompleted 0", "page OnLoadError"}));
  EXPECT_EQ(loader.Form(), kFormUnknown);
}

TEST_F(PacketTest, TheWholeAnswerOfTheLocalDatabase) {
  loader.BeginLoad(false, false);
  const std::string answer = common::WritePacket(1, IdTableBody({u"a,1"})) +
                             common::WriteResultPacket(true, "RESULT", "0", "1 rows");
  LoadStep step = loader.ReadWholeAnswer(answer.data(), answer.size());
  EXPECT_TRUE(step.completes);
  EXPECT_FALSE(step.failed);
  EXPECT_EQ(Describe(step.events), Concat(kLayout2, {"ServerMessage 0 1 rows"}));
  EXPECT_EQ(Describe(loader.CompleteLoad()), (Lines{"Status 4", "sinks OnLoadCompleted 1", "sinks OnRowPosChanged 1",
                                                    "page OnLoadCompleted 1", "page OnRowPosChanged 1"}));

  store.ClearAll();  // as Reset does
  loader.BeginLoad(false, false);
  const std::string failed = common::WriteResultPacket(false, "ERR", "9", "no table");
  step = loader.ReadWholeAnswer(failed.data(), failed.size());
  EXPECT_TRUE(step.failed);
  EXPECT_FALSE(step.completes);
  EXPECT_EQ(Describe(step.events), (Lines{"Status 2", "ReportError 50015 [ERR-9] no table", "sinks OnLayoutChanged 0",
                                          "page OnLayoutChanged 0", "sinks OnLoadCompleted 0", "page OnLoadError"}));
}

}  // namespace
