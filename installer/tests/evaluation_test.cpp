// Evaluation of the items against what is installed: what is installed or
// removed, where files go, and how many steps a run takes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "com/registry.h"
#include "core/wtext.h"
#include "installer/install_info.h"
#include "shell/files.h"
#include "shell/folders.h"
#include "shell/script_files.h"
#include "file_times.h"
#include "test_support.h"

namespace folio::installer {
namespace {

using com::testing::TempHome;

class Host final : public IInstallInfoHost {
 public:
  std::vector<int> reports;
  std::vector<int> closed;
  void ReportError(int code, const std::string&) override { reports.push_back(code); }
  void CloseInstaller(int code) override { closed.push_back(code); }
  void SetStepText(const std::string&) override {}
  void PostBegin() override {}
  void RemoveKnownComponents() override {}
};

constexpr char kClsid[] = "{CC26E2A9-760B-4ea6-8DDF-DB423FD24089}";  // installed at 1,2,1,69

class Evaluation : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string module = m_home.dir() + "/QvReport.so";
    std::filesystem::copy_file(FOLIO_REPORT_AT_THRESHOLD, module);
    com::RegSetString(HKEY_CLASSES_ROOT, u"CLSID\\" + core::Utf8ToUtf16(kClsid) + u"\\InprocServer32", u"",
                      core::Utf8ToUtf16(module));
    m_options.FileFolder = "C:\\Vorla";
    m_folder = shell::LocalPath(u"C:/Vorla");
    std::filesystem::create_directories(m_folder);
    std::filesystem::copy_file(FOLIO_IMAGING_PROBE, m_folder + "/versioned.dll");  // 11,5,0,14
  }
  CUpdateInfo& Component(const char16_t* clsid, const char16_t* version, int remove = 0) {
    auto item = std::make_unique<CUpdateInfo>();
    item->Name = core::Bstr(u"C");
    item->ClassId = core::Bstr(clsid);
    if (version) item->Version = core::Bstr(version);
    item->FileName = core::Bstr(u"c.cab");
    item->ItemClass = 1;
    item->ItemKind = 1;
    item->Remove = remove;
    m_items.Add(std::move(item));
    return *m_items[m_items.GetSize() - 1];
  }
  CUpdateInfo& File(const char16_t* name, const char16_t* version, const char16_t* date) {
    auto item = std::make_unique<CUpdateInfo>();
    item->Name = item->FileName = core::Bstr(name);
    if (version) item->Version = core::Bstr(version);
    if (date) item->ModifyDate = core::Bstr(date);
    item->ItemClass = 2;
    item->ItemKind = version ? 4 : 2;
    m_items.Add(std::move(item));
    return *m_items[m_items.GetSize() - 1];
  }
  int Evaluate(CUpdateInfo& item, int mode) {
    m_options.UpdateMode = mode;
    m_host = Host{};
    return m_reader.EvaluateItem(item);
  }

  TempHome m_home;
  Host m_host;
  CInstallOptions m_options;
  CInfoPtrArray<CUpdateInfo> m_items;
  CUserSettings m_user;
  CInstallInfoReader m_reader{m_host, m_options, m_items, m_user};
  std::string m_folder;
};

TEST_F(Evaluation, TheUpdateModeDecidesByKind) {
  // Results for the modes ALWAYS, older (2), NOTEXIST, NOTSAME.
  struct Case {
    const char* what;
    std::function<CUpdateInfo&()> item;
    int always, older, notExist, notSame;
  } cases[] = {
      {"a component at the same version", [&]() -> CUpdateInfo& { return Component(u"{CC26E2A9-760B-4ea6-8DDF-DB423FD24089}", u"1,2,1,69"); }, 1, 0, 0, 0},
      {"a component listed newer", [&]() -> CUpdateInfo& { return Component(u"{CC26E2A9-760B-4ea6-8DDF-DB423FD24089}", u"1,2,1,70"); }, 1, 1, 0, 1},
      {"a component listed older", [&]() -> CUpdateInfo& { return Component(u"{CC26E2A9-760B-4ea6-8DDF-DB423FD24089}", u"1,2,1,68"); }, 1, 0, 0, 1},
      {"a component not installed", [&]() -> CUpdateInfo& { return Component(u"{00000000-0000-0000-0000-0000000000AA}", u"1,0,0,0"); }, 1, 1, 1, 1},
      {"a file of the same version", [&]() -> CUpdateInfo& { return File(u"versioned.dll", u"11,5,0,14", nullptr); }, 1, 0, 0, 0},
      {"a file listed newer", [&]() -> CUpdateInfo& { return File(u"versioned.dll", u"11,5,0,15", nullptr); }, 1, 1, 0, 1},
      {"a file not there", [&]() -> CUpdateInfo& { return File(u"none.dll", u"1,0,0,0", nullptr); }, 1, 1, 1, 1},
  };
  for (const auto& c : cases) {
    int got[4];
    for (int mode = 1; mode <= 4; ++mode) got[mode - 1] = Evaluate(c.item(), mode);
    EXPECT_EQ(std::vector<int>(got, got + 4), (std::vector<int>{c.always, c.older, c.notExist, c.notSame})) << c.what;
  }
}

TEST_F(Evaluation, EdgeCasesOfIdentifiersVersionsAndPlaces) {
  // A program identifier passes the check but is never found installed.
  com::RegSetString(HKEY_CLASSES_ROOT, u"Folio.Known.1\\CLSID", u"", core::Utf8ToUtf16(kClsid));
  EXPECT_EQ(Evaluate(Component(u"Folio.Known.1", u"1,0,0,0"), 3), 1);
  EXPECT_EQ(Evaluate(Component(u"Folio.Known.1", u"1,0,0,0", 1), 2), 0);
  EXPECT_TRUE(m_host.reports.empty());
  // Neither registry form nor known: 2008.
  EXPECT_EQ(Evaluate(Component(u"Unknown.Thing", u"1,0,0,0"), 2), 1);
  EXPECT_EQ(m_host.reports, std::vector<int>{2008});
  EXPECT_EQ(m_host.closed, std::vector<int>{-1});
  // An installed component without a version.
  for (int mode : {2, 4}) {
    EXPECT_EQ(Evaluate(Component(u"{CC26E2A9-760B-4ea6-8DDF-DB423FD24089}", nullptr), mode), 0);
    EXPECT_EQ(m_host.reports, std::vector<int>{2009}) << mode;
  }
  EXPECT_EQ(Evaluate(Component(u"{CC26E2A9-760B-4ea6-8DDF-DB423FD24089}", nullptr), 1), 1);
  EXPECT_EQ(Evaluate(Component(u"{CC26E2A9-760B-4ea6-8DDF-DB423FD24089}", nullptr), 3), 0);
  EXPECT_TRUE(m_host.reports.empty());
  // The installed module is listed among the item's dependencies.
  CUpdateInfo& listed = Component(u"{CC26E2A9-760B-4ea6-8DDF-DB423FD24089}", u"1,2,1,69");
  Evaluate(listed, 2);
  ASSERT_EQ(listed.Dependencies.GetSize(), 1);
  EXPECT_EQ(listed.Dependencies[0]->FileName.view(), u"QvReport.so");
  EXPECT_EQ(core::Utf16ToUtf8(listed.Dependencies[0]->Folder.view()), m_home.dir());
  EXPECT_EQ(core::Utf16ToUtf8(listed.LocalPath.view()), shell::FolderPath(shell::Folder::Windows) + "/Temp/c.cab");

  // Message-resource files go to the system folder, by their exact name.
  CUpdateInfo& resource = File(u"ResKoreaMsgU.dll", u"1,0,0,0", nullptr);
  Evaluate(resource, 2);
  EXPECT_EQ(core::Utf16ToUtf8(resource.LocalPath.view()), shell::FolderPath(shell::Folder::System) + "/ResKoreaMsgU.dll");
  CUpdateInfo& lower = File(u"reskoreamsgu.dll", u"1,0,0,0", nullptr);
  Evaluate(lower, 2);
  EXPECT_EQ(core::Utf16ToUtf8(lower.LocalPath.view()), m_folder + "/reskoreamsgu.dll");
}

TEST_F(Evaluation, ListedTimesFollowTheTargetsVolume) {
  // The target folder keeps times as FAT does.
  com::RegSetString(HKEY_LOCAL_MACHINE, shell::kVolumeSettingsKey, core::Utf8ToUtf16(m_folder), u"FAT32");
  const std::string path = m_folder + "/data.txt";
  test_files::FileAt(path, 2000, 4, 19, 15, 33, 43);
  // The listed odd second is the installed file: NOTSAME does not reinstall.
  EXPECT_EQ(Evaluate(File(u"data.txt", nullptr, u"2000-04-19 15:33:43"), 4), 0);
  EXPECT_EQ(Evaluate(File(u"data.txt", nullptr, u"2000-04-19 15:33:45"), 4), 1);
  EXPECT_EQ(Evaluate(File(u"data.txt", nullptr, u"2000-04-19 15:33:45"), 2), 1);  // listed newer
  EXPECT_EQ(Evaluate(File(u"data.txt", nullptr, u"2000-04-19 15:33:40"), 2), 0);  // listed older
  EXPECT_TRUE(m_host.reports.empty());
  // A malformed date is refused.
  EXPECT_EQ(Evaluate(File(u"data.txt", nullptr, u"2000-04-19"), 2), 0);
  EXPECT_EQ(m_host.reports, std::vector<int>{2009});
}

TEST_F(Evaluation, StepsOfInstallRemovalAndAllRuns) {
  struct Case {
    const char* what;
    int updateMode, installMode, deleteMode;
    int steps;
    bool installNeeded;
  } cases[] = {
      // A component to install (2 steps) and a file to install (1), plus the removal step.
      {"an install run", 2, 0, 0, 4, true},
      {"a removal run of what is installed", 3, 0, 1, 1, false},
      {"a removal run with ALWAYS removes nothing", 1, 0, 1, 1, false},
  };
  for (const auto& c : cases) {
    m_items.RemoveAll();
    Component(u"{CC26E2A9-760B-4ea6-8DDF-DB423FD24089}", u"1,2,1,70");  // installed, listed newer
    File(u"new.dll", u"1,0,0,0", nullptr);                                // not there
    m_options.UpdateMode = c.updateMode;
    m_options.InstallMode = c.installMode;
    m_options.DeleteMode = c.deleteMode;
    m_reader.StepCount = 0;
    m_reader.InstallNeeded = false;
    m_reader.EvaluateItems();
    EXPECT_EQ(m_reader.StepCount, c.steps) << c.what;
    EXPECT_EQ(m_reader.InstallNeeded, c.installNeeded) << c.what;
  }
  // Nothing to install and InstallMode ALL: evaluated twice, two steps.
  m_items.RemoveAll();
  Component(u"{CC26E2A9-760B-4ea6-8DDF-DB423FD24089}", u"1,2,1,69");
  m_options.UpdateMode = 2;
  m_options.InstallMode = 4;
  m_options.DeleteMode = 0;
  m_reader.StepCount = 0;
  m_reader.InstallNeeded = false;
  m_reader.EvaluateItems();
  EXPECT_EQ(m_reader.StepCount, 2);
  EXPECT_EQ(m_items[0]->Done, 1);
}

}  // namespace
}  // namespace folio::installer
