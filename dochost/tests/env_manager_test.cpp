// The mapping-table manager: one page tree and one table per process, the
// table from the first control's address (resolved against its page) or
// the built-in one, failures told once in "VMap Table Error" boxes, and the
// stores gone with the last manager while translations keep their table.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "com/registry.h"
#include "common/browser_window.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "dochost/frames/env_manager.h"
#include "dochost/maptable/map_table_model.h"
#include "dochost/resource/resource_handler.h"
#include "map_table_test.h"
#include "net_testserver/test_server.h"
#include "test_support.h"
#include "win/responder.h"

using namespace folio::dochost;
using folio::net::testing::Reply;
using folio::net::testing::TestServer;

namespace {

const HWND kWindow = reinterpret_cast<HWND>(0x1234);
const HWND kOtherWindow = reinterpret_cast<HWND>(0x5678);

std::vector<std::string> Told(const folio::win::ScriptedResponder& responder) {
  std::vector<std::string> texts;
  for (const auto& q : responder.Asked()) texts.push_back(folio::core::Utf16ToUtf8(q.caption + u"|" + q.text));
  return texts;
}

std::u16string Prefix(const MappingTableRef& table) {
  LPCWSTR prefix = table ? TableText(*table->tree(), kDefinePath, kFolioPrefix) : nullptr;
  return prefix ? prefix : u"<none>";
}

struct EnvManagerTest : ::testing::Test {
  void SetUp() override {
    folio::core::SetSystemAnsiCodePage(949);
    responder = std::make_shared<folio::win::ScriptedResponder>([](const std::string&) {});
    folio::win::SetResponder(responder);
  }
  void TearDown() override { folio::win::SetResponder(nullptr); }

  folio::com::testing::TempHome home;
  TestServer server;
  std::shared_ptr<folio::win::ScriptedResponder> responder;
};

}  // namespace

TEST_F(EnvManagerTest, OneTablePerProcessUntilTheLastManagerGoes) {
  server.Answer("/app/a.atm", Reply::Text("define = ( FOLIO_PREFIX = \"A\"; ) description = ( )"));
  server.Answer("/b.atm", Reply::Text("define = ( FOLIO_PREFIX = \"B\"; ) description = ( )"));
  const std::u16string page = server.WUrl("/app/page.html");
  MappingTableRef kept;
  {
    CEnvManager first, second;
    EXPECT_EQ(first.Initialize(nullptr, nullptr), ENV_NO_WINDOW);
    ASSERT_EQ(first.Initialize(kWindow, nullptr), ENV_TOP_WINDOW);
    CPTree* tree = CEnvManager::PageTree();
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(second.Initialize(kOtherWindow, nullptr), ENV_TOP_WINDOW);
    EXPECT_EQ(CEnvManager::PageTree(), tree);
    EXPECT_EQ(CEnvManager::LiveManagers(), 2);
    for (const char16_t* folder : {u"/FFWH", u"/__PUBLIC_DATA__", u"/__P-ClientArea", u"/__P-FRAME_INDEX__"})
      EXPECT_NE(tree->ResolvePath(folder, nullptr), nullptr) << folio::core::Utf16ToUtf8(folder);
    EXPECT_NE(tree->ResolvePath((u"/" + ResourceFolderName()).c_str(), nullptr), nullptr);

    // The first control's table (relative to its page) is the process's.
    const std::u16string a = u"a.atm", b = server.WUrl("/b.atm");
    EXPECT_EQ(first.LoadTable(&a, page), 0);
    EXPECT_EQ(second.LoadTable(&b, page), 0);
    EXPECT_TRUE(first.TableLoaded());
    kept = CEnvManager::Table();
    EXPECT_EQ(Prefix(kept), u"A");
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].path, "/app/a.atm");
  }
  // The last manager took the stores; a translation still holds its table.
  EXPECT_EQ(CEnvManager::LiveManagers(), 0);
  EXPECT_EQ(CEnvManager::Table(), nullptr);
  EXPECT_EQ(CEnvManager::PageTree(), nullptr);
  EXPECT_EQ(Prefix(kept), u"A");

  // A new control starts afresh: a new page tree, the table loaded again
  // (here the built-in one).
  CEnvManager third;
  ASSERT_EQ(third.Initialize(kWindow, nullptr), ENV_TOP_WINDOW);
  EXPECT_NE(CEnvManager::PageTree(), nullptr);
  EXPECT_EQ(third.LoadTable(nullptr, page), 0);
  EXPECT_EQ(Prefix(CEnvManager::Table()).substr(0, 12), u"<html><head>");
  EXPECT_TRUE(Told(*responder).empty());
}

TEST_F(EnvManagerTest, ATableThatCannotBeLoadedIsToldOnceAndTheNextControlTriesAgain) {
  const std::string broken = "define=(a=(use=/define/b;) b=())";
  folio::dochost::testing::ParsedTable parsed;
  folio::dochost::testing::ParseTable(broken, parsed);
  ASSERT_TRUE(parsed.failed);
  server.Answer("/missing.atm", Reply::Status(404, "not here"));
  server.Answer("/broken.atm", Reply::Text(broken));
  Reply dropped = Reply::Text("define = ( )");
  dropped.closeAfter = 0;
  server.Answer("/dropped.atm", dropped);
  const std::string missing = server.Url("/missing.atm"), bad = server.Url("/broken.atm");
  const struct {
    std::string url;
    int result;
    std::string box;
  } cases[] = {
      {missing, ENV_TABLE_HTTP, "VMap Table Error|HTTP CODE : 404\r\nURL : " + missing},
      {bad, 1,
       "VMap Table Error|HTTP CODE : 200\r\nURL : " + bad + "\r\n[" + std::to_string(parsed.line) + ":" +
           std::to_string(parsed.column) + "] " + folio::core::Utf16ToUtf8(parsed.message) + "\r\n"},
  };
  for (const auto& c : cases) {
    for (int control = 0; control < 2; ++control) {
      auto asked = responder->Asked().size();
      CEnvManager manager;
      ASSERT_EQ(manager.Initialize(kWindow, nullptr), ENV_TOP_WINDOW);
      const std::u16string url = folio::core::Utf8ToUtf16(c.url);
      EXPECT_EQ(manager.LoadTable(&url, u""), c.result) << c.url;
      EXPECT_EQ(CEnvManager::Table(), nullptr);
      EXPECT_FALSE(manager.TableLoaded());
      const std::vector<std::string> told = Told(*responder);
      ASSERT_EQ(told.size(), asked + 1) << c.url;
      EXPECT_EQ(told.back(), c.box);
    }
  }
  EXPECT_EQ(server.Requests().size(), 4u);  // each control asked again

  // An answer that ends before its head is no table either.
  CEnvManager manager;
  ASSERT_EQ(manager.Initialize(kWindow, nullptr), ENV_TOP_WINDOW);
  const std::u16string url = server.WUrl("/dropped.atm");
  const int result = manager.LoadTable(&url, u"");
  EXPECT_EQ(result, ENV_TABLE_HTTP);
  EXPECT_EQ(CEnvManager::Table(), nullptr);
}

TEST_F(EnvManagerTest, NewerBrowsersGetTheThreadRegistryAndTheRootRecord) {
  struct Case {
    const char16_t* version;  // null: not recorded
    bool threads;
  } cases[] = {{nullptr, false}, {u"6.0.2900", false}, {u"8.0.7601.17514", true}, {u"11.0", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version ? folio::core::Utf16ToUtf8(c.version) : "none");
    if (c.version)
      ASSERT_EQ(folio::com::RegSetString(HKEY_LOCAL_MACHINE, folio::common::kBrowserKey,
                                         folio::common::kBrowserVersionValue, c.version),
                ERROR_SUCCESS);
    CEnvManager manager;
    ASSERT_EQ(manager.Initialize(kWindow, nullptr), ENV_TOP_WINDOW);
    CPTree* tree = CEnvManager::PageTree();
    EXPECT_EQ(tree->ResolvePath(u"/__QUILLON_THREAD__", nullptr) != nullptr, c.threads);
    int size = -1;
    DWORD kind = 0;
    const auto* record = static_cast<const BYTE*>(tree->GetFolderData(tree->GetRoot(), &size, &kind));
    if (c.threads) {
      ASSERT_NE(record, nullptr);
      EXPECT_EQ(size, static_cast<int>(sizeof(RootRecord)));
      EXPECT_EQ(kind, KIND_ROOT_RECORD);
      EXPECT_EQ(std::count(record, record + sizeof(RootRecord), 0), static_cast<long>(sizeof(RootRecord)));
    } else {
      EXPECT_EQ(record, nullptr);
    }
  }
}
