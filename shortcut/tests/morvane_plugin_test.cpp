// The shortcut helper's commands: the texts a page sets (and the file names
// it may not set), the cache values against the registry with the one
// broadcast, the icon download in pieces, and the folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "com/registry.h"
#include "core/clock.h"
#include "core/wtext.h"
#include "net/scripted_source.h"
#include "net/source.h"
#include "net/wininet.h"
#include "shell/internet_shortcut.h"
#include "shell/special_folders.h"
#include "shortcut/morvane_plugin.h"
#include "test_support.h"
#include "win/window.h"

namespace folio::shortcut {
namespace {

using namespace std::chrono_literals;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

class MorvaneTest : public ::testing::Test {
 protected:
  std::string Folder(int csidl) { return shell::SpecialFolder(csidl); }

  com::testing::TempHome home;
  com::testing::StaThread sta;
  CMorvanePlugin plugin;
};

TEST_F(MorvaneTest, CommandZeroSetsTheEightTextsByName) {
  struct Case {
    const char* key;
    const char* value;
    const char* answer;
  };
  const Case cases[] = {
      {"shortcuturl", "http://host/app", ""},
      {"SHORTCUTFILENAME", "App.URL", ""},
      {"ShortcutFileDesc", "The application", ""},
      {"DownloadUrl", "http://host/icons/", ""},
      {"IcoFileName", "app.ico", ""},
      {"CacheLimit", "42", ""},
      {"DaysToKeep", "7", ""},
      {"Persistent", "0", ""},
      {"Unknown", "x", "ERROR"},
      {"", "x", "ERROR"},
  };
  for (const Case& c : cases) EXPECT_EQ(plugin.Run(0, c.key, c.value), c.answer) << c.key;
  EXPECT_EQ(plugin.Value("ShortcutUrl"), "http://host/app");
  EXPECT_EQ(plugin.Value("shortcutfilename"), "App.URL");
  EXPECT_EQ(plugin.Run(7, "", ""), "ERROR");
  EXPECT_EQ(plugin.Run(-1, "", ""), "ERROR");
}

TEST_F(MorvaneTest, FileNamesThatWouldLeaveTheirFolderAreRefusedAndTheOldOnesKept) {
  ASSERT_EQ(plugin.Run(0, "IcoFileName", "good.ico"), "");
  ASSERT_EQ(plugin.Run(0, "ShortcutFileName", "good.url"), "");
  const char* icons[] = {"..\\x.ico", "../x.ico", "a/b.ico", "a\\b.ico", "c:x.ico", "x.exe", "x.ico.exe", ".ico",
                         "x..ico", "x\t.ico", "", "x.icon"};
  for (const char* name : icons) EXPECT_EQ(plugin.Run(0, "IcoFileName", name), "ERROR") << name;
  const char* shortcuts[] = {"..\\..\\Startup\\x.url", "a/b.url", "c:x.url", "x.exe", "x.url\n", "x.ico"};
  for (const char* name : shortcuts) EXPECT_EQ(plugin.Run(0, "ShortcutFileName", name), "ERROR") << name;
  EXPECT_EQ(plugin.Value("IcoFileName"), "good.ico");
  EXPECT_EQ(plugin.Value("ShortcutFileName"), "good.url");
  // The extension's case does not matter.
  EXPECT_EQ(plugin.Run(0, "IcoFileName", "APP.ICO"), "");
}

// A top-level window of the test that counts the broadcasts it hears.
class SettingsListener {
 public:
  SettingsListener() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = [](HWND hwnd, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
      if (msg == WM_SETTINGCHANGE) ++s_heard;
      return DefWindowProcW(hwnd, msg, w, l);
    };
    wc.lpszClassName = u"FolioSettingsListener";
    RegisterClassExW(&wc);
    s_heard = 0;
    m_window = CreateWindowExW(0, u"FolioSettingsListener", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                               nullptr);
  }
  ~SettingsListener() { DestroyWindow(m_window); }
  int Heard() const { return s_heard; }

 private:
  static inline int s_heard = 0;
  HWND m_window;
};

DWORD RegistryValue(const char16_t* key, const char16_t* name, bool* present = nullptr) {
  DWORD value = 0, type = 0, size = sizeof value;
  HKEY h = nullptr;
  bool found = RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &h) == ERROR_SUCCESS &&
               RegQueryValueExW(h, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS;
  if (h) RegCloseKey(h);
  if (present) *present = found;
  return value;
}

constexpr char16_t kContent[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\5.0\\Cache\\Content";
constexpr char16_t kHistory[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Url History";
constexpr char16_t kCache[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Cache";

TEST_F(MorvaneTest, CacheValuesAreWrittenWhenTheyDifferAndBroadcastOnce) {
  SettingsListener listener;
  struct Case {
    const char* cacheLimit;
    const char* daysToKeep;
    const char* persistent;
    bool changed;
    DWORD limit, days, persist;
  };
  const Case cases[] = {
      // Empty texts touch nothing: no key is even made.
      {"", "", "", false, 0, 0, 0},
      // A wanted 0 equals an unreadable value: nothing written.
      {"0", "", "", false, 0, 0, 0},
      {" 42abc", "", "", true, 42, 0, 0},
      {"42", "", "", false, 42, 0, 0},
      {"42", "7", "1", true, 42, 7, 1},
      {"-1", "x", "1", true, 0xFFFFFFFF, 0, 1},
  };
  int broadcasts = 0;
  for (const Case& c : cases) {
    plugin.SetKey("CacheLimit", c.cacheLimit);
    plugin.SetKey("DaysToKeep", c.daysToKeep);
    plugin.SetKey("Persistent", c.persistent);
    EXPECT_EQ(plugin.ApplyCacheSettings(), c.changed) << c.cacheLimit << "," << c.daysToKeep << "," << c.persistent;
    if (c.changed) ++broadcasts;
    EXPECT_EQ(listener.Heard(), broadcasts);
    bool present = true;
    EXPECT_EQ(RegistryValue(kContent, u"CacheLimit", &present), c.limit);
    if (std::string_view(c.cacheLimit).empty() && c.limit == 0) EXPECT_FALSE(present);
    EXPECT_EQ(RegistryValue(kHistory, u"DaysToKeep"), c.days);
    EXPECT_EQ(RegistryValue(kCache, u"Persistent"), c.persist);
  }
}

class IconDownloadTest : public MorvaneTest {
 protected:
  void SetUp() override {
    clock = std::make_shared<core::VirtualClock>();
    source = std::make_shared<net::ScriptedSource>(clock);
    installed = std::make_unique<net::ScopedSource>(source);
    clockScope = std::make_unique<core::ScopedClock>(clock);
  }
  void TearDown() override {
    installed.reset();
    clockScope.reset();
  }
  std::shared_ptr<core::VirtualClock> clock;
  std::shared_ptr<net::ScriptedSource> source;
  std::unique_ptr<net::ScopedSource> installed;
  std::unique_ptr<core::ScopedClock> clockScope;
};

TEST_F(IconDownloadTest, ABodyAnnouncedWholeIsReadInPiecesAndTheFileIsComplete) {
  std::string body(250000, '\0');
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7);
  // The whole body is there at once: more is available than one piece.
  source->On(u"http://server.test/big.ico", net::Script().Respond(200, u"image/x-icon").Data(body).Finish());
  {
    // The source announces all of it at once, more than a piece may hold.
    HINTERNET session = InternetOpenA("WEB", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    HINTERNET request = InternetOpenUrlA(session, "http://server.test/big.ico", nullptr, 0, 0, 0);
    ASSERT_NE(request, nullptr);
    DWORD available = 0;
    EXPECT_TRUE(InternetQueryDataAvailable(request, &available, 0, 0));
    EXPECT_EQ(available, body.size());
    InternetCloseHandle(request);
    InternetCloseHandle(session);
  }
  const std::string file = Folder(CSIDL_PERSONAL) + "/big.ico";
  ASSERT_TRUE(DownloadToFile("http://server.test/big.ico", file));
  EXPECT_EQ(ReadAll(file), body);
  EXPECT_FALSE(std::filesystem::exists(file + ".partial"));
}

TEST_F(IconDownloadTest, AFailureLeavesNoIconAndNoShortcut) {
  source->On(u"http://server.test/broken.ico",
             net::Script().Respond(200, u"image/x-icon").TotalSize(200000).Data(std::string(120000, 'x'))
                 .Fail(E_FAIL, u"connection reset"));
  source->On(u"http://server.test/missing.ico", net::Script().Respond(404, u"text/html").Data("no").Finish());
  for (const char* name : {"broken.ico", "missing.ico"}) {
    ASSERT_EQ(plugin.Run(0, "DownloadUrl", "http://server.test/"), "");
    ASSERT_EQ(plugin.Run(0, "IcoFileName", name), "");
    ASSERT_EQ(plugin.Run(0, "ShortcutFileName", "app.url"), "");
    ASSERT_EQ(plugin.Run(0, "ShortcutUrl", "http://server.test/app"), "");
    EXPECT_EQ(plugin.Run(1, "", ""), "ERROR") << name;
    EXPECT_FALSE(std::filesystem::exists(Folder(CSIDL_PERSONAL) + "/" + name)) << name;
    EXPECT_FALSE(std::filesystem::exists(Folder(CSIDL_PERSONAL) + "/" + name + ".partial")) << name;
    EXPECT_FALSE(std::filesystem::exists(Folder(CSIDL_DESKTOP) + "/app.url")) << name;
  }
}

TEST_F(IconDownloadTest, CommandOneDownloadsTheIconAndPutsTheShortcutOnTheDesktop) {
  source->On(u"http://server.test/icons/app.ico", net::Script::Ok("ICONBYTES", u"image/x-icon"));
  ASSERT_EQ(plugin.Run(0, "DownloadUrl", "http://server.test/icons/"), "");
  ASSERT_EQ(plugin.Run(0, "IcoFileName", "app.ico"), "");
  ASSERT_EQ(plugin.Run(0, "ShortcutFileName", "App.url"), "");
  ASSERT_EQ(plugin.Run(0, "ShortcutFileDesc", "The application"), "");
  ASSERT_EQ(plugin.Run(0, "ShortcutUrl", "http://server.test/app"), "");
  EXPECT_EQ(plugin.Run(1, "", ""), "");
  const std::string icon = Folder(CSIDL_PERSONAL) + "/app.ico";
  EXPECT_EQ(ReadAll(icon), "ICONBYTES");
  const std::string shortcut = ReadAll(Folder(CSIDL_DESKTOP) + "/App.url");
  EXPECT_NE(shortcut.find("URL=http://server.test/app\r\n"), std::string::npos) << shortcut;
  EXPECT_NE(shortcut.find("IconFile=" + Folder(CSIDL_PERSONAL) + "\\app.ico\r\n"), std::string::npos) << shortcut;
  EXPECT_NE(shortcut.find("Comment=The application\r\n"), std::string::npos) << shortcut;
}

TEST_F(MorvaneTest, TheTempFolderIsMadeOnceAndTheLocalDataFolderNamed) {
  EXPECT_EQ(plugin.Run(3, "", ""), "ERROR");
  EXPECT_EQ(plugin.Run(2, "", ""), "");
  EXPECT_TRUE(std::filesystem::is_directory(home.dir() + "/drive_c/temp"));
  EXPECT_EQ(plugin.Run(2, "", ""), "ERROR");
  EXPECT_EQ(plugin.Run(3, "", ""), "");
  EXPECT_EQ(plugin.Run(4, "ignored", "ignored"), home.dir() + "/AppData/Local");
}

}  // namespace
}  // namespace folio::shortcut
