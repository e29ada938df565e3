// The known conflicting components: found by their registry keys, files
// and shared-use values, and removed with all of them.
#include "installer/known_components.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>

#include "com/registry.h"
#include "core/wtext.h"
#include "shell/folders.h"
#include "test_support.h"

namespace folio::installer {
namespace {

using com::testing::TempHome;

class Known : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dpf = shell::FolderPath(shell::Folder::Windows) + "/Downloaded Program Files/";
    std::filesystem::create_directories(m_dpf);
  }
  TempHome m_home;
  std::string m_dpf;
};

TEST_F(Known, TheListsHoldEveryKeyAndFile) {
  CKnownComponents known;
  ASSERT_EQ(known.controls().size(), 4u);
  struct Sizes {
    const char* name;
    size_t classes, machine, files;
  } sizes[] = {{"RiVoroz", 7, 8, 1}, {"Plotryn", 6, 6, 1}, {"PlotrynU", 6, 7, 1}, {"TeeChart", 35, 36, 25}};
  for (size_t i = 0; i < 4; ++i) {
    const auto& c = known.controls()[i];
    EXPECT_EQ(c.name, sizes[i].name);
    EXPECT_EQ(c.classesKeys.size(), sizes[i].classes) << c.name;
    EXPECT_EQ(c.machineKeys.size(), sizes[i].machine) << c.name;
    EXPECT_EQ(c.files.size(), sizes[i].files) << c.name;
    EXPECT_EQ(c.machineKeys[0], "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Ext\\PreApproved\\" + c.clsid);
  }
  const auto& tee = known.controls()[3];
  EXPECT_EQ(tee.files[0], m_dpf + "TeeChart5.ocx");
  EXPECT_EQ(tee.files[24], m_dpf + "CONFLICT.4/TeeChart5070U.ocx");
  EXPECT_EQ(tee.classesKeys[12], "TeeChart.ChartEditorPanel");
  EXPECT_EQ(tee.classesKeys[13], "TeeChart.ChartEditorPanel.5");
  EXPECT_EQ(tee.classesKeys[15], "TeeChart.ChartGrid.5");
  EXPECT_EQ(known.controls()[1].machineKeys.back(), "SOFTWARE\\Classes\\Plotryn.Plotryn");
  EXPECT_EQ(known.sharedUseFiles().size(), 8u);
}

TEST_F(Known, NothingOfThemIsFoundOnACleanMachine) {
  CKnownComponents known;
  EXPECT_EQ(known.IsAnyRegistered(), 0);
  EXPECT_EQ(known.IsAnyFilePresent(), 0);
  EXPECT_EQ(known.IsAnyPresent(), 0);
}

TEST_F(Known, EachTraceIsFoundAndRemoved) {
  struct Trace {
    const char* what;
    std::function<void()> seed;
    std::function<bool()> present;
  };
  const std::u16string atl = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\ModuleUsage\\C:/WINDOWS/System32/atl.dll";
  const std::u16string shared = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
  auto value = [](const std::u16string& key, const std::u16string& name) {
    DWORD v = 0;
    return com::RegGetDword(HKEY_LOCAL_MACHINE, key, name, &v) == ERROR_SUCCESS;
  };
  Trace traces[] = {
      {"an InprocServer32 path",
       [&] {
         std::ofstream(m_dpf + "RiVoroz.dll") << "x";
         com::RegSetString(HKEY_CLASSES_ROOT, u"CLSID\\{2A99B1B3-E263-4a00-A167-C1B967716DE2}\\InprocServer32", u"",
                           core::Utf8ToUtf16(m_dpf + "RiVoroz.dll"));
       },
       [&] { return std::filesystem::exists(m_dpf + "RiVoroz.dll") || !GetInprocServerPath("{2A99B1B3-E263-4a00-A167-C1B967716DE2}").empty(); }},
      {"a ProgID key", [] { com::RegSetString(HKEY_CLASSES_ROOT, u"TeeChart.TChart.5", u"", u"x"); },
       [] { return com::RegKeyExists(HKEY_CLASSES_ROOT, u"TeeChart.TChart.5"); }},
      {"the Plotryn .1 ProgID, through its HKEY_CLASSES_ROOT entry",
       [] { com::RegSetString(HKEY_CLASSES_ROOT, u"Plotryn.Plotryn.1\\CLSID", u"", u"x"); },
       [] { return com::RegKeyExists(HKEY_CLASSES_ROOT, u"Plotryn.Plotryn.1"); }},
      {"a pre-approval",
       [] {
         com::RegSetString(HKEY_LOCAL_MACHINE,
                           u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Ext\\PreApproved\\"
                           u"{4F57AF1B-5470-47ee-A5AA-D1EA4B3C42A6}",
                           u"", u"");
       },
       [] {
         return com::RegKeyExists(HKEY_LOCAL_MACHINE,
                                  u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Ext\\PreApproved\\"
                                  u"{4F57AF1B-5470-47ee-A5AA-D1EA4B3C42A6}");
       }},
      {"an atl.dll user", [&] { com::RegSetDword(HKEY_LOCAL_MACHINE, atl, u"{B6C10489-FB89-11D4-93C9-006008A7EED4}", 1); },
       [&] { return value(atl, u"{B6C10489-FB89-11D4-93C9-006008A7EED4}"); }},
      {"a CONFLICT shared-use count",
       [&] { com::RegSetDword(HKEY_LOCAL_MACHINE, shared, u"C:\\Windows\\Downloaded Program Files\\CONFLICT.2\\Plotryn.dll", 1); },
       [&] { return value(shared, u"C:\\Windows\\Downloaded Program Files\\CONFLICT.2\\Plotryn.dll"); }},
      {"a TeeChart INF whose OCX is gone", [&] { std::ofstream(m_dpf + "TeeChart5.inf") << "x"; },
       [&] { return std::filesystem::exists(m_dpf + "TeeChart5.inf"); }},
      {"an OCX in a CONFLICT folder",
       [&] {
         std::filesystem::create_directories(m_dpf + "CONFLICT.3");
         std::ofstream(m_dpf + "CONFLICT.3/TeeChart5070N.ocx") << "x";
       },
       [&] { return std::filesystem::exists(m_dpf + "CONFLICT.3/TeeChart5070N.ocx"); }},
  };
  for (const auto& t : traces) {
    TempHome fresh;
    SetUp();
    t.seed();
    ASSERT_TRUE(t.present()) << t.what;
    CKnownComponents known;
    EXPECT_EQ(known.IsAnyPresent(), 1) << t.what;
    EXPECT_EQ(known.RemoveAll(), 1) << t.what;
    EXPECT_FALSE(t.present()) << t.what;
    EXPECT_EQ(known.IsAnyPresent(), 0) << t.what;
  }
}

TEST_F(Known, ASharedUseCountOutsideTheConflictFoldersIsNeitherTestedNorRemoved) {
  const std::u16string shared = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
  const std::u16string direct = u"C:\\Windows\\Downloaded Program Files\\TeeChart5.ocx";
  com::RegSetDword(HKEY_LOCAL_MACHINE, shared, direct, 1);
  CKnownComponents known;
  EXPECT_EQ(known.IsAnyRegistered(), 0);
  known.RemoveAll();
  DWORD v = 0;
  EXPECT_EQ(com::RegGetDword(HKEY_LOCAL_MACHINE, shared, direct, &v), ERROR_SUCCESS);
}

TEST_F(Known, KeyTreesGoSubkeyBySubkey) {
  com::RegSetString(HKEY_CURRENT_USER, u"Software\\Tree\\a\\b\\c", u"v", u"1");
  com::RegSetString(HKEY_CURRENT_USER, u"Software\\Tree\\d", u"v", u"1");
  DeleteKeyTree(HKEY_CURRENT_USER, "Software\\Tree");
  EXPECT_FALSE(com::RegKeyExists(HKEY_CURRENT_USER, u"Software\\Tree"));
  EXPECT_TRUE(com::RegKeyExists(HKEY_CURRENT_USER, u"Software"));
  DeleteKeyTree(HKEY_CURRENT_USER, "Software\\None");
  // Files and their INFs.
  std::ofstream(m_dpf + "x.dll") << "x";
  std::ofstream(m_dpf + "x.inf") << "x";
  EXPECT_EQ(KnownFileExists(m_dpf + "X.DLL"), 1);
  EXPECT_EQ(DeleteKnownFile(m_dpf + "x.dll"), 1);
  EXPECT_EQ(KnownFileExists(m_dpf + "x.dll"), 0);
  std::ofstream(m_dpf + "y.txt") << "x";
  EXPECT_EQ(KnownFileExists(m_dpf + "y.txt"), 1);
  EXPECT_EQ(KnownFileExists(m_dpf + "z.txt"), 0);
}

}  // namespace
}  // namespace folio::installer
