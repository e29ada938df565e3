// Surface DCs: how window DCs draw into their top-level window's pixels.
#include <gtest/gtest.h>

#include <algorithm>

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

// A window's surface holds no pixels until something is drawn on it: it is
// white at whatever size it is given, white painted first leaves it so, and
// what is drawn later (white included) lands on white.
TEST(Surface, UndrawnSurfaceIsWhiteAndTakesDrawingLater) {
  auto surface = std::make_shared<DrawingSurface>(30, 20);
  surface->Resize(40, 25);
  HDC dc = CreateSurfaceDC(surface, {0, 0}, nullptr);
  RECT all{0, 0, 40, 25};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(surface->Width(), 40);
  EXPECT_EQ(surface->Height(), 25);
  RECT left{0, 0, 20, 25};
  FillRect(dc, &left, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  RECT corner{0, 0, 5, 5};
  FillRect(dc, &corner, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  DeleteDC(dc);
  EXPECT_EQ(surface->Pixel(2, 2), RGB(255, 255, 255));
  EXPECT_EQ(surface->Pixel(10, 10), RGB(0, 0, 0));
  EXPECT_EQ(surface->Pixel(39, 24), RGB(255, 255, 255));
  auto unseen = std::make_shared<DrawingSurface>(8, 6);
  std::vector<std::uint32_t> pixels;
  unseen->ReadPixels(pixels);
  ASSERT_EQ(pixels.size(), 48u);
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0xFFFFFFu), 48);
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
