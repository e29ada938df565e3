#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "common/packet_writer.h"
#include "common/session_key.h"

using namespace folio::common;

namespace {

TEST(PacketWriter, WritesTheHeaderAsTheLocalDatabaseDoes) {
  PacketOptions options;
  options.name = "EMP";
  const std::string p = WritePacket(packet::kDataSet, "body", options);
  ASSERT_EQ(p.size(), 128u + 4);
  std::string expected = "\xFE" "VOoRLlAPpAXxELl" "02:002.005.000.001" "01";
  expected += std::string("EMP") + std::string(37, '\0');
  expected += "FF" + std::string(40, ' ') + "         4" + "body";
  EXPECT_EQ(p, expected);
}

TEST(PacketWriter, ResultPacketHoldsHeaderResultAndOneRow) {
  const std::string p = WriteResultPacket(false, "E", "100", "say \"no\"");
  EXPECT_EQ(p.substr(34, 2), "99");
  EXPECT_EQ(p.substr(36, 7), "RQ_DATA");
  EXPECT_EQ(p.substr(128),
            "Type:STRING(10),Code:STRING(5),Msg:STRING(256)\r\nResult,\"-1\",FAIL\r\n\"E\",\"100\",\"say \\\"no\\\"\"\r\n");
}

TEST(PacketWriter, ALineBreakInAResultFieldBecomesABlankSoTheRowStaysOneLine) {
  EXPECT_EQ(ResultLines(false, "E", "1", "line one\r\nline \\two\n"),
            "Type:STRING(10),Code:STRING(5),Msg:STRING(256)\r\nResult,\"-1\",FAIL\r\n\"E\",\"1\",\"line one  line \\\\two \"\r\n");
}

TEST(PacketWriter, CompressedAndEncipheredBodiesSayHowAndReadBack) {
  const std::string plain(1000, 'x');
  PacketOptions options;
  options.compress = true;
  std::string p = WritePacket(packet::kText, plain, options);
  EXPECT_EQ(p[78], 'L');
  EXPECT_EQ(p.substr(79, 10), "      1000");
  EXPECT_EQ(p[89], ' ');
  std::string inflated(1000, '\0');
  uLongf length = inflated.size();
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(inflated.data()), &length,
                       reinterpret_cast<const Bytef*>(p.data() + 128), p.size() - 128),
            Z_OK);
  EXPECT_EQ(inflated, plain);

  options.sessionKey = "0123456789ABCDEF";
  p = WritePacket(packet::kDataSet, plain, options);
  EXPECT_EQ(p[78], 'L');
  EXPECT_EQ(p[89], 'E');
  long long original = std::stoll(p.substr(79, 10));
  std::string text(static_cast<std::size_t>(original), '\0');
  length = text.size();
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(text.data()), &length,
                       reinterpret_cast<const Bytef*>(p.data() + 128), p.size() - 128),
            Z_OK);
  auto bytes = DecipherSessionBody("0123456789ABCDEF",
                                   std::span<BYTE>(reinterpret_cast<BYTE*>(text.data()), text.size()));
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), plain);
}

}  // namespace
