// The answer of a post in each of its forms, fed whole, split at every byte
// and byte by byte: what the reader tells the post, and what it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "common/packet_writer.h"
#include "core/wtext.h"
#include "recording_sink.h"
#include "transaction/answer_reader.h"

namespace folio::transaction {
namespace {

using testing::Heard;
using testing::RecordingSink;

struct Outcome {
  Heard heard;
  bool success = false;
  int form = 0;
  bool ended = false;
  bool controlPacket = false;
  bool finalPart = false;
  bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  out << "form " << o.form << (o.success ? " success" : " no success") << (o.ended ? " ended" : "") << " {";
  for (const auto& h : o.heard) out << "\n  " << h;
  return out << "}";
}

// Reads the answer in the given chunks, then its end; with `streams`, the
// sink takes tables' bodies in pieces.
Outcome Read(const std::vector<std::string>& chunks, int framingMode = 1, short protocol = 0, bool end = true,
             bool streams = false) {
  RecordingSink sink;
  sink.streams = streams;
  AnswerReader reader(sink);
  reader.Begin(protocol, 949, framingMode);
  for (const std::string& chunk : chunks)
    if (!reader.Take(chunk)) break;
  if (end) reader.End();
  return {sink.heard, reader.Success(), reader.Form(), reader.Ended(), reader.ControlPacket(), reader.FinalPart()};
}

// The same answer whole, cut in two at every byte, and byte by byte, with
// tables taken whole and in pieces: the same is heard every time.
Outcome ReadEveryWay(const std::string& answer, int framingMode = 1) {
  const Outcome whole = Read({answer}, framingMode);
  std::vector<std::string> bytes;
  for (char c : answer) bytes.emplace_back(1, c);
  for (const bool streams : {false, true}) {
    for (size_t cut = 1; cut < answer.size(); ++cut)
      EXPECT_EQ(Read({answer.substr(0, cut), answer.substr(cut)}, framingMode, 0, true, streams), whole)
          << "cut at " << cut << (streams ? ", streamed" : "");
    EXPECT_EQ(Read(bytes, framingMode, 0, true, streams), whole) << "byte by byte" << (streams ? ", streamed" : "");
  }
  return whole;
}

std::string Packet(int type, std::string_view body, std::string_view name = "", char part = 'F', char kind = 'F',
                   bool compress = false) {
  common::PacketOptions options;
  options.name = name;
  options.part = part;
  options.kind = kind;
  options.compress = compress;
  return common::WritePacket(type, body, options);
}

const std::string kControl = Packet(0, "<Root><DataList>dsMain;dsOther</DataList></Root>");
// A successful result without a message line.
const std::string kSucceeded = Packet(99, "Type,Code,Msg\nResult,\"0\",SUCC\n", "RESULT");

TEST(AnswerReader, PacketsAreReadAsTheyCompleteInEveryCut) {
  const std::string answer = kControl + Packet(1, "rows of main", "dsMain", 'S') +
                             Packet(1, "more", "dsMain", 'F') + kSucceeded;
  Outcome o = ReadEveryWay(answer);
  EXPECT_EQ(o.heard, (Heard{"part dsMain SF rows of main", "part dsMain FF more"}));
  EXPECT_TRUE(o.success);
  EXPECT_EQ(o.form, kFormPackets);
  EXPECT_TRUE(o.controlPacket);
  EXPECT_TRUE(o.finalPart);
}

// A script run by a delivery may start a new post, which begins a new
// answer: the rest of the old one is not read into it (nor let go of in a
// buffer already emptied), and the new answer reads from its start.
// A table's body goes to its data set as it comes: however large the
// table, the reader holds no more than a chunk and a packet's header.
TEST(AnswerReader, TablesGoToTheirDataSetAsTheyComeWithoutBeingHeld) {
  std::string rows;
  for (int i = 0; rows.size() < (2u << 20); ++i) rows += "row " + std::to_string(i) + ";";
  for (const bool compress : {false, true}) {
    const std::string answer = kControl + Packet(1, rows, "dsMain", 'F', 'F', compress) + kSucceeded;
    RecordingSink sink;
    sink.streams = true;
    AnswerReader reader(sink);
    sink.reader = &reader;
    reader.Begin(0, 949, 1);
    constexpr size_t kChunk = 16 * 1024;
    size_t most = 0;
    // The result packet ends the answer.
    for (size_t at = 0; at < answer.size() && reader.Take(std::string_view(answer).substr(at, kChunk)); at += kChunk)
      most = std::max(most, reader.Held());
    reader.End();
    EXPECT_TRUE(reader.Success());
    EXPECT_TRUE(reader.FinalPart());
    EXPECT_EQ(sink.heard, (Heard{"part dsMain FF " + std::to_string(rows.size()) + " bytes " + rows.substr(0, 8) + ".." +
                                 rows.substr(rows.size() - 8)}))
        << (compress ? "compressed" : "plain");
    EXPECT_GT(sink.pieces, compress ? 4 : 100);
    EXPECT_LT(std::max(most, sink.held), 2 * kChunk) << (compress ? "compressed" : "plain");
  }
}

// A body cut short by the answer's end, a compressed body that does not
// inflate, and an answer begun anew: the part under way is dropped.
TEST(AnswerReader, APartCutShortIsDropped) {
  // Bytes that do not compress.
  std::string body;
  for (std::uint32_t x = 1; body.size() < 4096;) body += static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
  const std::string table = Packet(1, body, "dsMain", 'F', 'F');
  EXPECT_EQ(Read({kControl, table.substr(0, 1000)}, 1, 0, true, true).heard,
            (Heard{"dropped dsMain", "error 53911"}));
  std::string broken = Packet(1, body, "dsMain", 'F', 'F', true);
  broken[broken.size() - 3] ^= 0x55;  // the stream's closing sum
  EXPECT_EQ(Read({kControl, broken.substr(0, 200), broken.substr(200), kSucceeded}, 1, 0, true, true).heard,
            (Heard{"dropped dsMain", "error 53952"}));
  RecordingSink sink;
  sink.streams = true;
  AnswerReader reader(sink);
  reader.Begin(0, 949, 1);
  reader.Take(kControl + table.substr(0, 1000));
  reader.Begin(0, 949, 1);
  EXPECT_EQ(sink.heard, (Heard{"dropped dsMain"}));
}

TEST(AnswerReader, ANewAnswerBegunDuringADeliveryDropsTheRestOfTheOld) {
  class BeginningSink final : public AnswerSink {
   public:
    void Error(int code, std::optional<std::u16string> detail) override { inner.Error(code, std::move(detail)); }
    void Result(int code, std::optional<std::u16string> text, bool server) override {
      inner.Result(code, std::move(text), server);
    }
    bool DeliverPart(std::string_view name, std::string_view body, char part, char kind) override {
      const bool taken = inner.DeliverPart(name, body, part, kind);
      if (body == "first") reader->Begin(0, 949, 1);
      return taken;
    }
    bool DeliverMessageDataSet(std::string_view name, std::string_view wrapped) override {
      return inner.DeliverMessageDataSet(name, wrapped);
    }
    void MarkErrorRow(std::string_view service, LONG row) override { inner.MarkErrorRow(service, row); }
    void NoXmlDocument() override { inner.NoXmlDocument(); }
    DecipheredBody Decipher(std::string_view body) override { return inner.Decipher(body); }
    testing::RecordingSink inner;
    AnswerReader* reader = nullptr;
  };
  const std::string old = kControl + Packet(1, "first", "dsMain", 'S') + Packet(1, "stale", "dsMain", 'F');
  const std::string fresh = kControl + Packet(1, "new", "dsMain") + kSucceeded;
  for (size_t cut : {old.size(), kControl.size() + 3}) {  // the old answer in one chunk, or in two
    SCOPED_TRACE(cut);
    BeginningSink sink;
    AnswerReader reader(sink);
    sink.reader = &reader;
    reader.Begin(0, 949, 1);
    reader.Take(old.substr(0, cut));
    reader.Take(old.substr(cut));
    EXPECT_EQ(reader.Held(), 0u);
    EXPECT_FALSE(reader.Take(fresh));
    EXPECT_EQ(sink.inner.heard, (Heard{"part dsMain SF first", "part dsMain FF new"}));
    EXPECT_TRUE(reader.Success());
  }
}

TEST(AnswerReader, TheControlPacketNamesTheDataSetsAndTheResultLinesAreKept) {
  RecordingSink sink;
  AnswerReader reader(sink);
  reader.Begin(0, 949, 1);
  // Two packets in one chunk.
  EXPECT_TRUE(reader.Take(kControl + Packet(1, "t", "dsMain")));
  EXPECT_FALSE(reader.Take(common::WriteResultPacket(false, "ERROR", "100", "bad")));
  EXPECT_EQ(reader.DataListNames(), (std::vector<std::string>{"dsMain", "dsOther"}));
  EXPECT_EQ(reader.ControlLines().size(), 3u);
  EXPECT_EQ(common::CountServerErrors(reader.ServerErrors(), "Result"), 1);
  EXPECT_EQ(common::CountServerErrors(reader.ServerErrors(), "ERROR"), 1);
  EXPECT_EQ(sink.heard, (Heard{"part dsMain FF t", "error 50015 [ERROR-100] bad"}));
  EXPECT_FALSE(reader.Success());
}

TEST(AnswerReader, BadPacketsEndTheAnswerWithTheirFault) {
  struct Case {
    const char* name;
    std::string answer;
    Heard heard;
  } cases[] = {
      // Garbage after good packets is not success.
      {"bad magic", kControl + "\xFE" "VOoRLlAPpAXxELX" + std::string(200, ' '), {"error 53905"}},
      {"no client", kControl + Packet(1, "t", "unknown"), {"part unknown FF t", "error 53950"}},
      {"no control packet", Packet(1, "t", "dsMain"), {"part dsMain FF t", "error 53930"}},
      {"broken compression", kControl + Packet(1, "t", "dsMain", 'F', 'F', true).replace(130, 4, "XXXX"),
       {"error 53952"}},
      {"unreadable control packet", Packet(0, "<Root><unclosed>"), {"error 53990"}},
      {"error lines without an end", kControl + Packet(99, "header\nResult,0,SUCC"), {"error 53991"}},
      {"empty second line", kControl + Packet(99, "header\n\n"), {"error 53991"}},
      {"a field missing", kControl + Packet(99, "header\nResult,0\n"), {"error 50074"}},
      {"result -1 without its line", kControl + Packet(99, "header\nResult,-1,FAIL\n"), {"error 50074"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome o = Read({c.answer});
    EXPECT_EQ(o.heard, c.heard);
    EXPECT_FALSE(o.success);
    EXPECT_TRUE(o.ended);
  }
}

TEST(AnswerReader, CompressedAndEncipheredBodiesAreReadBack) {
  const std::string answer = kControl + Packet(1, "SECRET:rows", "dsMain", 'F', 'F', true);
  std::string enciphered = answer;
  enciphered[kControl.size() + 89] = 'E';  // the cipher letter
  EXPECT_EQ(Read({answer}).heard, (Heard{"part dsMain FF SECRET:rows"}));
  EXPECT_EQ(Read({enciphered}).heard, (Heard{"part dsMain FF rows"}));
  std::string wrongKey = kControl + Packet(1, "plain", "dsMain", 'F', 'F', true);
  wrongKey[kControl.size() + 89] = 'E';
  EXPECT_EQ(Read({wrongKey}).heard, (Heard{"error 51021"}));
}

// A block of the older framing: result code and text, then data sets.
std::string Message(long code, std::string_view text, const std::vector<std::pair<std::string, char>>& dataSets) {
  char number[16];
  std::string block = "E";
  std::snprintf(number, sizeof number, "%010zu", text.size() + 10);
  block += number;
  block += '\xFF';
  std::snprintf(number, sizeof number, "%010ld", code);
  block += number;
  block += text;
  block += '\xFF';
  std::snprintf(number, sizeof number, "%010zu", dataSets.size());
  block += number;
  for (const auto& [name, letter] : dataSets) {
    std::string body = name;
    body.resize(80, '\0');
    body += "table data";
    block += '\xFF';
    block += letter;
    std::snprintf(number, sizeof number, "%010zu", body.size());
    block += number;
    block += '\xFF';
    block += body;
  }
  // The total counts from the second 0xFF.
  std::snprintf(number, sizeof number, "%010zu", block.size() + 1);
  return std::string("\xFF") + number + "\xFF" + block;
}

TEST(AnswerReader, MessageStreamsInBothForms) {
  const std::string parts = Message(0, "", {{"dsMain", 'S'}}) + Message(3, "svc:2:three rows", {{"dsMain", 'F'}});
  Outcome o = ReadEveryWay(parts);
  EXPECT_EQ(o.form, kFormStreamParts);
  EXPECT_EQ(o.heard, (Heard{"data set dsMain 103", "result 3 three rows (server)", "data set dsMain 103"}));
  EXPECT_TRUE(o.success);

  const std::string one = Message(0, "done", {{"dsMain", 'G'}, {"dsOther", 'G'}});
  o = ReadEveryWay(one);
  EXPECT_EQ(o.form, kFormStream);
  EXPECT_EQ(o.heard, (Heard{"result 0 done (server)", "data set dsMain 103", "data set dsOther 103"}));

  // A negative code: the row the server names, then its message.
  o = Read({Message(-1, "Orders:4:no stock", {{"dsMain", 'G'}})});
  EXPECT_EQ(o.heard, (Heard{"row Orders 4", "error 50045 no stock"}));
  EXPECT_FALSE(o.success);
  o = Read({Message(0, "", {{"unknown", 'G'}})});
  EXPECT_EQ(o.heard, (Heard{"data set unknown 103", "error 50045 Not Found Client Dataset=unknown"}));

  // 47 bytes after 0xFF are not read at all.
  const std::string short47 = one.substr(0, 47);
  o = Read({short47});
  EXPECT_EQ(o.form, kFormUnknown);
  EXPECT_TRUE(o.heard.empty());
  EXPECT_FALSE(o.success);
}

TEST(AnswerReader, SizesBeyondTheBytesAreNeverUsed) {
  std::string lying = Message(0, "", {{"dsMain", 'G'}});
  lying.replace(1, 10, "9999999999");  // a total no answer holds: waited for, never read
  EXPECT_EQ(Read({lying}).heard, (Heard{"error 50014"}));
  std::string dataSet = Message(0, "", {{"dsMain", 'G'}});
  dataSet.replace(dataSet.size() - 90 - 11, 10, "0000099999");  // a data set larger than its message
  EXPECT_EQ(Read({dataSet}).heard, (Heard{"error 50014"}));
  std::string packet = kControl + Packet(1, "t", "dsMain");
  packet.replace(kControl.size() + 118, 10, "  99999999");  // a body that never comes
  EXPECT_EQ(Read({packet}).heard, (Heard{"error 53911"}));
}

TEST(AnswerReader, ResultLines) {
  struct Case {
    std::string text;
    int mode;
    Heard heard;
    bool success;
  } cases[] = {
      {"\nSUCC,Orders,0,0,saved", 0, {"result 0 saved"}, true},
      {"\r\n\nSUCC,Orders,0,0,ok", 0, {"result 0 ok"}, true},
      {"\nFAIL,Orders,3,2,no stock", 0,
       {"row Orders 3", "error 50045 ServiceID=Orders\nRow Index=3\nColumn Index=2\nMsg=no stock"}, false},
      {"garbage", 0, {"error 50045 garbage"}, false},
      // The second form: the text is a message's result text.
      {"svc:2:saved", 1, {"result 0 saved (server)"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Outcome o = Read({c.text}, c.mode);
    EXPECT_EQ(o.form, kFormLines);
    EXPECT_EQ(o.heard, c.heard);
    EXPECT_EQ(o.success, c.success);
  }
  // A page that names its server's form reads no lines.
  EXPECT_EQ(Read({"\nSUCC,Orders,0,0,saved"}, 0, 50).form, kFormUnknown);
}

}  // namespace
}  // namespace folio::transaction
