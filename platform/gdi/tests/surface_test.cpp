// Surface DCs: how window DCs draw into their top-level window's pixels.
#include <gtest/gtest.h>

#include "gdi/gdi.h"
#include "gdi/picture.h"

using folio::gdi::CreateSurfaceDC;
using folio::gdi::DrawingSurface;

TEST(Surface, ChildOriginAndVisibleRegionLimitDrawing) {
  auto surface = std::make_shared<DrawingSurface>(40, 20);
  // A child window whose client area starts at (10, 5), of which only the
  // left 6 x 4 pixels are visible.
  HRGN visible = CreateRectRgn(0, 0, 6, 4);
  HDC dc = CreateSurfaceDC(surface, {10, 5}, visible);
  DeleteObject(visible);
  ASSERT_TRUE(dc);
  RECT all{0, 0, 100, 100};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(surface->Pixel(10, 5), RGB(0, 0, 0));
  EXPECT_EQ(surface->Pixel(15, 8), RGB(0, 0, 0));
  EXPECT_EQ(surface->Pixel(16, 8), RGB(255, 255, 255));
  EXPECT_EQ(surface->Pixel(9, 5), RGB(255, 255, 255));
  EXPECT_EQ(surface->Pixel(10, 9), RGB(255, 255, 255));
  // Device coordinates stay the child's own.
  POINT p{0, 0};
  LPtoDP(dc, &p, 1);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 7, 0), CLR_INVALID);  // outside the visible region
  DeleteDC(dc);
  // Blitting from a surface DC reads the same pixels.
  HDC whole = CreateSurfaceDC(surface, {0, 0}, nullptr);
  HDC mem = CreateCompatibleDC(whole);
  HBITMAP bitmap = CreateCompatibleBitmap(whole, 40, 20);
  HGDIOBJ old = SelectObject(mem, bitmap);
  BitBlt(mem, 0, 0, 40, 20, whole, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(mem, 12, 6), RGB(0, 0, 0));
  SelectObject(mem, old);
  DeleteObject(bitmap);
  DeleteDC(mem);
  DeleteDC(whole);
  // A screenshot: the surface as PNG.
  std::vector<BYTE> png;
  ASSERT_EQ(surface->EncodePng(png), S_OK);
  std::unique_ptr<folio::gdi::Picture> picture;
  ASSERT_EQ(folio::gdi::Picture::Load(png.data(), png.size(), picture), S_OK);
  EXPECT_EQ(picture->SizePixels().cx, 40);
  surface->Resize(50, 30);
  EXPECT_EQ(surface->Pixel(12, 6), RGB(0, 0, 0));
  EXPECT_EQ(surface->Pixel(45, 25), RGB(255, 255, 255));
}

TEST(Surface, DrawTextMeasuresInAMetricMapping) {
  HDC dc = CreateCompatibleDC(nullptr);
  SetMapMode(dc, MM_LOMETRIC);
  LOGFONTW lf{};
  lf.lfHeight = -50;
  const char16_t face[] = u"DejaVu Sans";
  std::copy(face, face + 11, lf.lfFaceName);
  HFONT font = CreateFontIndirectW(&lf);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW tm;
  GetTextMetricsW(dc, &tm);
  RECT r{100, -100, 2000, -1000};
  int height = DrawTextW(dc, u"one\ntwo", -1, &r, DT_CALCRECT);
  // The height is positive; the rectangle grows downwards, to smaller y.
  EXPECT_NEAR(height, 2 * tm.tmHeight, 3);
  EXPECT_EQ(r.top, -100);
  EXPECT_NEAR(r.bottom, -100 - height, 3);
  EXPECT_GT(r.right, 100);
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
}
