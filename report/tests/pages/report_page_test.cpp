// The report on real pages run by `folio run`: its script given as a PARAM,
// its errors in the page's language with one OnError each.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/codepage.h"
#include "core/wtext.h"
#include "gdi/picture.h"
#include "win/dialog.h"
#include "win/module.h"
#include "win/resource.h"
#include "program_page_test.h"

namespace folio::report::testing {
namespace {

using folio::host::testing::Finished;
using folio::host::testing::ParamTag;
using folio::host::testing::RunProgram;
using folio::host::testing::WriteFile;

constexpr const char* kReportClsid = "CC26E2A9-760B-4EA6-8DDF-DB423FD24089";
constexpr const char* kDataSetClsid = "2506B38B-0FF7-4249-BA3E-8BC1DC399FBB";

std::string ReportTag(const std::string& params) {
  return "<object id=\"rep\" classid=\"clsid:" + std::string(kReportClsid) + "\" width=\"28\" height=\"28\">" + params +
         "</object>\n";
}
std::string DataSetTag(const std::string& id) { return folio::host::testing::ObjectTag(id, kDataSetClsid); }
const std::string kOnError =
    "<script for=\"rep\" event=\"OnError()\">alert('error ' + rep.ErrorCode + ' ' + rep.ErrorMsg);</script>\n";

class ReportPageTest : public folio::host::testing::ProgramPageTest {
 protected:
  ReportPageTest() : ProgramPageTest({FOLIO_SERVER_QvReport, FOLIO_SERVER_QvDataSet}) {}
  // The report `rep` of the page in its property frame, the steps done in turn.
  Finished PropertyPage(const std::string& page, const std::vector<std::string>& steps) {
    return PropertyFrame(WriteFile(home.dir(), "page.html", page), "rep", steps);
  }
};

// The script stands before the data id among the PARAMs and the data set
// before the report on the page: one parse, after all PARAMs, without error.
TEST_F(ReportPageTest, AScriptGivenBeforeItsDataIdParsesOnceWithoutError) {
  for (const std::string charset : {"windows-1252", "euc-kr"}) {
    const std::string page = "<html><head><meta charset=\"" + charset + "\"></head><body>\n" + DataSetTag("orders") +
                             ReportTag(ParamTag("Format", "<B> id=default bottom=50 <C> id=NAME right=500 </C> </B>") +
                                       ParamTag("DetailDataID", "orders")) +
                             kOnError + "<script>alert(rep.ErrorCode + ' [' + rep.ErrorMsg + '] ' + rep.DetailDataID);</script>\n"
                             "</body></html>\n";
    Finished run = RunPage("params.html", page);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "0 [] orders\n") << charset;
  }
}

TEST_F(ReportPageTest, ScriptErrorsInThePagesLanguage) {
  const std::string script =
      "rep.Format = '<Q>';\n"
      "rep.Format = '</A>';\n"
      "rep.Format = '<B> id=default masterdataid=x </B>';\n"
      "rep.Format = '<B> id=default </B>';\n"
      "alert('count ' + rep.ErrorCode);\n";
  {
    const std::string page = "<html><head><meta charset=\"windows-1252\"></head><body>\n" + ReportTag("") + kOnError +
                             "<script>\n" + script + "</script></body></html>\n";
    Finished run = RunPage("english.html", page);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "error 50034 [REPT-50034] The reserved tag has not been used in the report format property value.\t\n<Q>\n"
              "error 50035 [REPT-50035] Tags are mismatched in the report format property value.\t\nA\n"
              "error 50036 [REPT-50036] The following errors have occurred in the format script. Check the "
              "script.\t\nmasterdataid=x]\n\n"
              "error 50007 [REPT-50007] The corresponding property value is invalid. (Property name: DataID "
              ")\t\nNoDataID\n"
              "count 50007\n");
  }
  {
    const std::string utf8 = "<html><head><meta charset=\"euc-kr\"></head><body>\n" + ReportTag("") + kOnError +
                             "<script>\n" + script + "</script></body></html>\n";
    Finished run = RunPage("korean.html", core::ToNarrow(core::Utf8ToUtf16(utf8), 949));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "error 50034 [REPT-50034] Report Format Property값에 예약된 tag를 사용하지 않았습니다.\t\n<Q>\n"
              "error 50035 [REPT-50035] Report Format Property값에 tag의 짝이 맞지 않습니다.\t\nA\n"
              "error 50036 [REPT-50036] Format script에 오류가 다음과 같은 오류가 있습니다. script를 확인해 "
              "보십시오.\t\nmasterdataid=x]\n\n"
              "error 50007 [REPT-50007] 해당 property값이 유효하지 않습니다. (property명:DataID )\t\nNoDataID\n"
              "count 50007\n");
  }
}

const std::string kFillOrders =
    "function fill(ds) { ds.SetDataHeader('NAME:str(10),QTY:int'); var t = '';"
    " for (var i = 1; i <= 25; i++) t += '\"n' + i + '\",' + i + '\\r\\n'; ds.ImportData(t); }\n";

TEST_F(ReportPageTest, TotalPageOverADataSet) {
  const std::string band = "<B> id=default right=1900 bottom=60 <C> id=NAME right=900 bottom=60 </C> </B>";
  const std::string page =
      "<html><head><meta charset=\"windows-1252\"></head><body>\n" + DataSetTag("orders") +
      ReportTag(ParamTag("Format", band) + ParamTag("DetailDataID", "orders") + ParamTag("FixPaperSize", "-1")) + kOnError +
      "<script>\n" + kFillOrders +
      "fill(orders);\n"
      "alert('pages ' + rep.TotalPage);\n"
      "rep.RecCount = 10; alert('pages ' + rep.TotalPage);\n"
      "rep.Format = '<B> id=default right=1900 bottom=3000 </B>'; alert('pages ' + rep.TotalPage);\n"
      "</script></body></html>\n";
  Finished run = RunPage("pages.html", page);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "pages 1\n"
            "pages 3\n"
            "error 50057 [REPT-50057] The page size is smaller than each band area to be printed.\t\n"
            "pages 2\n");
}

// The report stands before its data set: its PARAM parse cannot find the
// data set, and setting the script again once the page is built revives it.
TEST_F(ReportPageTest, AReportBeforeItsDataSetWorksOnceItsScriptIsSetAgain) {
  const std::string band = "<B> id=default right=1900 bottom=60 </B>";
  const std::string page =
      "<html><head><meta charset=\"windows-1252\"></head><body>\n" +
      ReportTag(ParamTag("Format", band) + ParamTag("DetailDataID", "orders") + ParamTag("FixPaperSize", "-1")) +
      DataSetTag("orders") + kOnError +
      "<script>\n" + kFillOrders +
      "fill(orders);\n"
      "alert('code ' + rep.ErrorCode + ' pages ' + rep.TotalPage);\n"
      "rep.Format = rep.Format; alert('pages ' + rep.TotalPage);\n"
      "</script></body></html>\n";
  Finished run = RunPage("before.html", page);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The first report comes while the control is made; its handler, written
  // after the OBJECT, hears it too.
  EXPECT_EQ(run.out,
            "error 50007 [REPT-50007] The corresponding property value is invalid. (Property name: DataID "
            ")\t\nDetailDataID\n"
            "error 50007 [REPT-50007] The corresponding property value is invalid. (Property name: DataID "
            ")\t\nDetailDataID\n"
            "code 50007 pages 0\n"
            "pages 1\n");
}

// An order's lines in a sub-report of ten lines a page: three pages.
TEST_F(ReportPageTest, ASubReportOfTenLinesAPageOverTwentyFiveLines) {
  const std::string format =
      "<B> id=header right=1900 bottom=100 </B>"
      "<A> id=area1 RecCnt=10 right=1900 bottom=100 <R> detaildataid=lines right=1900"
      " <B> id=default right=1900 bottom=60 <C> id=NAME right=900 bottom=60 </C> </B> </R> </A>";
  const std::string page = "<html><head><meta charset=\"windows-1252\"></head><body>\n" + DataSetTag("orders") +
                           DataSetTag("lines") +
                           ReportTag(ParamTag("Format", format) + ParamTag("MasterDataID", "orders") +
                                     ParamTag("FixPaperSize", "-1")) +
                           kOnError + "<script>\n" + kFillOrders +
                           "orders.SetDataHeader('NO:int'); orders.ImportData('7\\r\\n');\n"
                           "fill(lines);\n"
                           "alert('pages ' + rep.TotalPage);\n"
                           "</script></body></html>\n";
  Finished run = RunPage("lines.html", page);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "pages 3\n");
}

// Pictures named relative to the page are fetched next to it once the
// pages are counted: an empty file is a wrong picture address.
TEST_F(ReportPageTest, AnEmptyPictureFileIsAWrongImageUrl) {
  WriteFile(home.dir(), "empty.png", "");
  const std::string format =
      "<B> id=header right=1900 bottom=300 <I> id='./empty.png' right=400 bottom=300 </I> </B>"
      "<B> id=default right=1900 bottom=60 <C> id=NAME right=900 bottom=60 </C> </B>";
  const std::string page = "<html><head><meta charset=\"windows-1252\"></head><body>\n" + DataSetTag("orders") +
                           ReportTag(ParamTag("Format", format) + ParamTag("DetailDataID", "orders") +
                                     ParamTag("FixPaperSize", "-1")) +
                           kOnError + "<script>\n" + kFillOrders +
                           "fill(orders);\n"
                           "alert('pages ' + rep.TotalPage);\n"
                           "</script></body></html>\n";
  Finished run = RunPage("picture.html", page);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "pages 1\nerror 50070 [REPT-50070] Wrong Image Url.\t\nREPORT::FILEDOWN\n");
}

// Print and Preview as an order page calls them: the default printer
// writes the job into $FOLIO_HOME/printed, and the headless user closes the
// preview at once.
TEST_F(ReportPageTest, PrintWritesThePagesAndPreviewClosesHeadless) {
  const std::string format =
      "<B> id=header right=1900 bottom=100 <T> right=1900 bottom=100 id='Order page #P of #T' </T> </B>"
      "<B> id=default right=1900 bottom=60 <C> id=NAME right=900 bottom=60 </C> </B>";
  const std::string page =
      "<html><head><meta charset=\"windows-1252\"></head><body>\n" + DataSetTag("orders") +
      ReportTag(ParamTag("Format", format) + ParamTag("DetailDataID", "orders") + ParamTag("RecCount", "10")) + kOnError +
      "<script for=\"rep\" event=\"OnPrintCompleted()\">alert('printed');</script>\n"
      "<script for=\"rep\" event=\"OnPreviewDlgClosed()\">alert('preview closed');</script>\n"
      "<script for=\"rep\" event=\"OnPreviewDlgClosed2(count)\">alert('printed from the preview ' + count);</script>\n"
      "<script>\n" + kFillOrders +
      "fill(orders);\n"
      "rep.Print();\n"
      "rep.Preview();\n"
      "alert('done');\n"
      "</script></body></html>\n";
  Finished run = RunPage("print.html", page);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "printed\npreview closed\nprinted from the preview 0\ndone\n");
  const std::string pdf = home.dir() + "/printed/PaxelWebReport.pdf";
  Finished info = RunProgram("/bin/sh", {"-c", "pdfinfo '" + pdf + "' | grep Pages | tr -s ' '; pdftotext -f 2 -l 2 '" + pdf + "' -"}, home.dir());
  EXPECT_NE(info.out.find("Pages: 3"), std::string::npos) << info.out << info.err;
  EXPECT_NE(info.out.find("Order page 2 of 3"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("n11"), std::string::npos) << info.out;
}

// The default folder printer on a full disk: the job fails with error 609
// and the system's reason, OnPrintCompleted is not fired. The page runs in
// a mount namespace of its own where $FOLIO_HOME/printed is a file system
// of 4 KiB, too small for the job.
TEST_F(ReportPageTest, AFullDiskUnderTheFolderPrinterIsAnErrorNotAPrintedJob) {
  const std::string printed = home.dir() + "/printed";
  std::filesystem::create_directories(printed);
  Finished probe = RunProgram("/usr/bin/unshare", {"--mount", "--", "/bin/sh", "-c",
                                                    "mount -t tmpfs -o size=4k folio-full \"$0\"", printed},
                              home.dir());
  if (probe.exitCode != 0) GTEST_SKIP() << "no file system of its own can be mounted here: " << probe.err;
  const std::string page =
      "<html><head><meta charset=\"windows-1252\"></head><body>\n" + DataSetTag("orders") +
      ReportTag(ParamTag("Format", "<B> id=default right=1900 bottom=60 <C> id=NAME right=900 bottom=60 </C> </B>") +
                ParamTag("DetailDataID", "orders") + ParamTag("RecCount", "10")) +
      kOnError + "<script for=\"rep\" event=\"OnPrintCompleted()\">alert('printed');</script>\n<script>\n" +
      kFillOrders + "fill(orders);\nrep.Print();\nalert('done');\n</script></body></html>\n";
  const std::string path = WriteFile(home.dir(), "full.html", page);
  Finished run = RunProgram("/usr/bin/unshare",
                            {"--mount", "--", "/bin/sh", "-c", "mount -t tmpfs -o size=4k folio-full \"$0\" && shift && exec \"$@\"",
                             printed, "-", FOLIO_PROGRAM, "run", path, "--timeout", "60"},
                            home.dir(), home.dir(), {"CUPS_SERVER=" + home.dir() + "/no-print-service.sock"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "error 609 [REPT-609] Cannot start print job\ncannot write " + printed +
                        "/PaxelWebReport.pdf.part: No space left on device\ndone\n");
}

// SaveToFile from a page: the name the page proposes is confirmed in the
// Save As dialog (--answer ok keeps it), then the pages are written.
TEST_F(ReportPageTest, SaveToFileWritesPageImagesOnceTheNameIsConfirmed) {
  const std::string out = home.dir() + "/out";
  std::filesystem::create_directories(out);
  const std::string format =
      "<B> id=header right=1900 bottom=100 <T> right=1900 bottom=100 id='Page #P of #T' </T> </B>"
      "<B> id=default right=1900 bottom=60 <C> id=NAME right=900 bottom=60 </C> </B>";
  auto page = [&](const std::string& environment) {
    return "<html><head><meta charset=\"windows-1252\"></head><body>\n" + DataSetTag("orders") +
           ReportTag(ParamTag("Format", format) + ParamTag("DetailDataID", "orders") + ParamTag("RecCount", "5") +
                     ParamTag("Landscape", "0") + ParamTag("SaveToFileENV", environment)) +
           kOnError + "<script>\n" + kFillOrders + "fill(orders);\nrep.SaveToFile(true);\nalert('saved');\n</script></body></html>\n";
  };
  Finished run = Folio({"run", WriteFile(home.dir(), "bmp.html", page("filename=" + out + "/r.bmp;filetype=bmp;bpp=24;sizetype=predefine;ppf=1")),
                        "--timeout", "60", "--answer", "ok"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "saved\n");
  for (int i = 1; i <= 5; ++i) {
    std::ifstream in(out + "/r_" + std::to_string(i) + ".bmp", std::ios::binary);
    std::vector<unsigned char> header(26);
    in.read(reinterpret_cast<char*>(header.data()), 26);
    ASSERT_TRUE(in) << i;
    auto dword = [&](size_t at) { return header[at] | (header[at + 1] << 8) | (header[at + 2] << 16) | (header[at + 3] << 24); };
    EXPECT_EQ(dword(18), 672) << i;
    EXPECT_EQ(dword(22), 950) << i;
  }
  // Pages 2 to the last in one JPEG image.
  run = Folio({"run", WriteFile(home.dir(), "jpg.html", page("filename=" + out + "/all.jpg;sizetype=predefine;pts=2-;ppf=0")),
               "--timeout", "60", "--answer", "ok"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::ifstream in(out + "/all.jpg", std::ios::binary);
  std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::unique_ptr<gdi::Picture> picture;
  ASSERT_EQ(gdi::Picture::Load(bytes.data(), bytes.size(), picture), S_OK);
  EXPECT_EQ(picture->SizePixels().cx, 672);
  EXPECT_EQ(picture->SizePixels().cy, 4 * 950);
  // Not confirmed: nothing is written.
  run = Folio({"run", WriteFile(home.dir(), "no.html", page("filename=" + out + "/no.bmp;filetype=bmp")), "--timeout", "60"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_FALSE(std::filesystem::exists(out + "/no.bmp"));
}

}  // namespace
}  // namespace folio::report::testing

namespace folio::report::testing {
namespace {

// The line of `dump` for a control (the last dump's).
std::string ControlLine(const std::string& out, int id) {
  const std::string prefix = std::to_string(id) + " ";
  std::string found;
  for (const std::string& line : folio::host::testing::Lines(out))
    if (line.rfind(prefix, 0) == 0) found = line;
  return found;
}

// The property page as a page author meets it through `folio proppage`:
// band rows and suppressed-column groups become their texts, the page
// shows them again when reopened, its data-set boxes list the page's data
// sets, and a zoom of no entry selects nothing.
TEST_F(ReportPageTest, ThePropertyPageBuildsItsListsIntoTexts) {
  const std::string page = "<html><body>\n" + DataSetTag("orders") + DataSetTag("lines") +
                           ReportTag(ParamTag("PreviewZoom", "75")) + "</body></html>\n";
  const std::vector<std::string> steps = {
      "text 1003 default", "text 1004 1", "text 1005 2", "click 1006",
      "text 1003 header", "text 1004 A", "text 1005", "click 1006",
      "text 1040 1", "check 1023 1", "text 1042 a", "click 1043",
      "check 1023 0", "text 1042 b", "click 1043",
      "text 1040 2", "text 1042 c", "click 1043",
      "apply", "prop BandSelection", "prop SuppressColumns", "prop PreviewZoom", "reopen", "dump"};
  Finished done = PropertyPage(page, steps);
  ASSERT_EQ(done.exitCode, 0) << done.err;
  const auto out = folio::host::testing::Lines(done.out);
  ASSERT_GE(out.size(), 3u) << done.out;
  EXPECT_EQ(out[0], "BandSelection=default:1,2;header:A");
  EXPECT_EQ(out[1], "SuppressColumns=1:PageSkip,a,b;2:c");
  EXPECT_EQ(out[2], "PreviewZoom=75");
  EXPECT_EQ(ControlLine(done.out, 1002), "1002 SysListView32 sel=-1 rows=2 \"default|1|2\" \"header|A|\"");
  EXPECT_EQ(ControlLine(done.out, 1039),
            "1039 SysListView32 sel=-1 rows=3 \"1|TRUE|a\" \"||b\" \"2|FALSE|c\"");
  EXPECT_EQ(ControlLine(done.out, 1021), "1021 ComboBox \"\" sel=-1 items=11");
  EXPECT_EQ(ControlLine(done.out, 1052), "1052 ComboBox \"\" sel=-1 items=2");
}

// The property frame holds the page at the size a property sheet gives it:
// the template's 374 x 430 dialog units in the property sheet's font (the
// common controls' dialog 1006), not in the template's own small font.
TEST_F(ReportPageTest, TheFrameHoldsThePageInThePropertySheetsFont) {
  const std::string shot = home.dir() + "/page.png";
  Finished done = PropertyPage("<html><body>\n" + ReportTag("") + "</body></html>\n", {"picture " + shot});
  ASSERT_EQ(done.exitCode, 0) << done.err;
  std::ifstream in(shot, std::ios::binary);
  const std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::unique_ptr<gdi::Picture> picture;
  ASSERT_EQ(gdi::Picture::Load(bytes.data(), bytes.size(), picture), S_OK);
  // The property sheet font's dialog units, from its own 212 x 188 template.
  SIZE sheet{};
  ASSERT_TRUE(win::DialogTemplateSize(GetModuleHandleW(u"comctl32.dll"),
                                      MAKEINTRESOURCEW(win::kPropertySheetTemplate), &sheet));
  const int unitX = sheet.cx / 53, unitY = (sheet.cy * 8 + 187) / 188;
  const SIZE page{374 * unitX / 4, 430 * unitY / 8};
  const SIZE frame = picture->SizePixels();
  // The page, with the tab strip, the buttons and the frame's edges round it.
  EXPECT_GE(frame.cx, page.cx);
  EXPECT_LT(frame.cx, page.cx + 60);
  EXPECT_GE(frame.cy, page.cy);
  EXPECT_LT(frame.cy, page.cy + 120);
}

// Texts as a page author may write them: the page shows what it reads and
// writes them back unchanged until a control of theirs is changed; the
// colour chooser answers the swatch; the User paper empties the size spins.
TEST_F(ReportPageTest, ThePropertyPageKeepsTheAuthorsTextsUntilTheirControlsChange) {
  const std::string background = "Type=T,Pos=center,Src=two words,FontName=Arial,FontSize=12,Color=#FF0000";
  const std::string page = "<html><body>\n" +
                           ReportTag(ParamTag("SuppressColumns", "1 : PageSkip , a") + ParamTag("Background", background) +
                                     ParamTag("PaperSize", "A5")) +
                           "</body></html>\n";
  const std::vector<std::string> steps = {
      "text 1000 KIND", "color cancel", "click 1028", "apply", "prop SuppressColumns", "prop Background",
      "color 0000FF", "click 1028", "apply", "prop Background",
      "select 1051 17", "dump"};
  Finished done = PropertyPage(page, steps);
  ASSERT_EQ(done.exitCode, 0) << done.err;
  const auto out = folio::host::testing::Lines(done.out);
  ASSERT_GE(out.size(), 3u) << done.out;
  // Applied with only another field changed and the chooser cancelled: the
  // texts as they were, blanks and all.
  EXPECT_EQ(out[0], "SuppressColumns=1 : PageSkip , a");
  EXPECT_EQ(out[1], "Background=" + background);
  // A chosen colour rebuilds the text from the fields, Src without its blank.
  EXPECT_EQ(out[2], "Background=Type=T,Pos=Center,Src=twowords,FontName=Arial,FontSize=12,Color=#0000FF");
  // The group reads with the blank before the colon kept in its index.
  EXPECT_EQ(ControlLine(done.out, 1039), "1039 SysListView32 sel=-1 rows=1 \"1 |TRUE|a\"");
  EXPECT_EQ(ControlLine(done.out, 1015), "1015 Edit \"twowords\"");
  EXPECT_EQ(ControlLine(done.out, 1029), "1029 Edit \"#0000FF\"");
  // User: the spins' range is the table's 0 to 0, so they hold 0.
  EXPECT_EQ(ControlLine(done.out, 1051), "1051 ComboBox \"User\" sel=17 items=18");
  EXPECT_EQ(ControlLine(done.out, 1012), "1012 Edit \"0\"");
  EXPECT_EQ(ControlLine(done.out, 1013), "1013 Edit \"0\"");
}

}  // namespace
}  // namespace folio::report::testing
