// Registering libraries and removing installed components: the files and
// records a removal takes, CONFLICT folders, old report controls and
// imaging libraries, and where install-folder texts lead.
#include "installer/registration.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "com/activation.h"
#include "com/registry.h"
#include "core/wtext.h"
#include "installer/deploy_utils.h"
#include "installer/installed_module.h"
#include "shell/files.h"
#include "shell/folders.h"
#include "test_signer.h"
#include "file_times.h"
#include "test_support.h"
#include "time_zone.h"

namespace folio::installer {
namespace {

using com::testing::ScopedTimeZone;
using com::testing::TempHome;

class Host final : public IRemovalHost {
 public:
  std::vector<std::string> status;
  std::vector<std::string> closed;
  bool korean = false;
  bool removeReport = true;
  void SetStatusText(const std::string& text) override { status.push_back(text); }
  bool Korean() const override { return korean; }
  bool RemoveReport() const override { return removeReport; }
  void CloseBrowsersUsing(const std::string& module) override { closed.push_back(module); }
};

bool Exists(const std::string& path) { return std::filesystem::exists(path); }
void Touch(const std::string& path, const std::string& bytes = "x") {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

class Removal : public ::testing::Test {
 protected:
  void SetUp() override {
    m_windows = shell::FolderPath(shell::Folder::Windows);
    m_system = shell::FolderPath(shell::Folder::System);
    m_dpf = m_windows + "/Downloaded Program Files";
    std::filesystem::create_directories(m_dpf);
  }
  TempHome m_home;
  std::string m_windows, m_system, m_dpf;
};

TEST_F(Removal, AnInfRemovesWhatItsAddCodeNamesInItsFolders) {
  Touch(m_dpf + "/QvGrid.inf",
        "[Add.Code]\r\nQvGrid.dll=QvGrid.dll\r\nQvHelper.dll=QvHelper.dll\r\nQvGrid.inf=QvGrid.inf\r\n"
        "escape=../outside.dll\r\nOther.dll=Other.dll\r\n"
        "[QvHelper.dll]\r\nDestDir=11\r\n[Other.dll]\r\nDestDir=12\r\n");
  for (const auto& f : {m_dpf + "/QvGrid.dll", m_dpf + "/QvHelper.dll", m_system + "/QvHelper.dll",
                        m_windows + "/outside.dll", m_dpf + "/Other.dll", m_dpf + "/Keep.dll"})
    Touch(f);
  const std::string inf = "qvgrid.INF";
  EXPECT_EQ(DeleteInstalledFiles(m_dpf, nullptr, &inf), 0);
  EXPECT_FALSE(Exists(m_dpf + "/QvGrid.dll"));    // no DestDir: the Downloaded Program Files folder
  EXPECT_FALSE(Exists(m_system + "/QvHelper.dll"));  // DestDir 11: the system folder
  EXPECT_TRUE(Exists(m_dpf + "/QvHelper.dll"));
  EXPECT_TRUE(Exists(m_windows + "/outside.dll"));  // a path is no file name
  EXPECT_TRUE(Exists(m_dpf + "/Other.dll"));        // another DestDir deletes nothing
  EXPECT_TRUE(Exists(m_dpf + "/Keep.dll"));
  EXPECT_FALSE(Exists(m_dpf + "/QvGrid.inf"));  // the INF itself last
  EXPECT_EQ(DeleteInstalledFiles(m_home.dir() + "/none", nullptr, &inf), -1);
}

TEST_F(Removal, ConflictFoldersGoOnlyWhenEmpty) {
  std::filesystem::create_directories(m_dpf + "/Conflict.2");
  std::filesystem::create_directories(m_dpf + "/sub/conflict.3");
  EXPECT_EQ(RemoveConflictFolders(m_dpf), 0);
  EXPECT_FALSE(Exists(m_dpf + "/Conflict.2"));
  EXPECT_FALSE(Exists(m_dpf + "/sub/conflict.3"));
  EXPECT_TRUE(Exists(m_dpf + "/sub"));  // searched, not removed
  Touch(m_dpf + "/CONFLICT.1/kept.ocx");
  EXPECT_EQ(RemoveConflictFolders(m_dpf), -3);
  EXPECT_TRUE(Exists(m_dpf + "/CONFLICT.1/kept.ocx"));
  EXPECT_EQ(RemoveConflictFolders(m_home.dir() + "/none"), -1);
}

TEST_F(Removal, AnInstalledItemTakesItsFilesAndRecords) {
  const std::string clsid = "{CC26E2A9-760B-4ea6-8DDF-DB423FD24089}";
  Touch(m_dpf + "/QvReport.dll");
  Touch(m_dpf + "/QvReport.inf", "[Add.Code]\r\nQvReport.dll=QvReport.dll\r\n");
  std::filesystem::create_directories(m_dpf + "/CONFLICT.1");
  const std::u16string installed = core::Utf8ToUtf16(m_windows + "/Downloaded Program Files/QvReport.dll");
  ASSERT_EQ(com::RegSetDword(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs",
                             installed, 1),
            ERROR_SUCCESS);
  const std::u16string unit =
      u"SOFTWARE\\Microsoft\\Code Store Database\\Distribution Units\\" + core::Utf8ToUtf16(clsid);
  ASSERT_EQ(com::RegSetString(HKEY_LOCAL_MACHINE, unit + u"\\InstalledVersion", u"", u"1,2,1,69"), ERROR_SUCCESS);
  const std::u16string usage = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\ModuleUsage\\" + installed;
  ASSERT_EQ(com::RegSetString(HKEY_LOCAL_MACHINE, usage, u".Owner", core::Utf8ToUtf16(clsid)), ERROR_SUCCESS);
  // The page host that unregisters is a script here, which notes its words.
  const std::string host = m_home.dir() + "/host.sh";
  Touch(host, "#!/bin/sh\necho \"$@\" >> '" + m_home.dir() + "/host.log'\n");
  ::chmod(host.c_str(), 0755);
  com::RegSetString(HKEY_LOCAL_MACHINE, kInstallerSettingsKey, u"PageHost", core::Utf8ToUtf16(host));

  Host removal;
  CDependencyinfo item;
  item.FileName = core::Bstr(u"QvReport.dll");
  item.ClassId = core::Bstr(core::Utf8ToUtf16(clsid));
  item.Kind = 1;
  item.Folder = core::Bstr(core::Utf8ToUtf16(m_dpf));
  EXPECT_EQ(RemoveInstalledItem(removal, "Report", item), 0);
  EXPECT_EQ(removal.status, std::vector<std::string>{" Deleting Installed Item..."});
  EXPECT_FALSE(Exists(m_dpf + "/QvReport.dll"));
  EXPECT_FALSE(Exists(m_dpf + "/QvReport.inf"));
  EXPECT_FALSE(Exists(m_dpf + "/CONFLICT.1"));
  DWORD count = 0;
  EXPECT_EQ(com::RegGetDword(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs",
                             installed, &count),
            ERROR_FILE_NOT_FOUND);
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, unit.c_str(), 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, usage.c_str(), 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  std::ifstream log(m_home.dir() + "/host.log");
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(log, line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"regsvr -u " + m_dpf + "/QvReport.dll",
                                            "regsvr -u " + m_dpf + "/QvReport.inf"}));

  // No class and no INF: nothing happens.
  Host idle;
  CDependencyinfo plain;
  plain.FileName = core::Bstr(u"QvOther.dll");
  plain.Folder = core::Bstr(core::Utf8ToUtf16(m_dpf));
  EXPECT_EQ(RemoveInstalledItem(idle, "", plain), 0);
  EXPECT_TRUE(idle.status.empty());
  EXPECT_EQ(InfNameOf("libQvGrid.so"), "QvGrid.inf");
  EXPECT_EQ(InfNameOf("QvGrid.dll"), "QvGrid.inf");
  EXPECT_EQ(InfNameOf("QvGrid.ocx"), "QvGrid.ocx");
}

TEST_F(Removal, AnUnregisteringPageHostThatHangsIsEnded) {
  const std::string host = m_home.dir() + "/hang.sh";
  Touch(host, "#!/bin/sh\necho $$ > '" + m_home.dir() + "/hang.pid'\nexec sleep 300\n");
  ::chmod(host.c_str(), 0755);
  com::RegSetString(HKEY_LOCAL_MACHINE, kInstallerSettingsKey, u"PageHost", core::Utf8ToUtf16(host));
  Touch(m_dpf + "/Hung.dll");
  EXPECT_EQ(UnregisterFileInFolder(m_dpf, "hung.DLL", 200), 0);
  std::ifstream pidFile(m_home.dir() + "/hang.pid");
  int pid = 0;
  ASSERT_TRUE(pidFile >> pid);
  EXPECT_FALSE(Exists("/proc/" + std::to_string(pid)));
}

TEST_F(Removal, OnlyASignedLibraryIsLoadedToRegister) {
  net::testing::TestSigner publisher;
  publisher.Trust(m_home.dir() + "/trusted.pem");
  const std::string library = m_home.dir() + "/libDownloadProbe.so";
  std::filesystem::copy_file(FOLIO_DOWNLOAD_PROBE, library);
  CRegsvr32 regsvr;
  EXPECT_EQ(regsvr.Register(library), 0);  // no signature beside it
  InstalledModule module;
  EXPECT_EQ(GetInstalledModule("{5E0A6C21-7B41-4C8E-9D3A-2B6F1E0C7A10}", module), 0);
  net::testing::TestSigner("Someone Else").SignFile(library);
  EXPECT_EQ(regsvr.Register(library), 0);  // not a trusted publisher's
  publisher.SignFile(library);
  EXPECT_EQ(regsvr.Register(library), 1);
  ASSERT_EQ(GetInstalledModule("{5E0A6C21-7B41-4C8E-9D3A-2B6F1E0C7A10}", module), 1);
  EXPECT_EQ(module.version, "1,2,3,4");
  EXPECT_EQ(module.folder, m_home.dir());
  EXPECT_EQ(module.fileName, "libDownloadProbe.so");
  EXPECT_EQ(regsvr.Unregister(library), 1);
  EXPECT_EQ(GetInstalledModule("{5E0A6C21-7B41-4C8E-9D3A-2B6F1E0C7A10}", module), 0);
}

TEST_F(Removal, OldReportControlsGoUpToTheirThresholdsWithTheirImagingLibraries) {
  ScopedTimeZone seoul("KST-9");
  // Two report controls: one at its threshold, one just above.
  const std::string atThreshold = m_dpf + "/QvReport.dll", above = m_dpf + "/RdViewer.dll";
  std::filesystem::copy_file(FOLIO_REPORT_AT_THRESHOLD, atThreshold);
  std::filesystem::copy_file(FOLIO_REPORT_ABOVE_THRESHOLD, above);
  auto registerAt = [](const char16_t* clsid, const std::string& path) {
    com::RegSetString(HKEY_CLASSES_ROOT, std::u16string(u"CLSID\\") + clsid + u"\\InprocServer32", u"",
                      core::Utf8ToUtf16(path));
  };
  registerAt(u"{CC26E2A9-760B-4ea6-8DDF-DB423FD24089}", atThreshold);  // 1,2,1,69 against 1,2,1,69
  registerAt(u"{9683681E-FAD6-45f1-86B3-FD60C7101BC9}", above);        // 2,0,1,60 against 2,0,1,59
  // Imaging libraries: the listed version, with the listed time or another.
  auto imaging = [&](const std::string& path, WORD second) {
    std::filesystem::copy_file(FOLIO_IMAGING_PROBE, path);
    test_files::SetLocalWriteTime(path, 2000, 4, 19, 15, 33, second);
  };
  imaging(m_dpf + "/lfbmp11n.dll", 42);    // "2000-04-19 15:33:42"
  imaging(m_system + "/lfbmp11n.dll", 42);
  imaging(m_system + "/lfgif11n.dll", 42);  // listed for 15:34:08
  Touch(m_dpf + "/QvReport.inf", "[Add.Code]\r\nQvReport.dll=QvReport.dll\r\n");

  Host host;
  host.removeReport = false;
  EXPECT_EQ(RemoveOldReportControls(host), 0);
  EXPECT_TRUE(Exists(atThreshold));
  host.removeReport = true;
  EXPECT_EQ(RemoveOldReportControls(host), 1);
  EXPECT_EQ(host.closed, std::vector<std::string>{"QvReport.dll"});
  EXPECT_FALSE(Exists(atThreshold));
  EXPECT_FALSE(Exists(m_dpf + "/QvReport.inf"));
  EXPECT_TRUE(Exists(above));
  EXPECT_FALSE(Exists(m_dpf + "/lfbmp11n.dll"));
  EXPECT_FALSE(Exists(m_system + "/lfbmp11n.dll"));
  EXPECT_TRUE(Exists(m_system + "/lfgif11n.dll"));  // another time: kept
}

TEST_F(Removal, InstallFolderTextsFollowTheirRules) {
  const std::string temp = shell::FolderPath(shell::Folder::Temp) + "/";
  const std::string appData = shell::FolderPath(shell::Folder::AppData);
  const std::string programs = shell::FolderPath(shell::Folder::ProgramFiles);
  struct Case {
    const char* text;
    bool redirect, system;
    std::string folder;
  } cases[] = {
      {"%USERPROFILE%\\Vorla", false, true, m_system},
      {"%USERPROFILE%\\Vorla", false, false, appData + "\\Vorla"},
      {"", false, false, appData + "/Vorla/Component"},
      {"%PROGRAMFILES%\\Vorla", false, false, programs + "\\Vorla"},
      {"%TEMP%Vorla %TMP%x", false, false, temp + "Vorla " + temp + "x"},
      {"C:\\WINDOWS\\Vorla", false, false, appData + "/Vorla/Component"},
      {"C:\\Apps\\Vorla", true, false, appData + "/Vorla/Component"},
      {"%ProgramFiles%\\Vorla", false, false, "%ProgramFiles%\\Vorla"},  // macros match with exact case
      {"D:\\Apps\\Vorla", false, false, "D:\\Apps\\Vorla"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ResolveInstallFolder(c.text, c.redirect, c.system), c.folder) << c.text;
  // Without the folder values: the temporary folder's component folder.
  HKEY key = nullptr;
  RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", 0,
                KEY_ALL_ACCESS, &key);
  RegDeleteValueW(key, u"AppData");
  RegCloseKey(key);
  RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion", 0, KEY_ALL_ACCESS, &key);
  RegDeleteValueW(key, u"ProgramFilesDir");
  RegCloseKey(key);
  for (const char* text : {"%USERPROFILE%\\x", "", "%PROGRAMFILES%\\x", "C:\\Windows"})
    EXPECT_EQ(ResolveInstallFolder(text, false, false), temp + "/Vorla/Component") << text;
}

}  // namespace
}  // namespace folio::installer
