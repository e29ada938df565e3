// Files that page scripts name: the raw copy of a load ("StartWriteBinary")
// and the diagnosis copy ("SaveData") get every received chunk; a page of
// this machine names its files itself, a page of a site of the internet
// zone gets only the files its user confirms.
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "control_fixture.h"
#include "core/clock.h"
#include "net/file_url.h"
#include "net/scripted_source.h"
#include "net/source.h"
#include "win/msgbox.h"
#include "win/responder.h"
#include "xml/xml.h"

namespace folio::dataset::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class ScriptFilesTest : public DataSetTest {
 protected:
  void SetUp() override {
    DataSetTest::SetUp();
    ASSERT_EQ(xml::RegisterClasses(), S_OK);
    std::string pattern = (fs::temp_directory_path() / "folio-files-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
    if (const char* tmp = std::getenv("TMPDIR")) previousTmp = tmp;
    ::setenv("TMPDIR", dir.c_str(), 1);
    win::SetResponder(responder);
  }
  void TearDown() override {
    win::SetResponder(nullptr);
    DataSetTest::TearDown();
    if (previousTmp.empty()) ::unsetenv("TMPDIR");
    else ::setenv("TMPDIR", previousTmp.c_str(), 1);
    fs::remove_all(dir);
  }
  std::u16string Path(const std::string& name) { return core::Utf8ToUtf16((dir / name).string()); }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  static HRESULT Do(IDataSet* ds, std::u16string_view name, std::u16string_view param) {
    return ds->Do(Bstr(name).get(), Variant(param));
  }
  static void Fill(IDataSet* ds) {
    ds->SetDataHeader(Bstr(u"id:str(4),n:int"));
    ds->ImportData(Bstr(u"a,1\r\nb,2"));
  }

  fs::path dir;
  std::string previousTmp;
  std::shared_ptr<win::ScriptedResponder> responder =
      std::make_shared<win::ScriptedResponder>([](const std::string&) {});
  std::shared_ptr<core::VirtualClock> clock = std::make_shared<core::VirtualClock>();
  core::ScopedClock scoped{clock};
  std::shared_ptr<net::ScriptedSource> source = std::make_shared<net::ScriptedSource>(clock);
  net::ScopedSource installed{source};
};

TEST_F(ScriptFilesTest, TheRawCopyAndTheDiagnosisCopyGetEveryChunk) {
  source->On(u"http://server.test/raw*",
             net::Script().Respond().Data("id:str(4),n:int\n").Data("\"a\",1\n").Finish());
  pageUrl = *net::PathToFileUrl(Path("page.html"));
  auto ds = Place(u"ds1");
  ds->put_SyncLoad(VARIANT_TRUE);
  ds->put_ExtProp(Bstr(u"SaveData"), Variant(u""), Bstr(u"T"));
  ds->put_DataID(Bstr(u"http://server.test/raw"));
  log.clear();
  ASSERT_EQ(Do(ds.get(), u"StartWriteBinary", Path("answer.bin")), S_OK);
  EXPECT_EQ(Read(dir / "answer.bin"), "id:str(4),n:int\n\"a\",1\n");
  // Nothing is read in raw-save mode; the load still ends.
  EXPECT_EQ(Status(ds.get()), 4);
  LONG rows = -1;
  ds->get_CountRow(&rows);
  EXPECT_EQ(rows, 0);
  EXPECT_EQ(log.back(), "script.OnLoadCompleted(0)");
  // The diagnosis copy, in the temporary folder, holds the same bytes.
  std::string dump;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().extension() == ".dat") dump = Read(entry.path());
  EXPECT_EQ(dump, "id:str(4),n:int\n\"a\",1\n");

  // Appended to, chunk after chunk, until the command stops it.
  ASSERT_EQ(Do(ds.get(), u"StopWriteBinary", u""), S_OK);
  ds->put_ExtProp(Bstr(u"SaveData"), Variant(u""), Bstr(u"F"));
  ds->Reset();
  EXPECT_EQ(Read(dir / "answer.bin"), "id:str(4),n:int\n\"a\",1\n");
  ds->get_CountRow(&rows);
  EXPECT_EQ(rows, 1);
}

// The diagnosis copy holds what the server sent, in a file of this
// machine: a page of the internet zone (or of no known address) does not
// turn it on, and is told so; its loads leave no file behind.
TEST_F(ScriptFilesTest, APageOfTheInternetZoneGetsNoDiagnosisCopy) {
  source->On(u"http://127.0.0.1:8080/raw*", net::Script::Ok("id:str(4)\n\"abc\"\n"));
  for (const char16_t* page : {u"http://127.0.0.1:8080/app/page.html", u""}) {
    SCOPED_TRACE(U8(page));
    pageUrl = page;
    auto ds = Place(u"ds1");
    ds->put_SyncLoad(VARIANT_TRUE);
    ds->put_ExtProp(Bstr(u"SaveData"), Variant(u""), Bstr(u"T"));
    Bstr value;
    ds->get_ExtProp(Bstr(u"SaveData"), Variant(u""), &value);
    EXPECT_EQ(value.view(), u"F");
    ds->put_DataID(Bstr(u"http://127.0.0.1:8080/raw"));
  }
  EXPECT_TRUE(fs::is_empty(dir));
  ASSERT_EQ(responder->Asked().size(), 2u);
  for (const win::Question& q : responder->Asked())
    EXPECT_EQ(U8(q.text).rfind("SaveData: a page of this zone may not write files on this computer", 0), 0u)
        << U8(q.text);
}

TEST_F(ScriptFilesTest, APageOfTheInternetZoneWritesOnlyWhatItsUserConfirms) {
  source->On(u"http://server.test/raw*", net::Script::Ok("id:str(4)\n\"abc\"\n"));
  pageUrl = u"http://127.0.0.1:8080/app/page.html";
  auto ds = Place(u"ds1");
  ds->put_SyncLoad(VARIANT_TRUE);
  Fill(ds.get());
  ds->put_DataID(Bstr(u"http://server.test/raw"));
  // Cancelled: nothing is written, and the raw save does not start.
  responder->Push(u"Cancel");
  responder->Push(u"Cancel");
  ASSERT_EQ(Do(ds.get(), u"ExportXML", Path("list.xml")), S_OK);
  ASSERT_EQ(Do(ds.get(), u"StartWriteBinary", Path("answer.bin")), S_OK);
  EXPECT_FALSE(fs::exists(dir / "list.xml"));
  EXPECT_FALSE(fs::exists(dir / "answer.bin"));
  LONG rows = 0;
  ds->get_CountRow(&rows);
  EXPECT_EQ(rows, 2);  // no load was started
  // Confirmed: the file the dialog proposed, the script's, is written.
  responder->Push(u"Save");
  ASSERT_EQ(Do(ds.get(), u"ExportXML", Path("list.xml")), S_OK);
  EXPECT_TRUE(Read(dir / "list.xml").find("<Row><Data>b</Data><Data>2</Data></Row>") != std::string::npos);
  responder->Push(u"Save");
  ASSERT_EQ(Do(ds.get(), u"StartWriteBinary", Path("answer.bin")), S_OK);
  EXPECT_EQ(Read(dir / "answer.bin"), "id:str(4)\n\"abc\"\n");
  const std::vector<win::Question> asked = responder->Asked();
  ASSERT_EQ(asked.size(), 4u);
  for (const win::Question& q : asked) {
    EXPECT_EQ(q.kind, win::QuestionKind::Dialog);
    EXPECT_EQ(q.caption, u"Save As");
  }
  EXPECT_EQ(asked[0].text, Path("list.xml"));
  EXPECT_EQ(asked[1].text, Path("answer.bin"));
}

TEST_F(ScriptFilesTest, APageOfTheInternetZoneReadsALocalFileOnlyWhenItsUserConfirms) {
  {
    std::ofstream(dir / "in.xml") << "<Dataset><Columns><Column Name=\"a\"/></Columns>"
                                     "<Rows><Row><Data>x</Data></Row></Rows></Dataset>";
  }
  pageUrl = u"http://site.test/page.html";
  auto ds = Place(u"ds1");
  Fill(ds.get());
  responder->Push(u"Cancel");
  ASSERT_EQ(Do(ds.get(), u"ImportXML", Path("in.xml")), S_OK);
  com::PumpMessages();
  LONG columns = 0;
  ds->get_CountColumn(&columns);
  EXPECT_EQ(columns, 2);  // untouched: nothing was read
  responder->Push(u"Open");
  ASSERT_EQ(Do(ds.get(), u"ImportXML", Path("in.xml")), S_OK);
  EXPECT_EQ(com::RunMessageLoop(), com::LoopEnd::Idle);
  ds->get_CountColumn(&columns);
  EXPECT_EQ(columns, 1);
  ASSERT_EQ(responder->Asked().size(), 2u);
  EXPECT_EQ(responder->Asked()[1].caption, u"Open");
  EXPECT_EQ(responder->Asked()[1].text, Path("in.xml"));
}

}  // namespace
}  // namespace folio::dataset::testing
