// The user's special folders under $FOLIO_HOME, and the Internet shortcut
// saved to its file and loaded back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "com/activation.h"
#include "core/taskmem.h"
#include "core/wtext.h"
#include "shell/internet_shortcut.h"
#include "shell/special_folders.h"
#include "test_support.h"

namespace folio::shell {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

TEST(SpecialFolders, EachLivesUnderTheHomeAndIsMadeWhenAskedFor) {
  com::testing::TempHome home;
  struct Case {
    int csidl;
    const char* below;
  };
  const Case cases[] = {{CSIDL_DESKTOP, "Desktop"},
                        {CSIDL_PERSONAL, "Documents"},
                        {CSIDL_LOCAL_APPDATA, "AppData/Local"},
                        {CSIDL_PERSONAL | CSIDL_FLAG_CREATE, "Documents"}};
  for (const Case& c : cases) {
    const std::string expected = home.dir() + "/" + c.below;
    EXPECT_FALSE(c.csidl == CSIDL_LOCAL_APPDATA && std::filesystem::exists(expected));
    WCHAR wide[MAX_PATH];
    ASSERT_EQ(SHGetFolderPathW(nullptr, c.csidl, nullptr, SHGFP_TYPE_CURRENT, wide), S_OK) << c.below;
    EXPECT_EQ(core::Utf16ToUtf8(wide), expected);
    EXPECT_TRUE(std::filesystem::is_directory(expected));
    char narrow[MAX_PATH];
    ASSERT_EQ(SHGetFolderPathA(nullptr, c.csidl, nullptr, SHGFP_TYPE_CURRENT, narrow), S_OK);
    EXPECT_EQ(std::string(narrow), expected);
  }
  WCHAR path[MAX_PATH] = {u'x'};
  EXPECT_EQ(SHGetFolderPathW(nullptr, 0x0027 /* pictures */, nullptr, 0, path), E_INVALIDARG);
  EXPECT_EQ(path[0], 0);
}

TEST(InternetShortcut, IsSavedInItsIniFormAndLoadedBack) {
  com::testing::TempHome home;
  com::testing::StaThread sta;
  RegisterShellClasses();
  RegisterShellClasses();  // a second time changes nothing
  com::ComPtr<IUniformResourceLocatorA> url;
  ASSERT_EQ(CoCreateInstance(CLSID_InternetShortcut, nullptr, CLSCTX_INPROC_SERVER, IUniformResourceLocatorA::iid,
                             url.put_void()),
            S_OK);
  ASSERT_EQ(url->SetURL("http://host/app?a=1", 0), S_OK);
  auto link = url.As<IShellLinkA>();
  ASSERT_TRUE(link);
  ASSERT_EQ(link->SetIconLocation("/icons/app.ico", 0), S_OK);
  ASSERT_EQ(link->SetDescription("The application"), S_OK);
  auto file = url.As<IPersistFile>();
  ASSERT_TRUE(file);
  EXPECT_EQ(file->IsDirty(), S_OK);
  // A path as a component writes it: a folder and "\" with the name.
  const std::u16string where = core::Utf8ToUtf16(home.dir()) + u"\\app.url";
  ASSERT_EQ(file->Save(where.c_str(), TRUE), S_OK);
  EXPECT_EQ(file->IsDirty(), S_FALSE);
  EXPECT_EQ(ReadAll(home.dir() + "/app.url"),
            "[InternetShortcut]\r\nURL=http://host/app?a=1\r\nIconFile=/icons/app.ico\r\nIconIndex=0\r\n"
            "Comment=The application\r\n");
  EXPECT_FALSE(std::filesystem::exists(home.dir() + "/app.url.partial"));

  com::ComPtr<IPersistFile> loaded;
  ASSERT_EQ(CoCreateInstance(CLSID_InternetShortcut, nullptr, CLSCTX_INPROC_SERVER, IPersistFile::iid,
                             loaded.put_void()),
            S_OK);
  ASSERT_EQ(loaded->Load(where.c_str(), 0), S_OK);
  LPSTR address = nullptr;
  ASSERT_EQ(loaded.As<IUniformResourceLocatorA>()->GetURL(&address), S_OK);
  EXPECT_STREQ(address, "http://host/app?a=1");
  CoTaskMemFree(address);
  char text[64];
  int index = -1;
  auto loadedLink = loaded.As<IShellLinkA>();
  ASSERT_EQ(loadedLink->GetIconLocation(text, sizeof text, &index), S_OK);
  EXPECT_STREQ(text, "/icons/app.ico");
  EXPECT_EQ(index, 0);
  ASSERT_EQ(loadedLink->GetDescription(text, 8), S_OK);
  EXPECT_STREQ(text, "The app");  // cut to the buffer
  LPOLESTR current = nullptr;
  ASSERT_EQ(loaded->GetCurFile(&current), S_OK);
  EXPECT_EQ(std::u16string(current), where);
  CoTaskMemFree(current);

  // What another program wrote: other sections, blanks, keys in any case.
  const std::string other = home.dir() + "/other.url";
  std::ofstream(other) << "[DEFAULT]\nBASEURL=http://elsewhere\n[InternetShortcut]\n  url = http://here\nICONFILE=x.ico\n";
  ASSERT_EQ(loaded->Load(core::Utf8ToUtf16(other).c_str(), 0), S_OK);
  ASSERT_EQ(loaded.As<IUniformResourceLocatorA>()->GetURL(&address), S_OK);
  EXPECT_STREQ(address, "http://here");
  CoTaskMemFree(address);
  EXPECT_EQ(loaded->Load(u"/no/such/file.url", 0), STG_E_FILENOTFOUND);
}

}  // namespace
}  // namespace folio::shell
