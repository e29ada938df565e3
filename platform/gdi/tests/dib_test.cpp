// Device-independent bits in and out of bitmaps, and DIB sections whose
// bits and drawing stay in step.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "../../com/tests/test_support.h"
#include "core/wtext.h"
#include "test_canvas.h"
#include "win/resource.h"

using folio::gdi::testing::TestCanvas;

namespace {

struct Info8 {
  BITMAPINFOHEADER header;
  RGBQUAD colors[256];
};

TEST(Dib, GetDIBitsInEachDepth) {
  TestCanvas c(3, 2);
  c.Set(0, 0, RGB(255, 0, 0));
  c.Set(1, 0, RGB(0, 0, 0));
  c.Set(2, 1, RGB(0, 0, 255));
  HBITMAP bitmap = c.Bitmap();
  // The header alone: the bitmap's own size and depth.
  BITMAPINFO query{};
  query.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  ASSERT_TRUE(GetDIBits(c.Dc(), bitmap, 0, 0, nullptr, &query, DIB_RGB_COLORS));
  EXPECT_EQ(query.bmiHeader.biWidth, 3);
  EXPECT_EQ(query.bmiHeader.biBitCount, 32);

  // 24 bits, bottom-up: the first row in the buffer is the bottom one.
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 3, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  BYTE bits24[2 * 12] = {};
  ASSERT_EQ(GetDIBits(c.Dc(), bitmap, 0, 2, bits24, &info, DIB_RGB_COLORS), 2);
  EXPECT_EQ(info.bmiHeader.biSizeImage, 24u);
  EXPECT_EQ(bits24[6], 255);          // (2, 1) blue
  EXPECT_EQ(bits24[12 + 2], 255);     // (0, 0) red
  EXPECT_EQ(bits24[12 + 3 + 0], 0);   // (1, 0) black

  // 1 bit: black and white, nearest.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[2];
  } mono{};
  mono.header = {sizeof(BITMAPINFOHEADER), 3, -2, 1, 1, BI_RGB, 0, 0, 0, 0, 0};
  BYTE bits1[8] = {};
  ASSERT_EQ(GetDIBits(c.Dc(), bitmap, 0, 2, bits1, reinterpret_cast<BITMAPINFO*>(&mono), DIB_RGB_COLORS), 2);
  EXPECT_EQ(mono.colors[1].rgbRed, 255);
  EXPECT_EQ(bits1[0] & 0xE0, 0x20);  // top row: red and black are nearer black, then white
  EXPECT_EQ(bits1[4] & 0xE0, 0xC0);  // bottom row: white, white, blue
}

TEST(Dib, SetDIBitsFromPaletteFormats) {
  TestCanvas c(4, 1);
  Info8 info{};
  info.header = {sizeof(BITMAPINFOHEADER), 4, 1, 1, 8, BI_RGB, 0, 0, 0, 3, 0};
  info.colors[0] = {0, 0, 0, 0};
  info.colors[1] = {0, 255, 0, 0};
  info.colors[2] = {255, 0, 0, 0};
  const BYTE bits[4] = {2, 1, 0, 2};
  ASSERT_EQ(SetDIBits(c.Dc(), c.Bitmap(), 0, 1, bits, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 1);
  EXPECT_EQ(c.At(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(c.At(1, 0), RGB(0, 255, 0));
  EXPECT_EQ(c.At(2, 0), RGB(0, 0, 0));
  // 4 bits: two pixels a byte, high nibble first.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[16];
  } info4{};
  info4.header = {sizeof(BITMAPINFOHEADER), 4, 1, 1, 4, BI_RGB, 0, 0, 0, 16, 0};
  info4.colors[3] = {1, 2, 3, 0};
  info4.colors[10] = {9, 8, 7, 0};
  const BYTE nibbles[4] = {0x3A, 0xA3, 0, 0};
  SetDIBits(c.Dc(), c.Bitmap(), 0, 1, nibbles, reinterpret_cast<BITMAPINFO*>(&info4), DIB_RGB_COLORS);
  EXPECT_EQ(c.At(0, 0), RGB(3, 2, 1));
  EXPECT_EQ(c.At(1, 0), RGB(7, 8, 9));
  EXPECT_EQ(c.At(3, 0), RGB(3, 2, 1));
}

TEST(Dib, DrawingOnAPaletteDibSectionWritesPaletteIndexes) {
  Info8 info{};
  info.header = {sizeof(BITMAPINFOHEADER), 4, -2, 1, 8, BI_RGB, 0, 0, 0, 3, 0};
  info.colors[0] = {255, 255, 255, 0};
  info.colors[1] = {0, 0, 255, 0};
  info.colors[2] = {0, 0, 0, 0};
  BYTE* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                                 reinterpret_cast<void**>(&bits), nullptr, 0);
  ASSERT_TRUE(dib);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, dib);
  HBRUSH red = CreateSolidBrush(RGB(250, 10, 10));
  RECT left{0, 0, 2, 2};
  FillRect(dc, &left, red);
  DeleteObject(red);
  EXPECT_EQ(bits[0], 1);  // nearest entry: red
  EXPECT_EQ(bits[4], 1);
  EXPECT_EQ(bits[2], 0);  // untouched: white
  // Bits written by the caller show in the next drawing that reads them.
  bits[3] = 2;
  EXPECT_EQ(GetPixel(dc, 3, 0), RGB(0, 0, 0));
  TestCanvas copy(4, 2);
  BitBlt(copy.Dc(), 0, 0, 4, 2, dc, 0, 0, SRCCOPY);
  EXPECT_EQ(copy.At(3, 0), RGB(0, 0, 0));
  EXPECT_EQ(copy.At(1, 1), RGB(255, 0, 0));
  SelectObject(dc, old);
  DeleteObject(dib);
  DeleteDC(dc);
}

TEST(Dib, SixteenBitAndBottomUpSections) {
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, 2, 1, 16, BI_RGB, 0, 0, 0, 0, 0};
  WORD* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
  ASSERT_TRUE(dib);
  bits[0] = 0x7C00;  // 5-5-5 red, bottom-left pixel
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, dib);
  EXPECT_EQ(GetPixel(dc, 0, 1), RGB(255, 0, 0));
  SetPixel(dc, 1, 0, RGB(0, 255, 0));
  EXPECT_EQ(bits[2 + 1], 0x03E0);  // top-right pixel lives in the second row of bits
  SelectObject(dc, old);
  DeleteObject(dib);
  DeleteDC(dc);
}

// Drawing into a colour-table DIB picks, for every pixel, the entry at the
// least squared distance and the lowest such index: checked against a plain
// search over thousands of colours, with repeated and equidistant entries.
TEST(Dib, ColourTableDepthsPickTheNearestEntry) {
  Info8 info{};
  info.header = {sizeof(BITMAPINFOHEADER), 64, -64, 1, 8, BI_RGB, 0, 0, 0, 256, 0};
  std::uint32_t seed = 12345;
  auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (auto& c : info.colors) c = {BYTE(next()), BYTE(next()), BYTE(next()), 0};
  info.colors[200] = info.colors[17];                 // a repeated colour: the first one counts
  info.colors[30] = {10, 10, 10, 0};                  // (11, 10, 10) lies as far from both
  info.colors[31] = {12, 10, 10, 0};
  info.colors[250] = {0, 0, 0, 0};
  info.colors[251] = {255, 255, 255, 0};
  auto plain = [&](COLORREF c) {
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < 256; ++i) {
      long dr = info.colors[i].rgbRed - GetRValue(c), dg = info.colors[i].rgbGreen - GetGValue(c),
           db = info.colors[i].rgbBlue - GetBValue(c);
      long d = dr * dr + dg * dg + db * db;
      if (bestDistance < 0 || d < bestDistance) best = i, bestDistance = d;
    }
    return best;
  };
  TestCanvas source(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) source.Set(x, y, RGB(BYTE(next()), BYTE(next()), BYTE(next())));
  const COLORREF chosen[] = {RGB(info.colors[17].rgbRed, info.colors[17].rgbGreen, info.colors[17].rgbBlue),
                             RGB(11, 10, 10), RGB(0, 0, 0), RGB(255, 255, 255), RGB(1, 1, 1)};
  for (int i = 0; i < 5; ++i) source.Set(i, 0, chosen[i]);
  BYTE* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                                 reinterpret_cast<void**>(&bits), nullptr, 0);
  ASSERT_TRUE(dib);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, dib);
  ASSERT_TRUE(BitBlt(dc, 0, 0, 64, 64, source.Dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(bits[0], 17);
  EXPECT_EQ(bits[1], 30);
  EXPECT_EQ(bits[2], 250);
  EXPECT_EQ(bits[3], 251);
  int wrong = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) wrong += bits[y * 64 + x] != plain(source.At(x, y));
  EXPECT_EQ(wrong, 0);
  // Reading the section back as 8-bit DIB bits gives the same indexes.
  Info8 back = info;
  std::vector<BYTE> read(64 * 64);
  ASSERT_EQ(GetDIBits(dc, dib, 0, 64, read.data(), reinterpret_cast<BITMAPINFO*>(&back), DIB_RGB_COLORS), 64);
  EXPECT_EQ(std::memcmp(read.data(), bits, read.size()), 0);
  SelectObject(dc, old);
  DeleteObject(dib);
  DeleteDC(dc);
}

TEST(Dib, BadHeadersAreRefused) {
  for (auto header : {BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 4, 4, 1, 7, BI_RGB, 0, 0, 0, 0, 0},
                      BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 0, 4, 1, 24, BI_RGB, 0, 0, 0, 0, 0},
                      BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 100000, 100000, 1, 24, BI_RGB, 0, 0, 0, 0, 0},
                      BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 4, 4, 1, 24, BI_RLE8, 0, 0, 0, 0, 0},
                      BITMAPINFOHEADER{12, 4, 4, 1, 24, BI_RGB, 0, 0, 0, 0, 0}}) {
    BITMAPINFO info{};
    info.bmiHeader = header;
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
  }
}

// A bitmap file loads as LoadBitmap's bitmaps do, in the screen's colours
// (a green and a cyan pixel stay green and cyan, not black and white), its
// header read from the file whatever its offset there.
TEST(Dib, ABitmapFileLoadsInColour) {
  folio::com::testing::TempHome home;
  const BYTE pixels[] = {0x00, 0xAA, 0x00, 0xFF, 0xFF, 0x00, 0, 0};  // one row: green, cyan (BGR), padding
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = 2;
  header.biHeight = 1;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  std::vector<BYTE> file{'B', 'M'};
  const std::uint32_t offset = 14 + sizeof header, size = offset + sizeof pixels;
  for (int i = 0; i < 4; ++i) file.push_back(static_cast<BYTE>(size >> (8 * i)));
  file.insert(file.end(), 4, 0);
  for (int i = 0; i < 4; ++i) file.push_back(static_cast<BYTE>(offset >> (8 * i)));
  const auto* raw = reinterpret_cast<const BYTE*>(&header);
  file.insert(file.end(), raw, raw + sizeof header);
  file.insert(file.end(), pixels, pixels + sizeof pixels);
  const std::string path = home.dir() + "/two.bmp";
  FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(out);
  std::fwrite(file.data(), 1, file.size(), out);
  std::fclose(out);
  auto bitmap = static_cast<HBITMAP>(
      LoadImageW(nullptr, folio::core::Utf8ToUtf16(path).c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  ASSERT_TRUE(bitmap);
  BITMAP info{};
  GetObjectW(bitmap, sizeof info, &info);
  EXPECT_GT(info.bmBitsPixel, 1);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0xAA, 0));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 0xFF, 0xFF));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bitmap);
}

}  // namespace
