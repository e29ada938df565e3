// Golden pages: sample screen documents translated through the built-in
// table, compared byte for byte with the pages written by hand beside them
// (dochost/tests/golden/NAME.fol and NAME.html).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "core/codepage.h"
#include "core/wtext.h"
#include "dochost/translate/translate_buffer.h"
#include "map_table_test.h"
#include "net_testserver/test_server.h"
#include "test_support.h"
#include "win/responder.h"

using namespace folio::dochost;
using folio::dochost::testing::ParsedTable;
using folio::dochost::testing::ParseTable;
using folio::net::testing::Reply;
using folio::net::testing::TestServer;

namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Golden(const std::string& name) { return Read(std::string(DOCHOST_GOLDEN_DIR) + "/" + name); }

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (size_t at; (at = text.find(from)) != std::string::npos;) text.replace(at, from.size(), to);
  return text;
}

struct GoldenTest : ::testing::Test {
  void SetUp() override {
    folio::core::SetSystemAnsiCodePage(949);
    ParseTable(Read(DOCHOST_BUILTIN_TABLE), table);
    ASSERT_FALSE(table.failed) << folio::core::Utf16ToUtf8(table.message);
  }

  std::string Translate(const std::string& document, const std::u16string& url) {
    CTranslateBuffer buffer;
    buffer.Init(&table.tree(), nullptr, url);
    std::string page;
    char piece[997];
    for (size_t at = 0; at < document.size(); at += 101) {
      const std::string part = document.substr(at, 101);
      if (!buffer.Feed(part.data(), static_cast<int>(part.size()))) return "<failed>";
      while (buffer.HasOutput()) page.append(piece, static_cast<size_t>(buffer.ReadOutput(piece, sizeof piece)));
    }
    if (!buffer.FeedFinal()) return "<failed>";
    while (buffer.HasOutput()) page.append(piece, static_cast<size_t>(buffer.ReadOutput(piece, sizeof piece)));
    buffer.Finish();
    return page;
  }

  ParsedTable table;
  folio::com::testing::TempHome home;
};

}  // namespace

TEST_F(GoldenTest, SampleDocumentsBecomeTheirPages) {
  for (const char* name : {"dataset", "grid", "unicode", "cp949", "passthrough", "include", "islast", "arfsrc",
                           "stylerules"}) {
    const std::string base = std::string(DOCHOST_GOLDEN_DIR) + "/" + name;
    EXPECT_EQ(Translate(Golden(std::string(name) + ".fol"), folio::core::Utf8ToUtf16("file://" + base + ".fol")),
              Golden(std::string(name) + ".html"))
        << name;
  }
}

TEST_F(GoldenTest, AModuleReadsItsDocumentFromTheSameServer) {
  TestServer server;
  const std::string address = server.Url("");
  server.Answer("/part.fol", Reply::Text(Golden("part.fol"), "application/x-folios-xml"));
  const std::string document = Replace(Golden("module.fol"), "{SERVER}", address);
  EXPECT_EQ(Translate(document, folio::core::Utf8ToUtf16(server.Url("/module.fol"))),
            Replace(Golden("module.html"), "{SERVER}", address));
}
