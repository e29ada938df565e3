#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/dump_file.h"
#include "common/size_check.h"
#include "core/wtext.h"
#include "win/msgbox.h"
#include "win/responder.h"

using namespace folio::common;

namespace {

std::tm At(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

TEST(DumpFile, NameIsMadeFromThePageTheControlAndTheTime) {
  const std::tm when = At(2024, 1, 31, 23, 59, 59);
  struct Case {
    const char16_t* url;
    const char16_t* control;
    const char16_t* leaf;
  } cases[] = {
      {u"http://host/app/order.html", u"trMain", u"order__trMain__20240131_235959.dat"},
      {u"http://host/app/list.v2.asp", u"ds1", u"list.v2__ds1__20240131_235959.dat"},
      {u"http://host/app/page", u"ds1", u"page__ds1__20240131_235959.dat"},
      {u"", u"ds1", u"__ds1__20240131_235959.dat"},
      // Outside input never leaves the folder: separators and ".." go.
      {u"http://host/a.asp?x=..%2F..", u"ds1", u"a.asp?x=._%2F.__ds1__20240131_235959.dat"},
      {u"http://host/a.html", u"../../etc/x", u"a__.__.__etc_x__20240131_235959.dat"},
      {u"file:///C:\\pages\\..\\p.html", u"d\\s", u"C:_pages_.__p__d_s__20240131_235959.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(folio::core::Utf16ToUtf8(c.url));
    std::u16string name = DumpFileName(u"/tmp/dumps/", c.url, c.control, when);
    EXPECT_EQ(name, u"/tmp/dumps/" + std::u16string(c.leaf));
    EXPECT_EQ(std::filesystem::path(folio::core::Utf16ToUtf8(name)).parent_path(), "/tmp/dumps");
  }
  // Early in the day and the year, every field keeps its two digits.
  EXPECT_EQ(DumpFileName(u"/d/", u"/p.html", u"x", At(2024, 2, 3, 4, 5, 6)), u"/d/p__x__20240203_040506.dat");
  // A very long id is cut before the stamp, which stays whole.
  std::u16string name = DumpFileName(u"/d/", u"/p.html", std::u16string(400, u'k'), when);
  EXPECT_LE(folio::core::Utf16ToUtf8(name).size() - 3, 255u);
  EXPECT_TRUE(name.ends_with(u"__20240131_235959.dat"));
}

TEST(DumpFile, LeafNamesStayPlain) {
  EXPECT_EQ(SafeLeafName(u"report.xml"), u"report.xml");
  EXPECT_EQ(SafeLeafName(u".."), u"._");
  EXPECT_EQ(SafeLeafName(u"."), u"_");
  EXPECT_EQ(SafeLeafName(u""), u"_");
  EXPECT_EQ(SafeLeafName(u"a/b\\c"), u"a_b_c");
}

// Files a page script names land in the temporary folder under their last
// name; bytes are appended to them whole.
TEST(DumpFile, ScriptPathsKeepTheirLastNameInTheTemporaryFolder) {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "folio-diag-XXXXXX").string();
  const fs::path folder = ::mkdtemp(pattern.data());
  const char* previous = std::getenv("TMPDIR");
  const std::string kept = previous ? previous : "";
  ::setenv("TMPDIR", folder.c_str(), 1);
  const std::u16string in = folio::core::Utf8ToUtf16(folder.string()) + u"/";
  EXPECT_EQ(DiagnosisFilePath(u"C:\\temp\\send.dat"), in + u"send.dat");
  EXPECT_EQ(DiagnosisFilePath(u"/etc/passwd"), in + u"passwd");
  EXPECT_EQ(DiagnosisFilePath(u"..\\..\\"), in + u"_");
  EXPECT_EQ(DiagnosisFilePath(u".."), in + u"._");
  EXPECT_EQ(DiagnosisFilePath(std::u16string(400, u'n')).size(), in.size() + 85);

  const std::u16string path = DiagnosisFilePath(u"append.bin");
  EXPECT_TRUE(AppendToFile(path, std::string("a\0b", 3)));
  EXPECT_TRUE(AppendToFile(path, "c"));
  EXPECT_EQ(fs::file_size(folder / "append.bin"), 4u);
  EXPECT_FALSE(AppendToFile(in + u"missing/x.bin", "c"));
  // A name of the folder that is a link to a file elsewhere (anyone may
  // put one in a temporary folder) is not written through.
  const fs::path outside = folder / "outside";
  fs::create_directory(outside);
  std::ofstream(outside / "victim.txt") << "keep";
  fs::create_symlink(outside / "victim.txt", folder / "linked.bin");
  EXPECT_FALSE(CanAppendTo(DiagnosisFilePath(u"linked.bin")));
  EXPECT_FALSE(AppendToFile(DiagnosisFilePath(u"linked.bin"), "planted"));
  EXPECT_EQ(fs::file_size(outside / "victim.txt"), 4u);
  if (previous) ::setenv("TMPDIR", kept.c_str(), 1);
  else ::unsetenv("TMPDIR");
  fs::remove_all(folder);
}

TEST(SizeCheck, ALongTextIsRefusedWithAMessageThatNamesIt) {
  auto responder = std::make_shared<folio::win::ScriptedResponder>([](const std::string&) {});
  folio::win::SetResponder(responder);
  EXPECT_EQ(TxtCheckSizeOver(nullptr, 3, u"Name"), 0);
  EXPECT_EQ(TxtCheckSizeOver(u"abc", 3, u"Name"), 0);
  EXPECT_TRUE(responder->Asked().empty());
  EXPECT_EQ(TxtCheckSizeOver(u"abcd", 3, u"ImportData-MethodName"), 1);
  ASSERT_EQ(responder->Asked().size(), 1u);
  EXPECT_EQ(responder->Asked()[0].caption, u"ImportData-MethodName SizeOver");
  EXPECT_EQ(responder->Asked()[0].text, u"ImportData-MethodName 길이가 3 이상이 될 수 없습니다.");
  EXPECT_EQ(responder->Asked()[0].owner, nullptr);
  EXPECT_EQ(responder->Asked()[0].style, MB_OK);
  // Characters count, not bytes; a box without a name still reads.
  EXPECT_EQ(TxtCheckSizeOver(std::u16string(3, u'\uAC00').c_str(), 3, u"Name"), 0);
  EXPECT_EQ(TxtCheckSizeOver(u"abcd", 3, nullptr), 1);
  EXPECT_EQ(responder->Asked().back().caption, u" SizeOver");
  folio::win::SetResponder(nullptr);
}

}  // namespace
