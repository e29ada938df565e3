// The layout records: defaults, the keyword tables both ways, effective
// values of bound attributes, copies, and the picture cache.
#include <gtest/gtest.h>

#include "common/colors.h"
#include "fake_dataset.h"
#include "gdi/objects.h"
#include "layout_test_host.h"
#include "mgrid/layout/column.h"
#include "mgrid/layout/layout_words.h"
#include "mgrid/layout/picture_cache.h"
#include "win/cursor.h"
#include "win/metrics.h"

namespace folio::mgrid::testing {
namespace {

TEST(LayoutRecords, FreshStylesDrawCentredBlackTextOnTheWindowColourInAGrayFrame) {
  const CCellStyle style;
  EXPECT_EQ(style.align, 18);
  EXPECT_EQ(style.color, 0u);
  EXPECT_EQ(style.bgcolor, GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(style.borderstyle, 1);
  EXPECT_EQ(style.bordercolor, 0x808080u);
  EXPECT_EQ(style.leftmargin + style.topmargin + style.rightmargin + style.bottommargin, 12);
  EXPECT_EQ(style.alpharate, 20);
  EXPECT_EQ(style.transcolor, static_cast<COLORREF>(-1));
  EXPECT_EQ(style.GetExprFlags(), 0u);

  const CMColumn column;
  EXPECT_EQ(column.borderstyle, 2);
  EXPECT_EQ(column.bgcolor, GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(column.view.borderstyle, 1);
  EXPECT_EQ(column.visible, 1);
  EXPECT_EQ(column.index, -1);
  EXPECT_EQ(column.child.GetEditable().view(), u"true");
  EXPECT_EQ(column.child.color, common::ParseColor(u"white", 1));
  EXPECT_EQ(column.child.bgcolor, common::ParseColor(u"red", 1));
  EXPECT_EQ(column.child.limitlength, -1);
  const CGroupCell group;
  EXPECT_EQ(group.GetText().view(), u"bind");
  const CIndicatorStyle indicator;
  EXPECT_EQ(indicator.width, -100);
  EXPECT_EQ(indicator.borderstyle, 2);
  const CBackgroundStyle background;
  EXPECT_EQ(background.borderstyle, 0);
}

TEST(LayoutRecords, KeywordTablesBothWays) {
  struct Style {
    const char16_t* word;
    int value;
  };
  for (const Style& s : {Style{u"BOLDITALIC", 3}, {u"ItalicBold", 3}, {u"bold italic", -1}, {u"under", 4},
                         {u"BoldUnderItalic", 7}, {u"none", 0}, {u"bolder", -1}})
    EXPECT_EQ(FontStyleWordToValue(s.word), s.value) << Narrow(s.word);
  EXPECT_EQ(FontStyleValueToWord(3), u"bolditalic");
  EXPECT_EQ(FontStyleValueToWord(4), u"underline");
  EXPECT_EQ(FontStyleValueToWord(0), u"");
  EXPECT_EQ(FontStyleValueToWord(8), u"");

  int value = 77;
  EXPECT_TRUE(AlignWordToValue(u"CenterCenter", &value));
  EXPECT_EQ(value, 18);
  EXPECT_TRUE(AlignWordToValue(u"bottomRight", &value));
  EXPECT_EQ(value, 36);
  value = 77;
  EXPECT_FALSE(AlignWordToValue(u"center", &value));
  EXPECT_FALSE(AlignWordToValue(u"left", &value));
  EXPECT_EQ(value, 77);
  struct Align {
    int value;
    const char16_t* word;
  };
  for (const Align& a : {Align{-1, u"full"}, {18, u"centercenter"}, {9, u"lefttop"}, {36, u"rightbottom"},
                         {0, u""}, {3, u"left"}, {32, u"bottom"}, {48, u"center"}, {1 | 16 | 32, u"leftcenter"}})
    EXPECT_EQ(AlignValueToWord(a.value), a.word) << a.value;

  EXPECT_TRUE(BorderWordToValue(u"NONE", &value));
  EXPECT_EQ(value, 0);
  EXPECT_EQ(BorderValueToWord(0), u"");
  EXPECT_EQ(BorderValueToWord(16), u"sunkenouter");
  EXPECT_EQ(BorderValueToWord(3), u"");
  EXPECT_FALSE(BorderWordToValue(u"raised", &value));

  EXPECT_EQ(CursorWordToValue(u"Hand"), 9);
  EXPECT_EQ(CursorWordToValue(u"pointer"), 0);
  EXPECT_EQ(CursorValueToWord(7), u"starting");
  EXPECT_EQ(CursorValueToWord(8), u"");
  EXPECT_EQ(CursorValueToSystemId(8), IDC_ARROW);
  EXPECT_EQ(CursorValueToSystemId(2), IDC_IBEAM);
}

// A style with expressions bound through the test host.
struct BoundStyle {
  LayoutTestHost host;
  XExprModule* Compile(const char16_t* text) {
    XExprModule* module = host.CompileExpression(text);
    EXPECT_NE(module, nullptr) << Narrow(text);
    return module;
  }
};

TEST(LayoutRecords, BoundColoursTakeNumbersNamesAndWhiteForOtherKinds) {
  BoundStyle b;
  CCellStyle style;
  style.color = 0x123456;
  style.SetExpression(kSlotColor, b.Compile(u"'red'"));
  style.SetExpression(kSlotBgColor, b.Compile(u"1.5 * 2"));
  style.SetExpression(kSlotBorderColor, b.Compile(u"'no such colour'"));
  EXPECT_EQ(style.GetEffectiveColor(), 0x0000FFu);
  EXPECT_EQ(style.GetEffectiveBgColor(), 0xFFFFFFu);
  EXPECT_EQ(style.GetEffectiveBorderColor(), static_cast<COLORREF>(-1));
  EXPECT_EQ(style.color, 0x123456u);
  EXPECT_EQ(style.GetExprFlags(), 7u);
  // A null expression or a slot outside 0..8 binds nothing.
  style.SetExpression(kSlotText, nullptr);
  style.SetExpression(9, b.Compile(u"1"));
  EXPECT_EQ(style.GetExprFlags(), 7u);
}

TEST(LayoutRecords, EffectiveFontAppliesBoundSizeNameAndStyle) {
  BoundStyle b;
  CCellStyle style;
  style.SetFontSize(9);
  style.SetFontName("Sans", 0);
  style.SetFontStyle(kFontUnderline);
  const LONG stored = style.GetLogFont().lfHeight;
  EXPECT_EQ(stored, FontHeightOfPoints(9));
  EXPECT_EQ(FontPointsOfHeight(stored), 9);
  EXPECT_EQ(style.GetEffectiveFont(0).lfUnderline, 1);

  style.SetExpression(kSlotFontSize, b.Compile(u"'12pt'"));
  style.SetExpression(kSlotFontName, b.Compile(u"'Mono'"));
  style.SetExpression(kSlotFontStyle, b.Compile(u"'ItalicBold'"));
  const LOGFONTA font = style.GetEffectiveFont(0);
  EXPECT_EQ(font.lfHeight, FontHeightOfPoints(12));
  EXPECT_STREQ(font.lfFaceName, "Mono");
  EXPECT_EQ(font.lfWeight, FW_BOLD);
  EXPECT_EQ(font.lfItalic, 1);
  EXPECT_EQ(font.lfUnderline, 0);
  // The record's own font stays as set.
  EXPECT_EQ(style.GetLogFont().lfHeight, stored);
  EXPECT_STREQ(style.GetFontName(), "Sans");

  // An unknown style word from an expression sets all three bits; a
  // number for the name gives an empty face.
  CCellStyle other;
  other.SetExpression(kSlotFontStyle, b.Compile(u"'heavy'"));
  other.SetExpression(kSlotFontName, b.Compile(u"42"));
  other.SetFontName("Sans", 0);
  const LOGFONTA all = other.GetEffectiveFont(0);
  EXPECT_EQ(all.lfWeight, FW_BOLD);
  EXPECT_EQ(all.lfItalic + all.lfUnderline, 2);
  EXPECT_STREQ(all.lfFaceName, "");
}

TEST(LayoutRecords, TextMarksCursorsAndTheReadOnlyTest) {
  BoundStyle b;
  CViewCell view;
  view.SetExpression(kSlotText, b.Compile(u"1 + 1"));
  view.SetText(u"fixed");
  EXPECT_EQ(view.GetExprFlags(), kExprLiteralText);
  core::Variant value;
  view.GetEffectiveText(&value);
  EXPECT_EQ(value.vt, VT_BSTR);

  CHeaderCell header;
  header.SetExpression(kSlotText, b.Compile(u"'x'"));
  header.SetExpression(kSlotCursor, b.Compile(u"'help'"));
  EXPECT_EQ(header.GetEffectiveCursor(), 5);
  header.SetText(u"plain");
  EXPECT_EQ(header.GetExprFlags(), 1u << kSlotCursor);
  header.SetExpression(kSlotCursor, b.Compile(u"3"));
  EXPECT_EQ(header.GetEffectiveCursor(), kCursorArrow);

  CChildInfo child;
  child.SetEditable(u"FALSE");
  EXPECT_TRUE(child.IsReadOnly());
  child.SetExpression(kSlotText, b.Compile(u"1 > 2"));
  EXPECT_FALSE(child.IsReadOnly());  // a logical result, as text, is not "false"
  child.SetExpression(kSlotText, b.Compile(u"'False'"));
  EXPECT_TRUE(child.IsReadOnly());
  child.SetEditable(u"true");
  EXPECT_EQ(child.GetExprFlags(), 0u);
  EXPECT_FALSE(child.IsReadOnly());

  child.comboitems = {{u"Apple", u"A"}, {u"Avocado", u"A"}, {u"Banana", u"b"}};
  ASSERT_NE(child.FindComboItem(u"A"), nullptr);
  EXPECT_EQ(child.FindComboItem(u"A")->text.view(), u"Apple");
  EXPECT_EQ(child.FindComboItem(u"B"), nullptr);
  child.type = kChildEdit;
  EXPECT_TRUE(child.EditsInPlace());
  child.subtype = kSubtypePopupFix;
  EXPECT_FALSE(child.EditsInPlace());
}

TEST(LayoutRecords, CopiesShareStringsCopyListsAndHoldOneMoreLookupReference) {
  auto dataSet = com::Make<common::testing::FakeDataSet>();
  auto references = [&] {
    dataSet->AddRef();
    return dataSet->Release();
  };
  const ULONG before = references();
  CMColumn column;
  column.id = u"NAME";
  column.view.displayformat = u"#,##0";
  column.groups.resize(2);
  column.groups[0].level = 1;
  column.groups[1].level = 2;
  column.suppress = {{u"A"}, {u"B"}};
  column.child.SetLookupDataSet(dataSet.get());
  EXPECT_EQ(references(), before + 1);
  {
    CMColumn copy(column);
    EXPECT_EQ(references(), before + 2);
    EXPECT_TRUE(copy.id.SharesBufferWith(column.id));
    EXPECT_TRUE(copy.view.displayformat.SharesBufferWith(column.view.displayformat));
    ASSERT_EQ(copy.groups.size(), 2u);
    EXPECT_EQ(copy.groups[1].level, 2);
    ASSERT_EQ(copy.suppress.size(), 2u);
    EXPECT_EQ(copy.suppress[1].refcolid.view(), u"B");
    CMColumn assigned;
    assigned = copy;
    CMColumn& same = assigned;
    assigned = same;
    EXPECT_EQ(references(), before + 3);
    EXPECT_EQ(assigned.groups.size(), 2u);
  }
  EXPECT_EQ(references(), before + 1);
}

TEST(LayoutRecords, EveryHeaderCellHasItsOwnCheckBoxPictures) {
  const gdi::LiveObjectCounts before = gdi::CountLiveObjects();
  {
    CMColumn column;
    ASSERT_TRUE(column.GetCheckedImage());
    ASSERT_TRUE(column.GetUncheckedImage());
    CMColumn copy(column);
    CMColumn assigned;
    const HBITMAP assignedChecked = assigned.GetCheckedImage();
    assigned = column;
    EXPECT_NE(copy.GetCheckedImage(), column.GetCheckedImage());
    EXPECT_NE(copy.GetUncheckedImage(), column.GetUncheckedImage());
    EXPECT_EQ(assigned.GetCheckedImage(), assignedChecked);
  }
  EXPECT_EQ(gdi::CountLiveObjects(), before);
}

TEST(LayoutRecords, PictureCacheFindsTheFirstExactKeyAndDeletesItsPictures) {
  const gdi::LiveObjectCounts before = gdi::CountLiveObjects();
  {
    CPictureCacheList cache;
    HBITMAP first = CreateBitmap(1, 1, 1, 32, nullptr);
    HBITMAP second = CreateBitmap(1, 1, 1, 32, nullptr);
    cache.Add(u"a.png", first);
    cache.Add(u"a.png", second);
    cache.Add(u"none.png", nullptr);
    EXPECT_EQ(cache.Find(u"a.png"), first);
    EXPECT_EQ(cache.Find(u"A.png"), nullptr);
    EXPECT_TRUE(cache.Contains(u"none.png"));
    EXPECT_FALSE(cache.Contains(u"b.png"));
    cache.Clear();
    EXPECT_EQ(cache.GetCount(), 0u);
    EXPECT_EQ(gdi::CountLiveObjects(), before);
    cache.Add(u"c.png", CreateBitmap(1, 1, 1, 32, nullptr));
  }
  EXPECT_EQ(gdi::CountLiveObjects(), before);
}

TEST(LayoutRecords, BackgroundOwnsItsPicture) {
  const gdi::LiveObjectCounts before = gdi::CountLiveObjects();
  {
    CBackgroundStyle background;
    background.SetImage(CreateBitmap(1, 1, 1, 32, nullptr));
    EXPECT_FALSE(background.HasImage());
    background.backimage = 1;
    EXPECT_TRUE(background.HasImage());
    background.SetImage(CreateBitmap(1, 1, 1, 32, nullptr));
  }
  EXPECT_EQ(gdi::CountLiveObjects(), before);
}

}  // namespace
}  // namespace folio::mgrid::testing
