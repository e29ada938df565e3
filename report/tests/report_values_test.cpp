// Item values: numbers, masks, repeat names, column values of the detail
// and master data sets, formula results and summaries.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/variant.h"
#include "report/report_engine.h"
#include "report_fixture.h"

namespace folio::report::testing {
namespace {

using core::Variant;

std::string U8(std::u16string_view text) { return core::Utf16ToUtf8(text); }

TEST(ReportNumbers, PlacesAreCutGroupedAndTrimmed) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  const Case cases[] = {
      {1234567.891, 2, "1,234,567.89"},
      {1234567.899, 2, "1,234,567.89"},  // printed at three places, the third dropped
      {-1234, 0, "-1,234"},
      {0.5, 0, "0"},
      {12.5, 3 | kTrimDecimals, "12.5"},
      {12, 2 | kTrimDecimals, "12"},
      {12, 2, "12.00"},
      {-0.25, 1, "-0.2"},
      {1234.5, -1, "1234.500000"},
      {999, 3, "999.000"},
      // Huge values and places: no fixed buffer, places clamped to 30.
      {1e300, 0, nullptr},
      {1.5, 65535, "1.500000000000000000000000000000"},
  };
  for (const Case& c : cases) {
    const std::string text = U8(FormatReportNumber(c.value, c.decimals));
    if (c.text)
      EXPECT_EQ(text, c.text) << c.value << " " << c.decimals;
    else
      EXPECT_EQ(text.size(), 301u + 100u) << text;  // 301 digits and 100 separators
  }
}

TEST(ReportMasks, TakeTheTextsCharactersInTurn) {
  const std::tuple<const char16_t*, const char16_t*, const char*> cases[] = {
      {u"1234567", u"@@@-@@@@", "123-4567"},
      {u"12345", u"@@@-@@@@", "123-45  "},
      {u"12345", u"", "12345"},
      {u"", u"@@", ""},
      {u"ab", u"X_X*", "a b*"},
  };
  for (auto [text, mask, out] : cases) EXPECT_EQ(U8(ApplyReportMask(text, mask)), out) << U8(mask);
}

TEST(RepeatNames, DollarsBecomeTheRepetition) {
  EXPECT_EQ(ExpandRepeatName("AMT_$$", 3), "AMT_3");
  EXPECT_EQ(ExpandRepeatName("AMT_$$X", 3), "AMT_$$X");
  EXPECT_EQ(ExpandRepeatName("{AMT_$$ + QTY_$$}", 2), "{AMT_2 + QTY_2}");
  EXPECT_EQ(ExpandRepeatName("NAME", 1), "NAME");
}

class ValuesTest : public ::testing::Test {
 protected:
  ValuesTest() : info(&sink) {
    detail = sink.AddDataSet(u"d");
    master = sink.AddDataSet(u"m");
    for (auto [id, type] : {std::pair{u"NAME", 1}, {u"QTY", 2}, {u"AMOUNT", 3}, {u"BIG", 9}, {u"PHONE", 1}})
      detail->AddColumn(id, type);
    detail->decimals = {0, 0, 2, 0, 0};
    detail->AppendRow({Variant(u"pen"), Variant(1234), Variant(10.256), Variant(static_cast<long long>(12345678901LL)),
                       Variant(u"0212345678")});
    detail->AppendRow({Variant(u"ink"), Variant(6), Variant(2.5), Variant(static_cast<long long>(1)), Variant(u"")});
    detail->AppendRow({Variant(u"sum"), Variant(1240), Variant(12.756), Variant(static_cast<long long>(2)), Variant(u"")}, 1);
    master->AddColumn(u"NAME", 1);
    master->AddColumn(u"TITLE", 1);
    master->AppendRow({Variant(u"Order 7"), Variant(u"Orders")});
    info.detailDataId = u"d";
    info.masterDataId = u"m";
    info.FindDataSets();
    engine = std::make_unique<CPaxelReport>(sink, info, model, 0, 0, 0, 0);
  }
  std::string Value(const std::string& id, bool inData, int row = 1, std::u16string mask = u"", int decimals = -1) {
    PageCursor cursor;
    cursor.InDataBand = inData;
    cursor.DetailRow = row;
    const auto text = engine->ItemValueText(id, cursor, mask, decimals, false);
    return text ? U8(*text) : "<none>";
  }

  FakeReportSink sink;
  CRepInfoElm info;
  CReportModel model;
  com::ComPtr<FakeDataSet> detail, master;
  std::unique_ptr<CPaxelReport> engine;
};

TEST_F(ValuesTest, ColumnsReadTheDetailInADataBandAndTheMasterElsewhere) {
  const std::tuple<std::string, bool, int, std::u16string, int, std::string> cases[] = {
      {"NAME", true, 2, u"", -1, "ink"},
      {"NAME", false, 2, u"", -1, "Order 7"},
      {"TITLE", true, 1, u"", -1, "Orders"},   // the master's when the detail lacks it
      {"QTY", false, 1, u"", -1, "1,234"},      // the detail's outside a data band
      {"NOPE", true, 1, u"", -1, " "},
      {"NOPE", false, 1, u"", -1, "<none>"},
      {"AMOUNT", true, 1, u"", -1, "10.25"},   // the column's decimals
      {"AMOUNT", true, 1, u"", 1, "10.2"},     // the item's
      {"BIG", true, 1, u"", -1, "12,345,678,901"},
      {"PHONE", true, 1, u"@@@-@@@-@@@@", -1, "021-234-5678"},
      {"PHONE", true, 2, u"@@@-@@@-@@@@", -1, ""},
  };
  for (const auto& [id, inData, row, mask, decimals, text] : cases)
    EXPECT_EQ(Value(id, inData, row, mask, decimals), text) << id << " " << inData;
}

TEST_F(ValuesTest, FormulaResultsByTheirType) {
  EXPECT_EQ(Value("{QTY * 2}", true, 1), "2,468");
  EXPECT_EQ(Value("{NAME & '!'}", true, 2, u"@-@@@"), "i-nk!");
  // A text result on a subtotal row is shown without its mask.
  EXPECT_EQ(Value("{NAME & '!'}", true, 3, u"@-@@@"), "sum!");
  // Outside a data band a formula needs the master data set.
  info.masterDataId.clear();
  CRepInfoElm noMaster(&sink);
  noMaster.detailDataId = u"d";
  noMaster.FindDataSets();
  CPaxelReport bare(sink, noMaster, model, 0, 0, 0, 0);
  PageCursor cursor;
  EXPECT_FALSE(bare.ItemValueText("{QTY}", cursor, u"", -1, false).has_value());
}

TEST_F(ValuesTest, Aggregates) {
  // Subtotal rows are not counted.
  EXPECT_EQ(U8(engine->AggregateText(u"", 0, u"", -1).value_or(u"<none>")), "2");
  EXPECT_EQ(U8(engine->AggregateText(u"QTY", 1, u"", -1).value_or(u"<none>")), "1,240");
  EXPECT_EQ(U8(engine->AggregateText(u"AMOUNT", 1, u"", -1).value_or(u"<none>")), "12.75");
  EXPECT_EQ(U8(engine->AggregateText(u"AMOUNT", 4, u"", 0).value_or(u"<none>")), "10");
  EXPECT_EQ(U8(engine->AggregateText(u"QTY", 2, u"", -1).value_or(u"<none>")), "620");
  EXPECT_FALSE(engine->AggregateText(u"NAME", 3, u"", -1).has_value());
  EXPECT_FALSE(engine->AggregateText(u"NOPE", 1, u"", -1).has_value());
}

}  // namespace
}  // namespace folio::report::testing
