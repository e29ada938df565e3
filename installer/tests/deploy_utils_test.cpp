// The deployment utilities: version and time texts and their comparison,
// long paths, folder creation, the browser's version, the all-sites key and
// the installer's options.
#include "installer/deploy_utils.h"

#include <gtest/gtest.h>
#include <dirent.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "com/registry.h"
#include "core/hresult.h"
#include "core/wtext.h"
#include "shell/files.h"
#include "file_times.h"
#include "test_support.h"
#include "time_zone.h"

namespace folio::installer {
namespace {

using com::testing::ScopedTimeZone;
using com::testing::TempHome;


std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (dirent* d = ::readdir(dir))
      if (d->d_name[0] != '.') names.push_back(d->d_name);
    ::closedir(dir);
  }
  return names;
}

using test_files::FileAt;

void SetVolume(const std::string& folder, const char16_t* fileSystem) {
  ASSERT_EQ(com::RegSetString(HKEY_LOCAL_MACHINE, shell::kVolumeSettingsKey, core::Utf8ToUtf16(folder), fileSystem),
            ERROR_SUCCESS);
}

TEST(CompareVersionText, ComparesFieldsAsNumbers) {
  struct Case {
    const char* a;
    const char* b;
    int result;
  } cases[] = {
      {"1,2,1,69", "1, 2, 1, 69", 0},  // spaces are ignored
      {"1,2", "1,2,0", -2},            // field counts differ
      {"1,2,0", "1,2", -2},
      {"1,10", "1,9", 1},              // numeric, not text order
      {"1,9", "1,10", -1},
      {"2,0", "1,9,9", 1},             // the first difference decides
      {"1,2,1,121", "1,2,1,121", 0},
      {"x,1", "0,1", 0},               // a field that is no number reads 0
      {"", "", 0},
      {"11,5,0,14", "11,5,0,17", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(CompareVersionText(c.a, c.b), c.result) << c.a << " / " << c.b;
}

TEST(FileTimes, TheTextIsTheLocalLastWriteTime) {
  TempHome home;
  ScopedTimeZone seoul("KST-9");
  const std::string path = FileAt(home.dir() + "/lfbmp11n.dll", 2000, 4, 19, 15, 33, 42);
  std::string text = "unchanged";
  ASSERT_EQ(GetFileTimeText(path, text), 1);
  EXPECT_EQ(text, "2000-04-19 15:33:42");

  text = "unchanged";
  EXPECT_EQ(GetFileTimeText(home.dir() + "/missing.dll", text), 0);
  EXPECT_EQ(text, "unchanged");
  // Held open without read sharing: not openable.
  HANDLE held = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(GetFileTimeText(path, text), 0);
  CloseHandle(held);
}

TEST(FileTimes, ComparisonFollowsTheVolumesWayOfKeepingTimes) {
  TempHome home;
  ScopedTimeZone seoul("KST-9");
  const std::string plain = home.dir() + "/plain", fat = home.dir() + "/fat", ntfs = home.dir() + "/ntfs";
  for (const auto& f : {plain, fat, ntfs}) ASSERT_TRUE(CreateDirectoryA(f.c_str(), nullptr));
  SetVolume(fat, u"FAT32");
  SetVolume(ntfs, u"NTFS");
  // What each volume kept of a file written at an odd second.
  std::string onFat, onPlain;
  ASSERT_EQ(GetFileTimeText(FileAt(fat + "/f.dll", 2000, 4, 19, 15, 33, 43), onFat), 1);
  ASSERT_EQ(GetFileTimeText(FileAt(plain + "/f.dll", 2000, 4, 19, 15, 33, 43), onPlain), 1);
  EXPECT_EQ(onFat, "2000-04-19 15:33:42");
  EXPECT_EQ(onPlain, "2000-04-19 15:33:43");

  struct Case {
    std::string folder;
    const char* expected;
    std::string actual;
    int result;
  } cases[] = {
      {fat, "2000-04-19 15:33:43", onFat, 0},  // the listed odd second matches after the volume's rounding
      {fat, "2000-04-19 15:33:44", onFat, 1},
      {fat, "2000-04-19 15:33:41", onFat, -1},
      {fat, "2000-04-19", onFat, -2},          // a date without a time
      {fat, "2000-4-19-1 15:33:43", onFat, -2},
      {fat, "2000-13-19 15:33:43", onFat, -2},  // no such month
      {plain, "2000-04-19 15:33:43", onPlain, 0},
      {plain, "2000-4-19 15:33:43", onPlain, 0},  // read as numbers off NTFS
      {plain, "2000-04-19", onPlain, -2},
      {ntfs, "2000-4-19 15:33:42", "2000-04-19 15:33:42", 1},  // NTFS compares texts
      {ntfs, "2000-04-19", "2000-04-19 15:33:42", -1},
      {ntfs, "2000-04-19 15:33:42", "2000-04-19 15:33:42", 0},
      {"\"" + fat + "\"", "2000-04-19 15:33:43", onFat, 0},  // quotes around the folder
  };
  for (const auto& c : cases)
    EXPECT_EQ(CompareFileTimeText(c.expected, c.actual, c.folder), c.result) << c.folder << " " << c.expected;
  // The probes are gone, and a name already taken is passed over.
  std::ofstream(fat + "/TMP00000.TMP") << "keep";
  EXPECT_EQ(CompareFileTimeText("2000-04-19 15:33:43", onFat, fat), 0);
  EXPECT_EQ(Names(fat).size(), 2u);
  EXPECT_EQ(Names(plain), std::vector<std::string>{"f.dll"});
  // A folder where no probe can be made.
  EXPECT_EQ(CompareFileTimeText("2000-04-19 15:33:43", onFat, fat + "/none"), -2);
}

TEST(Paths, TheLongPathIsAsTheFileSystemSpellsIt) {
  TempHome home;
  ASSERT_TRUE(CreateDirectoryA((home.dir() + "/Vorla").c_str(), nullptr));
  std::ofstream(home.dir() + "/Vorla/QvGrid.DLL") << "x";
  std::string text;
  // The length is read after the call has filled the text.
  int length = GetLongPathText(home.dir() + "/vorla/qvgrid.dll", text);
  EXPECT_EQ(text, home.dir() + "/Vorla/QvGrid.DLL");
  EXPECT_EQ(length, static_cast<int>(text.size()));
  length = GetLongPathText(home.dir() + "/VORLA/", text);
  EXPECT_EQ(text, home.dir() + "/Vorla/");
  EXPECT_EQ(length, static_cast<int>(text.size()));
  EXPECT_EQ(GetLongPathText(home.dir() + "/none/qvgrid.dll", text), 0);
  EXPECT_EQ(text, "");
  EXPECT_EQ(GetLongPathText("ab", text), 2);
  EXPECT_EQ(text, "ab");
}

TEST(Paths, FolderTreesAreMade) {
  TempHome home;
  EXPECT_EQ(CreateDirectoryTree("\"" + home.dir() + "//Vorla/Component/deep\""), 1);
  EXPECT_TRUE(GetFileAttributesA((home.dir() + "/Vorla/Component/deep").c_str()) & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(CreateDirectoryTree(home.dir() + "/Vorla/Component/deep/"), 1);
  std::ofstream(home.dir() + "/file") << "x";
  EXPECT_EQ(CreateDirectoryTree(home.dir() + "/file/sub"), 0);
}

TEST(Browser, TheMajorVersionIsTheTextBeforeTheFirstDot) {
  TempHome home;
  EXPECT_EQ(GetBrowserVersion(), -1);
  const char16_t* key = u"SOFTWARE\\Microsoft\\Internet Explorer";
  struct Case {
    const char16_t* value;
    int major;
  } cases[] = {{u"7.0.5730.13", 7}, {u"11", 11}, {u"9.11.19041.0", 9}, {u"", 0}};
  for (const auto& c : cases) {
    ASSERT_EQ(com::RegSetString(HKEY_LOCAL_MACHINE, key, u"Version", c.value), ERROR_SUCCESS);
    EXPECT_EQ(GetBrowserVersion(), c.major);
  }
}

TEST(Options, AreDwordsOfTheInstallersOwnKey) {
  TempHome home;
  EXPECT_EQ(GetInstallerOption("ApplyAllSite"), -1);
  SetInstallerOption("ApplyAllSite", 1);
  EXPECT_EQ(GetInstallerOption("ApplyAllSite"), 1);
  SetInstallerOption("ApplyAllSite", 0);
  EXPECT_EQ(GetInstallerOption("ApplyAllSite"), 0);
  EXPECT_EQ(GetInstallerOption("Other"), -1);
  DWORD value = 7;
  ASSERT_EQ(com::RegGetDword(HKEY_CURRENT_USER, u"Software\\DeltaLoad4", u"ApplyAllSite", &value), ERROR_SUCCESS);
  EXPECT_EQ(value, 0u);
}

TEST(Options, TheAllSitesKeyIsMadeOnce) {
  TempHome home;
  const std::string clsid = "{CC26E2A9-760B-4ea6-8DDF-DB423FD24089}";
  EXPECT_EQ(IsControlAllowedOnAllSites(clsid), 0);
  AllowControlOnAllSites(clsid);
  EXPECT_EQ(IsControlAllowedOnAllSites(clsid), 1);
  AllowControlOnAllSites(clsid);
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER,
                          u"Software\\Microsoft\\Windows\\CurrentVersion\\Ext\\Stats\\"
                          u"{CC26E2A9-760B-4ea6-8DDF-DB423FD24089}\\iexplore\\AllowedDomains\\*",
                          0, KEY_READ, &key),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

}  // namespace
}  // namespace folio::installer
