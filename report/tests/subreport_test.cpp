// Sub-reports: the rows of a region's own data set laid out in portions
// inside an area band, one portion per main page, and drawn from the
// portions' start tables.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/variant.h"
#include "gdi/call_log.h"
#include "gdi/dc.h"
#include "gdi/gdi.h"
#include "report/report_engine.h"
#include "report_fixture.h"

namespace folio::report::testing {
namespace {

using core::Variant;

// A main report on paper whose data area is 1000 high, over a detail data
// set "d"; its area band holds a region over "lines" (bands of 100).
class SubReportTest : public ::testing::Test {
 protected:
  SubReportTest() : info(&sink) {
    sink.options.fixPaperSize = true;
    info.marginX = info.marginY = 50;
    info.detailDataId = u"d";
    info.SetPaperByName(u"User");
    info.rect = {0, 0, 2100, -1100};
    sink.AddDataSet(u"d")->AddColumn(u"NO", 2);
    lines = sink.AddDataSet(u"lines");
    lines->AddColumn(u"NAME", 1);
  }
  void AddLines(int count) {
    for (int i = 1; i <= count; ++i) lines->AppendRow({Variant((u"line " + core::FormatInt(i)).c_str())});
  }
  std::u16string Area(const std::u16string& bands, const std::u16string& flags = u"") {
    return u"<B> id=title right=1900 bottom=" + core::FormatInt(titleHeight) + u" </B>" + u"<A> id=area1 " + flags +
           u" right=1900 bottom=100 <R> detaildataid=lines right=1900 " + regionAttributes + u" " + bands +
           u" </R> </A>";
  }
  int Paginate(const std::u16string& script, int bandFrames = 0) {
    EXPECT_EQ(ParseFormat(script, info, sink, model).built, 1) << core::Utf16ToUtf8(script);
    engine = std::make_unique<CPaxelReport>(sink, info, model, 0, 0, 0, 0);
    engine->Prepare(bandFrames);
    PageRecord record;
    paginated = engine->Paginate(record);
    return record.pageCount;
  }
  const CRepInfoElm& Region() const { return *model.subReports.at(0); }
  std::vector<int> PortionStarts() const { return Region().Renderer()->PrintCursor().startRows; }
  std::vector<std::string> Draw(int page) {
    HDC dc = gdi::CreateRecordingDC(800, 600, 96);
    SetMapMode(dc, MM_LOMETRIC);
    PageCursor cursor = engine->PrintCursor();
    EXPECT_TRUE(CPaxelReport::SeekPage(cursor, page));
    int done = 0;
    EXPECT_EQ(engine->DrawPage(dc, done, cursor), S_OK);
    std::vector<std::string> calls;
    for (const gdi::LoggedCall& call : gdi::GetCallLog(dc)->Calls()) calls.push_back(call.name + "(" + call.args + ")");
    DeleteDC(dc);
    return calls;
  }
  static int Count(const std::vector<std::string>& calls, const std::string& name) {
    int n = 0;
    for (const std::string& call : calls) n += call.rfind(name + "(", 0) == 0;
    return n;
  }

  FakeReportSink sink;
  CRepInfoElm info;
  CReportModel model;
  com::ComPtr<FakeDataSet> lines;
  std::unique_ptr<CPaxelReport> engine;
  bool paginated = false;
  int titleHeight = 0;
  std::u16string regionAttributes;
};

const char16_t kLine[] = u"<B> id=default right=1900 bottom=100 <C> id=NAME right=500 bottom=100 </C> </B>";

TEST_F(SubReportTest, RowsContinueOverTheMainPagesAndTheMainReportEndsWithThem) {
  AddLines(25);
  EXPECT_EQ(Paginate(Area(kLine)), 3);
  EXPECT_TRUE(paginated);
  EXPECT_EQ(PortionStarts(), (std::vector<int>{1, 11, 21}));
  EXPECT_EQ(Region().placementStart, 0);
  EXPECT_TRUE(sink.errors.empty());

  // The third page draws rows 21 to 25 of the lines, 5 mm in.
  const auto calls = Draw(2);
  ASSERT_EQ(Count(calls, "ExtTextOut"), 5);
  EXPECT_EQ(calls[0].rfind("ExtTextOut(", 0), 0u);
  EXPECT_NE(calls[0].find("line 21"), std::string::npos) << calls[0];
  EXPECT_NE(calls[4].find("line 25"), std::string::npos) << calls[4];
}

TEST_F(SubReportTest, TheFirstPortionHasTheFirstHeaderAndTitle) {
  AddLines(25);
  // First portion: fheader 200 and title 100 leave 7 rows; later portions:
  // header 100 leaves 9.
  EXPECT_EQ(Paginate(Area(u"<B> id=fheader right=1900 bottom=200 </B><B> id=header right=1900 bottom=100 </B>"
                          u"<B> id=title right=1900 bottom=100 </B>" +
                          std::u16string(kLine))),
            3);
  EXPECT_EQ(PortionStarts(), (std::vector<int>{1, 8, 17}));
}

TEST_F(SubReportTest, NoPortionStartsWhereItsFirstRowDoesNotFit) {
  AddLines(25);
  titleHeight = 950;  // the main title leaves room for no line on page 1
  EXPECT_EQ(Paginate(Area(kLine)), 4);
  EXPECT_EQ(Region().placementStart, 1);
  EXPECT_EQ(PortionStarts(), (std::vector<int>{1, 11, 21}));
  EXPECT_EQ(Count(Draw(0), "ExtTextOut"), 0);
  EXPECT_EQ(Count(Draw(1), "ExtTextOut"), 10);
}

TEST_F(SubReportTest, ARecordCountLimitsEachPortion) {
  AddLines(12);
  EXPECT_EQ(Paginate(Area(kLine, u"RecCnt=5")), 3);
  EXPECT_EQ(PortionStarts(), (std::vector<int>{1, 6, 11}));
}

TEST_F(SubReportTest, NullRecordsFillTheLastPortion) {
  AddLines(15);
  EXPECT_EQ(Paginate(Area(kLine, u"NullRecFlag=true"), 1), 2);
  // Page 2: five lines and five empty frames below them (and the area
  // band's own frame is not drawn: regions draw their bands).
  const auto calls = Draw(1);
  EXPECT_EQ(Count(calls, "ExtTextOut"), 5);
  EXPECT_EQ(Count(calls, "Rectangle"), 10);
}

TEST_F(SubReportTest, AnEmptySubReportThatPrintsItsHeaderOnlyOverRowsIsNotDrawn) {
  regionAttributes = u"headerprintdetaildataexist=true";
  const std::u16string bands =
      u"<B> id=dataheader right=1900 bottom=100 <T> right=500 bottom=100 id=Lines </T> </B>" + std::u16string(kLine);
  EXPECT_EQ(Paginate(Area(bands)), 1);
  EXPECT_EQ(Count(Draw(0), "ExtTextOut"), 0);
  AddLines(1);
  EXPECT_EQ(Paginate(Area(bands)), 1);
  EXPECT_EQ(Count(Draw(0), "ExtTextOut"), 2);
}

// Regions are told apart by their place, not by an id; a region that has
// shown its last row lays out no more portions.
TEST_F(SubReportTest, RegionsSideBySideEachGoOverTheirOwnRows) {
  AddLines(25);
  auto notes = sink.AddDataSet(u"notes");
  notes->AddColumn(u"NAME", 1);
  for (int i = 0; i < 5; ++i) notes->AppendRow({Variant(u"note")});
  const std::u16string script =
      u"<A> id=area1 right=1900 bottom=100"
      u" <R> detaildataid=lines right=900 " + std::u16string(kLine) + u" </R>"
      u" <R> detaildataid=notes left=1000 right=1900 " + std::u16string(kLine) + u" </R> </A>";
  EXPECT_EQ(Paginate(script), 3);
  ASSERT_EQ(model.subReports.size(), 2u);
  EXPECT_EQ(model.subReports[0]->Renderer()->PageCount(), 3);
  EXPECT_EQ(model.subReports[1]->Renderer()->PageCount(), 1);
  // Page 1 shows ten lines and the five notes 100 mm further right.
  const auto calls = Draw(0);
  EXPECT_EQ(Count(calls, "ExtTextOut"), 15);
  EXPECT_EQ(Count(Draw(1), "ExtTextOut"), 10);
}

// A sub-report's tail taller than any portion waits once for the next
// portion and is then given up: the main report ends, on its second page.
TEST_F(SubReportTest, ATailThatFitsNoPortionIsGivenUp) {
  AddLines(3);
  EXPECT_EQ(Paginate(Area(std::u16string(kLine) + u"<B> id=tail right=1900 bottom=2150 </B>")), 2);
  EXPECT_TRUE(paginated);
  EXPECT_TRUE(sink.errors.empty());
  EXPECT_EQ(PortionStarts(), (std::vector<int>{1, 4}));
  EXPECT_EQ(Count(Draw(0), "ExtTextOut"), 3);
  EXPECT_EQ(Count(Draw(1), "ExtTextOut"), 0);
}

TEST_F(SubReportTest, ARegionWithoutItsDataSetEndsPagination) {
  AddLines(3);
  const std::u16string script = u"<A> id=area1 right=1900 bottom=100 <R> detaildataid=nowhere right=1900 " +
                                std::u16string(kLine) + u" </R> </A>";
  Paginate(script);
  EXPECT_FALSE(paginated);
  EXPECT_EQ(sink.errors, (std::vector<ToldError>{{50007, "DetailDataID"}}));
}

}  // namespace
}  // namespace folio::report::testing
