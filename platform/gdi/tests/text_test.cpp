// Text measurement, output and DrawText layout with the fixed test font.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "core/codepage.h"
#include "golden.h"
#include "test_canvas.h"

using folio::gdi::testing::TestCanvas;
using folio::gdi::testing::TestFont;

namespace {

class FontScope {
 public:
  FontScope(HDC dc, HFONT font) : m_dc(dc), m_font(font), m_old(SelectObject(dc, font)) {}
  ~FontScope() {
    SelectObject(m_dc, m_old);
    DeleteObject(m_font);
  }

 private:
  HDC m_dc;
  HFONT m_font;
  HGDIOBJ m_old;
};

int InkIn(const TestCanvas& c, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += c.At(x, y) != RGB(255, 255, 255);
  return n;
}

TEST(Text, MeasurementsOfTheTestFont) {
  HDC dc = CreateCompatibleDC(nullptr);
  FontScope f(dc, TestFont(-13));
  SIZE size;
  ASSERT_TRUE(GetTextExtentPoint32W(dc, u"Hello", 5, &size));
  EXPECT_EQ(size.cx, 34);
  EXPECT_EQ(size.cy, 17);
  TEXTMETRICW tm;
  ASSERT_TRUE(GetTextMetricsW(dc, &tm));
  EXPECT_EQ(tm.tmHeight, 17);
  EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
  EXPECT_EQ(tm.tmInternalLeading, 4);  // cell 17 for 13-pixel characters
  EXPECT_EQ(tm.tmCharSet, ANSI_CHARSET);
  // Widths add up: no kerning between characters.
  SIZE a, b, ab;
  GetTextExtentPoint32W(dc, u"AV", 1, &a);
  GetTextExtentPoint32W(dc, u"V", 1, &b);
  GetTextExtentPoint32W(dc, u"AV", 2, &ab);
  EXPECT_EQ(ab.cx, a.cx + b.cx);
  // Partial extents and how many characters fit.
  int fit = 0, dx[5];
  GetTextExtentExPointW(dc, u"Hello", 5, 20, &fit, dx, &size);
  EXPECT_EQ(dx[4], 34);
  int expectedFit = 0;
  while (expectedFit < 5 && dx[expectedFit] <= 20) ++expectedFit;
  EXPECT_EQ(fit, expectedFit);
  EXPECT_GT(fit, 0);
  EXPECT_LT(fit, 5);
  DeleteDC(dc);
}

TEST(Text, PositiveHeightIsTheCellHeight) {
  HDC dc = CreateCompatibleDC(nullptr);
  FontScope f(dc, TestFont(20));
  TEXTMETRICW tm;
  GetTextMetricsW(dc, &tm);
  // The largest face size whose cell fits: whole-pixel metrics move in steps.
  EXPECT_LE(tm.tmHeight, 20);
  EXPECT_GE(tm.tmHeight, 18);
  DeleteDC(dc);
}

TEST(Text, NarrowTextsFollowTheFontsCodePage) {
  HDC dc = CreateCompatibleDC(nullptr);
  FontScope f(dc, TestFont(-13, FW_NORMAL, HANGUL_CHARSET));
  const char narrow[] = "\xC7\xD1\xB1\xDB";  // 한글 in code page 949
  SIZE wide, bytes;
  GetTextExtentPoint32W(dc, u"\uD55C\uAE00", 2, &wide);
  GetTextExtentPoint32A(dc, narrow, 4, &bytes);
  EXPECT_EQ(bytes.cx, wide.cx);
  EXPECT_GT(wide.cx, 20);
  // Per-byte extents: both bytes of a character share its extent.
  int dx[4], fit = 0;
  GetTextExtentExPointA(dc, narrow, 4, wide.cx / 2, &fit, dx, &bytes);
  EXPECT_EQ(dx[0], dx[1]);
  EXPECT_EQ(dx[3], wide.cx);
  EXPECT_EQ(fit, 2);
  EXPECT_EQ(GetTextCharset(dc), HANGUL_CHARSET);
  DeleteDC(dc);
}

TEST(Text, KoreanAndJapaneseGlyphsAreDrawn) {
  TestCanvas c(120, 20);
  FontScope f(c.Dc(), TestFont(-14, FW_NORMAL, DEFAULT_CHARSET));
  TextOutW(c.Dc(), 0, 0, u"\uD55C\uAE00", 2);            // 한글
  TextOutW(c.Dc(), 60, 0, u"\u3072\u3089\u304C\u306A", 4);  // ひらがな
  EXPECT_GT(InkIn(c, 0, 0, 30, 20), 30);
  EXPECT_GT(InkIn(c, 60, 0, 120, 20), 30);
}

TEST(Text, AlignmentOpaqueBackgroundAndCurrentPosition) {
  TestCanvas c(100, 30);
  FontScope f(c.Dc(), TestFont(-13));
  SetBkColor(c.Dc(), RGB(255, 255, 0));
  SetTextAlign(c.Dc(), TA_RIGHT | TA_BOTTOM);
  TextOutW(c.Dc(), 90, 25, u"Hello", 5);
  // The opaque cell: 34 x 17 ending at (90, 25).
  EXPECT_EQ(c.At(56, 8), RGB(255, 255, 0));
  EXPECT_EQ(c.At(55, 8), RGB(255, 255, 255));
  EXPECT_EQ(c.At(89, 24), RGB(255, 255, 0));
  EXPECT_EQ(c.At(90, 24), RGB(255, 255, 255));
  SetTextAlign(c.Dc(), TA_UPDATECP);
  MoveToEx(c.Dc(), 0, 0, nullptr);
  TextOutW(c.Dc(), 0, 0, u"Hello", 5);
  POINT p;
  GetCurrentPositionEx(c.Dc(), &p);
  EXPECT_EQ(p.x, 34);
}

// The first and last rows of x in [x0, x1) that hold ink, and the darkest
// channel there; first is -1 when nothing is inked.
struct InkedRows {
  int first = -1, last = -1;
  int darkest = 255;
};
InkedRows RowsInked(const TestCanvas& c, int x0, int x1) {
  InkedRows rows;
  for (int y = 0; y < c.Height(); ++y)
    for (int x = x0; x < x1; ++x) {
      const COLORREF p = c.At(x, y);
      if (p == RGB(255, 255, 255)) continue;
      if (rows.first < 0) rows.first = y;
      rows.last = y;
      rows.darkest = std::min<int>({rows.darkest, GetRValue(p), GetGValue(p), GetBValue(p)});
    }
  return rows;
}

// At every size the underscore inks inside the cell (hinting would put its
// lower edge, which lies on the font's descent, a row further down at some
// sizes, onto the line below) and stays a solid line; the baseline is where
// the ascent says, so the rest of the text does not move. The Korean
// character set takes its cell from the Korean face as well.
TEST(Text, TheCellHoldsTheUnderscoreAndTheAscentIsTheBaseline) {
  constexpr int kTop = 10;
  for (BYTE charset : {ANSI_CHARSET, HANGUL_CHARSET})
    for (int size = 12; size <= 24; ++size) {
      TestCanvas c(60, 60);
      FontScope f(c.Dc(), TestFont(-size, FW_NORMAL, charset));
      TEXTMETRICW tm{};
      GetTextMetricsW(c.Dc(), &tm);
      TextOutW(c.Dc(), 0, kTop, u"_", 1);
      TextOutW(c.Dc(), 30, kTop, u"H", 1);
      const InkedRows under = RowsInked(c, 0, 30), letter = RowsInked(c, 30, 60);
      SCOPED_TRACE("charset " + std::to_string(charset) + ", " + std::to_string(size) + " pixels, cell " +
                   std::to_string(tm.tmHeight));
      EXPECT_GE(under.first, kTop + tm.tmAscent);
      EXPECT_LT(under.last, kTop + tm.tmHeight);
      EXPECT_LT(under.darkest, 64);
      // A flat-bottomed letter stands on the baseline.
      EXPECT_EQ(letter.last, kTop + tm.tmAscent - 1);
      EXPECT_LT(letter.darkest, 64);
    }
}

// What a font itself draws below its descent is drawn: the comma under a
// Romanian t reaches below the cell of the fixed-pitch face.
TEST(Text, InkTheFontDrawsBelowItsCellIsKept) {
  TestCanvas c(40, 60);
  LOGFONTW lf{};
  lf.lfHeight = -24;
  const char16_t face[] = u"DejaVu Sans Mono";
  std::copy(std::begin(face), std::end(face), lf.lfFaceName);
  FontScope f(c.Dc(), CreateFontIndirectW(&lf));
  TEXTMETRICW tm{};
  GetTextMetricsW(c.Dc(), &tm);
  TextOutW(c.Dc(), 5, 10, u"\u021B", 1);  // ț
  EXPECT_GT(RowsInked(c, 0, 40).last, 10 + tm.tmHeight - 1);
}

TEST(Text, ExtTextOutClipsAndFillsItsRectangle) {
  TestCanvas c(60, 20);
  FontScope f(c.Dc(), TestFont(-13));
  SetBkMode(c.Dc(), TRANSPARENT);
  SetBkColor(c.Dc(), RGB(0, 255, 0));
  RECT r{10, 0, 30, 20};
  ExtTextOutW(c.Dc(), 0, 0, ETO_CLIPPED | ETO_OPAQUE, &r, u"WWWWWWWW", 8, nullptr);
  EXPECT_EQ(InkIn(c, 0, 0, 10, 20), 0);
  EXPECT_EQ(InkIn(c, 30, 0, 60, 20), 0);
  EXPECT_GT(c.Count(RGB(0, 255, 0)), 0);
  // Explicit advances place each character.
  TestCanvas d(60, 20);
  FontScope g(d.Dc(), TestFont(-13));
  const INT dx[2] = {40, 10};
  ExtTextOutW(d.Dc(), 0, 0, 0, nullptr, u"ii", 2, dx);
  EXPECT_GT(InkIn(d, 0, 0, 10, 20), 0);
  EXPECT_EQ(InkIn(d, 10, 0, 40, 20), 0);
  EXPECT_GT(InkIn(d, 40, 0, 50, 20), 0);
}

struct CalcCase {
  const char* name;
  const char16_t* text;
  int width;  // of the rectangle given
  UINT format;
  int right, bottom;  // of the rectangle answered
  int result;
};

class DrawTextCalc : public ::testing::TestWithParam<CalcCase> {};

// The test font: 17-pixel lines; "Hello" 34 pixels wide, a space 4.
TEST_P(DrawTextCalc, MeasuresTheRectangle) {
  const CalcCase& c = GetParam();
  HDC dc = CreateCompatibleDC(nullptr);
  FontScope f(dc, TestFont(-13));
  RECT r{10, 10, 10 + c.width, 500};
  int result = DrawTextW(dc, c.text, -1, &r, c.format | DT_CALCRECT);
  EXPECT_EQ(r.left, 10) << c.name;
  EXPECT_EQ(r.top, 10) << c.name;
  EXPECT_EQ(r.right, c.right) << c.name;
  EXPECT_EQ(r.bottom, c.bottom) << c.name;
  EXPECT_EQ(result, c.result) << c.name;
  DeleteDC(dc);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, DrawTextCalc,
    ::testing::Values(
        CalcCase{"single_line", u"Hello Hello", 200, DT_SINGLELINE, 82, 27, 17},
        CalcCase{"line_breaks", u"Hello\r\nHello Hello\nx", 200, 0, 82, 61, 51},
        CalcCase{"word_break", u"Hello Hello Hello", 60, DT_WORDBREAK, 44, 61, 51},
        CalcCase{"word_break_fits_two", u"Hello Hello Hello", 75, DT_WORDBREAK, 82, 44, 34},
        CalcCase{"long_word_stays_whole", u"Hello", 20, DT_WORDBREAK, 44, 27, 17},
        CalcCase{"edit_control_breaks_words", u"HelloHello", 40, DT_WORDBREAK | DT_EDITCONTROL, 44, 44, 34},
        CalcCase{"prefix_removed", u"&Hello", 200, DT_SINGLELINE, 44, 27, 17},
        CalcCase{"no_prefix_kept", u"&&", 200, DT_SINGLELINE | DT_NOPREFIX, 30, 27, 17},
        CalcCase{"hangul_breaks_between_characters", u"\uD55C\uAE00\uD55C\uAE00", 30, DT_WORDBREAK, 36, 44, 34},
        CalcCase{"hangul_kept_whole_without_wide_breaks", u"\uD55C\uAE00\uD55C\uAE00", 30,
                 DT_WORDBREAK | DT_NOFULLWIDTHCHARBREAK, 62, 27, 17},
        CalcCase{"empty", u"", 200, 0, 10, 27, 17}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DrawText, VerticalCentringAnswersTheTextBottom) {
  HDC dc = CreateCompatibleDC(nullptr);
  FontScope f(dc, TestFont(-13));
  RECT r{0, 0, 100, 41};
  // (41 - 17) / 2 = 12 down, so the text ends 29 below the top.
  EXPECT_EQ(DrawTextW(dc, u"Hello", -1, &r, DT_SINGLELINE | DT_VCENTER), 29);
  EXPECT_EQ(DrawTextW(dc, u"Hello", -1, &r, DT_SINGLELINE | DT_BOTTOM), 41);
  DeleteDC(dc);
}

TEST(DrawText, EllipsisAndPrefixUnderline) {
  HDC dc = folio::gdi::CreateRecordingDC(200, 100);
  FontScope f(dc, TestFont(-13));
  RECT r{0, 0, 40, 20};
  DrawTextW(dc, u"Hello Hello", -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS);
  RECT wrap{0, 0, 80, 60};
  DrawTextW(dc, u"Hello Hello Hello", -1, &wrap, DT_WORDBREAK | DT_CENTER);
  auto lines = folio::gdi::GetCallLog(dc)->Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("lines=\"Hell...\""), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("lines=\"Hello Hello|Hello\""), std::string::npos) << lines[1];
  EXPECT_NE(lines[1].find("[4,0,76,34]"), std::string::npos) << lines[1];
  DeleteDC(dc);

  TestCanvas c(60, 20);
  FontScope g(c.Dc(), TestFont(-13));
  RECT all{0, 0, 60, 20};
  DrawTextW(c.Dc(), u"&Hello", -1, &all, DT_SINGLELINE);
  // The underline below 'H': one row of ink under the baseline.
  EXPECT_GT(InkIn(c, 0, 14, 9, 15), 5);
  TestCanvas hidden(60, 20);
  FontScope h(hidden.Dc(), TestFont(-13));
  DrawTextW(hidden.Dc(), u"&Hello", -1, &all, DT_SINGLELINE | DT_HIDEPREFIX);
  EXPECT_EQ(InkIn(hidden, 0, 14, 9, 15), 0);
}

TEST(DrawText, LinesBelowTheRectangleAreClipped) {
  TestCanvas c(60, 30);
  FontScope f(c.Dc(), TestFont(-13));
  RECT r{0, 0, 60, 20};
  DrawTextW(c.Dc(), u"Hello\nHello\nHello", -1, &r, 0);
  EXPECT_GT(InkIn(c, 0, 0, 60, 20), 0);
  EXPECT_EQ(InkIn(c, 0, 20, 60, 30), 0);
}

TEST(Fonts, EnumerationFindsFacesByCharacterSet) {
  struct Probe {
    int calls = 0;
    BYTE charset = 0;
  };
  auto proc = [](const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, LPARAM param) -> int {
    auto* p = reinterpret_cast<Probe*>(param);
    ++p->calls;
    p->charset = lf->lfCharSet;
    EXPECT_EQ(type, TRUETYPE_FONTTYPE);
    return 940302;  // stop at the first, as the grid's probe does
  };
  auto find = [&](const char16_t* face, BYTE charset, Probe& probe) {
    LOGFONTW lf{};
    lf.lfCharSet = charset;
    std::u16string f(face);
    std::copy(f.begin(), f.end(), lf.lfFaceName);
    return EnumFontFamiliesExW(nullptr, &lf, proc, reinterpret_cast<LPARAM>(&probe), 0);
  };
  Probe a, b, c, d;
  EXPECT_EQ(find(u"DejaVu Sans", ANSI_CHARSET, a), 940302);
  EXPECT_EQ(a.calls, 1);
  EXPECT_EQ(find(u"\uAD74\uB9BC\uCCB4", HANGUL_CHARSET, b), 940302);  // 굴림체
  EXPECT_EQ(b.charset, HANGUL_CHARSET);
  EXPECT_EQ(find(u"DejaVu Sans", HANGUL_CHARSET, c), 1);  // no Hangul in it
  EXPECT_EQ(c.calls, 0);
  EXPECT_EQ(find(u"No Such Face", DEFAULT_CHARSET, d), 1);
  EXPECT_EQ(d.calls, 0);
}

TEST(Fonts, CjkTextMatchesGoldenWithinTolerance) {
  TestCanvas c(100, 40);
  FontScope f(c.Dc(), TestFont(-16, FW_NORMAL, HANGUL_CHARSET));
  TextOutW(c.Dc(), 2, 2, u"\uD55C\uAE00 Folio", 8);
  TextOutW(c.Dc(), 2, 20, u"\u65E5\u672C\u8A9E\u3072\u3089", 5);  // 日本語ひら
  EXPECT_TRUE(folio::gdi::testing::MatchesGolden(c, "cjk", 48, 16));
}

}  // namespace
