#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "common/dump_file.h"
#include "common/size_check.h"
#include "core/clock.h"
#include "core/guid.h"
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

// A folder of the test's own as the temporary folder, for the life of the
// object.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "folio-dump-XXXXXX").string();
    m_path = ::mkdtemp(pattern.data());
    if (const char* previous = std::getenv("TMPDIR")) m_previous = previous;
    ::setenv("TMPDIR", m_path.c_str(), 1);
  }
  ~TemporaryFolder() {
    if (m_previous) ::setenv("TMPDIR", m_previous->c_str(), 1);
    else ::unsetenv("TMPDIR");
    std::filesystem::remove_all(m_path);
  }
  const std::filesystem::path& path() const { return m_path; }
  std::u16string In(const std::string& name) const { return folio::core::Utf8ToUtf16((m_path / name).string()); }

 private:
  std::filesystem::path m_path;
  std::optional<std::string> m_previous;
};

// Files a page script names land in the temporary folder under their last
// name; bytes are appended to them whole.
TEST(DumpFile, ScriptPathsKeepTheirLastNameInTheTemporaryFolder) {
  namespace fs = std::filesystem;
  TemporaryFolder folder;
  const std::u16string in = folder.In("");
  EXPECT_EQ(DiagnosisFilePath(u"C:\\temp\\send.dat"), in + u"send.dat");
  EXPECT_EQ(DiagnosisFilePath(u"/etc/passwd"), in + u"passwd");
  EXPECT_EQ(DiagnosisFilePath(u"..\\..\\"), in + u"_");
  EXPECT_EQ(DiagnosisFilePath(u".."), in + u"._");
  EXPECT_EQ(DiagnosisFilePath(std::u16string(400, u'n')).size(), in.size() + 85);

  const std::u16string path = DiagnosisFilePath(u"append.bin");
  EXPECT_TRUE(AppendToDump(path, std::string("a\0b", 3)));
  EXPECT_TRUE(AppendToDump(path, "c"));
  EXPECT_EQ(fs::file_size(folder.path() / "append.bin"), 4u);
  // Made for this user's eyes only.
  EXPECT_EQ(fs::status(folder.path() / "append.bin").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_FALSE(AppendToDump(in + u"missing/x.bin", "c"));
}

// What anyone may put at a name of the temporary folder before a dump is
// written there: a link to a file elsewhere, a FIFO (whose writer would
// wait for a reader for ever), a second name of a file elsewhere. None is
// written through; the file elsewhere keeps what it held. A file a page
// or its user named is refused a link or a FIFO too.
TEST(DumpFile, NothingPutAtADumpsNameIsWrittenThrough) {
  namespace fs = std::filesystem;
  TemporaryFolder folder;
  const fs::path outside = folder.path() / "outside";
  fs::create_directory(outside);
  std::ofstream(outside / "victim.txt") << "keep";
  fs::create_symlink(outside / "victim.txt", folder.path() / "linked.bin");
  ASSERT_EQ(::mkfifo((folder.path() / "fifo.bin").c_str(), 0600), 0);
  fs::create_hard_link(outside / "victim.txt", folder.path() / "second.bin");
  for (const char* name : {"linked.bin", "fifo.bin", "second.bin"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(AppendToDump(DiagnosisFilePath(folio::core::Utf8ToUtf16(name)), "planted"));
  }
  EXPECT_FALSE(AppendToFile(folder.In("linked.bin"), "planted"));
  EXPECT_FALSE(AppendToFile(folder.In("fifo.bin"), "planted"));
  EXPECT_EQ(fs::file_size(outside / "victim.txt"), 4u);
  EXPECT_TRUE(fs::is_fifo(folder.path() / "fifo.bin"));
  // A file a page named elsewhere is written as before.
  EXPECT_TRUE(AppendToFile(folder.In("outside/named.bin"), "ab"));
  EXPECT_TRUE(AppendToFile(folder.In("outside/named.bin"), "c"));
  EXPECT_EQ(fs::file_size(outside / "named.bin"), 3u);
}

// A dump a control names itself is made anew under a name no page can
// tell beforehand: after the page, the control and the time, with a random
// part; a name taken is left alone.
TEST(DumpFile, NewDumpsHaveNamesNoPageKnowsBeforehand) {
  namespace fs = std::filesystem;
  TemporaryFolder folder;
  const char* previousTz = std::getenv("TZ");
  const std::string keptTz = previousTz ? previousTz : "";
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  folio::core::ScopedClock clock(std::make_shared<folio::core::VirtualClock>(
      folio::core::Clock::wall_time{std::chrono::seconds{1706745599}}));  // 2024-01-31 23:59:59
  std::vector<GUID> drawn = {GUID{1, 2, 3, {0, 0, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}},
                             GUID{1, 2, 3, {0, 0, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}},
                             GUID{1, 2, 3, {0, 0, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB}}};
  size_t next = 0;
  folio::core::SetGuidSource([&] { return drawn[std::min(next++, drawn.size() - 1)]; });
  const std::optional<std::u16string> first = NewDumpFile(u"http://host/app/order.html", u"trMain");
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, folder.In("order__trMain__20240131_235959_aaaaaaaaaaaa.dat"));
  EXPECT_EQ(fs::file_size(folio::core::Utf16ToUtf8(*first)), 0u);
  // The same tag again finds its name taken and draws another.
  const std::optional<std::u16string> second = NewDumpFile(u"http://host/app/order.html", u"trMain");
  ASSERT_TRUE(second);
  EXPECT_EQ(*second, folder.In("order__trMain__20240131_235959_0123456789ab.dat"));
  folio::core::SetGuidSource(nullptr);
  // Drawn from the system's random source, two names differ.
  EXPECT_NE(NewDumpFile(u"/p.html", u"x"), NewDumpFile(u"/p.html", u"x"));
  if (previousTz) ::setenv("TZ", keptTz.c_str(), 1);
  else ::unsetenv("TZ");
  ::tzset();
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
