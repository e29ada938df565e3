// The answers the local database builds: table packets and the result
// packet byte for byte, and read back by the data set's own reader.
#include <gtest/gtest.h>

#include <string>

#include "common/buffer_format.h"
#include "core/codepage.h"
#include "core/taskmem.h"
#include "core/wtext.h"
#include "dataset/answer_loader.h"
#include "dataset/record_store.h"
#include "localdb/data_set.h"
#include "localdb/type_codes.h"

namespace folio::localdb {
namespace {

namespace wire = common::wire;

std::string Answer(XDataSet& set) {
  LPSTR bytes = nullptr;
  LONG size = 0;
  set.DetachAnswer(&bytes, &size);
  std::string answer(bytes, bytes ? static_cast<size_t>(size) + 1 : 0);  // with the zero byte after it
  CoTaskMemFree(bytes);
  return answer;
}

std::uint32_t At32(const std::string& s, size_t at) { return wire::Get32(reinterpret_cast<const unsigned char*>(s.data()) + at); }

// "output" with two INT columns and three rows.
void MakeOutput(XDataSet& set) {
  XDataTable* t = set.AddTable(u"output");
  t->AddColumn(u"a", kTypeInt, 20, 0);
  t->AddColumn(u"b", kTypeInt, 20, 0);
  for (int r = 1; r <= 3; ++r) {
    t->SetInteger(0, r);
    t->SetInteger(1, -r);
    t->SaveRow(kRowNormal);
  }
}

TEST(AnswerPackets, ATableAndTheResultByteForByte) {
  XDataSet set;
  MakeOutput(set);
  std::u16string message;
  const LONG size = set.BuildAnswer({u"output", u"out"}, u"UserMsg", 0, message);
  EXPECT_EQ(u"Success", message);
  const std::string a = Answer(set);
  // A record: status, two offsets, two 4-byte values.
  const size_t record = 4 + 2 * 4 + 2 * 4;
  const size_t body = 80 + 2 * 64 + 3 * 8 + 3 * record;
  const std::string result =
      "Type:STRING(10),Code:STRING(5),Msg:STRING(256)\r\nResult,\"0\",SUCC\r\n\"UserMsg\",\"0\",\"Success\"\r\n";
  ASSERT_EQ(size_t(size), 128 + body + 1 + 128 + result.size());
  ASSERT_EQ(a.size(), size_t(size) + 1);
  EXPECT_EQ('\0', a.back());

  // The table packet's header.
  EXPECT_EQ(char(0xFE), a[0]);
  EXPECT_EQ("VOoRLlAPpAXxELl02:002.005.000.00101out", a.substr(1, 38));
  EXPECT_EQ(std::string(37, '\0'), a.substr(39, 37));
  EXPECT_EQ("FF" + std::string(40, ' ') + "       292", a.substr(76, 52));
  // The body's header.
  EXPECT_EQ(std::string("out") + std::string(37, '\0'), a.substr(128, 40));
  EXPECT_EQ(0u, At32(a, 168));
  EXPECT_EQ(0xFFFFFFFFu, At32(a, 172));
  EXPECT_EQ(0u, At32(a, 176));
  EXPECT_EQ(0u, At32(a, 180));
  EXPECT_EQ(3 * record, At32(a, 184));
  EXPECT_EQ(3 * record, At32(a, 188));
  EXPECT_EQ(3u, At32(a, 192));
  EXPECT_EQ(3u, At32(a, 196));
  EXPECT_EQ(2u, At32(a, 200));
  EXPECT_EQ(0u, At32(a, 204));
  // The second column, the second row's index entry and record.
  EXPECT_EQ(std::string("b") + std::string(47, '\0'), a.substr(208 + 64, 48));
  EXPECT_EQ(2u, At32(a, 208 + 64 + 48));
  EXPECT_EQ(0u, At32(a, 208 + 64 + 52));
  EXPECT_EQ(20u, At32(a, 208 + 64 + 56));
  const size_t index = 208 + 128;
  EXPECT_EQ(record, At32(a, index + 8));
  EXPECT_EQ(record, At32(a, index + 12));
  const size_t second = index + 24 + record;
  EXPECT_EQ(1u, At32(a, second));      // NORMAL
  EXPECT_EQ(0u, At32(a, second + 4));  // value offsets
  EXPECT_EQ(4u, At32(a, second + 8));
  EXPECT_EQ(2u, At32(a, second + 12));
  EXPECT_EQ(std::uint32_t(-2), At32(a, second + 16));
  // The zero byte, then the result packet.
  const size_t r = 128 + body;
  EXPECT_EQ('\0', a[r]);
  EXPECT_EQ("\xFEVOoRLlAPpAXxELl02:002.005.000.00199RQ_DATA", a.substr(r + 1, 43));
  EXPECT_EQ("FF" + std::string(40, ' '), a.substr(r + 1 + 76, 42));
  EXPECT_EQ(result, a.substr(r + 1 + 128, result.size()));
  EXPECT_EQ(std::to_string(result.size()), std::string(a.substr(r + 1 + 118, 10)).substr(10 - std::to_string(result.size()).size()));
}

TEST(AnswerPackets, TheDataSetReadsTheAnswer) {
  XDataSet set;
  XDataTable* t = set.AddTable(u"output");
  t->AddColumn(u"name", kTypeString, 11, 0);
  t->AddColumn(u"n", kTypeInt, 20, 0);
  t->AddColumn(u"rate", kTypeDecimal, 17, 2);
  t->AddColumn(u"day", kTypeDate, 11, 0);
  t->SetText(0, u"서울");
  t->SetInteger(1, 7);
  t->SetDouble(2, 2.5);
  t->SetText(3, u"19991231");
  t->SaveRow(kRowNormal);
  std::u16string message;
  ASSERT_GT(set.BuildAnswer({u"output", u"out"}, u"UserMsg", 0, message), 0);
  const std::string a = Answer(set);

  dataset::CPaxelRecord store;
  dataset::BufferContext context;
  context.codePage = core::ResolveCodePage(CP_ACP);
  dataset::AnswerLoader loader(store, context);
  loader.BeginLoad(false, false);
  dataset::LoadStep step = loader.ReadWholeAnswer(a.data(), a.size() - 1);
  EXPECT_FALSE(step.failed);
  ASSERT_EQ(1, store.GetRowCount());
  ASSERT_EQ(4, store.GetColumnCount());
  core::Bstr line;
  store.ExportText(1, 1, 1, &line);
  EXPECT_EQ(u"\"서울\",7,2.5,19991231\r\n", core::BstrView(line.get()));
  ASSERT_EQ(3u, loader.ResultLines().size());
  EXPECT_EQ("\"UserMsg\",\"0\",\"Success\"", loader.ResultLines()[2]);
}

TEST(AnswerPackets, ResultRows) {
  struct Case {
    LONG code;
    const char16_t* message;
    const char* row;
    const char16_t* writtenBack;
  };
  const Case cases[] = {
      {0, u"whatever", "Result,\"0\",SUCC\r\n\"UserMsg\",\"0\",\"Success\"\r\n", u"Success"},
      {12, u"x", "Result,\"-1\",FAIL\r\n\"UserMsg\",\"12\",\"Fail\"\r\n", u"Fail"},
      {-5, u"set by a script", "Result,\"-1\",FAIL\r\n\"UserMsg\",\"-5\",\"set by a script\"\r\n", u"set by a script"},
      // A driver's message with quotes and line breaks stays one readable row.
      {11232, u"near \"x\":\r\nsyntax \\ error",
       "Result,\"-1\",FAIL\r\n\"UserMsg\",\"11232\",\"near \\\"x\\\":  syntax \\\\ error\"\r\n", nullptr},
  };
  for (const Case& c : cases) {
    XDataSet set;
    std::u16string message = c.message;
    const std::string p = set.BuildResultPacket(u"UserMsg", c.code, message);
    const std::string header = "Type:STRING(10),Code:STRING(5),Msg:STRING(256)\r\n";
    EXPECT_EQ(header + c.row, p.substr(128));
    EXPECT_EQ(std::to_string(p.size() - 128), std::string(p.substr(118, 10)).substr(10 - std::to_string(p.size() - 128).size()));
    EXPECT_EQ(c.writtenBack ? c.writtenBack : c.message, message);
  }
  // The size: 188 + the result line, the name, the code's digits and the message.
  XDataSet set;
  std::u16string message = u"abc";
  EXPECT_EQ(188u + 16 + 7 + 2 + 3, set.BuildResultPacket(u"UserMsg", 42, message).size());
}

TEST(AnswerPackets, AMissingTableFailsTheBuildAndNothingIsKept) {
  XDataSet set;
  MakeOutput(set);
  std::u16string message;
  EXPECT_EQ(-1, set.BuildAnswer({u"output", u"out", u"other", u"o2"}, u"UserMsg", 0, message));
  EXPECT_EQ(100, set.ErrorCode());
  EXPECT_EQ(u"해당하는 데이터를 찿을수없습니다. [other]", set.ErrorMessage());
  EXPECT_EQ(0, set.AnswerSize());
  // Two pairs on one table: the first renames it, so the second finds none.
  XDataSet twice;
  MakeOutput(twice);
  EXPECT_EQ(-1, twice.BuildAnswer({u"output", u"out", u"output", u"again"}, u"UserMsg", 0, message));
  EXPECT_EQ(100, twice.ErrorCode());
  EXPECT_EQ(u"해당하는 데이터를 찿을수없습니다. [output]", twice.ErrorMessage());
  // Without pairs the answer is the result packet alone.
  EXPECT_GT(twice.BuildAnswer({}, u"UserMsg", 20100, message), 0);
  const std::string a = Answer(twice);
  EXPECT_EQ("99", a.substr(34, 2));
}

TEST(AnswerPackets, EmptyTablesAndLongNames) {
  XDataSet set;
  XDataTable* t = set.AddTable(u"empty");
  for (int c = 0; c < 3; ++c) t->AddColumn(u"c" + core::FormatInt(c), kTypeString, 5, 0);
  const std::string p = t->WritePacket();
  EXPECT_EQ(128u + 80 + 64 * 3, p.size());
  EXPECT_EQ(0u, At32(p, 128 + 64));
  EXPECT_EQ(0u, At32(p, 128 + 68));
  // A name is cut to 40 bytes at a whole character of the ANSI code page
  // (949: two bytes a Hangul syllable), with no zero byte when it fills them.
  std::u16string name = u"ab";
  for (int i = 0; i < 20; ++i) name += u'가';
  t->SetName(name);
  const std::string q = t->WritePacket();
  const std::string narrow = core::ToNarrow(name, 949);
  EXPECT_EQ(narrow.substr(0, 40), q.substr(36, 40));
  EXPECT_EQ(narrow.substr(0, 40), q.substr(128, 40));
  t->SetName(u"ab" + std::u16string(u"가") + std::u16string(38, u'x'));  // 41 bytes: the cut falls after 40
  EXPECT_EQ(core::ToNarrow(u"ab가" + std::u16string(36, u'x'), 949), t->WritePacket().substr(36, 40));
  t->SetName(std::u16string(u"a") + std::u16string(20, u'가'));  // 41 bytes, the 40th a lead byte
  EXPECT_EQ(core::ToNarrow(std::u16string(u"a") + std::u16string(19, u'가'), 949) + '\0',
            t->WritePacket().substr(36, 40));
}

}  // namespace
}  // namespace folio::localdb
