// The shortcut helper on a page run by `folio run`: the page and its icon
// on the loopback server, the library registered in a home of the test's
// own; what the page's script is answered, and what lands in the folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "folio_process.h"
#include "net_testserver/test_server.h"

namespace folio::shortcut::testing {
namespace {

using folio::host::testing::Finished;
using folio::host::testing::Lines;
using folio::host::testing::ReadFile;
using folio::host::testing::RunProgram;
using folio::host::testing::TempHome;
using folio::host::testing::WriteFile;
using folio::net::testing::Reply;
using folio::net::testing::TestServer;

constexpr const char* kClsid = "DC3F1CD4-16A3-49BE-B140-D757EF22D30D";

class MorvanePageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Finished registered = RunProgram(FOLIO_PROGRAM, {"regsvr", FOLIO_SERVER_MORVANE}, home.dir());
    ASSERT_EQ(registered.exitCode, 0) << registered.err;
  }
  // The page with the control, whose script runs `script` (alerting what
  // `say(...)` is given).
  Finished Run(const std::string& script) {
    const std::string page = "<html><body>\n<object id=\"m\" classid=\"clsid:" + std::string(kClsid) +
                             "\" style=\"width:40px;height:40px\"></object>\n<script>\n"
                             "function say(x) { alert('[' + x + ']'); }\n" +
                             script + "</script></body></html>\n";
    server.Answer("/page.html", Reply::Text(page, "text/html"));
    return RunProgram(FOLIO_PROGRAM, {"run", server.Url("/page.html"), "--timeout", "60"}, home.dir());
  }

  TempHome home;
  TestServer server;
};

TEST_F(MorvanePageTest, AShortcutWithADownloadedIcon) {
  const std::string icon = std::string("\0\0\1\0ICON", 8) + std::string(300, '\x7f');
  server.Answer("/icons/app.ico", Reply::Text(icon, "image/x-icon"));
  const std::string base = server.Url("/icons/");
  Finished done = Run("say(m.IFplugin(0, 'shortcuturl', '" + server.Url("/app") + "'));\n"
                      "say(m.IFplugin(0, 'Nothing', 'x'));\n"
                      "m.IFplugin(0, 'ShortcutFileName', 'App.url');\n"
                      "m.IFplugin(0, 'ShortcutFileDesc', 'The application');\n"
                      "m.IFplugin(0, 'DownloadUrl', '" + base + "');\n"
                      "m.IFplugin(0, 'IcoFileName', 'app.ico');\n"
                      "say(m.IFplugin(1, '', ''));\n");
  ASSERT_EQ(done.exitCode, 0) << done.err;
  EXPECT_EQ(Lines(done.out), (std::vector<std::string>{"[]", "[ERROR]", "[]"}));
  EXPECT_EQ(ReadFile(home.dir() + "/Documents/app.ico"), icon);
  const std::string shortcut = ReadFile(home.dir() + "/Desktop/App.url");
  EXPECT_EQ(shortcut, "[InternetShortcut]\r\nURL=" + server.Url("/app") + "\r\nIconFile=" + home.dir() +
                          "/Documents\\app.ico\r\nIconIndex=0\r\nComment=The application\r\n");
}

TEST_F(MorvanePageTest, AMissingIconOrAnUnsafeNameLeavesNothingBehind) {
  server.Answer("/icons/gone.ico", Reply::Status(404, "not here"));
  Finished done = Run("m.IFplugin(0, 'ShortcutUrl', 'http://example.test/');\n"
                      "m.IFplugin(0, 'ShortcutFileName', 'App.url');\n"
                      "m.IFplugin(0, 'DownloadUrl', '" + server.Url("/icons/") + "');\n"
                      "m.IFplugin(0, 'IcoFileName', 'gone.ico');\n"
                      "say(m.IFplugin(1, '', ''));\n"
                      "say(m.IFplugin(0, 'IcoFileName', '..\\\\x.ico'));\n"
                      "say(m.IFplugin(0, 'ShortcutFileName', 'a/b.url'));\n"
                      "say(m.IFplugin(0, 'ShortcutFileName', 'c:x.url'));\n"
                      "say(m.IFplugin(0, 'IcoFileName', 'x.exe'));\n");
  ASSERT_EQ(done.exitCode, 0) << done.err;
  EXPECT_EQ(Lines(done.out), (std::vector<std::string>{"[ERROR]", "[ERROR]", "[ERROR]", "[ERROR]", "[ERROR]"}));
  EXPECT_FALSE(std::filesystem::exists(home.dir() + "/Desktop/App.url"));
  EXPECT_FALSE(std::filesystem::exists(home.dir() + "/Documents/gone.ico"));
  EXPECT_FALSE(std::filesystem::exists(home.dir() + "/x.ico"));
}

TEST_F(MorvanePageTest, FoldersAndUnknownCommands) {
  Finished done = Run("say(m.IFplugin(2, '', ''));\nsay(m.IFplugin(2, '', ''));\nsay(m.IFplugin(3, '', ''));\n"
                      "say(m.IFplugin(4, '', ''));\nsay(m.IFplugin(7, '', ''));\n");
  ASSERT_EQ(done.exitCode, 0) << done.err;
  EXPECT_EQ(Lines(done.out), (std::vector<std::string>{"[]", "[ERROR]", "[]", "[" + home.dir() + "/AppData/Local]",
                                                       "[ERROR]"}));
  EXPECT_TRUE(std::filesystem::is_directory(home.dir() + "/drive_c/temp"));
}

}  // namespace
}  // namespace folio::shortcut::testing
