// The page model's records and rules: paper sizes, the background text,
// character-set names, the byte buffer, and the report record's data sets,
// band selection and suppressed columns.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "core/bstr.h"
#include "report/page_model.h"
#include "report/rep_info.h"
#include "report_fixture.h"

namespace folio::report::testing {
namespace {

TEST(Paper, NamesSizesAndOrientation) {
  CRepInfoElm info;
  EXPECT_EQ(info.SetPaperByName(u"a3"), 1);
  EXPECT_EQ(std::make_tuple(info.paperCode, info.paperIndex), std::make_tuple(short(8), short(1)));
  EXPECT_EQ(info.SetPaperByName(u"Letter"), 0);
  EXPECT_EQ(std::make_tuple(info.paperCode, info.paperIndex), std::make_tuple(short(9), short(0)));

  int w = 0, h = 0;
  info.SetOrientation(1);
  ASSERT_TRUE(info.PageSize(&w, &h));
  EXPECT_EQ(std::make_tuple(w, h), std::make_tuple(2970, 2100));
  info.SetOrientation(0);
  ASSERT_TRUE(info.PageSize(&w, &h));
  EXPECT_EQ(std::make_tuple(w, h), std::make_tuple(2100, 2970));

  // The user's paper is its rectangle, in either orientation.
  info.SetPaperByName(u"USER");
  info.rect = {0, 0, 1500, 1000};
  for (int landscape : {0, 1}) {
    info.SetOrientation(landscape);
    ASSERT_TRUE(info.PageSize(&w, &h));
    EXPECT_EQ(std::make_tuple(w, h), std::make_tuple(1500, 1000));
  }
  info.paperIndex = 18;
  EXPECT_FALSE(info.PageSize(&w, &h));

  CRepInfoElm::SizeByName(u"env_b6", &w, &h);
  EXPECT_EQ(std::make_tuple(w, h), std::make_tuple(1760, 1250));
  CRepInfoElm::SizeByName(u"B6", &w, &h);
  EXPECT_EQ(std::make_tuple(w, h), std::make_tuple(-1, -1));
  for (auto [index, name] : {std::pair{0, u"A4"}, {17, u"User"}, {18, u""}, {-1, u""}}) {
    const core::Bstr text = core::Bstr::Attach(CRepInfoElm::NameByIndex(index));
    EXPECT_EQ(text.view(), name) << index;
  }
}

TEST(Background, EntriesSetTheBackgroundAndAnEmptyTextKeepsIt) {
  CBackgroundInfo background;
  ParseBackground(u" Type = T , Pos=BottomRight, FontSize=30,Src=Draft,Color = red, broken, a=b=c", background);
  EXPECT_EQ(std::make_tuple(background.type, background.position, background.fontSize), std::make_tuple(2, 0, 100));
  EXPECT_EQ(background.source, u"Draft");
  EXPECT_EQ(background.color, u"red");

  ParseBackground(u"", background);
  EXPECT_EQ(background.type, 2);
  ParseBackground(u"pos=middle, type=x", background);
  EXPECT_EQ(std::make_tuple(background.type, background.position, background.fontSize), std::make_tuple(1, 1, 66));
  EXPECT_EQ(background.color, u"black");
  EXPECT_EQ(background.source, u"Draft");  // the source stays until an entry names another

  const std::pair<const char16_t*, int> positions[] = {{u"TopLeft", 6}, {u"top", 2},    {u"TOPRIGHT", 7},
                                                       {u"Left", 4},    {u"Center", 1}, {u"Right", 5},
                                                       {u"BottomLeft", 8}, {u"Bottom", 3}};
  for (auto [name, position] : positions) {
    ParseBackground(std::u16string(u"Pos=") + name, background);
    EXPECT_EQ(background.position, position) << core::Utf16ToUtf8(name);
  }
}

TEST(PageElement, FontsCharsetsAndCopies) {
  CPInfoElm element;
  EXPECT_EQ(element.FontSize(), 0);
  element.SetFontSize(-4);
  EXPECT_EQ(element.FontSize(), 10);  // made with its defaults, the size ignored
  element.SetFaceName("x");
  EXPECT_STREQ(element.FontOrNull()->font.lfFaceName, "arial");
  element.SetFaceName(std::string(40, 'f'));
  EXPECT_EQ(std::strlen(element.FontOrNull()->font.lfFaceName), 31u);

  const std::pair<const char16_t*, int> names[] = {{u"ansi", 0},        {u"SHIFTJIS", 128}, {u"Hangeul", 129},
                                                   {u"johab", 130},     {u"GB2312", 134},   {u"chinesebig5", 136},
                                                   {u"easteurope", 238}, {u"mac", 77},      {u"baltic", 186}};
  for (auto [name, value] : names) {
    EXPECT_EQ(element.SetCharsetByName(name), 1);
    EXPECT_EQ(element.charset, value) << core::Utf16ToUtf8(name);
  }
  EXPECT_EQ(element.SetCharsetByName(u"klingon"), 0);
  EXPECT_EQ(element.charset, 186);

  element.idText = "text";
  element.mask = u"@@";
  element.SetTextColor(0x123456);
  CPInfoElm copy = element;
  element.SetTextColor(0);
  EXPECT_EQ(copy.FontOrNull()->textColor, 0x123456u);
  EXPECT_EQ(copy.idText, "text");
  EXPECT_EQ(copy.mask, u"@@");
  EXPECT_EQ(copy.charset, 186);
}

TEST(TextCuts, NarrowTextsEndOnACharacter) {
  // Two Korean characters (two bytes each) and a letter: three bytes keep
  // only the first character.
  const std::string korean = core::ToNarrow(u"가나a", 949);
  EXPECT_EQ(CutNarrow(korean, 3, 949).size(), 2u);
  EXPECT_EQ(CutNarrow(korean, 4, 949).size(), 4u);
  EXPECT_EQ(TxtIndexOfA("abcabc", "ca"), 2);
  EXPECT_EQ(TxtIndexOfA("abc", "x"), -1);
  EXPECT_EQ(TxtIndexOfA("", "a"), -1);
  EXPECT_EQ(TxtIndexOfA("abc", ""), -1);
}

TEST(TaskMemBuffer, GrowsInsertsAndFrees) {
  CTaskMemBuffer buffer;
  ASSERT_EQ(buffer.SetSize(3, 10), 1);
  EXPECT_EQ(buffer.GetCapacity(), 10);
  EXPECT_EQ(std::vector<BYTE>(buffer.GetData(), buffer.GetData() + 3), (std::vector<BYTE>{0, 0, 0}));
  const BYTE bytes[] = {7, 8};
  EXPECT_EQ(buffer.InsertAt(1, bytes, 2), 5);
  EXPECT_EQ(buffer.InsertAt(6, bytes, 2), -1);
  EXPECT_EQ(buffer.InsertAt(0, bytes, 0), 0);
  for (BYTE b = 0; b < 6; ++b) buffer.Add(b);
  EXPECT_EQ(buffer.GetSize(), 11);
  EXPECT_EQ(buffer.GetCapacity(), 20);  // grown by its step
  EXPECT_EQ(std::vector<BYTE>(buffer.GetData(), buffer.GetData() + 5), (std::vector<BYTE>{0, 7, 8, 0, 0}));
  CTaskMemBuffer copy = buffer;
  buffer.SetSize(0);
  EXPECT_EQ(std::make_tuple(buffer.GetSize(), buffer.GetCapacity()), std::make_tuple(0, 0));
  EXPECT_EQ(copy.GetSize(), 11);
  EXPECT_EQ(copy.GetData()[10], 5);
}

TEST(FaceRegistry, AFaceIsRegisteredOnceWithTheSetsTheScreenHasItIn) {
  LOGFONTA font{};
  std::strcpy(font.lfFaceName, "Face Nobody Has");
  font.lfCharSet = 129;
  CFontCharSet::Instance().Register(font);
  CFontCharSet::Instance().Register(font);
  EXPECT_TRUE(CFontCharSet::Instance().CharsetsOf("face nobody has").empty());
}

class RepInfoTest : public ::testing::Test {
 protected:
  RepInfoTest() : info(&sink) {}
  FakeReportSink sink;
  CRepInfoElm info;
};

TEST_F(RepInfoTest, DataSetsAreFoundByIdAndAnEmptyIdKeepsTheOneFoundBefore) {
  auto orders = sink.AddDataSet(u"orders");
  EXPECT_EQ(info.FindDataSets(), -3);
  info.detailDataId = u"orders";
  EXPECT_EQ(info.FindDataSets(), 1);
  EXPECT_EQ(info.DetailDataSet(), static_cast<IDataSet*>(orders.get()));
  info.masterDataId = u"head";
  EXPECT_EQ(info.FindDataSets(), -2);
  info.masterDataId.clear();
  info.detailDataId.clear();
  EXPECT_EQ(info.FindDataSets(), -3);
  EXPECT_EQ(info.DetailDataSet(), static_cast<IDataSet*>(orders.get()));
  info.detailDataId = u"nowhere";
  EXPECT_EQ(info.FindDataSets(), -1);
  EXPECT_EQ(info.DetailDataSet(), nullptr);
}

TEST_F(RepInfoTest, BandSelectionPairsValuesWithBandIds) {
  info.bandSelection = u"b1:v1,v2;b2:v3";
  EXPECT_EQ(info.ParseBandSelection(), 1);
  EXPECT_EQ(info.selectionBands, (std::vector<std::string>{"b1", "b1", "b2"}));
  EXPECT_EQ(info.selectionValues, (std::vector<std::string>{"v1", "v2", "v3"}));

  info.bandSelection = u"b1:v1;broken;b2:v2";
  EXPECT_EQ(info.ParseBandSelection(), 0);
  EXPECT_EQ(info.selectionValues, (std::vector<std::string>{"v1"}));

  info.bandSelection = u"if(kind = 'x', 'b1', 'b2'){";
  EXPECT_EQ(info.ParseBandSelection(), 1);
  EXPECT_EQ(info.selectionIsExpression, 1);
  EXPECT_TRUE(info.selectionValues.empty());
  info.bandSelection = u"b:";
  EXPECT_EQ(info.ParseBandSelection(), 0);
}

TEST_F(RepInfoTest, SuppressedColumnsKeepTheirLevelsAndThePageSkipLevel) {
  info.suppressColumns = u"1:DEPT,TEAM;2:PAGESKIP;3:pageskip";
  EXPECT_EQ(info.ParseSuppressColumns(), 1);
  EXPECT_EQ(info.suppressedColumns, (std::vector<std::string>{"DEPT", "TEAM"}));
  EXPECT_EQ(std::make_tuple(info.suppressLevels[0], info.suppressLevels[1], info.suppressLevels[2]),
            std::make_tuple(1, 1, -1));
  EXPECT_EQ(info.pageSkipLevel, 2);

  // More than twenty columns: the first twenty stay.
  std::u16string many = u"4:";
  for (int i = 0; i < 21; ++i) many += u"C" + core::FormatInt(i) + u",";
  info.suppressColumns = many;
  EXPECT_EQ(info.ParseSuppressColumns(), 0);
  EXPECT_EQ(info.suppressedColumns.size(), 20u);
  EXPECT_EQ(info.suppressedColumns.back(), "C19");
  EXPECT_EQ(info.suppressLevels[19], 4);

  // A copy parses the texts again into its own lists.
  CRepInfoElm copy;
  info.suppressColumns = u"5:A";
  info.key = "k";
  copy = info;
  EXPECT_EQ(copy.suppressedColumns, (std::vector<std::string>{"A"}));
  EXPECT_EQ(copy.suppressLevels[0], 5);
  EXPECT_EQ(copy.key, "k");
  EXPECT_EQ(copy.Owner(), &sink);
}

}  // namespace
}  // namespace folio::report::testing
