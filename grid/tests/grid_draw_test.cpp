// The painters' primitives, read from the calls a recording device context
// logs: a header text's lines and where they go, a cell text through its
// column's mask, margins and line rules, masked bitmaps, and the DC left
// as it was found.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gdi/dc.h"
#include "gdi/objects.h"
#include "gdi/text.h"
#include "grid/grid_column.h"
#include "grid/view/grid_draw.h"
#include "recording_dc.h"

using namespace folio;
using namespace folio::grid;
using folio::grid::testing::RecordingDc;

namespace {

using Lines = std::vector<std::string>;

TEST(GridDraw, HeaderTextLines) {
  struct Case {
    const char* what;
    const char16_t* text;
    int valign, lineSpace;
    Lines calls;
  } cases[] = {
      {"lines at semicolons, centred", u"A;B", 0, 0,
       {"DrawText(\"A\",3,10,97,20,0x824)", "DrawText(\"B\",3,20,97,30,0x824)"}},
      {"a backslash cuts instead of semicolons", u"A\\B;C", 0, 0,
       {"DrawText(\"A\",3,10,97,20,0x824)", "DrawText(\"B;C\",3,20,97,30,0x824)"}},
      {"trimmed; an empty line keeps its place", u" A\t;;B ", 0, 0,
       {"DrawText(\"A\",3,5,97,15,0x824)", "DrawText(\"B\",3,25,97,35,0x824)"}},
      {"from the top", u"A;B", 1, 0, {"DrawText(\"A\",3,3,97,13,0x824)", "DrawText(\"B\",3,13,97,23,0x824)"}},
      {"from the bottom", u"A;B", 3, 0, {"DrawText(\"A\",3,17,97,27,0x824)", "DrawText(\"B\",3,27,97,37,0x824)"}},
      {"the line space after a line", u"A;B", 0, 4,
       {"DrawText(\"A\",3,10,97,20,0x824)", "DrawText(\"B\",3,24,97,34,0x824)"}},
  };
  for (const Case& c : cases) {
    RecordingDc r(200, 100);
    draw::MultiLineText(r.dc(), RECT{0, 0, 100, 40}, c.text, 1, 0xFFFFFF, 0, nullptr, c.valign, 10, c.lineSpace);
    EXPECT_EQ(r.Calls("DrawText"), c.calls) << c.what;
    EXPECT_EQ(r.Calls("FillRect"), Lines{"FillRect(0,0,100,40)"}) << c.what;
  }
}

TEST(GridDraw, CellTextThroughTheColumnsRules) {
  struct Case {
    const char* what;
    int datatype;
    const char16_t* mask;
    int leftMargin, rightMargin;
    bool viewCRLF;
    const char16_t* text;
    const char* call;
  } cases[] = {
      {"whole numbers lose every separator before the mask", 2, u"#,##0", 3, 3, false, u"12.34",
       "DrawText(\"1,234\",3,0,97,20,0x824)"},
      {"decimals lose the grouping ones", 3, u"#,###.00", 3, 3, false, u"1,234.5",
       "DrawText(\"1,234.50\",3,0,97,20,0x824)"},
      {"a text mask", 1, u"XXX-XXXX", 3, 3, false, u"5551234", "DrawText(\"555-1234\",3,0,97,20,0x824)"},
      {"the column's margins", 1, u"", 5, 7, false, u"abc", "DrawText(\"abc\",5,0,93,20,0x824)"},
      {"line breaks dropped without ViewCRLF", 1, u"", 3, 3, false, u"a\r\nb", "DrawText(\"ab\",3,0,97,20,0x824)"},
  };
  for (const Case& c : cases) {
    CGridColumn column;
    column.datatype = c.datatype;
    column.displayformat = c.mask;
    column.leftmargin = c.leftMargin;
    column.rightmargin = c.rightMargin;
    RecordingDc r(200, 100);
    draw::CellText(r.dc(), RECT{0, 0, 100, 20}, c.text, 1, 0xFFFFFF, 0, &column, nullptr,
                   draw::CellTextRules{c.viewCRLF, 20});
    EXPECT_EQ(r.Calls("DrawText"), Lines{c.call}) << c.what;
  }
  {
    // Without a column, 3-pixel margins; no colour paints no background; a
    // null text draws nothing.
    RecordingDc r(200, 100);
    draw::CellText(r.dc(), RECT{0, 0, 100, 20}, u"x", 3, static_cast<COLORREF>(-1), 0, nullptr, nullptr, {});
    draw::CellText(r.dc(), RECT{0, 20, 100, 40}, nullptr, 1, 0xFFFFFF, 0, nullptr, nullptr, {});
    EXPECT_EQ(r.Calls("DrawText"), Lines{"DrawText(\"x\",3,0,97,20,0x826)"});
    EXPECT_EQ(r.Calls("FillRect"), Lines{"FillRect(0,20,100,40)"});
  }
}

TEST(GridDraw, TheDcIsLeftAsItWasFound) {
  RecordingDc r(200, 100);
  LOGFONTW lf{};
  lf.lfHeight = -12;
  HFONT font = CreateFontIndirectW(&lf);
  SetTextColor(r.dc(), 0x123456);
  SetBkColor(r.dc(), 0x654321);
  const HGDIOBJ before = GetCurrentObject(r.dc(), OBJ_FONT);
  CGridColumn column;
  draw::CellText(r.dc(), RECT{0, 0, 100, 20}, u"x", 1, 0xFFFFFF, 0xFF, &column, font, {});
  draw::MultiLineText(r.dc(), RECT{0, 0, 100, 40}, u"A;B", 1, 0xFFFFFF, 0xFF, font, 0, 10, 0);
  EXPECT_EQ(GetTextColor(r.dc()), 0x123456u);
  EXPECT_EQ(GetBkColor(r.dc()), 0x654321u);
  EXPECT_EQ(GetCurrentObject(r.dc(), OBJ_FONT), before);
  DeleteObject(font);
}

TEST(GridDraw, MaskedBitmaps) {
  RecordingDc r(200, 100);
  HBITMAP image = CreateCompatibleBitmap(r.dc(), 8, 6);
  HBITMAP mask = CreateCompatibleBitmap(r.dc(), 8, 6);
  // Through the mask: the mask ANDed, the image ORed; without one, copied.
  draw::CenteredBitmap(r.dc(), image, mask, SIZE{8, 6}, RECT{10, 10, 30, 30});
  draw::MaskedBitmap(r.dc(), image, nullptr, 0, 0, 8, 6);
  EXPECT_EQ(r.Calls("BitBlt"), (Lines{"BitBlt(16,17,8,6,0,0,0x8800C6)", "BitBlt(16,17,8,6,0,0,0xEE0086)",
                                       "BitBlt(0,0,8,6,0,0,0xCC0020)"}));
  DeleteObject(image);
  DeleteObject(mask);
}

}  // namespace
