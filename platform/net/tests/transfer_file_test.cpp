#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "net/file_url.h"
#include "net/transfer.h"
#include "recording_sink.h"

using namespace folio;
using net::testing::RecordingSink;
using Events = std::vector<std::string>;

namespace {

class FileTransfer : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = std::filesystem::temp_directory_path() /
            ("folio-net-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(m_dir / "a dir");
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }

  std::u16string Write(const std::string& name, const std::string& content) {
    auto path = m_dir / name;
    std::ofstream(path, std::ios::binary) << content;
    return core::Utf8ToUtf16(path.string());
  }

  static std::shared_ptr<RecordingSink> Fetch(const std::u16string& url) {
    auto sink = std::make_shared<RecordingSink>();
    net::Request request;
    request.url = url;
    net::StartTransfer(request, sink);
    return sink;
  }

  std::filesystem::path m_dir;
};

}  // namespace

TEST_F(FileTransfer, AFileUrlAndAPlainPathDeliverTheFileInOrder) {
  std::string content;
  for (int i = 0; i < 40000; ++i) content += std::to_string(i) + ",";
  std::u16string path = Write("a dir/data #1.csv", content);
  for (const auto& url : {path, *net::PathToFileUrl(path)}) {
    auto sink = Fetch(url);
    ASSERT_TRUE(sink->WaitComplete());
    EXPECT_EQ(sink->Result(), S_OK) << sink->Text();
    EXPECT_EQ(sink->Data(), content);
    EXPECT_GT(sink->DataEvents(), 1u);
    EXPECT_EQ(sink->Events(), (Events{"start", "response 0", "data", "complete"}));
    EXPECT_EQ(sink->GetResponse().totalSize, content.size());
    EXPECT_EQ(sink->GetResponse().mimeType, u"text/csv");
    EXPECT_FALSE(sink->BrokeTheRules());
  }
}

TEST_F(FileTransfer, AnEmptyFileEndsWithoutData) {
  auto sink = Fetch(Write("empty.txt", ""));
  ASSERT_TRUE(sink->WaitComplete());
  EXPECT_EQ(sink->Result(), S_OK);
  EXPECT_EQ(sink->Events(), (Events{"start", "response 0", "complete"}));
  EXPECT_EQ(sink->GetResponse().totalSize, 0u);
}

TEST_F(FileTransfer, WhatIsNotAFileEndsInOneFailure) {
  for (auto path : {m_dir / "missing.txt", m_dir / "a dir"}) {
    auto sink = Fetch(core::Utf8ToUtf16(path.string()));
    ASSERT_TRUE(sink->WaitComplete());
    EXPECT_EQ(sink->Result(), INET_E_RESOURCE_NOT_FOUND) << path;
    EXPECT_EQ(sink->Events(), (Events{"start", "complete"}));
  }
  auto remote = Fetch(u"file://server/share/a.txt");
  ASSERT_TRUE(remote->WaitComplete());
  EXPECT_EQ(remote->Result(), INET_E_INVALID_URL);
}

TEST(Transfer, AUrlNobodyAnswersFailsBeforeStartTransferReturns) {
  struct Case {
    const char16_t* url;
    HRESULT result;
  };
  for (Case c : {Case{u"gopher://host/x", INET_E_UNKNOWN_PROTOCOL}, Case{u"relative/page.htm", INET_E_INVALID_URL},
                 Case{u"", INET_E_INVALID_URL}}) {
    auto sink = std::make_shared<RecordingSink>();
    net::Request request;
    request.url = c.url;
    auto transfer = net::StartTransfer(request, sink);
    EXPECT_TRUE(transfer->IsComplete());
    EXPECT_EQ(sink->Result(), c.result);
    EXPECT_EQ(sink->Events(), (Events{"start", "complete"}));
  }
}
