#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/size_check.h"
#include "win/msgbox.h"
#include "win/responder.h"

using namespace folio::common;
using folio::win::Question;
using folio::win::ScriptedResponder;

namespace {

class SizeCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    responder = std::make_shared<ScriptedResponder>([this](const std::string& line) { lines.push_back(line); });
    folio::win::SetResponder(responder);
  }
  void TearDown() override { folio::win::SetResponder(nullptr); }

  std::shared_ptr<ScriptedResponder> responder;
  std::vector<std::string> lines;
};

TEST_F(SizeCheck, TextsUpToTheLimitPassWithoutABox) {
  const std::u16string exactly(256, u'x');
  EXPECT_EQ(TxtCheckSizeOver(nullptr, 256, u"SrvErrCount"), 0);
  EXPECT_EQ(TxtCheckSizeOver(u"", 0, u"SrvErrCount"), 0);
  EXPECT_EQ(TxtCheckSizeOver(exactly.c_str(), 256, u"SrvErrCount"), 0);
  // Characters count, not bytes: 256 Korean characters are within 256.
  const std::u16string korean(256, u'\uAC00');
  EXPECT_EQ(TxtCheckSizeOver(korean.c_str(), 256, u"SrvErrCount"), 0);
  EXPECT_TRUE(responder->Asked().empty());
  EXPECT_TRUE(lines.empty());
}

TEST_F(SizeCheck, ALongerTextIsRefusedWithTheKoreanMessage) {
  const std::u16string longer(257, u'x');
  EXPECT_EQ(TxtCheckSizeOver(longer.c_str(), 256, u"SrvErrCount"), 1);
  EXPECT_EQ(TxtCheckSizeOver(u"ab", 1, u"ImportData-MethodName"), 1);
  const std::vector<Question> asked = responder->Asked();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].owner, nullptr);
  EXPECT_EQ(asked[0].style, MB_OK);
  EXPECT_EQ(asked[0].caption, u"SrvErrCount SizeOver");
  EXPECT_EQ(asked[0].text, u"SrvErrCount 길이가 256 이상이 될 수 없습니다.");
  EXPECT_EQ(asked[1].caption, u"ImportData-MethodName SizeOver");
  EXPECT_EQ(asked[1].text, u"ImportData-MethodName 길이가 1 이상이 될 수 없습니다.");
  // Headless, the box is logged and answered OK.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "message box \"SrvErrCount SizeOver\": SrvErrCount 길이가 256 이상이 될 수 없습니다. [OK] -> OK");
  // Without a name the caption and text still read.
  EXPECT_EQ(TxtCheckSizeOver(u"ab", 1, nullptr), 1);
  EXPECT_EQ(responder->Asked().back().caption, u" SizeOver");
}

}  // namespace
