// The grid's colours without the control: the texts the colour properties
// take read strictly or leniently, the selection colours of the cell states
// from SelectionColor's tags and from their single forms, the default cell
// colours, the outline's sides, and what the painters' look takes of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "common/colors.h"
#include "common/control_frame.h"
#include "gdi/objects.h"
#include "grid/grid_keywords.h"
#include "grid/view/grid_appearance.h"
#include "win/metrics.h"

using namespace folio::grid;

namespace {

TEST(GridAppearance, StrictAndKeepingProperties) {
  GridAppearance colors;
  // Strict: a text that is no colour unsets it; the same text (case
  // ignored) changes nothing.
  EXPECT_TRUE(GridAppearance::PutStrict(colors.line, u"#ff0000"));
  EXPECT_EQ(colors.line.color, RGB(255, 0, 0));
  EXPECT_FALSE(GridAppearance::PutStrict(colors.line, u"#FF0000"));
  EXPECT_TRUE(GridAppearance::PutStrict(colors.line, u"no colour"));
  EXPECT_EQ(colors.line.color, static_cast<COLORREF>(-1));
  EXPECT_EQ(std::u16string(colors.line.text.view()), u"no colour");
  // Keeping: the text is stored, the colour stays when the text is none.
  EXPECT_EQ(colors.emptyArea.color, GetSysColor(COLOR_WINDOW));
  GridAppearance::PutKeeping(colors.emptyArea, u"no colour");
  EXPECT_EQ(colors.emptyArea.color, GetSysColor(COLOR_WINDOW));
  GridAppearance::PutKeeping(colors.emptyArea, u"#00ff00");
  EXPECT_EQ(colors.emptyArea.color, RGB(0, 255, 0));
  // The edge line: "none" draws none.
  EXPECT_FALSE(colors.PutEdgeLine(u"NONE"));
  EXPECT_TRUE(colors.PutEdgeLine(u"#0000ff"));
  EXPECT_EQ(colors.edgeLLine.color, RGB(0, 0, 255));
  EXPECT_TRUE(colors.PutEdgeLine(u"none"));
  EXPECT_EQ(colors.edgeLLine.color, 0u);
}

TEST(GridAppearance, SelectionColorsByCellState) {
  GridAppearance colors;
  const int current = LookupHighlightSlot(u"CurRow");
  ASSERT_GE(current, 0);
  // A tag ends the state its attributes were for: the TextColor after the
  // second tag belongs to no state.
  colors.selectionText =
      folio::core::Bstr(u"<S> Type=CurRow, BgColor=#ffff00, TextColor=blue </S> <S> TextColor=red </S>");
  colors.ReadSelectionColor();
  EXPECT_EQ(colors.selection[current], RGB(255, 255, 0));
  EXPECT_EQ(colors.selection[current + 1], RGB(0, 0, 255));
  EXPECT_EQ(colors.lastSelectionBg, RGB(255, 255, 0));
  EXPECT_EQ(colors.lastSelectionText, RGB(0, 0, 255));
  int set = 0;
  for (COLORREF c : colors.selection) set += c != folio::common::kNoColor;
  EXPECT_EQ(set, 2);

  // The single form empties the pair first: what it leaves out is unset.
  EXPECT_EQ(colors.SingleSelectionText(current), u"BgColor='#ffff00', TextColor='#0000ff'");
  colors.PutSingleSelection(current, u"TextColor=#00ff00");
  EXPECT_EQ(colors.SingleSelectionText(current), u"BgColor='', TextColor='#00ff00'");
  colors.PutSelectionProp(current, u"bgcolor", u"#010203");
  EXPECT_EQ(colors.SelectionProp(current, u"BgColor"), RGB(1, 2, 3));
  EXPECT_EQ(colors.SelectionProp(current, u"Other"), folio::common::kNoColor);

  // An empty text unsets every state.
  colors.selectionText = folio::core::Bstr(u"");
  colors.ReadSelectionColor();
  EXPECT_EQ(colors.selection[current], folio::common::kNoColor);
}

TEST(GridAppearance, DefaultsOutlineAndTheLook) {
  GridAppearance colors;
  EXPECT_EQ(colors.DefaultColor(u"BgColor"), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(colors.DefaultColor(u"textcolor"), GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_EQ(colors.DefaultColor(u"Other"), std::nullopt);
  colors.PutDefaultColor(u"BgColor", u"#102030");
  EXPECT_EQ(colors.DefaultColor(u"BgColor"), RGB(0x10, 0x20, 0x30));

  colors.PutOutline(u"all", u"#ff0000");
  colors.PutOutline(u"Top", u"#00ff00");
  colors.PutOutline(u"middle", u"#0000ff");
  EXPECT_EQ(colors.outline, (std::array<COLORREF, 4>{RGB(255, 0, 0), RGB(255, 0, 0), RGB(0, 255, 0), RGB(255, 0, 0)}));

  GridAppearance::PutStrict(colors.headLine, u"#123456");
  colors.focusRect = VARIANT_FALSE;
  colors.headLeftTopLine = VARIANT_FALSE;
  GridLook look;
  colors.ApplyTo(look);
  EXPECT_EQ(look.edge.headLineColor, RGB(0x12, 0x34, 0x56));
  EXPECT_FALSE(look.edge.headLeftTopLine);
  EXPECT_FALSE(look.focusRect);
  EXPECT_EQ(look.indicatorBkColor, GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(look.emptyAreaColor, GetSysColor(COLOR_WINDOW));
}

TEST(GridAppearance, TheGridFont) {
  GridAppearance look;
  int asked = 0;
  LOGFONTW page{};
  page.lfHeight = -13;
  std::copy_n(u"Courier New", 12, page.lfFaceName);
  auto ambient = [&]() -> std::optional<LOGFONTW> {
    ++asked;
    return page;
  };
  auto made = [](HFONT font) {
    LOGFONTW lf{};
    EXPECT_EQ(GetObjectW(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
    DeleteObject(font);
    return lf;
  };

  // A named face at its size in points; the page's font is not asked for.
  look.fontName = folio::core::Bstr(u"Arial");
  look.fontSize = 12.0f;
  LOGFONTW lf = made(look.MakeFont(1252, ambient));
  EXPECT_EQ(std::u16string(lf.lfFaceName), u"Arial");
  EXPECT_EQ(lf.lfHeight, -static_cast<LONG>(12.0 * folio::common::ScreenPixelsPerInchY() / 72.0 + 0.5));
  EXPECT_EQ(asked, 0);

  // Without a name, the page's font.
  look.fontName = folio::core::Bstr(u"");
  lf = made(look.MakeFont(1252, ambient));
  EXPECT_EQ(std::u16string(lf.lfFaceName), u"Courier New");
  EXPECT_EQ(lf.lfHeight, -13);
  EXPECT_EQ(asked, 1);

  // Without one either, the language's default face at the default size.
  lf = made(look.MakeFont(1252, [] { return std::optional<LOGFONTW>(); }));
  EXPECT_NE(std::u16string(lf.lfFaceName), u"");
  EXPECT_EQ(lf.lfHeight, 0);
}

}  // namespace
