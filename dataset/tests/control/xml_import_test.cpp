// XML import and export through Do: the worker and the page's thread, the
// progress steps, the errors, a stop at destruction, a failed start, and
// the export with its Save As dialog.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "control_fixture.h"
#include "file_size_limit.h"
#include "net/file_url.h"
#include "wdata_xml_thread.h"
#include "win/msgbox.h"
#include "win/responder.h"
#include "xml/xml.h"

namespace folio::dataset::testing {
namespace {

namespace fs = std::filesystem;

// A bound control that notes the threads it is called on.
class ThreadSink final : public com::Object<com::DispatchImpl<IDataSetNotify, common::DataSetNotifyTable>> {
 public:
  HRESULT OnLoadStarted() override { return Note(); }
  HRESULT OnLayoutChanged(LONG) override { return Note(); }
  HRESULT OnLoadProcess(LONG) override { return Note(); }
  HRESULT OnLoadCompleted(LONG) override { return Note(); }
  HRESULT CanRowPosChange(LONG, VARIANT_BOOL*) override { return Note(); }
  HRESULT OnRowPosChanged(LONG) override { return Note(); }
  HRESULT OnRowsetChanged() override { return Note(); }
  HRESULT OnRowStatChanged(LONG) override { return Note(); }
  HRESULT OnRowInserted(LONG) override { return Note(); }
  HRESULT OnRowDeleted(LONG) override { return Note(); }
  HRESULT OnColumnChanged(LONG, LONG) override { return Note(); }
  std::set<DWORD> threads;

 private:
  HRESULT Note() {
    threads.insert(GetCurrentThreadId());
    return S_OK;
  }
};

std::string Table(int rows) {
  std::string text =
      "<?xml version=\"1.0\"?>\n<Dataset>\n <Columns>\n  <Column Name=\"code\" Type=\"string\" Size=\"4\"/>\n"
      "  <Column Name=\"n\" Type=\"int\"/>\n </Columns>\n <Rows>\n";
  for (int i = 1; i <= rows; ++i)
    text += "  <Row><Data>c" + std::to_string(i) + "</Data><Data>" + std::to_string(i) + "</Data></Row>\n";
  return text + " </Rows>\n</Dataset>\n";
}

class XmlImportTest : public DataSetTest {
 protected:
  void SetUp() override {
    DataSetTest::SetUp();
    ASSERT_EQ(xml::RegisterClasses(), S_OK);
    std::string pattern = (fs::temp_directory_path() / "folio-xmlimport-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
    // A page of this machine names its files itself.
    pageUrl = *net::PathToFileUrl(core::Utf8ToUtf16((dir / "page.html").string()));
  }
  void TearDown() override {
    SetXmlImportThreadStarter(nullptr);
    DataSetTest::TearDown();
    fs::remove_all(dir);
  }
  std::u16string Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return Path(name);
  }
  std::u16string Path(const std::string& name) { return core::Utf8ToUtf16((dir / name).string()); }
  static HRESULT Do(IDataSet* ds, std::u16string_view name, std::u16string_view param) {
    return ds->Do(Bstr(name).get(), Variant(param));
  }
  // Serves the page's thread until the import has ended.
  static void Finish() { EXPECT_EQ(com::RunMessageLoop(), com::LoopEnd::Idle); }
  static std::string Rows(IDataSet* ds, LONG first = 1, LONG count = 3) {
    Bstr text;
    ds->get_ExportData(first, count, VARIANT_FALSE, &text);
    return U8(text.view());
  }
  // The log from the import's start on (clearing the data set before it is
  // the editing's business).
  EventLog FromStart() {
    auto start = std::find(log.begin(), log.end(), "grid.OnLoadStarted()");
    return EventLog(start, log.end());
  }

  fs::path dir;
};

TEST_F(XmlImportTest, RowsArriveOnThePageThreadWithProgressAtItsSteps) {
  auto ds = Place(u"ds1");
  auto grid = com::Make<BoundSink>("grid", &log);
  auto threads = com::Make<ThreadSink>();
  ds->AddDataSink(static_cast<IDataSetNotify*>(grid.get()), 1);
  ds->AddDataSink(static_cast<IDataSetNotify*>(threads.get()), 2);
  const std::u16string url = Write("big.xml", Table(1200));
  // Blanks after the commas are dropped with every other blank.
  ASSERT_EQ(Do(ds.get(), u"IMPORTXML", url + u", , 1"), S_OK);
  // A second import while one runs changes nothing.
  ASSERT_EQ(Do(ds.get(), u"ImportXML", Write("other.xml", Table(3)) + u",,0"), S_OK);
  Finish();
  EXPECT_EQ(FromStart(),
            (EventLog{"grid.OnLoadStarted()", "grid.OnRowPosChanged(0)", "script.OnLoadStarted()",
                      "script.OnRowPosChanged(0)", "grid.OnLayoutChanged(2)", "script.OnLayoutChanged(2)",
                      "grid.OnLoadProcess(500)", "script.OnLoadProcess(500)", "grid.OnLoadProcess(1000)",
                      "script.OnLoadProcess(1000)", "grid.OnRowsetChanged()", "script.OnRowsetChanged()",
                      "grid.OnLoadCompleted(1200)", "script.OnLoadCompleted(1200)"}));
  EXPECT_EQ(threads->threads, std::set<DWORD>{GetCurrentThreadId()});
  EXPECT_EQ(scripts[u"ds1"]->lastThread, GetCurrentThreadId());
  EXPECT_EQ(Status(ds.get()), 4);
  EXPECT_EQ(Rows(ds.get(), 1199), "\"c119\",1199\r\n\"c120\",1200\r\n");  // cut to 4 bytes
}

TEST_F(XmlImportTest, TheIntervalChoosesTheProgressSteps) {
  const std::u16string url = Write("rows.xml", Table(1500));
  struct Case {
    std::u16string param;
    EventLog progress;
  } cases[] = {
      {url, {}},
      {url + u",,0", {}},
      {url + u",,x", {}},
      {url + u",,-5", {"script.OnLoadProcess(500)", "script.OnLoadProcess(1000)", "script.OnLoadProcess(1500)"}},
      {url + u",,700", {"script.OnLoadProcess(700)", "script.OnLoadProcess(1400)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.param));
    log.clear();
    auto ds = Place(u"ds1");
    ASSERT_EQ(Do(ds.get(), u"ImportXML", c.param), S_OK);
    Finish();
    EventLog progress;
    for (const std::string& e : log)
      if (e.starts_with("script.OnLoadProcess")) progress.push_back(e);
    EXPECT_EQ(progress, c.progress);
    EXPECT_EQ(log.back(), "script.OnLoadCompleted(1500)");
  }
}

TEST_F(XmlImportTest, FailuresReportTheirErrorsAndNoCompletion) {
  const std::string sheetHead =
      "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
      "<xsl:template match=\"/\">";
  const std::u16string good = Write("good.xml", Table(2));
  struct Case {
    std::u16string param;
    LONG code;
    std::u16string message;  // the start of ErrorMsg
    std::u16string ending;   // and its end
  } cases[] = {
      {Path("missing.xml"), 54000, u"[DSET-54000] XML Parser Load Error.\nXML Error Code : 0x", u""},
      {Write("bad.xml", "<Dataset><Columns></Dataset>"), 54000, u"[DSET-54000] XML Parser Load Error.\nXML Error Code : 0xC00CE04C \nURL : ", u"SrcText:<Dataset><Columns></Dataset>"},
      {good + u"," + Write("text.xsl", sheetHead + "text</xsl:template></xsl:stylesheet>"), 54001,
       u"[DSET-54001] XSL Processing Error.\nXML Error Code : 0x", u""},
      {good + u"," + Write("bad.xsl", sheetHead + "</xsl:stylesheet>"), 54002,
       u"[DSET-54002] XSL Parser Load Error.\nXML Error Code : 0x", u""},
      {Write("nocols.xml", "<Dataset><Rows/></Dataset>"), 54004, u"[DSET-54004] DataSet XML Tag Not Found.\n<Columns>",
       u"<Columns>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.param));
    log.clear();
    auto ds = Place(u"ds1", CodePage(1252));
    ASSERT_EQ(Do(ds.get(), u"ImportXML", c.param), S_OK);
    Finish();
    EXPECT_EQ(ErrorCode(ds.get()), c.code);
    EXPECT_TRUE(ErrorMsg(ds.get()).starts_with(c.message)) << U8(ErrorMsg(ds.get()));
    EXPECT_TRUE(ErrorMsg(ds.get()).ends_with(c.ending)) << U8(ErrorMsg(ds.get()));
    EXPECT_EQ(log.back(), "script.OnLoadError()");
    EXPECT_EQ(std::count(log.begin(), log.end(), "script.OnLoadCompleted(0)"), 0);
    // The import has ended: another may start.
    log.clear();
    ASSERT_EQ(Do(ds.get(), u"ImportXML", good), S_OK);
    Finish();
    EXPECT_EQ(log.back(), "script.OnLoadCompleted(2)");
  }
}

TEST_F(XmlImportTest, WithoutTheDocumentClassNeitherDirectionStarts) {
  auto ds = Place(u"ds1", CodePage(1252));
  ASSERT_EQ(xml::UnregisterClasses(), S_OK);
  Do(ds.get(), u"ImportXML", Write("t.xml", Table(1)));
  Finish();
  EXPECT_EQ(ErrorMsg(ds.get()), u"[DSET-54003] Cannot Create MSXML Parser Instance.\nImportXML Error : CreateInstance "
                                u"Fail - Msxml2.DOMDocument");
  EXPECT_EQ(log.back(), "script.OnLoadError()");
  log.clear();
  Do(ds.get(), u"ExportXML", Path("out.xml"));
  EXPECT_EQ(ErrorMsg(ds.get()), u"[DSET-54003] Cannot Create MSXML Parser Instance.\nExportXML Error : CreateInstance "
                                u"Fail - Msxml2.DOMDocument");
  EXPECT_EQ(log, EventLog{"script.OnLoadError()"});
  EXPECT_FALSE(fs::exists(dir / "out.xml"));
  ASSERT_EQ(xml::RegisterClasses(), S_OK);
}

TEST_F(XmlImportTest, ADocumentWithoutRowsCompletesEmptyAndOneWithoutColumnsDoesNotComplete) {
  auto ds = Place(u"ds1");
  Do(ds.get(), u"ImportXML", Write("norows.xml", "<D><Columns><Column Name=\"a\"/></Columns></D>"));
  Finish();
  EXPECT_EQ(log.back(), "script.OnLoadCompleted(0)");
  EXPECT_EQ(Status(ds.get()), 4);
  // Columns without a Column: the layout of no column, and no completion.
  log.clear();
  auto empty = Place(u"ds2");
  Do(empty.get(), u"ImportXML", Write("nocolumn.xml", "<D><Columns/><Rows><Row><Data>1</Data></Row></Rows></D>"));
  Finish();
  EXPECT_EQ(log.back(), "script.OnLayoutChanged(0)");
}

TEST_F(XmlImportTest, DestructionStopsTheWorkerAndWaitsForIt) {
  const std::u16string url = Write("many.xml", Table(20000));
  for (int round = 0; round < 3; ++round) {
    auto ds = Place(u"ds1");
    ASSERT_EQ(Do(ds.get(), u"ImportXML", url + u",,500"), S_OK);
    // The page lets the data set go while its worker reads.
    for (auto& site : m_sites) site->Leave();
    m_page->Clear();
    ds.As<IOleObject>()->SetClientSite(nullptr);
    m_placed.clear();
    m_sites.clear();
    log.push_back("released");
    ds = nullptr;
    // What the worker posted meanwhile finds no data set; the page's loop
    // does not wait for an import that is gone.
    Finish();
    EXPECT_EQ(log.back(), "released");
    log.clear();
  }
}

// The data set in-process: the starter of its worker is this program's.
TEST_F(XmlImportTest, AFailedStartClearsTheRunningImportAndSaysSo) {
  InProcessDataSet object("script", &log);
  CPaxelWData* ds = object.ds.get();
  // Not on a page: its user confirms each file it reads.
  auto responder = std::make_shared<win::ScriptedResponder>([](const std::string&) {});
  win::SetResponder(responder);
  responder->Push(u"Open");
  responder->Push(u"Open");
  SetXmlImportThreadStarter([](std::function<void()>, std::thread&) { return false; });
  const std::u16string url = Write("t.xml", Table(2));
  ASSERT_EQ(Do(ds, u"ImportXML", url), S_OK);
  EXPECT_EQ(ErrorCode(ds), 50013);
  EXPECT_TRUE(ErrorMsg(ds).ends_with(u"\nImportXML Error : the import thread cannot be started"));
  EXPECT_EQ(log.back(), "script.OnLoadError()");
  EXPECT_EQ(com::RunMessageLoop(), com::LoopEnd::Idle);
  SetXmlImportThreadStarter(nullptr);
  log.clear();
  ASSERT_EQ(Do(ds, u"ImportXML", url), S_OK);
  Finish();
  EXPECT_EQ(log.back(), "script.OnLoadCompleted(2)");
  // Imported rows are new rows: a transaction sends them as inserted.
  EXPECT_EQ(ds->Store().GetSysStatus(0), kRowInserted);
  EXPECT_EQ(ds->Store().GetSysStatus(1), kRowInserted);
  win::SetResponder(nullptr);
  EXPECT_EQ(responder->Asked().size(), 2u);
}

TEST_F(XmlImportTest, ExportWritesTheFileThePageNamesAndImportReadsItBack) {
  auto ds = Place(u"ds1");
  Do(ds.get(), u"ImportXML", Write("in.xml", Table(3)));
  Finish();
  const std::u16string out = Path("out.xml");
  ASSERT_EQ(Do(ds.get(), u"ExportXML", out + u",euc-kr"), S_OK);
  std::ifstream in(dir / "out.xml", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes,
            "<?xml version=\"1.0\" encoding=\"euc-kr\"?>\r\n<Dataset><Columns><Column Name=\"code\" Type=\"string\" "
            "Size=\"4\"/><Column Name=\"n\" Type=\"int\" Size=\"20\"/></Columns><Rows><Row><Data>c1</Data><Data>1</"
            "Data></Row><Row><Data>c2</Data><Data>2</Data></Row><Row><Data>c3</Data><Data>3</Data></Row></Rows></"
            "Dataset>\r\n");
  auto copy = Place(u"ds2");
  Do(copy.get(), u"ImportXML", out);
  Finish();
  EXPECT_EQ(Rows(copy.get()), Rows(ds.get()));
}

// A file that cannot be written is offered in the temporary folder; the
// offer cancelled, the page hears why nothing was written.
TEST_F(XmlImportTest, AnExportThatCannotBeWrittenAsksForAnotherPlace) {
  auto ds = Place(u"ds1");
  Do(ds.get(), u"ImportXML", Write("in.xml", Table(1)));
  Finish();
  const std::string temp = (dir / "temp").string();
  fs::create_directory(temp);
  const char* previous = std::getenv("TMPDIR");
  ::setenv("TMPDIR", temp.c_str(), 1);
  auto responder = std::make_shared<win::ScriptedResponder>([](const std::string&) {});
  win::SetResponder(responder);
  responder->Push(IDCANCEL);
  responder->Push(IDOK);
  const std::u16string unwritable = Path("no/such/folder/report.xml");
  Do(ds.get(), u"ExportXML", unwritable);  // cancelled: nothing written, the reason told
  EXPECT_FALSE(fs::exists(fs::path(temp) / "report.xml"));
  EXPECT_EQ(ErrorCode(ds.get()), 54005);
  EXPECT_EQ(ErrorMsg(ds.get()), u"[DSET-54005] XML 파일을 저장할 수 없습니다.\nThe file cannot be written: " +
                                    unwritable + u": No such file or directory");
  EXPECT_EQ(log.back(), "script.OnLoadError()");
  Do(ds.get(), u"ExportXML", unwritable);
  win::SetResponder(nullptr);
  if (previous) ::setenv("TMPDIR", previous, 1);
  else ::unsetenv("TMPDIR");
  ASSERT_EQ(responder->Asked().size(), 2u);
  EXPECT_EQ(responder->Asked()[0].kind, win::QuestionKind::Dialog);
  EXPECT_EQ(responder->Asked()[0].text, core::Utf8ToUtf16(temp + "/report.xml"));
  EXPECT_TRUE(fs::exists(fs::path(temp) / "report.xml"));
}

// A disk that fills up while the file is written: the old file stays byte
// for byte (never the first 4,096 bytes of the new one), and the reason is
// told once the user cancels the other place.
TEST_F(XmlImportTest, AFullDiskKeepsTheOldFileAndSaysWhy) {
  auto ds = Place(u"ds1");
  Do(ds.get(), u"ImportXML", Write("in.xml", Table(400)));
  Finish();
  const std::string old(1000, 'o');
  Write("kept.xml", old);
  const fs::path kept = dir / "kept.xml";
  auto responder = std::make_shared<win::ScriptedResponder>([](const std::string&) {});
  win::SetResponder(responder);
  responder->Push(IDCANCEL);
  log.clear();
  {
    core::testing::FileSizeLimit full(4096);
    Do(ds.get(), u"ExportXML", Path("kept.xml"));
  }
  win::SetResponder(nullptr);
  std::ifstream in(kept, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), old);
  EXPECT_EQ(ErrorCode(ds.get()), 54005);
  EXPECT_TRUE(ErrorMsg(ds.get()).ends_with(u": File too large")) << U8(ErrorMsg(ds.get()));
  EXPECT_EQ(log, std::vector<std::string>{"script.OnLoadError()"});
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);  // in.xml, kept.xml
}

}  // namespace
}  // namespace folio::dataset::testing
