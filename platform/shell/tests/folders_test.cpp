// The Windows layout under $FOLIO_HOME: the folders, drive paths, and the
// registry values that name folders.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "com/registry.h"
#include "core/hresult.h"
#include "core/wtext.h"
#include "shell/folders.h"
#include "shell/script_files.h"
#include "test_support.h"

namespace {

using folio::com::testing::TempHome;

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

TEST(Folders, LieUnderTheHomeAndAreMadeWhenAskedFor) {
  TempHome home;
  char buffer[1024];
  ASSERT_GT(GetWindowsDirectoryA(buffer, sizeof buffer), 0u);
  EXPECT_EQ(std::string(buffer), home.dir() + "/drive_c/windows");
  EXPECT_TRUE(IsFolder(buffer));
  ASSERT_GT(GetSystemDirectoryA(buffer, sizeof buffer), 0u);
  EXPECT_EQ(std::string(buffer), home.dir() + "/drive_c/windows/system32");
  EXPECT_TRUE(IsFolder(buffer));
  DWORD n = GetTempPathA(sizeof buffer, buffer);
  EXPECT_EQ(std::string(buffer), home.dir() + "/AppData/Local/Temp/");
  EXPECT_EQ(n, std::string(buffer).size());
  EXPECT_TRUE(IsFolder(buffer));
  WCHAR wide[1024];
  ASSERT_GT(GetWindowsDirectoryW(wide, 1024), 0u);
  EXPECT_EQ(folio::core::Utf16ToUtf8(wide), home.dir() + "/drive_c/windows");

  // A buffer too small gets nothing and learns the size with the terminator.
  char tiny[4] = "abc";
  EXPECT_EQ(GetWindowsDirectoryA(tiny, sizeof tiny), home.dir().size() + std::string("/drive_c/windows").size() + 1);
  EXPECT_STREQ(tiny, "abc");

  ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, 0, buffer), S_OK);
  EXPECT_EQ(std::string(buffer), home.dir() + "/AppData/Roaming");
  ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, nullptr, 0, buffer), S_OK);
  EXPECT_EQ(std::string(buffer), home.dir() + "/Documents");
  ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_DESKTOP, nullptr, 0, buffer), S_OK);
  EXPECT_EQ(std::string(buffer), home.dir() + "/Desktop");
  ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, buffer), S_OK);
  EXPECT_EQ(std::string(buffer), home.dir() + "/AppData/Local");
  EXPECT_EQ(SHGetFolderPathA(nullptr, 0x0007 /* CSIDL_STARTUP */, nullptr, 0, buffer), E_INVALIDARG);
}

TEST(Folders, TheRegistryNamesThemWhereItDidNotYet) {
  TempHome home;
  // A value already there is kept.
  ASSERT_EQ(folio::com::RegSetString(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion",
                                     u"ProgramFilesDir", u"/opt/programs"),
            ERROR_SUCCESS);
  char buffer[1024];
  GetWindowsDirectoryA(buffer, sizeof buffer);
  std::u16string value;
  ASSERT_EQ(folio::com::RegGetString(HKEY_CURRENT_USER,
                                     u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                                     u"AppData", &value),
            ERROR_SUCCESS);
  EXPECT_EQ(folio::core::Utf16ToUtf8(value), home.dir() + "/AppData/Roaming");
  ASSERT_EQ(folio::com::RegGetString(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion",
                                     u"ProgramFilesDir", &value),
            ERROR_SUCCESS);
  EXPECT_EQ(value, u"/opt/programs");
}

TEST(Folders, NarrowPathsReadAsPagesWriteThem) {
  TempHome home;
  EXPECT_EQ(folio::shell::FileSystemPathA("E:\\Vorla\\Component"), home.dir() + "/drive_e/Vorla/Component");
  EXPECT_EQ(folio::shell::FileSystemPathA("relative\\a"), "relative/a");
  EXPECT_EQ(folio::shell::AnsiPath(home.dir() + "/x"), home.dir() + "/x");
}

}  // namespace
