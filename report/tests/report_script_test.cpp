// The report script read into the model: elements, bands and sub-reports of
// a script with every tag, the errors that stop it, and the rules of its
// attributes.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "report/report_messages.h"
#include "report/report_script.h"
#include "report_fixture.h"

namespace folio::report::testing {
namespace {

struct Parsed {
  ParseOutcome outcome;
  CReportModel model;
};

class ScriptTest : public ::testing::Test {
 protected:
  ScriptTest() : info(&sink) {}
  ParseOutcome Parse(std::u16string_view script) { return ParseFormat(script, info, sink, model); }

  FakeReportSink sink;
  CRepInfoElm info;
  CReportModel model;
};

std::tuple<int, int, int, int> Rect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

const char16_t kEveryTag[] =
    u"<B> id=header left=0 top=0 right=1900 bottom=100\n"
    u"  <T> left=10 top=10 right=500 bottom=90 id=\"Orders\" face=Courier size=12 bold=true </T>\n"
    u"</B>\n"
    u"<A> id=area1 top=0 bottom=800 right=1900 RecCnt=10\n"
    u"  <R> detaildataid=lines left=0 top=100 right=1900 bottom=700 headerprintdetaildataexist=true\n"
    u"    <B> id=dheader right=1900 bottom=60 <L> left=0 top=50 right=1900 bottom=50 penstyle=dash penwidth=2 </L> </B>\n"
    u"    <B> id=default right=1900 bottom=50 <C> id=QTY right=300 bottom=50 dec=2 align=right </C> </B>\n"
    u"  </R>\n"
    u"</A>\n"
    u"<B> id=default top=0 bottom=60 right=1900\n"
    u"  <O> id=grp left=500 right=700 <C> id=AMT_$$ right=200 bottom=50 </C> </O>\n"
    u"  <I> id=logo.png right=200 bottom=100 border=true </I>\n"
    u"  <X> right=300 bottom=50 </X>\n"
    u"  <E> right=100 bottom=40 BackColor=#ff0000 </E>\n"
    u"  <S> id=\"sum(AMT)\" decao=2 </S>\n"
    u"</B>\n";

TEST_F(ScriptTest, AScriptWithEveryTagGivesItsElementsBandsAndSubReports) {
  sink.AddDataSet(u"orders");
  sink.AddDataSet(u"lines");
  info.detailDataId = u"orders";
  const ParseOutcome outcome = Parse(kEveryTag);
  EXPECT_EQ(outcome.built, 1);
  EXPECT_TRUE(outcome.valid);
  EXPECT_TRUE(sink.errors.empty());

  struct Element {
    int kind, type;
    std::string id;
    std::tuple<int, int, int, int> rect;
  };
  const Element expected[] = {
      {kKindBand, kBandHeader, "", {0, 0, 1900, -100}},   {kKindItem, kItemText, "Orders", {10, -10, 500, -90}},
      {kKindBand, kBandArea, "area1", {0, 0, 1900, -800}}, {kKindRegion, 12, "", {0, -100, 1900, -700}},
      {kKindBand, kBandDataHeader, "", {0, 0, 1900, -60}}, {kKindItem, kItemLine, "", {0, -50, 1900, -50}},
      {kKindBand, kBandData, "default", {0, 0, 1900, -50}}, {kKindItem, kItemColumn, "QTY", {0, 0, 300, -50}},
      {kKindBand, kBandData, "default", {0, 0, 1900, -60}}, {kKindGroup, 12, "grp", {500, 0, 700, 0}},
      {kKindItem, kItemColumn, "AMT_$$", {0, 0, 200, -50}}, {kKindItem, kItemImage, "logo.png", {0, 0, 200, -100}},
      {kKindItem, kItemBox, "", {0, 0, 300, -50}},         {kKindItem, kItemEllipse, "", {0, 0, 100, -40}},
      {kKindItem, kItemSummary, "sum(AMT)", {0, 0, 0, 0}},
  };
  ASSERT_EQ(model.elements.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const CPInfoElm& e = *model.elements[i];
    EXPECT_EQ(e.kind, expected[i].kind) << i;
    EXPECT_EQ(e.type, expected[i].type) << i;
    EXPECT_EQ(e.idText, expected[i].id) << i;
    EXPECT_EQ(Rect(e.rect), expected[i].rect) << i;
  }
  const CPInfoElm& title = *model.elements[1];
  ASSERT_NE(title.FontOrNull(), nullptr);
  EXPECT_STREQ(title.FontOrNull()->font.lfFaceName, "Courier");
  EXPECT_EQ(title.FontOrNull()->font.lfHeight, 40);
  EXPECT_EQ(title.FontOrNull()->font.lfWeight, 700);
  EXPECT_EQ(model.elements[2]->areaNumber, 1);
  EXPECT_EQ(std::make_tuple(model.elements[5]->penStyle, model.elements[5]->penWidth, model.elements[5]->ownPen),
            std::make_tuple(1, 2, 1));
  EXPECT_EQ(std::make_tuple(model.elements[7]->columnId, model.elements[7]->decimals, model.elements[7]->align),
            std::make_tuple(std::string("QTY"), 2, 1));
  EXPECT_EQ(model.elements[11]->border, 1);
  EXPECT_EQ(model.elements[13]->FontOrNull()->backColor, 0x0000FFu);
  EXPECT_EQ(model.elements[14]->decimals, 0x7FFF0002);

  const std::tuple<int, int, int, int> bands[] = {
      {0, 2, 1900, -100}, {2, 8, 1900, -800}, {4, 6, 1900, -60}, {6, 8, 1900, -50}, {8, 15, 1900, -60}};
  ASSERT_EQ(model.bands.size(), std::size(bands));
  for (size_t i = 0; i < std::size(bands); ++i) {
    const BandInfoElm& b = *model.bands[i];
    EXPECT_EQ(std::make_tuple(b.elementIndex, b.endIndex, b.width, b.height), bands[i]) << i;
  }

  ASSERT_EQ(model.subReports.size(), 2u);
  const CRepInfoElm& region = *model.subReports[0];
  EXPECT_EQ(std::make_tuple(region.firstIndex, region.endIndex, region.object), std::make_tuple(2, 4, 0));
  EXPECT_EQ(Rect(region.rect), std::make_tuple(0, -100, 1900, -700));
  EXPECT_EQ(region.detailDataId, u"lines");
  EXPECT_NE(region.DetailDataSet(), nullptr);
  EXPECT_EQ(std::make_tuple(region.recordCount, region.headerPrint, region.bandMask),
            std::make_tuple(10, 1, kMaskDataHeader | kMaskData));
  const CRepInfoElm& group = *model.subReports[1];
  EXPECT_EQ(std::make_tuple(group.firstIndex, group.endIndex, group.object, group.key),
            std::make_tuple(9, 11, 1, std::string("grp")));
  EXPECT_EQ(Rect(group.rect), std::make_tuple(500, 0, 700, 0));

  EXPECT_EQ(info.bandMask, kMaskHeader | kMaskArea | kMaskData);
  EXPECT_EQ(std::make_tuple(info.firstIndex, info.endIndex, info.placementStart), std::make_tuple(0, 5, 0));
}

// Failures: the one error each reports, whether the report keeps its data
// binding, and the model left empty.
TEST_F(ScriptTest, FailuresReportOneErrorAndLeaveTheModelEmpty) {
  struct Case {
    const char16_t* script;
    int code;
    std::optional<std::string> detail;
    bool valid;
  };
  const Case cases[] = {
      {u"<B> id=default masterdataid=x </B>", kErrFormatScript, "masterdataid=x]\n", true},
      {u"<B> id=default </B><B> masterdataid=x </B>", kErrFormatScript, "masterdataid=x]\n", true},
      {u"<B> id=area\n</B>", kErrFormatScript, "id=area\n", true},
      {u"<B> id=default </B><Q>", kErrReservedTag, "<Q>", true},
      {u"<B> id=default </B></A>", kErrTagMismatch, "A", true},
      {u"<T> zz </T>", kErrFormatScript, "zz=NULL]\n", true},
      {u"<O> NullRecFlag=true </O>", kErrFormatScript, "NullRecFlag=true]\n", true},
      // A closing tag with nothing to close is refused as a closing A is.
      {u"</B><B> id=default </B>", kErrTagMismatch, "B", true},
      {u"<B> id=default </B></R>", kErrTagMismatch, "R", true},
      {u"<B> id=default </B></O>", kErrTagMismatch, "O", true},
      // An empty tag opens nothing: its attributes stand before any element.
      {u"<> left=3 <B> id=default </B>", kErrFormatScript, std::nullopt, false},
      {u"<B> id=default <C> id=A </C> </B>", kErrDataId, "NoDataID", false},
      // A region without a band of its own has nothing to lay out.
      {u"<R> detaildataid=x </R>", kErrFormatScript, std::nullopt, false},
  };
  for (const Case& c : cases) {
    sink.errors.clear();
    const ParseOutcome outcome = Parse(c.script);
    EXPECT_EQ(outcome.built, 0) << core::Utf16ToUtf8(c.script);
    EXPECT_EQ(outcome.valid, c.valid) << core::Utf16ToUtf8(c.script);
    EXPECT_EQ(sink.errors, (std::vector<ToldError>{{c.code, c.detail}})) << core::Utf16ToUtf8(c.script);
    EXPECT_TRUE(model.elements.empty() && model.bands.empty() && model.subReports.empty());
  }
}

TEST_F(ScriptTest, MissingDataSetsFailTheScriptWhileAnEmptyTextEmptiesTheModelQuietly) {
  sink.AddDataSet(u"orders");
  info.detailDataId = u"orders";
  ASSERT_EQ(Parse(u"<B> id=default </B>").built, 1);
  EXPECT_EQ(Parse(u"").built, 0);
  EXPECT_TRUE(sink.errors.empty());
  EXPECT_TRUE(model.elements.empty());

  info.detailDataId = u"missing";
  EXPECT_FALSE(Parse(u"<B> id=default </B>").valid);
  info.detailDataId = u"orders";
  info.masterDataId = u"gone";
  EXPECT_FALSE(Parse(u"<B> id=default </B>").valid);
  EXPECT_EQ(sink.errors,
            (std::vector<ToldError>{{kErrDataId, "DetailDataID"}, {kErrDataId, "MasterDataID"}}));
}

TEST_F(ScriptTest, NamesAndKeywordsIgnoreCaseAndBandsCloseAsTheyOpened) {
  sink.AddDataSet(u"d");
  info.detailDataId = u"d";
  ASSERT_EQ(Parse(u"<b> ID=TITLE TOP=5 top=7 </b>"
                  u"<A> id=area2 <B> id=header <B> id=footer </B> <T> id=x </T> </A>"
                  u"<B> id=dfooter BOLD=false </b>"),
            (ParseOutcome{1, true}));
  ASSERT_EQ(model.bands.size(), 5u);
  EXPECT_EQ(model.elements[0]->type, kBandTitle);
  EXPECT_EQ(model.elements[0]->rect.top, -7);  // the second top replaces the first
  // The closing B closes the newest band; the closing A its A band however
  // many bands opened after it.
  EXPECT_EQ(model.bands[3]->endIndex, 4);
  EXPECT_EQ(model.bands[2]->endIndex, -1);
  EXPECT_EQ(model.bands[1]->endIndex, 5);
  EXPECT_EQ(model.bands[4]->endIndex, 6);
  EXPECT_EQ(model.elements[5]->FontOrNull(), nullptr);  // bold=false changes nothing
  EXPECT_EQ(info.bandMask, kMaskTitle | kMaskArea | kMaskHeader | kMaskFooter | kMaskDataFooter);
}

TEST_F(ScriptTest, BandIdsBetweenRegionsGoToTheMainReport) {
  sink.AddDataSet(u"d");
  info.detailDataId = u"d";
  info.nullRecordFlag = 1;
  ASSERT_EQ(Parse(u"<A> id=area1 NullRecFlag=true FixedFlag=true Reccount=4 <R> <B> id=header </B> </R>"
                  u"<B> id=tail </B>"
                  u"<R> <B> id=footer </B> </R> </A>")
                .built,
            1);
  ASSERT_EQ(model.subReports.size(), 2u);
  EXPECT_EQ(model.subReports[0]->bandMask, kMaskHeader);
  EXPECT_EQ(model.subReports[1]->bandMask, kMaskFooter);
  EXPECT_EQ(info.bandMask, kMaskArea | kMaskTail);
  // The flags of the band before a region stay pending for every region.
  for (const auto& region : model.subReports)
    EXPECT_EQ(std::make_tuple(region->nullRecordFlag, region->fixedFlag, region->recordCount, region->detailDataId),
              std::make_tuple(1, 1, 4, std::u16string(u"d")));
  // A report with area bands draws no null records of its own.
  EXPECT_EQ(info.nullRecordFlag, 0);
  // Attributes no table lists are passed over on a region.
  EXPECT_EQ(Parse(u"<A> id=area1 <R> zz=1 MargineX=3 bandColumn=kind <B> id=default </B> </R> </A>").built, 1);
  EXPECT_EQ(model.subReports[0]->bandColumn, u"kind");
}

TEST_F(ScriptTest, ElementAttributes) {
  sink.AddDataSet(u"d");
  info.detailDataId = u"d";
  ASSERT_EQ(Parse(u"<B> id=default <T> size=12 decao=2 valign=bottom vmode=true MLine=true CRFlag=yes "
                  u"charset=hangul marginex=2 supplevel=1 penstyle=wavy PenColor=#010203 mask=\"@@-@\" </T>"
                  u"<C> id=\"{a,0,COL,x}\" </C><C> id=\"{a,0,COL}\" </C> </B>")
                .built,
            1);
  const CPInfoElm& t = *model.elements[1];
  ASSERT_NE(t.FontOrNull(), nullptr);
  EXPECT_STREQ(t.FontOrNull()->font.lfFaceName, "arial");
  EXPECT_EQ(std::make_tuple(t.FontOrNull()->size, t.FontOrNull()->font.lfHeight, t.FontOrNull()->font.lfWeight),
            std::make_tuple(12, 40, 400));
  EXPECT_EQ(t.decimals, 0x7FFF0002);
  EXPECT_EQ(std::make_tuple(t.valign, t.vertical, t.multiLine, t.lineBreak), std::make_tuple(1, 1, 1, 0));
  EXPECT_EQ(std::make_tuple(t.charset, t.marginex, t.suppLevel), std::make_tuple(129, 2, 1));
  // An unknown pen style leaves the style; the colour makes the pen own.
  EXPECT_EQ(std::make_tuple(t.penStyle, t.ownPen, t.penColor), std::make_tuple(0, 1, COLORREF(0x030201)));
  EXPECT_EQ(t.mask, u"@@-@");
  EXPECT_EQ(model.elements[2]->columnId, "COL");
  EXPECT_EQ(model.elements[3]->columnId, "{a,0,COL}");
}

TEST(ColumnIdOf, TakesTheEntryAfterAZeroWhenACommaFollowsIt) {
  const std::pair<const char*, const char*> cases[] = {
      {"NAME", "NAME"},           {"{sum(a)}", "{sum(a)}"},   {"{x,0,COL,y}", "COL"},
      {"{0,COL,y}", "{0,COL,y}"}, {"{x,0,COL}", "{x,0,COL}"}, {"{x,1,0,A,}", "A"},
      {"", ""},
  };
  for (auto [text, column] : cases) EXPECT_EQ(CPInfoElm::ColumnIdOf(text), column) << text;
}

}  // namespace
}  // namespace folio::report::testing
