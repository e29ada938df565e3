// The data set on real pages run by `folio run`: created from its OBJECT tag
// with PARAMs, answering its properties to the page's script, reporting its
// errors in the page's language, and a Logical data set following another
// one of the page by its element id.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/codepage.h"
#include "core/wtext.h"
#include "folio_process.h"

namespace folio::dataset::testing {
namespace {

using folio::host::testing::Finished;
using folio::host::testing::RunProgram;
using folio::host::testing::TempHome;
using folio::host::testing::WriteFile;
using Lines = std::vector<std::string>;

constexpr const char* kClsid = "2506B38B-0FF7-4249-BA3E-8BC1DC399FBB";

std::string DataSetTag(const std::string& id, const std::string& params = "") {
  return folio::host::testing::ObjectTag(id, kClsid, params);
}

std::string Param(const std::string& name, const std::string& value) {
  return folio::host::testing::ParamTag(name, value);
}

Lines LinesOf(const std::string& text) {
  Lines lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

class DataSetPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Finished registered = Folio({"regsvr", FOLIO_SERVER_QvDataSet});
    ASSERT_EQ(registered.exitCode, 0) << registered.err;
  }
  Finished Folio(const std::vector<std::string>& args) { return RunProgram(FOLIO_PROGRAM, args, home.dir()); }
  // Writes the page (UTF-8 here) in its code page and runs it.
  Finished RunPage(const std::string& name, const std::string& utf8, UINT codePage) {
    const std::string bytes = core::ToNarrow(core::Utf8ToUtf16(utf8), codePage);
    return Folio({"run", WriteFile(home.dir(), name, bytes), "--timeout", "60"});
  }

  TempHome home;
};

// Defaults of a data set without PARAMs, the values PARAMs gave another,
// Version, and an error in the page's language with its event.
TEST_F(DataSetPageTest, PropertiesParamsVersionAndErrorsInThePagesLanguage) {
  struct Case {
    const char* charset;
    UINT codePage;
    const char* urlSizeOver;
  } cases[] = {
      {"euc-kr", 949, "[DSET-50082] URL 크기가 너무 큽니다."},
      // The Japanese catalogue has no text for this error: its number alone.
      {"shift_jis", 932, "[DSET-50082] "},
      {"windows-1252", 1252, "[DSET-50082] URL Size Over."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.charset);
    const std::string page =
        std::string("<html><head><meta charset=\"") + c.charset + "\"></head><body>\n" + DataSetTag("plain") +
        DataSetTag("given", Param("SortExpr", "+[id]") + Param("ReadOnly", "-1") + Param("Protocol", "3") +
                                Param("TimeOut", "5000") + Param("UseUpdate", "0") + Param("RUNTIMECHECK", "-1") +
                                Param("UUIDKeyType", "2") + Param("EncodeColumns", "name,qty")) +
        "<script for=\"given\" event=\"OnLoadError()\">alert('OnLoadError ' + given.ErrorCode);</script>\n"
        "<script>\n"
        "var p = plain;\n"
        "alert('defaults ' + [p.Logical, '[' + p.DataID + ']', p.Protocol, p.ReadOnly, p.SyncLoad, p.CacheLoad,\n"
        "  p.UseFilter, p.UseUpdate, p.UseChangeInfo, p.TimeOut, p.ReadyState, p.RowPosition, p.ErrorCode,\n"
        "  '[' + p.ErrorMsg + ']', p.RunTimeCheck, p.SizeOverCheck, p.UUIDKeyType, p.Status].join(' '));\n"
        "alert('params ' + [given.SortExpr, given.ReadOnly, given.Protocol, given.TimeOut, given.UseUpdate,\n"
        "  given.RunTimeCheck, given.UUIDKeyType, given.EncodeColumns, given.Status].join(' '));\n"
        "alert('version ' + plain.Version);\n"
        "given.DataID = new Array(2100).join('x');\n"
        "alert('error ' + given.ErrorCode + ' ' + given.ErrorMsg + '|');\n"
        "alert('plain untouched ' + plain.ErrorCode);\n"
        "</script></body></html>\n";
    Finished run = RunPage(std::string("page") + std::to_string(c.codePage) + ".html", page, c.codePage);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(LinesOf(run.out),
              (Lines{"defaults false [] 0 false false false false true true 120000 4 0 0 [] false false 1 0",
                     "params +[id] true 3 5000 false true 2 name,qty 3", "version 2,5,0,90", "OnLoadError 50082",
                     std::string("error 50082 ") + c.urlSizeOver + "|", "plain untouched 0"}))
        << run.err;
  }
}

// A Logical data set finds the data set it follows by element id, ASCII
// case ignored, and rebuilds itself (its Status 4) when that one's rows change;
// one that names no data set of the page follows nothing. The page also
// reads ExportData and SrvErrCount, whose size-over box the headless host
// answers on its standard error.
TEST_F(DataSetPageTest, ALogicalDataSetFollowsAnotherOfThePageByElementId) {
  const std::string page =
      "<html><head><meta charset=\"euc-kr\"></head><body>\n" + DataSetTag("dsSource") +
      DataSetTag("follower", Param("Logical", "-1")) + DataSetTag("stray", Param("Logical", "-1")) +
      "<script for=\"dsSource\" event=\"OnRowsetChanged()\">alert('source OnRowsetChanged');</script>\n"
      "<script>\n"
      "follower.DataID = 'DSSOURCE';\n"
      "stray.DataID = 'nosuch';\n"
      "alert('before ' + follower.Status + ' ' + stray.Status);\n"
      "dsSource.ImportData('\"x\",1\\r\\n');\n"
      "alert('after ' + follower.Status + ' ' + stray.Status + ' ' + dsSource.Status);\n"
      "alert('text [' + dsSource.ExportData(1, 5, false) + ']');\n"
      "alert('server errors ' + dsSource.SrvErrCount('E') + ' ' + dsSource.SrvErrCount(new Array(258).join('T')));\n"
      "</script></body></html>\n";
  Finished run = RunPage("follow.html", page, 949);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // (The table has no columns: the imported line adds no row, yet the row
  // set was replaced.)
  EXPECT_EQ(LinesOf(run.out),
            (Lines{"before 1 1", "source OnRowsetChanged", "after 4 1 4", "text []", "server errors 0 0"}))
      << run.err;
  // The size-over box of an over-long error type, answered headless on the
  // host's standard error.
  EXPECT_NE(run.err.find("message box: SrvErrCount SizeOver: SrvErrCount 길이가 256 이상이 될 수 없습니다.\n"),
            std::string::npos)
      << run.err;
}

}  // namespace
}  // namespace folio::dataset::testing
