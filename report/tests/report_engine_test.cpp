// The engine's pagination over a fake detail data set: the page start
// tables of each fixture, the bands of each page, and the reports that
// would never end.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/variant.h"
#include "report/report_engine.h"
#include "report/report_messages.h"
#include "report_fixture.h"

namespace folio::report::testing {
namespace {

using core::Variant;

// A report over a detail data set "d" of `rows` rows: columns band, NAME,
// DEPT, AMOUNT. Portrait A4 without the printer's unprintable band: the
// data area of a page without header or footer is 2870 high.
class EngineTest : public ::testing::Test {
 protected:
  EngineTest() : info(&sink) {
    sink.options.fixPaperSize = true;
    info.marginX = info.marginY = 50;
    info.SetOrientation(0);
    info.detailDataId = u"d";
    detail = sink.AddDataSet(u"d");
    detail->AddColumn(u"band", 1);
    detail->AddColumn(u"NAME", 1);
    detail->AddColumn(u"DEPT", 1);
    detail->AddColumn(u"AMOUNT", 3);
  }
  void AddRows(int count, const std::u16string& band = u"", std::vector<std::u16string> depts = {}) {
    for (int i = 0; i < count; ++i) {
      const std::u16string dept = depts.empty() ? u"A" : depts[i % depts.size()];
      detail->AppendRow({Variant(band.c_str()), Variant((u"n" + core::FormatInt(i + 1)).c_str()), Variant(dept.c_str()),
                         Variant(double(i + 1))});
    }
  }
  // Parses the script and paginates; the page start tables as
  // (row, state, footer state) per page.
  std::vector<std::tuple<int, int, int>> Paginate(const std::u16string& script, bool expectBuilt = true) {
    EXPECT_EQ(ParseFormat(script, info, sink, model).built, expectBuilt ? 1 : 0) << core::Utf16ToUtf8(script);
    engine = std::make_unique<CPaxelReport>(sink, info, model, 0, allowOversize, 0, 0);
    engine->SetBandSizeChecking(checkSizes);
    engine->Prepare(0);
    PageRecord record;
    paginated = engine->Paginate(record);
    EXPECT_EQ(record.pageCount, engine->PageCount());
    std::vector<std::tuple<int, int, int>> pages;
    const PageCursor& cursor = engine->PrintCursor();
    for (size_t i = 0; i < cursor.startRows.size(); ++i)
      pages.emplace_back(cursor.startRows[i], cursor.startStates[i], cursor.startFooterStates[i]);
    return pages;
  }

  FakeReportSink sink;
  CRepInfoElm info;
  CReportModel model;
  com::ComPtr<FakeDataSet> detail;
  std::unique_ptr<CPaxelReport> engine;
  bool paginated = false;
  int allowOversize = 0;
  int checkSizes = 0;
};

using Pages = std::vector<std::tuple<int, int, int>>;
const char16_t kDataBand[] = u"<B> id=default right=1900 bottom=100 <C> id=NAME right=500 bottom=100 </C> </B>";

TEST_F(EngineTest, RowsFillPagesAndRecCountBreaksThem) {
  AddRows(60);
  EXPECT_EQ(Paginate(kDataBand), (Pages{{1, 0, 0}, {29, 2, 0}, {57, 2, 0}}));
  EXPECT_TRUE(paginated);
  EXPECT_EQ(sink.finished, 1);

  detail->rows.resize(25);
  sink.options.recCount = 10;
  EXPECT_EQ(Paginate(kDataBand), (Pages{{1, 0, 0}, {11, 4, 0}, {21, 4, 0}}));
  sink.options.recCount = -1;
  EXPECT_EQ(Paginate(kDataBand).size(), 1u);
}

TEST_F(EngineTest, FirstHeaderHeaderAndTitle) {
  AddRows(60);
  // Page 1: fheader 300 and title 100 leave 2470 (24 rows); later pages:
  // header 200 leaves 2670 (26 rows).
  const std::u16string script = u"<B> id=fheader right=1900 bottom=300 </B><B> id=header right=1900 bottom=200 </B>"
                                u"<B> id=title right=1900 bottom=100 </B>" +
                                std::u16string(kDataBand);
  EXPECT_EQ(Paginate(script), (Pages{{1, 0, 0}, {25, 2, 0}, {51, 2, 0}}));
}

TEST_F(EngineTest, RowsNamingNoBandAreLeftOut) {
  // 30 rows, of which the band column of 10 names no band: 20 rows fit.
  for (int i = 0; i < 30; ++i)
    detail->AppendRow({Variant(i % 3 == 1 ? u"nosuch" : u"default"), Variant(u"x"), Variant(u"A"), Variant(1.0)});
  EXPECT_EQ(Paginate(kDataBand).size(), 1u);
  EXPECT_TRUE(sink.errors.empty());
  // Selection values map the band column's texts to band ids.
  info.bandSelection = u"default:nosuch";
  info.ParseBandSelection();
  EXPECT_EQ(Paginate(kDataBand).size(), 2u);
}

TEST_F(EngineTest, ARowWhoseSuppressLevelIsThePageSkipLevelStartsAPage) {
  AddRows(6, u"", {u"A", u"A", u"B", u"B", u"B", u"C"});
  detail->rows[0].values[2] = Variant(u"A");
  info.suppressColumns = u"1:DEPT,pageskip";
  info.ParseSuppressColumns();
  EXPECT_EQ(Paginate(kDataBand), (Pages{{1, 0, 0}, {3, 3, 0}, {6, 3, 0}}));
}

TEST_F(EngineTest, NullRecordsFillThePageAndTheTailMovesOn) {
  AddRows(3);
  sink.options.recCount = -1;
  info.nullRecordFlag = 1;
  info.SetPaperByName(u"User");
  info.rect = {0, 0, 2100, -1200};  // 1100 for bands: the data footer and 10 rows
  EXPECT_EQ(Paginate(u"<B> id=datafooter right=1900 bottom=100 </B>" + std::u16string(kDataBand)),
            (Pages{{1, 0, 0}}));

  // 9 rows and a tail of 300: the tail does not fit below the rows and
  // the data footer, so it moves to a page of its own.
  info.nullRecordFlag = 0;
  detail->rows.clear();
  AddRows(9);
  EXPECT_EQ(Paginate(u"<B> id=datafooter right=1900 bottom=100 </B><B> id=tail right=1900 bottom=300 </B>" +
                     std::u16string(kDataBand)),
            (Pages{{1, 0, 0}, {10, 6, 0}}));
}

TEST_F(EngineTest, PaginatingTwiceLaysOutOnce) {
  AddRows(60);
  Paginate(kDataBand);
  PageRecord record;
  EXPECT_TRUE(engine->Paginate(record));
  EXPECT_EQ(record.pageCount, 3);
  EXPECT_EQ(sink.finished, 1);
}

// Reports that would add pages without end stop with an error instead.
TEST_F(EngineTest, ReportsThatNeverEndStopWithAnError) {
  AddRows(5);
  Paginate(u"<B> id=default right=1900 bottom=3000 </B>");
  EXPECT_FALSE(paginated);
  EXPECT_EQ(sink.errors, (std::vector<ToldError>{{kErrBandTooLarge, std::nullopt}}));
  EXPECT_EQ(sink.finished, 0);

  // With strict size checks the first page says so.
  sink.errors.clear();
  checkSizes = 1;
  EXPECT_EQ(Paginate(u"<B> id=default right=1900 bottom=3000 </B>").size(), 1u);
  EXPECT_EQ(sink.errors, (std::vector<ToldError>{{kErrBandTooLarge, std::nullopt}}));
  checkSizes = 0;

  // A tail taller than an empty page.
  sink.errors.clear();
  Paginate(u"<B> id=tail right=1900 bottom=3000 </B>" + std::u16string(kDataBand));
  EXPECT_FALSE(paginated);
  EXPECT_EQ(sink.errors, (std::vector<ToldError>{{kErrBandTooLarge, std::nullopt}}));

  // A header taller than the page.
  sink.errors.clear();
  Paginate(u"<B> id=header right=1900 bottom=3000 </B>" + std::u16string(kDataBand));
  EXPECT_EQ(sink.errors, (std::vector<ToldError>{{kErrBandTooLarge, std::nullopt}}));

  // A data band without its data set: the lookup error, once, and the end.
  sink.errors.clear();
  info.detailDataId.clear();
  CRepInfoElm bare(&sink);
  info = bare;
  info.masterDataId = u"d";
  info.SetOrientation(0);
  Paginate(kDataBand);
  EXPECT_FALSE(paginated);
  EXPECT_EQ(sink.errors, (std::vector<ToldError>{{kErrDataId, "DetailDataID"}}));
}

TEST_F(EngineTest, OversizedRowsArePlacedWhenAllowed) {
  AddRows(2);
  allowOversize = 1;
  EXPECT_EQ(Paginate(u"<B> id=default right=1900 bottom=3000 </B>"), (Pages{{1, 0, 0}, {2, 2, 0}}));
  EXPECT_TRUE(paginated);
}

TEST_F(EngineTest, ASuppressedColumnTheDataSetLacksIsReportedAndIgnored) {
  AddRows(3);
  info.suppressColumns = u"1:NOPE";
  info.ParseSuppressColumns();
  Paginate(kDataBand);
  EXPECT_TRUE(paginated);
  EXPECT_EQ(sink.errors, (std::vector<ToldError>{{kErrSuppressColumn, std::nullopt}}));
}

// The pages a print job goes through: the range once per copy when
// collated, else each page as many times as there are copies.
TEST_F(EngineTest, PrintJobsAdvanceThroughTheRangeAndTheCopies) {
  AddRows(5 * 28);
  Paginate(kDataBand);
  ASSERT_EQ(engine->PageCount(), 5);
  struct Case {
    int from, to, copies;
    short collate;
    std::vector<int> pages;
  };
  const Case cases[] = {
      {1, 5, 1, 1, {0, 1, 2, 3, 4}},
      {2, 3, 2, 1, {1, 2, 1, 2}},
      {2, 3, 2, 0, {1, 1, 2, 2}},
      {4, 4, 3, 0, {3, 3, 3}},
  };
  for (const Case& c : cases) {
    engine->SetRange(c.from, c.to, c.copies, c.collate);
    engine->BeginPrintRange();
    std::vector<int> pages;
    for (int done = 0; !done && pages.size() < 20;) {
      pages.push_back(engine->CurrentPage());
      engine->NextPrintPage(done);
    }
    EXPECT_EQ(pages, c.pages) << c.from << "-" << c.to << " x" << c.copies << " collate " << c.collate;
  }
  EXPECT_EQ(CPaxelPrint::CountKeyColumns(detail.get()), 1);
  EXPECT_EQ(CPaxelPrint::CountKeyColumns(nullptr), -1);
}

}  // namespace
}  // namespace folio::report::testing
