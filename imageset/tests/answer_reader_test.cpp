// Image-set answers read into the picture table: the three forms fed whole
// and split at every byte, their error blocks, the joining of parts, and
// answers that lie about their sizes.
#include <gtest/gtest.h>

#include <zlib.h>

#include "image_answer_fixtures.h"
#include "imageset/answer_reader.h"
#include "imageset/picture_table.h"

namespace folio::imageset {
namespace {

using namespace testing;

const std::vector<PictureRow> kThree = {
    {"alpha", 5, "AAAAA"}, {"beta", 3, "BBB"}, {"gamma", 4, "GGGG"}};
const std::vector<PictureRow> kTwo = {{"delta", 2, "DD"}, {"epsilon", 1, "E"}};

// What reading an answer gave.
struct Outcome {
  int protocol = 0;
  AnswerStatus::Kind kind = AnswerStatus::kOk;
  int message = 0;
  int rows = -1;
  std::optional<LONG> errorCode;
  std::optional<std::u16string> errorText;
  bool operator==(const Outcome&) const = default;
};

// Feeds the answer in chunks of the sizes given (the rest in one), as a
// download does, recognising after each; then reads it.
Outcome Feed(const std::string& answer, const std::vector<size_t>& cuts = {}) {
  CImageAnswer reader;
  CPictureTable table;
  Outcome out;
  size_t at = 0;
  auto give = [&](size_t n) {
    EXPECT_TRUE(reader.Append(std::string_view(answer).substr(at, n)));
    at += n;
    if (reader.Protocol() == 0) {
      AnswerStatus status = reader.Recognise();
      if (status.kind != AnswerStatus::kOk) {
        out.kind = status.kind;
        out.message = status.message;
      }
    }
  };
  for (size_t cut : cuts) give(std::min(cut, answer.size() - at));
  if (at < answer.size()) give(answer.size() - at);
  out.protocol = reader.Protocol();
  if (out.kind != AnswerStatus::kOk) return out;
  if (out.protocol == 0) {
    out.kind = AnswerStatus::kReported;
    out.message = reader.UnrecognisedEnd();
    return out;
  }
  AnswerStatus status = reader.Read(table, 949);
  out.kind = status.kind;
  out.message = status.message;
  out.rows = status.ok() ? table.RowCount() : -1;
  out.errorCode = reader.ErrorCode();
  out.errorText = reader.ErrorText();
  return out;
}

std::string PartsAnswer() {
  return OlderUnit(0, "first:ok", 'S', PictureBody(kThree)) + OlderUnit(0, "second:ok", 'F', PictureBody(kTwo)) +
         OlderUnit(0, "end:ok", 'X', "");
}

std::string PacketAnswer() {
  return ErrorListPacket("Result,0,Succeeded\n") + Packet(1, PictureBody(kThree)) + Packet(1, PictureBody(kTwo));
}

TEST(AnswerReader, EachFormReadsTheSameWhateverTheChunks) {
  struct Case {
    const char* name;
    std::string answer;
    int protocol;
    int rows;
  };
  const Case cases[] = {
      {"40", OlderAnswer(0, "server:Done", kThree), kProtocolOlder, 3},
      {"4022", PartsAnswer(), kProtocolOlderParts, 5},
      {"50", PacketAnswer(), kProtocolPackets, 5},
      {"50 with a list first", Packet(0, "<list/>") + Packet(1, PictureBody(kTwo)), kProtocolPackets, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome whole = Feed(c.answer);
    EXPECT_EQ(whole.protocol, c.protocol);
    EXPECT_EQ(whole.kind, AnswerStatus::kOk) << whole.message;
    EXPECT_EQ(whole.rows, c.rows);
    // Split in two at every byte, and one byte at a time.
    for (size_t cut = 1; cut < c.answer.size(); ++cut) ASSERT_EQ(Feed(c.answer, {cut}), whole) << "cut at " << cut;
    EXPECT_EQ(Feed(c.answer, std::vector<size_t>(c.answer.size(), 1)), whole);
  }
}

TEST(AnswerReader, TheErrorBlockGivesTheCodeAndTheTextAfterItsLastColon) {
  struct Case {
    long long code;
    std::string text;
    bool parts;
    AnswerStatus::Kind kind;
    int message;
    std::optional<std::u16string> errorText;
  };
  const Case cases[] = {
      {7, "one:two:three", false, AnswerStatus::kOk, 0, u"three"},
      {7, "no colon", false, AnswerStatus::kOk, 0, u"no colon"},
      {7, "", false, AnswerStatus::kOk, 0, u""},
      // A negative code: the older answer fails quietly, the parts with 30032.
      {-5, "server:failed", false, AnswerStatus::kQuiet, 0, std::nullopt},
      {-5, "server:failed", true, AnswerStatus::kReported, kNegativeCode, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + (c.parts ? " (parts)" : ""));
    const std::string answer = c.parts ? OlderUnit(c.code, c.text, 'S', PictureBody(kTwo)) + OlderUnit(0, "x", 'X', "")
                                       : OlderAnswer(c.code, c.text, kTwo);
    const Outcome out = Feed(answer);
    EXPECT_EQ(out.kind, c.kind);
    EXPECT_EQ(out.message, c.message);
    EXPECT_EQ(out.errorCode, c.code);
    EXPECT_EQ(out.errorText, c.errorText);
  }
  // The message is read in the page's code page.
  const Outcome korean = Feed(OlderAnswer(1, "ERR:\xC7\xD1\xB1\xDB", kTwo));
  EXPECT_EQ(korean.errorText, u"한글");
}

TEST(AnswerReader, PacketsInTheirOrder) {
  struct Case {
    const char* name;
    std::string answer;
    AnswerStatus::Kind kind;
    int message;
    int rows;
  };
  const std::string table = Packet(1, PictureBody(kTwo));
  const std::string list = ErrorListPacket("a,b,c\n");
  const auto withSize = [](std::string packet, const std::string& field) {
    return packet.replace(common::packet::kBodySizeAt, 10, field);
  };
  std::string digitsFirst = std::to_string(table.size() - common::packet::kHeaderSize) + "kb";
  digitsFirst.resize(10, ' ');
  const Case cases[] = {
      {"a table first", table, AnswerStatus::kReported, kNoListFirst, -1},
      {"errors then a table", ErrorListPacket("Result,0,OK\n") + table, AnswerStatus::kOk, 0, 2},
      {"trailing garbage", ErrorListPacket("Result,0,OK\n") + table + "xy", AnswerStatus::kReported, kTrailingBytes,
       -1},
      {"an empty packet is passed over", Packet(1, "") + ErrorListPacket("a,b,c\n") + table, AnswerStatus::kOk, 0, 2},
      {"a list not first", ErrorListPacket("a,b,c\n") + Packet(0, "<l/>"), AnswerStatus::kQuiet, 0, -1},
      {"an unknown type", Packet(2, "x,y\n"), AnswerStatus::kReported, kPacketType, -1},
      {"a size past the end", Packet(1, PictureBody(kTwo)).substr(0, 200), AnswerStatus::kReported, kPacketSize, -1},
      {"a list without a table", Packet(0, "<l/>"), AnswerStatus::kLoadError, 0, -1},
      {"errors without a line feed", ErrorListPacket("a,b,c") + table, AnswerStatus::kQuiet, 0, -1},
      {"second error line empty", ErrorListPacket("a,b,c\n\nd,e,f\n") + table, AnswerStatus::kReported,
       kErrorListIncomplete, -1},
      {"two fields", ErrorListPacket("a,b\n") + table, AnswerStatus::kReported, kErrorListFields, -1},
      {"empty type", ErrorListPacket(",b,c\n") + table, AnswerStatus::kReported, kErrorListType, -1},
      {"empty code", ErrorListPacket("a,,c\n") + table, AnswerStatus::kReported, kErrorListCode, -1},
      // An empty last field, quoted or not, is no field at all: the line has two.
      {"empty message", ErrorListPacket("a,b,\n") + table, AnswerStatus::kReported, kErrorListFields, -1},
      {"quoted empty message", ErrorListPacket("a,b,\"\"\n") + table, AnswerStatus::kReported, kErrorListFields, -1},
      {"quoted commas", ErrorListPacket("a,\"b,1\",c\n") + table, AnswerStatus::kOk, 0, 2},
      // A header's numbers are read from their first digits (what follows
      // them is not looked at), a blank one is 0; the type is judged before
      // the body's size; a start byte that no magic follows is passed over.
      {"text after the size's digits", list + withSize(table, digitsFirst), AnswerStatus::kOk, 0, 2},
      {"a blank size is an empty packet", withSize(Packet(1, ""), std::string(10, ' ')) + list + table,
       AnswerStatus::kOk, 0, 2},
      {"a negative size", list + withSize(table, Decimal(-4)), AnswerStatus::kReported, kPacketSize, -1},
      {"an unknown type before a bad size", list + withSize(Packet(2, "x"), Decimal(-4)), AnswerStatus::kReported,
       kPacketType, -1},
      {"a start byte without the magic", "\xFE?" + list + table, AnswerStatus::kOk, 0, 2},
      {"a header cut short", list + table.substr(0, 100), AnswerStatus::kReported, kPacketSize, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome out = Feed(c.answer);
    EXPECT_EQ(out.kind, c.kind);
    EXPECT_EQ(out.message, c.message);
    EXPECT_EQ(out.rows, c.rows);
  }
}

TEST(AnswerReader, ACompressedTablePacketIsInflated) {
  const std::string body = PictureBody(kThree);
  std::string packed(compressBound(body.size()), '\0');
  uLongf length = static_cast<uLongf>(packed.size());
  ASSERT_EQ(compress(reinterpret_cast<Bytef*>(packed.data()), &length, reinterpret_cast<const Bytef*>(body.data()),
                     body.size()),
            Z_OK);
  packed.resize(length);
  std::string packet = Packet(1, packed);
  packet[common::packet::kCompressAt] = 'L';
  packet.replace(common::packet::kOriginalSizeAt, 10, Decimal(static_cast<long long>(body.size())));
  const std::string list = ErrorListPacket("a,b,c\n");
  EXPECT_EQ(Feed(list + packet).rows, 3);
  // An original size that is not the one inflated, or no deflate stream.
  std::string wrongSize = packet;
  wrongSize.replace(common::packet::kOriginalSizeAt, 10, Decimal(static_cast<long long>(body.size() + 5)));
  EXPECT_EQ(Feed(list + wrongSize).message, kUncompress);
  std::string notDeflate = Packet(1, std::string(40, 'z'));
  notDeflate[common::packet::kCompressAt] = 'L';
  notDeflate.replace(common::packet::kOriginalSizeAt, 10, Decimal(100));
  EXPECT_EQ(Feed(list + notDeflate).message, kUncompress);
  std::string huge = packet;
  huge.replace(common::packet::kOriginalSizeAt, 10, Decimal(9999999999));
  EXPECT_EQ(Feed(list + huge).message, kUncompress);
}

TEST(AnswerReader, PartsAreJoinedAndNumberedInOrder) {
  CImageAnswer reader;
  CPictureTable table;
  ASSERT_TRUE(reader.Append(PartsAnswer()));
  ASSERT_TRUE(reader.Recognise().ok());
  ASSERT_TRUE(reader.Read(table, 949).ok());
  ASSERT_EQ(table.RowCount(), 5);
  std::vector<common::WireValue> values;
  const char* keys[] = {"alpha", "beta", "gamma", "delta", "epsilon"};
  for (int row = 1; row <= 5; ++row) {
    EXPECT_EQ(table.Buffer().GetRow(row, values), row);
    EXPECT_EQ(common::wire::TextOf(values[0].bytes), keys[row - 1]);
  }
  EXPECT_EQ(table.FindPicture("DELTA"), "DD");
  EXPECT_EQ(table.FindPicture("epsilon"), "E");
  EXPECT_EQ(reader.PartsHandled(), 3);
}

TEST(AnswerReader, AnswersThatLieAboutTheirSizesAreRefused) {
  // Older framing: an error block too short or beyond all bounds is
  // refused as soon as its length has come.
  std::string small = OlderAnswer(0, "x", kTwo);
  small.replace(13, 10, Decimal(9));
  EXPECT_EQ(Feed(small, {23}).message, kErrorSize);
  std::string huge = OlderAnswer(0, "x", kTwo);
  huge.replace(13, 10, Decimal(kMaxErrorBlock + 1));
  EXPECT_EQ(Feed(huge, {23}).message, kErrorSize);
  // An answer that ends before its error block is whole.
  const std::string whole = OlderAnswer(0, "a long enough message text", kTwo);
  EXPECT_EQ(Feed(whole.substr(0, 40)).message, kErrorSize);
  EXPECT_EQ(Feed(whole.substr(0, 5)).message, kErrorSize);
  EXPECT_EQ(Feed("plain text").message, kNotSupported);

  struct Case {
    const char* name;
    std::string answer;
    int message;
  };
  std::string total = whole;
  total.replace(1, 10, Decimal(static_cast<long long>(whole.size())));
  std::string body = whole;
  const size_t l = 10 + std::string("a long enough message text").size();
  body.replace(37 + l, 10, Decimal(static_cast<long long>(whole.size())));
  std::string negative = whole;
  negative.replace(37 + l, 10, Decimal(-4));
  std::string overlong = whole;
  overlong.replace(13, 10, Decimal(static_cast<long long>(whole.size())));
  std::string shortTable = whole;
  shortTable.replace(37 + l, 10, Decimal(90));
  // A table part whose index names data beyond its end.
  std::string badPart = PictureBody(kTwo);
  const size_t index = common::wire::kHeaderSize + 3 * common::wire::kColumnSize;
  common::wire::Put32(reinterpret_cast<unsigned char*>(badPart.data()) + index, 0x7FFFFFF0);
  std::string differentColumns = PictureBody(kTwo);
  common::wire::Put32(reinterpret_cast<unsigned char*>(differentColumns.data()) + common::wire::kColumnCount, 2);
  std::string shortPart = PictureBody(kTwo).substr(0, 60);
  const Case cases[] = {
      {"total size", total, kTotalSize},
      {"table size past the end", body, kTableSize},
      {"negative table size", negative, kTableSize},
      {"error block past the end", overlong, kErrorSize},
      {"table that is no table", shortTable, kErrorSize},
      {"part index past its data", OlderUnit(0, "x", 'S', PictureBody(kTwo)) + OlderUnit(0, "x", 'F', badPart),
       kTableSize},
      {"part with other columns", OlderUnit(0, "x", 'S', PictureBody(kTwo)) + OlderUnit(0, "x", 'F', differentColumns),
       kTableSize},
      {"part shorter than a header", OlderUnit(0, "x", 'S', shortPart), kTableSize},
      {"part of another kind", OlderUnit(0, "x", 'S', PictureBody(kTwo)) + OlderUnit(0, "x", 'Q', PictureBody(kTwo)),
       kPartKind},
      {"parts shorter than a unit", OlderUnit(0, "x", 'S', PictureBody(kTwo)) + "\xFF" + Decimal(500), kBufferTooSmall},
      {"unit longer than the answer", OlderUnit(0, "x", 'S', PictureBody(kTwo)).substr(0, 200), kBufferSize},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome out = Feed(c.answer);
    EXPECT_EQ(out.kind, AnswerStatus::kReported);
    EXPECT_EQ(out.message, c.message);
  }
}

TEST(PictureTable, TheKeyIsFoundWithoutCaseAndOnlyWithAPositiveSize) {
  CPictureTable table;
  ASSERT_TRUE(table.Load(PictureTable({{"icon", 4, "ICON"},
                                       {"empty", 0, "XXXX"},
                                       {"short", 100, "abc"},
                                       {std::string(1500, 'k'), 2, "KK"}})));
  EXPECT_EQ(table.FindPicture("ICON"), "ICON");
  EXPECT_FALSE(table.FindPicture("empty"));
  EXPECT_FALSE(table.FindPicture("missing"));
  // A size larger than what is stored gives what is stored.
  EXPECT_EQ(table.FindPicture("short"), "abc");
  EXPECT_EQ(table.FindPicture(std::string(1500, 'K')), "KK");
  EXPECT_FALSE(table.Load("not a table"));
  EXPECT_EQ(table.RowCount(), 0);
}

}  // namespace
}  // namespace folio::imageset
