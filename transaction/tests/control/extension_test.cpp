// ExtProp and Do: the switches of the diagnosis copies and of Action's
// blanks, the files they write, and where those files may be.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/clock.h"
#include "core/guid.h"
#include "tr_fixture.h"

namespace folio::transaction::testing {
namespace {

namespace fs = std::filesystem;

class ExtensionTest : public TransactionTest {
 protected:
  // A page of this computer: it names the files of its dumps.
  void SetUp() override {
    pageUrl = u"file:///srv/app/order.html";
    tr = Place(u"trMain");
  }

  std::u16string GetExt(const char16_t* name) {
    BSTR value = nullptr;
    EXPECT_EQ(tr->get_ExtProp(Bstr(name).get(), Variant(), &value), S_OK);
    if (!value) return u"(none)";
    return std::u16string(Bstr::Attach(value).view());
  }
  void PutExt(const char16_t* name, const char16_t* value) {
    EXPECT_EQ(tr->put_ExtProp(Bstr(name).get(), Variant(), value ? Bstr(value).get() : nullptr), S_OK);
  }
  void Do(const char16_t* name, const Variant& param) {
    EXPECT_EQ(tr->Do(Bstr(name).get(), param), S_OK);
  }

  ComPtr<CPaxelWTR> tr;
};

TEST_F(ExtensionTest, ExtPropSwitchesRoundTrip) {
  EXPECT_EQ(GetExt(u"SaveData"), u"F");
  EXPECT_EQ(GetExt(u"UseActionBlank"), u"F");
  struct Step {
    const char16_t* name;
    const char16_t* value;
    const char16_t* save;
    const char16_t* blank;
  } steps[] = {
      {u"SaveData", u"T", u"T", u"F"},
      {u"savedata", u"yes", u"T", u"F"},  // another word changes nothing
      {u"SAVEDATA", nullptr, u"T", u"F"},
      {u"UseActionBlank", u"t", u"T", u"T"},
      {u"SaveData", u"F", u"F", u"T"},
      {u"useactionblank", u"F", u"F", u"F"},
      {u"NoSuchName", u"T", u"F", u"F"},
  };
  for (const Step& s : steps) {
    PutExt(s.name, s.value);
    EXPECT_EQ(GetExt(u"SaveData"), s.save) << U8(s.name);
    EXPECT_EQ(GetExt(u"UseActionBlank"), s.blank) << U8(s.name);
  }
  // An unknown name leaves the result alone.
  EXPECT_EQ(GetExt(u"NoSuchName"), u"(none)");
  EXPECT_EQ(tr->get_ExtProp(Bstr(u"SaveData").get(), Variant(), nullptr), E_POINTER);
}

TEST_F(ExtensionTest, DbgSaveDataParameters) {
  DiagnosisFolder folder;
  const std::u16string in = core::Utf8ToUtf16(folder.path().string()) + u"/";
  struct Step {
    const char16_t* name;
    const char16_t* param;
    bool send;
    const char16_t* sendPath;  // under the folder
    bool receive;
    const char16_t* receivePath;
  } steps[] = {
      {u"DbgSaveData", u"send^true", false, u"", false, u""},  // two fields do nothing
      {u"DbgSaveData", u" SEND ^ TRUE ^ req.bin \r\n", true, u"req.bin", false, u""},
      {u"dbgsavedata", u"receive^True^\tans.bin", true, u"req.bin", true, u"ans.bin"},
      {u"DbgSaveData", u"receive^true^a.bin^b.bin", true, u"req.bin", true, u"ans.bin"},  // four fields
      {u"DbgSaveData", u"other^true^x.bin", true, u"req.bin", true, u"ans.bin"},
      {u"DbgSaveData", u"send^maybe^x.bin", true, u"req.bin", true, u"ans.bin"},
      {u"SaveData", u"send^false", true, u"req.bin", true, u"ans.bin"},  // another command
      {u"DbgSaveData", u"send^FALSE^ignored", false, u"", true, u"ans.bin"},
      {u"DbgSaveData", u"receive^false", false, u"", false, u""},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(U8(s.param));
    Do(s.name, Variant(s.param));
    const DumpSettings& dumps = tr->Dumps();
    EXPECT_EQ(dumps.sendDump, s.send);
    EXPECT_EQ(dumps.sendDumpPath, *s.sendPath ? in + s.sendPath : u"");
    EXPECT_EQ(dumps.receiveDump, s.receive);
    EXPECT_EQ(dumps.receiveDumpPath, *s.receivePath ? in + s.receivePath : u"");
  }
  // A missing parameter does nothing.
  Variant missing;
  missing.vt = VT_ERROR;
  missing.scode = DISP_E_PARAMNOTFOUND;
  Do(u"DbgSaveData", missing);
  EXPECT_FALSE(tr->Dumps().sendDump);
}

// Whatever path a script names, the dump lands in the diagnosis folder
// under the path's last name, and no file elsewhere is touched.
TEST_F(ExtensionTest, DumpFilesStayInTheirFolder) {
  DiagnosisFolder folder;
  const fs::path outside = folder.path() / "outside";
  fs::create_directory(outside);
  const std::string victim = (outside / "victim.txt").string();
  std::ofstream(victim) << "keep";
  struct Case {
    std::u16string path;
    const char* file;
  } cases[] = {
      {core::Utf8ToUtf16(victim), "victim.txt"},
      {u"..\\..\\windows\\win.ini", "win.ini"},
      {u"C:\\temp\\send.dat", "send.dat"},
      {u"../", "_"},
      {u"..", "._"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Do(u"DbgSaveData", Variant(u"send^true^" + c.path));
    tr->AppendSendDump("body");
    EXPECT_EQ(folder.Read(c.file), "body");
    fs::remove(folder.path() / c.file);
  }
  EXPECT_EQ(folder.Files(), (std::vector<std::string>{"outside"}));
  std::ifstream kept(victim);
  std::string content;
  kept >> content;
  EXPECT_EQ(content, "keep");
}

TEST_F(ExtensionTest, DumpsAppendWhileOnAndSaveDataIsNamedAfterPageAndControl) {
  DiagnosisFolder folder;
  core::ScopedClock clock(std::make_shared<core::VirtualClock>(
      core::Clock::wall_time{std::chrono::seconds{1706745599}}));  // 2024-01-31 23:59:59
  Do(u"DbgSaveData", Variant(u"send^true^s.bin"));
  Do(u"DbgSaveData", Variant(u"receive^true^r.bin"));
  tr->AppendSendDump("one ");
  tr->AppendSendDump("two");
  tr->AppendReceiveDump(std::string("\xFF\0x", 3));
  Do(u"DbgSaveData", Variant(u"send^false"));
  tr->AppendSendDump("three");
  EXPECT_EQ(folder.Read("s.bin"), "one two");
  EXPECT_EQ(folder.Read("r.bin"), std::string("\xFF\0x", 3));

  // Nothing is prepared without an Action, nor written while SaveData is off.
  PutExt(u"SaveData", u"T");
  tr->PrepareSaveData();
  EXPECT_FALSE(tr->Dumps().saveDataPrepared);
  tr->put_Action(Bstr(u"svc.do").get());
  core::SetGuidSource([] { return GUID{1, 2, 3, {0, 0, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB}}; });
  tr->PrepareSaveData();
  EXPECT_TRUE(tr->Dumps().saveDataPrepared);
  // Named after the page, the control and the time, with a random part.
  const std::string name = "order__trMain__20240131_235959_0123456789ab.dat";
  EXPECT_EQ(tr->Dumps().saveDataPath, core::Utf8ToUtf16((folder.path() / name).string()));
  tr->AppendSaveData("answer");
  tr->AppendSaveData(" more");
  // The next post's answer goes to a file of its own, in the same second
  // too: the name taken, another random part is drawn.
  core::SetGuidSource([] { return GUID{1, 2, 3, {0, 0, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}}; });
  tr->PrepareSaveData();
  core::SetGuidSource(nullptr);
  const std::string next = "order__trMain__20240131_235959_aaaaaaaaaaaa.dat";
  tr->AppendSaveData("second");
  PutExt(u"SaveData", u"F");
  tr->AppendSaveData(" not this");
  EXPECT_EQ(folder.Read(name), "answer more");
  EXPECT_EQ(folder.Read(next), "second");
  EXPECT_EQ(folder.Files(), (std::vector<std::string>{name, next, "r.bin", "s.bin"}));
}

// What anyone may have put at a dump's name in the temporary folder
// beforehand, a FIFO (a writer would wait for a reader for ever, or feed
// one), a link, is not written through; the dump is skipped.
TEST_F(ExtensionTest, NothingPutAtADumpsNameIsWrittenThrough) {
  DiagnosisFolder folder;
  ASSERT_EQ(::mkfifo((folder.path() / "read.fifo").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((folder.path() / "idle.fifo").c_str(), 0600), 0);
  std::ofstream(folder.path() / "elsewhere.txt") << "keep";
  fs::create_symlink(folder.path() / "elsewhere.txt", folder.path() / "link.bin");
  // Someone reads the first FIFO: what a dump wrote there would be theirs.
  const int reader = ::open((folder.path() / "read.fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  Do(u"DbgSaveData", Variant(u"receive^true^read.fifo"));
  Do(u"DbgSaveData", Variant(u"send^true^idle.fifo"));
  tr->AppendReceiveDump("the server's answer");
  tr->AppendSendDump("the request");
  char got[64];
  EXPECT_LE(::read(reader, got, sizeof got), 0);
  ::close(reader);
  Do(u"DbgSaveData", Variant(u"send^true^link.bin"));
  tr->AppendSendDump("the request");
  EXPECT_EQ(folder.Read("elsewhere.txt"), "keep");
}

// The answers' files hold what the server sends: a page that may not name
// files does not turn them on either, and is told so.
TEST_F(ExtensionTest, APageThatMayNotNameFilesSavesNoAnswers) {
  DiagnosisFolder folder;
  auto boxes = std::make_shared<win::ScriptedResponder>([](const std::string&) {});
  win::SetResponder(boxes);
  pageUrl = u"http://www.example.com/app/order.html";
  ComPtr<CPaxelWTR> other = Place(u"trOther");
  other->put_Action(Bstr(u"svc.do").get());
  EXPECT_EQ(other->put_ExtProp(Bstr(u"SaveData").get(), Variant(), Bstr(u"T").get()), S_OK);
  BSTR value = nullptr;
  other->get_ExtProp(Bstr(u"SaveData").get(), Variant(), &value);
  EXPECT_EQ(Bstr::Attach(value).view(), u"F");
  other->PrepareSaveData();
  other->AppendSaveData("answer");
  win::SetResponder(nullptr);
  EXPECT_TRUE(folder.Files().empty());
  ASSERT_EQ(boxes->Asked().size(), 1u);
  EXPECT_EQ(U8(boxes->Asked()[0].text).rfind("SaveData: a page of this zone may not write files on this computer", 0),
            0u);
}

// The dumps' files are the page's to name and hold what the server sends:
// a page of the internet, or one whose address is not known, turns no dump
// on. It is told so, and nothing is written.
TEST_F(ExtensionTest, APageThatMayNotNameFilesTurnsNoDumpOn) {
  DiagnosisFolder folder;
  auto boxes = std::make_shared<win::ScriptedResponder>([](const std::string&) {});
  win::SetResponder(boxes);
  for (const char16_t* page : {u"http://www.example.com/app/order.html", u""}) {
    SCOPED_TRACE(U8(page));
    pageUrl = page;
    ComPtr<CPaxelWTR> other = Place(u"trOther");
    for (const char16_t* param : {u"send^true^evil.so", u"receive^true^evil.so"})
      EXPECT_EQ(other->Do(Bstr(u"DbgSaveData").get(), Variant(param)), S_OK);
    EXPECT_FALSE(other->Dumps().sendDump);
    EXPECT_FALSE(other->Dumps().receiveDump);
    other->AppendSendDump("request");
    other->AppendReceiveDump("answer");
  }
  win::SetResponder(nullptr);
  EXPECT_TRUE(folder.Files().empty());
  ASSERT_EQ(boxes->Asked().size(), 4u);
  for (const win::Question& q : boxes->Asked()) {
    EXPECT_EQ(q.caption, u"PaxelTR");
    EXPECT_EQ(U8(q.text).rfind("DbgSaveData: a page of this zone may not write files on this computer", 0), 0u)
        << U8(q.text);
  }
}

}  // namespace
}  // namespace folio::transaction::testing
