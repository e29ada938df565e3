// Two pages of a report drawn on the raster back end, a memory device
// context in the 0.1 mm mapping, against their golden pictures.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/variant.h"
#include "gdi/dc.h"
#include "gdi/gdi.h"
#include "golden.h"
#include "report/report_engine.h"
#include "report_fixture.h"

namespace folio::report::testing {
namespace {

using core::Variant;

TEST(ReportPictures, TwoPagesMatchTheirGoldenPictures) {
  FakeReportSink sink;
  sink.options.fixPaperSize = true;
  sink.options.background.type = 2;
  sink.options.background.source = u"DRAFT";
  sink.options.background.color = u"#c0c0c0";
  sink.options.background.fontSize = 200;
  CRepInfoElm info(&sink);
  info.marginX = info.marginY = 50;
  info.SetOrientation(0);
  info.detailDataId = u"d";
  auto detail = sink.AddDataSet(u"d");
  detail->AddColumn(u"NAME", 1);
  detail->AddColumn(u"AMOUNT", 3);
  detail->decimals = {0, 2};
  for (int i = 1; i <= 40; ++i)
    detail->AppendRow({Variant((u"item " + core::FormatInt(i)).c_str()), Variant(i * 12.5)});
  CReportModel model;
  ASSERT_EQ(ParseFormat(u"<B> id=header right=2000 bottom=150"
                        u" <T> right=2000 bottom=120 id=\"Orders, page #P of #T\" size=16 bold=true </T>"
                        u" <L> top=140 right=2000 bottom=140 penwidth=3 </L> </B>"
                        u"<B> id=default right=2000 bottom=80"
                        u" <C> id=NAME left=0 right=1000 bottom=80 align=left </C>"
                        u" <C> id=AMOUNT left=1000 right=1500 bottom=80 align=right border=true BackColor=#e0f0ff </C>"
                        u" <E> left=1600 right=1680 top=10 bottom=70 BackColor=#ff8000 </E> </B>"
                        u"<B> id=datafooter right=2000 bottom=100"
                        u" <S> id=\"sum(AMOUNT)\" left=1000 right=1500 bottom=100 align=right border=true </S> </B>",
                        info, sink, model)
                .built,
            1);
  CPaxelReport engine(sink, info, model, 0, 0, 0, 0);
  engine.Prepare(0);
  PageRecord record;
  ASSERT_TRUE(engine.Paginate(record));
  ASSERT_EQ(record.pageCount, 2);
  for (int page = 0; page < 2; ++page) {
    gdi::testing::TestCanvas canvas(794, 1123);
    SetMapMode(canvas.Dc(), MM_LOMETRIC);
    PageCursor cursor = engine.PrintCursor();
    ASSERT_TRUE(CPaxelReport::SeekPage(cursor, page));
    int done = 0;
    ASSERT_EQ(engine.DrawPage(canvas.Dc(), done, cursor), S_OK);
    SetMapMode(canvas.Dc(), MM_TEXT);
    EXPECT_TRUE(gdi::testing::MatchesGolden(canvas, "report_page" + std::to_string(page + 1), 48, 400));
  }
}

}  // namespace
}  // namespace folio::report::testing
