// Raster operations over small bitmaps: every operation the controls use,
// each checked against its bit formula on mixed colours.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "test_canvas.h"

using folio::gdi::testing::TestCanvas;

namespace {

const COLORREF kDest[4] = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(0x12, 0x34, 0x56), RGB(0xA5, 0x5A, 0xF0)};
const COLORREF kSource[4] = {RGB(255, 255, 255), RGB(0x0F, 0xF0, 0x33), RGB(0, 0, 0), RGB(0x5A, 0xA5, 0x0F)};
const COLORREF kPattern = RGB(0xC3, 0x3C, 0x81);

struct Rop3Case {
  const char* name;
  DWORD rop;
  std::function<DWORD(DWORD p, DWORD s, DWORD d)> formula;
};

// COLORREF bits combine the same way as the pixels' channels.
COLORREF Apply(const Rop3Case& c, COLORREF s, COLORREF d) { return c.formula(kPattern, s, d) & 0xFFFFFF; }

class Rop3 : public ::testing::TestWithParam<Rop3Case> {};

TEST_P(Rop3, CombinesPatternSourceAndDestinationBitByBit) {
  const Rop3Case& c = GetParam();
  TestCanvas dest(4, 1), source(4, 1);
  for (int i = 0; i < 4; ++i) dest.Set(i, 0, kDest[i]), source.Set(i, 0, kSource[i]);
  HBRUSH brush = CreateSolidBrush(kPattern);
  HGDIOBJ old = SelectObject(dest.Dc(), brush);
  ASSERT_TRUE(BitBlt(dest.Dc(), 0, 0, 4, 1, source.Dc(), 0, 0, c.rop));
  SelectObject(dest.Dc(), old);
  DeleteObject(brush);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(dest.At(i, 0), Apply(c, kSource[i], kDest[i])) << c.name << " pixel " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Operations, Rop3,
    ::testing::Values(Rop3Case{"SRCCOPY", SRCCOPY, [](DWORD, DWORD s, DWORD) { return s; }},
                      Rop3Case{"SRCAND", SRCAND, [](DWORD, DWORD s, DWORD d) { return s & d; }},
                      Rop3Case{"SRCPAINT", SRCPAINT, [](DWORD, DWORD s, DWORD d) { return s | d; }},
                      Rop3Case{"SRCINVERT", SRCINVERT, [](DWORD, DWORD s, DWORD d) { return s ^ d; }},
                      Rop3Case{"SRCERASE", SRCERASE, [](DWORD, DWORD s, DWORD d) { return s & ~d; }},
                      Rop3Case{"NOTSRCCOPY", NOTSRCCOPY, [](DWORD, DWORD s, DWORD) { return ~s; }},
                      Rop3Case{"NOTSRCERASE", NOTSRCERASE, [](DWORD, DWORD s, DWORD d) { return ~(s | d); }},
                      Rop3Case{"MERGECOPY", MERGECOPY, [](DWORD p, DWORD s, DWORD) { return p & s; }},
                      Rop3Case{"MERGEPAINT", MERGEPAINT, [](DWORD, DWORD s, DWORD d) { return ~s | d; }},
                      Rop3Case{"PATCOPY", PATCOPY, [](DWORD p, DWORD, DWORD) { return p; }},
                      Rop3Case{"PATPAINT", PATPAINT, [](DWORD p, DWORD s, DWORD d) { return p | ~s | d; }},
                      Rop3Case{"PATINVERT", PATINVERT, [](DWORD p, DWORD, DWORD d) { return p ^ d; }},
                      Rop3Case{"DSTINVERT", DSTINVERT, [](DWORD, DWORD, DWORD d) { return ~d; }},
                      Rop3Case{"BLACKNESS", BLACKNESS, [](DWORD, DWORD, DWORD) { return 0u; }},
                      Rop3Case{"WHITENESS", WHITENESS, [](DWORD, DWORD, DWORD) { return 0xFFFFFFu; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Rop2, PenModesCombineWithTheDestination) {
  struct Case {
    int rop2;
    std::function<DWORD(DWORD, DWORD)> formula;
  };
  const COLORREF pen = RGB(0xF0, 0x0F, 0x3C);
  for (const Case& c : {Case{R2_COPYPEN, [](DWORD p, DWORD) { return p; }},
                        Case{R2_XORPEN, [](DWORD p, DWORD d) { return p ^ d; }},
                        Case{R2_NOT, [](DWORD, DWORD d) { return ~d; }},
                        Case{R2_NOTXORPEN, [](DWORD p, DWORD d) { return ~(p ^ d); }},
                        Case{R2_MASKPEN, [](DWORD p, DWORD d) { return p & d; }},
                        Case{R2_MERGEPEN, [](DWORD p, DWORD d) { return p | d; }},
                        Case{R2_NOP, [](DWORD, DWORD d) { return d; }},
                        Case{R2_BLACK, [](DWORD, DWORD) { return 0u; }},
                        Case{R2_WHITE, [](DWORD, DWORD) { return 0xFFFFFFu; }}}) {
    TestCanvas canvas(4, 1);
    for (int i = 0; i < 4; ++i) canvas.Set(i, 0, kDest[i]);
    HPEN hp = CreatePen(PS_SOLID, 1, pen);
    HGDIOBJ old = SelectObject(canvas.Dc(), hp);
    SetROP2(canvas.Dc(), c.rop2);
    MoveToEx(canvas.Dc(), 0, 0, nullptr);
    LineTo(canvas.Dc(), 4, 0);
    SelectObject(canvas.Dc(), old);
    DeleteObject(hp);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(canvas.At(i, 0), c.formula(pen, kDest[i]) & 0xFFFFFF) << "R2 " << c.rop2 << " pixel " << i;
  }
}

TEST(Rop2, XorLineDrawnTwiceLeavesNoTrace) {
  TestCanvas canvas(10, 10, RGB(0x33, 0x66, 0x99));
  SetROP2(canvas.Dc(), R2_XORPEN);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  HGDIOBJ old = SelectObject(canvas.Dc(), pen);
  for (int i = 0; i < 2; ++i) {
    MoveToEx(canvas.Dc(), 1, 1, nullptr);
    LineTo(canvas.Dc(), 8, 6);
    Rectangle(canvas.Dc(), 2, 2, 9, 9);
  }
  SelectObject(canvas.Dc(), old);
  DeleteObject(pen);
  EXPECT_EQ(canvas.Count(RGB(0x33, 0x66, 0x99)), 100);
}

// A monochrome source takes the destination's text colour for its black
// pixels and background colour for its white ones.
TEST(MonoBlit, MonochromeSourceTakesTextAndBackgroundColours) {
  static const BYTE bits[2] = {0xA0, 0x00};  // 1 0 1 0: white, black, white, black
  HBITMAP mono = CreateBitmap(4, 1, 1, 1, bits);
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, mono);
  TestCanvas dest(4, 1);
  SetTextColor(dest.Dc(), RGB(255, 0, 0));
  SetBkColor(dest.Dc(), RGB(0, 0, 255));
  BitBlt(dest.Dc(), 0, 0, 4, 1, mem, 0, 0, SRCCOPY);
  EXPECT_EQ(dest.At(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(dest.At(1, 0), RGB(255, 0, 0));
  EXPECT_EQ(dest.At(2, 0), RGB(0, 0, 255));
  EXPECT_EQ(dest.At(3, 0), RGB(255, 0, 0));
  SelectObject(mem, old);
  DeleteObject(mono);
  DeleteDC(mem);
}

// A colour source copied into a monochrome bitmap turns its background
// colour white and every other colour black: how masks are made.
TEST(MonoBlit, MaskFromColourThenTransparentDraw) {
  TestCanvas image(4, 1);
  const COLORREF key = RGB(255, 0, 255);
  image.Set(0, 0, key), image.Set(1, 0, RGB(10, 20, 30)), image.Set(2, 0, key), image.Set(3, 0, RGB(200, 100, 0));

  HDC maskDc = CreateCompatibleDC(nullptr);
  HBITMAP mask = CreateBitmap(4, 1, 1, 1, nullptr);
  HGDIOBJ oldMask = SelectObject(maskDc, mask);
  SetBkColor(image.Dc(), key);
  BitBlt(maskDc, 0, 0, 4, 1, image.Dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(maskDc, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(maskDc, 1, 0), RGB(0, 0, 0));

  // Image with the key turned black (mask with DSTINVERT's help), then the
  // classic pair: mask with SRCAND, image with SRCPAINT.
  SetTextColor(image.Dc(), RGB(0, 0, 0));
  SetBkColor(image.Dc(), RGB(255, 255, 255));
  BitBlt(image.Dc(), 0, 0, 4, 1, maskDc, 0, 0, 0x00220326);  // DSna: D & ~S
  TestCanvas dest(4, 1, RGB(0, 128, 0));
  SetTextColor(dest.Dc(), RGB(0, 0, 0));
  SetBkColor(dest.Dc(), RGB(255, 255, 255));
  BitBlt(dest.Dc(), 0, 0, 4, 1, maskDc, 0, 0, SRCAND);
  BitBlt(dest.Dc(), 0, 0, 4, 1, image.Dc(), 0, 0, SRCPAINT);
  EXPECT_EQ(dest.At(0, 0), RGB(0, 128, 0));
  EXPECT_EQ(dest.At(1, 0), RGB(10, 20, 30));
  EXPECT_EQ(dest.At(2, 0), RGB(0, 128, 0));
  EXPECT_EQ(dest.At(3, 0), RGB(200, 100, 0));
  SelectObject(maskDc, oldMask);
  DeleteObject(mask);
  DeleteDC(maskDc);
}

TEST(Blit, StretchMirrorsAndScales) {
  TestCanvas source(2, 1), dest(4, 2);
  source.Set(0, 0, RGB(255, 0, 0));
  source.Set(1, 0, RGB(0, 0, 255));
  StretchBlt(dest.Dc(), 0, 0, 4, 1, source.Dc(), 0, 0, 2, 1, SRCCOPY);
  StretchBlt(dest.Dc(), 4, 1, -4, 1, source.Dc(), 0, 0, 2, 1, SRCCOPY);  // mirrored
  EXPECT_EQ(dest.At(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(dest.At(1, 0), RGB(255, 0, 0));
  EXPECT_EQ(dest.At(2, 0), RGB(0, 0, 255));
  EXPECT_EQ(dest.At(0, 1), RGB(0, 0, 255));
  EXPECT_EQ(dest.At(3, 1), RGB(255, 0, 0));
}

// Plain copies: the source's offset, the destination's origin and clip,
// a source rectangle reaching past its bitmap (the pixels beyond it leave
// the destination as it was), and a copy onto an overlapping place of the
// same bitmap.
TEST(Blit, PlainCopiesKeepOffsetsClipAndEdges) {
  const COLORREF grey = RGB(0x80, 0x80, 0x80);
  const auto colour = [](int x, int y) { return RGB(40 * x + 10, 60 * y + 20, 0x33); };
  TestCanvas source(4, 3), dest(6, 5, grey);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) source.Set(x, y, colour(x, y));
  SetViewportOrgEx(dest.Dc(), 1, 0, nullptr);
  HRGN clip = CreateRectRgn(0, 0, 5, 3);  // device pixels: rows 0..2, columns 0..4
  SelectClipRgn(dest.Dc(), clip);
  DeleteObject(clip);
  // Source (1,1)-(4,3) to logical (1,1), device (2,1).
  ASSERT_TRUE(BitBlt(dest.Dc(), 1, 1, 3, 2, source.Dc(), 1, 1, SRCCOPY));
  SelectClipRgn(dest.Dc(), nullptr);
  SetViewportOrgEx(dest.Dc(), 0, 0, nullptr);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) {
      const bool copied = x >= 2 && x < 5 && y >= 1 && y < 3;
      EXPECT_EQ(dest.At(x, y), copied ? colour(x - 1, y) : grey) << x << "," << y;
    }

  TestCanvas edge(4, 2, grey);
  ASSERT_TRUE(BitBlt(edge.Dc(), 0, 0, 4, 2, source.Dc(), 2, 2, SRCCOPY));
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(edge.At(x, 0), x < 2 ? colour(x + 2, 2) : grey) << x;
    EXPECT_EQ(edge.At(x, 1), grey) << x;
  }

  // One step right within the same bitmap: every pixel takes its left
  // neighbour's colour from before the copy.
  ASSERT_TRUE(BitBlt(source.Dc(), 1, 0, 3, 3, source.Dc(), 0, 0, SRCCOPY));
  for (int y = 0; y < 3; ++y)
    for (int x = 1; x < 4; ++x) EXPECT_EQ(source.At(x, y), colour(x - 1, y)) << x << "," << y;
}

TEST(Blit, AlphaBlendWithConstantAndPerPixelAlpha) {
  TestCanvas dest(2, 1, RGB(0, 0, 200));
  TestCanvas source(2, 1, RGB(200, 0, 0));
  ASSERT_TRUE(AlphaBlend(dest.Dc(), 0, 0, 1, 1, source.Dc(), 0, 0, 1, 1, BLENDFUNCTION{AC_SRC_OVER, 0, 128, 0}));
  EXPECT_EQ(dest.At(0, 0), RGB(100, 0, 100));
  // A premultiplied source pixel at half alpha.
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 1, -1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP premultiplied = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  static_cast<BYTE*>(bits)[0] = 0, static_cast<BYTE*>(bits)[1] = 100, static_cast<BYTE*>(bits)[2] = 0;
  static_cast<BYTE*>(bits)[3] = 128;
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, premultiplied);
  AlphaBlend(dest.Dc(), 1, 0, 1, 1, mem, 0, 0, 1, 1, BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
  EXPECT_EQ(dest.At(1, 0), RGB(0, 100, 100));  // 100 + 200 * (1 - 128/255)
  SelectObject(mem, old);
  DeleteObject(premultiplied);
  DeleteDC(mem);
}

// A blit far larger than its destination reads only the source pixels the
// visible part takes (a source rectangle of 2^29 pixels on a 2 x 1 bitmap
// costs nothing), and one that reaches outside any device space is refused.
TEST(Blit, HugeRectanglesReadOnlyWhatTheDestinationShows) {
  const COLORREF grey = RGB(0x80, 0x80, 0x80), red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
  TestCanvas source(2, 1);
  source.Set(0, 0, red);
  source.Set(1, 0, blue);
  const int huge = 1 << 27;
  const BLENDFUNCTION opaque{AC_SRC_OVER, 0, 255, 0};
  {
    TestCanvas dest(8, 4, grey);
    EXPECT_TRUE(AlphaBlend(dest.Dc(), -huge / 2, 0, huge, 4, source.Dc(), 0, 0, huge, 4, opaque));
    EXPECT_TRUE(StretchBlt(dest.Dc(), -huge / 2, 0, huge, 4, source.Dc(), 0, 0, huge, 4, SRCCOPY));
    EXPECT_TRUE(TransparentBlt(dest.Dc(), -huge / 2, 0, huge, 4, source.Dc(), 0, 0, huge, 4, RGB(1, 2, 3)));
    EXPECT_EQ(dest.Count(grey), 32);  // the pixels shown lie beyond the source bitmap
    EXPECT_FALSE(AlphaBlend(dest.Dc(), INT_MIN, 0, INT_MAX, 4, source.Dc(), 0, 0, INT_MAX, 4, opaque));
    EXPECT_FALSE(BitBlt(dest.Dc(), 0, 0, INT_MAX, 4, source.Dc(), 0, 0, SRCCOPY));
    EXPECT_FALSE(TransparentBlt(dest.Dc(), 0, 0, 8, 4, source.Dc(), INT_MIN, 0, 8, 4, RGB(1, 2, 3)));
    EXPECT_EQ(dest.Count(grey), 32);
  }
  // Half of an 8-pixel stretch shows: the visible pixels take the source
  // pixels of that half, mirrored or not.
  for (bool mirrored : {false, true}) {
    TestCanvas dest(8, 1, grey);
    if (mirrored)
      ASSERT_TRUE(StretchBlt(dest.Dc(), 4, 0, -8, 1, source.Dc(), 0, 0, 2, 1, SRCCOPY));
    else
      ASSERT_TRUE(AlphaBlend(dest.Dc(), -4, 0, 8, 1, source.Dc(), 0, 0, 2, 1, opaque));
    for (int x = 0; x < 8; ++x) EXPECT_EQ(dest.At(x, 0), x < 4 ? (mirrored ? red : blue) : grey) << mirrored << x;
  }
}

TEST(Blit, TransparentBltSkipsTheTransparentColour) {
  TestCanvas source(2, 1), dest(4, 1, RGB(9, 9, 9));
  source.Set(0, 0, RGB(255, 0, 255));
  source.Set(1, 0, RGB(1, 2, 3));
  TransparentBlt(dest.Dc(), 0, 0, 4, 1, source.Dc(), 0, 0, 2, 1, RGB(255, 0, 255));
  EXPECT_EQ(dest.At(0, 0), RGB(9, 9, 9));
  EXPECT_EQ(dest.At(1, 0), RGB(9, 9, 9));
  EXPECT_EQ(dest.At(2, 0), RGB(1, 2, 3));
  EXPECT_EQ(dest.At(3, 0), RGB(1, 2, 3));
}

TEST(PatBlt, PatternOperationsAndFocusRectangleToggle) {
  TestCanvas canvas(8, 8, RGB(0x20, 0x40, 0x60));
  HBRUSH brush = CreateSolidBrush(RGB(0xFF, 0x00, 0xFF));
  HGDIOBJ old = SelectObject(canvas.Dc(), brush);
  PatBlt(canvas.Dc(), 0, 0, 2, 2, PATCOPY);
  PatBlt(canvas.Dc(), 2, 0, 2, 2, PATINVERT);
  PatBlt(canvas.Dc(), 4, 0, 2, 2, DSTINVERT);
  PatBlt(canvas.Dc(), 6, 0, 2, 2, BLACKNESS);
  PatBlt(canvas.Dc(), 0, 2, 2, 2, WHITENESS);
  SelectObject(canvas.Dc(), old);
  DeleteObject(brush);
  EXPECT_EQ(canvas.At(0, 0), RGB(0xFF, 0x00, 0xFF));
  EXPECT_EQ(canvas.At(3, 1), RGB(0xDF, 0x40, 0x9F));
  EXPECT_EQ(canvas.At(5, 1), RGB(0xDF, 0xBF, 0x9F));
  EXPECT_EQ(canvas.At(7, 0), RGB(0, 0, 0));
  EXPECT_EQ(canvas.At(1, 3), RGB(255, 255, 255));
  // A focus rectangle inverts every other pixel of its frame; twice, none.
  TestCanvas focus(6, 4);
  RECT r{0, 0, 6, 4};
  DrawFocusRect(focus.Dc(), &r);
  EXPECT_EQ(focus.Picture(),
            "#.#.#.\n"
            ".....#\n"
            "#.....\n"
            ".#.#.#\n");
  DrawFocusRect(focus.Dc(), &r);
  EXPECT_EQ(focus.Count(RGB(255, 255, 255)), 24);
}

}  // namespace
