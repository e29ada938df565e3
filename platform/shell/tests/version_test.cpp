// Version records: written into a file by FOLIO_FILE_VERSION, read back from
// the file without loading it; files without one, or with a damaged one,
// give nothing.
#include "shell/version.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/hresult.h"
#include "core/wtext.h"

FOLIO_FILE_VERSION(1, 2, 3, 84);

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class VersionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/folio-version-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    m_dir = pattern;
    m_self = std::filesystem::read_symlink("/proc/self/exe").string();
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }

  std::u16string Write(const std::string& name, const std::string& bytes) {
    std::string path = m_dir + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return folio::core::Utf8ToUtf16(path);
  }

  std::string m_dir;
  std::string m_self;
};

TEST_F(VersionTest, ReadsTheRecordOfAFileWithoutLoadingIt) {
  const std::u16string self = folio::core::Utf8ToUtf16(m_self);
  DWORD handle = 7;
  DWORD size = GetFileVersionInfoSizeW(self.c_str(), &handle);
  ASSERT_GE(size, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(handle, 0u);
  std::string block(size, '\0');
  ASSERT_TRUE(GetFileVersionInfoW(self.c_str(), handle, size, block.data()));
  LPVOID value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\", &value, &length));
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  const auto* info = static_cast<const VS_FIXEDFILEINFO*>(value);
  EXPECT_EQ(info->dwFileVersionMS, 0x00010002u);
  EXPECT_EQ(info->dwFileVersionLS, 0x00030054u);
  EXPECT_EQ(info->dwFileType, VFT_DLL);
  // The version text, through the first translation as a caller finds it.
  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", &value, &length));
  ASSERT_EQ(length, 4u);
  const auto* translation = static_cast<const WORD*>(value);
  EXPECT_EQ(translation[0], 0x0412);
  EXPECT_EQ(translation[1], 0x04B0);
  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\StringFileInfo\\041204B0\\FileVersion", &value, &length));
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(value)), u"1,2,3,84");
  EXPECT_EQ(length, 9u);
  for (const char16_t* missing : {u"\\StringFileInfo\\040904B0\\FileVersion", u"\\StringFileInfo\\041204b0\\ProductName",
                                  u"", u"\\VarFileInfo"}) {
    EXPECT_FALSE(VerQueryValueW(block.data(), missing, &value, &length));
    EXPECT_EQ(value, nullptr);
  }
  EXPECT_FALSE(GetFileVersionInfoW(self.c_str(), 0, size - 1, block.data()));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

  EXPECT_EQ(folio::shell::FileVersionText(self), u"1,2,3,84");
}

TEST_F(VersionTest, FilesWithoutAReadableRecordGiveNothing) {
  const std::string image = ReadAll(m_self);
  ASSERT_GT(image.size(), 4096u);
  // Where the record sits in the file.
  const std::string record(reinterpret_cast<const char*>(&folio_file_version), sizeof folio_file_version);
  const size_t at = image.find(record);
  ASSERT_NE(at, std::string::npos);
  std::string damaged = image;
  damaged[at] ^= 0x5A;  // the signature no longer holds

  struct Case {
    const char* name;
    std::string bytes;
    DWORD error;
  } cases[] = {
      {"text", "not a module at all", ERROR_INVALID_DATA},
      {"empty", "", ERROR_INVALID_DATA},
      {"head-only", image.substr(0, 4096), ERROR_INVALID_DATA},  // the section headers are cut off
      {"damaged", damaged, ERROR_INVALID_DATA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::u16string path = Write(c.name, c.bytes);
    DWORD handle = 0;
    SetLastError(0);
    EXPECT_EQ(GetFileVersionInfoSizeW(path.c_str(), &handle), 0u);
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(folio::shell::FileVersionText(path), u"");
  }
  std::u16string missing = folio::core::Utf8ToUtf16(m_dir + "/missing.so");
  DWORD handle = 0;
  EXPECT_EQ(GetFileVersionInfoSizeW(missing.c_str(), &handle), 0u);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetFileVersionInfoSizeW(nullptr, &handle), 0u);
}

}  // namespace
