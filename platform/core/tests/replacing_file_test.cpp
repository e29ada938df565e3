#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/replacing_file.h"
#include "file_size_limit.h"

namespace folio::core {
namespace {

namespace fs = std::filesystem;

class ReplacingFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "folio-replacing-XXXXXX").string();
    m_folder = ::mkdtemp(pattern.data());
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(m_folder, ignored);
  }
  std::string Path(const std::string& name) const { return (m_folder / name).string(); }
  static void Put(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // What the folder holds besides the named files.
  size_t Entries() const { return static_cast<size_t>(std::distance(fs::directory_iterator(m_folder), {})); }

  fs::path m_folder;
};

TEST_F(ReplacingFileTest, TheTargetIsReplacedOnlyWhenCommittedAndKeepsItsPermissions) {
  const std::string target = Path("rows.csv");
  Put(target, "old rows\r\n");
  ::chmod(target.c_str(), 0640);
  {
    ReplacingFile file(target);
    ASSERT_FALSE(file.Failed()) << file.Error();
    EXPECT_TRUE(file.Write("new "));
    EXPECT_TRUE(file.Write("rows\r\n"));
    EXPECT_EQ(Read(target), "old rows\r\n");  // not yet
    EXPECT_TRUE(file.Commit()) << file.Error();
  }
  EXPECT_EQ(Read(target), "new rows\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(Entries(), 1u);

  // Dropped without a commit: the new file goes, the old one stays.
  {
    ReplacingFile file(target);
    file.Write("half a row");
  }
  EXPECT_EQ(Read(target), "new rows\r\n");
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(ReplacingFileTest, AFullDiskKeepsTheOldFileByteForByteAndSaysWhy) {
  const std::string target = Path("report.txt");
  const std::string old(10000, 'o');
  Put(target, old);
  {
    testing::FileSizeLimit full(4096);
    ReplacingFile file(target);
    ASSERT_FALSE(file.Failed());
    const std::string row(1000, 'n');
    bool written = true;
    for (int i = 0; i < 8 && written; ++i) written = file.Write(row);
    EXPECT_FALSE(written);
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(file.Error(), "File too large");
  }
  EXPECT_EQ(Read(target), old);
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(ReplacingFileTest, AppendingStartsFromTheOldBytesAndAMissingFolderIsTold) {
  const std::string target = Path("log.txt");
  {
    ReplacingFile first(target);  // no file yet: an empty start
    EXPECT_TRUE(first.CopyTarget());
    EXPECT_TRUE(first.Write("one\n"));
    EXPECT_TRUE(first.Commit());
  }
  {
    ReplacingFile second(target);
    EXPECT_TRUE(second.CopyTarget());
    EXPECT_TRUE(second.Write("two\n"));
    EXPECT_TRUE(second.Commit());
  }
  EXPECT_EQ(Read(target), "one\ntwo\n");

  ReplacingFile nowhere(Path("missing/log.txt"));
  EXPECT_TRUE(nowhere.Failed());
  EXPECT_EQ(nowhere.Error(), "No such file or directory");
  EXPECT_FALSE(nowhere.Write("x"));
  EXPECT_FALSE(nowhere.Commit());
}

}  // namespace
}  // namespace folio::core
