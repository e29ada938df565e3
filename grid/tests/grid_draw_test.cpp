// The painters' primitives, read from the calls a recording device context
// logs: a header text's lines and where they go, a cell text through its
// column's mask, margins and line rules, masked bitmaps, and the DC left
// as it was found.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "com/ptr.h"
#include "gdi/dc.h"
#include "gdi/objects.h"
#include "gdi/ole_picture.h"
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

namespace {

// A 10 by 10 pixel bitmap picture drawn into a 40 by 20 rectangle at
// (100, 50), and one larger than the rectangle: where it lands and at
// which size by the fit and the alignment.
TEST(GridDraw, PicturesByFitAndAlignment) {
  struct Case {
    int side, fit, align;
    std::string call;
  } cases[] = {
      {10, 0, 0, "(100,50,10,10,"},  // fits: top left at its own size
      {10, 0, 3, "(115,55,10,10,"},  // centred
      {10, 2, 6, "(130,60,10,10,"},  // bottom right
      {10, 1, 3, "(100,50,40,20,"},  // Fit: stretched whatever the alignment
      {30, 0, 3, "(100,50,40,20,"},  // AutoFit, too large: shrunk to the rectangle
      {30, 2, 3, "(100,50,30,30,"},  // Original, too large: its own size, clipped
  };
  for (const Case& c : cases) {
    RecordingDc recording(200, 100);
    PICTDESC desc{};
    desc.cbSizeofstruct = sizeof desc;
    desc.picType = PICTYPE_BITMAP;
    desc.bmp.hbitmap = CreateCompatibleBitmap(recording.dc(), c.side, c.side);
    com::ComPtr<IPicture> picture;
    ASSERT_EQ(OleCreatePictureIndirect(&desc, IPicture::iid, TRUE, picture.put_void()), S_OK);
    EXPECT_EQ(draw::PicturePixels(recording.dc(), picture.get()).cx, c.side);
    EXPECT_EQ(draw::DrawPicture(recording.dc(), picture.get(), RECT{100, 50, 140, 70}, c.fit, c.align), S_OK);
    const Lines calls = recording.Calls("");
    ASSERT_FALSE(calls.empty());
    EXPECT_NE(calls.back().find(c.call), std::string::npos) << c.side << " " << c.fit << " " << c.align << " "
                                                             << calls.back();
  }
}

}  // namespace

namespace {

TEST(GridDraw, StyleFonts) {
  LOGFONTW base{};
  base.lfHeight = -12;
  base.lfWeight = 400;
  std::copy_n(u"Arial", 6, base.lfFaceName);
  HFONT font = CreateFontIndirectW(&base);
  struct Case {
    int style;
    bool italic, underline;
    LONG weight;
  } cases[] = {{0, false, false, 400}, {1, false, false, 700}, {2, true, false, 400}, {3, false, true, 400},
               {5, true, true, 400},   {6, false, true, 700},  {7, true, true, 700}};
  for (const Case& c : cases) {
    HFONT styled = draw::StyleFont(font, c.style);
    LOGFONTW lf{};
    ASSERT_EQ(GetObjectW(styled, sizeof lf, &lf), static_cast<int>(sizeof lf));
    EXPECT_EQ(lf.lfItalic != 0, c.italic) << c.style;
    EXPECT_EQ(lf.lfUnderline != 0, c.underline) << c.style;
    EXPECT_EQ(lf.lfWeight, c.weight) << c.style;
    EXPECT_EQ(lf.lfHeight, -12) << c.style;
    EXPECT_EQ(std::u16string(lf.lfFaceName), u"Arial");
    DeleteObject(styled);
  }
  DeleteObject(font);
  EXPECT_EQ(draw::StyleFont(nullptr, 1), nullptr);
}

}  // namespace
