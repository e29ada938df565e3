// The profile calls over INI and INF files.
#include "shell/profile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

using folio::com::testing::TempHome;

std::vector<std::string> Texts(const char* buffer, DWORD count) {
  std::vector<std::string> texts;
  for (DWORD at = 0; at < count;) {
    std::string t(buffer + at);
    texts.push_back(t);
    at += static_cast<DWORD>(t.size()) + 1;
  }
  return texts;
}

class Profile : public ::testing::Test {
 protected:
  void SetUp() override {
    m_path = m_home.dir() + "/QvGrid.inf";
    std::ofstream(m_path, std::ios::binary)
        << "\xEF\xBB\xBF; written by the packager\r\n"
           "[version]\r\n"
           "signature=\"$CHICAGO$\"\r\n"
           "[Add.Code]\r\n"
           "  QvGrid.dll = QvGrid.dll \r\n"
           "QvImage.dll=QvImage.dll\r\n"
           "QvGrid.inf=QvGrid.inf\r\n"
           "a line without an equals sign\r\n"
           "[QvGrid.dll]\r\n"
           "FileVersion=1,2,3,4\r\n"
           "DestDir=11\r\n"
           "clsid='{CC26E2A9-760B-4ea6-8DDF-DB423FD24089}'\r\n"
           "[qvgrid.DLL]\r\n"
           "DestDir=99\r\n"
           "[QvImage.dll]\r\n"
           "DestDir = oops\r\n"
           "FileVersion=\"unbalanced\r\n";
  }
  TempHome m_home;
  std::string m_path;
};

TEST_F(Profile, ValuesAreFoundWithoutRegardToCaseAndTrimmed) {
  char out[256];
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"QvGrid.dll", "FileVersion", "1,2,3,4"},
      {"QVGRID.DLL", "destdir", "11"},  // the first of two like-named sections
      {"QvGrid.dll", "clsid", "{CC26E2A9-760B-4ea6-8DDF-DB423FD24089}"},  // quotes off
      {"version", "signature", "$CHICAGO$"},
      {"Add.Code", "QvGrid.dll", "QvGrid.dll"},
      {"QvImage.dll", "FileVersion", "\"unbalanced"},
      {"QvGrid.dll", "missing", "fallback"},
      {"none", "none", "fallback"},
  };
  for (const auto& c : cases) {
    DWORD n = GetPrivateProfileStringA(c.section, c.key, "fallback  ", out, sizeof out, m_path.c_str());
    EXPECT_STREQ(out, c.value) << c.section << "/" << c.key;
    EXPECT_EQ(n, std::string(c.value).size());
  }
  EXPECT_EQ(GetPrivateProfileStringA("QvGrid.dll", "FileVersion", "", out, 4, m_path.c_str()), 3u);
  EXPECT_STREQ(out, "1,2");
  EXPECT_EQ(GetPrivateProfileIntA("QvGrid.dll", "DestDir", 0, m_path.c_str()), 11u);
  EXPECT_EQ(GetPrivateProfileIntA("QvImage.dll", "DestDir", 5, m_path.c_str()), 0u);  // not a number
  EXPECT_EQ(GetPrivateProfileIntA("QvImage.dll", "Missing", 5, m_path.c_str()), 5u);
  EXPECT_EQ(GetPrivateProfileIntA("QvGrid.dll", "DestDir", 7, (m_path + ".none").c_str()), 7u);
}

TEST_F(Profile, SectionsAndKeysAreListed) {
  char out[512];
  DWORD n = GetPrivateProfileSectionA("add.code", out, sizeof out, m_path.c_str());
  EXPECT_EQ(Texts(out, n), (std::vector<std::string>{"QvGrid.dll=QvGrid.dll", "QvImage.dll=QvImage.dll",
                                                     "QvGrid.inf=QvGrid.inf", "a line without an equals sign"}));
  n = GetPrivateProfileStringA(nullptr, nullptr, "", out, sizeof out, m_path.c_str());
  EXPECT_EQ(Texts(out, n), (std::vector<std::string>{"version", "Add.Code", "QvGrid.dll", "qvgrid.DLL", "QvImage.dll"}));
  n = GetPrivateProfileStringA("QvGrid.dll", nullptr, "", out, sizeof out, m_path.c_str());
  EXPECT_EQ(Texts(out, n), (std::vector<std::string>{"FileVersion", "DestDir", "clsid"}));
  // Cut to fit, with its two zeros.
  char small[12];
  n = GetPrivateProfileSectionA("Add.Code", small, sizeof small, m_path.c_str());
  EXPECT_EQ(n, 10u);
  EXPECT_EQ(small[10], 0);
  EXPECT_EQ(small[11], 0);
  EXPECT_EQ(GetPrivateProfileSectionA("missing", out, sizeof out, m_path.c_str()), 0u);
  EXPECT_EQ(out[0], 0);
}

}  // namespace
