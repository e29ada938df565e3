// Pictures: each file format loads with the right size and pixels, broken
// files fail cleanly, pictures render and save.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <utility>

#include "metafile_records.h"
#include "gdi/picture.h"
#include "test_canvas.h"

using folio::gdi::CountLiveObjects;
using folio::gdi::Picture;
using folio::gdi::PictureFormat;
using folio::gdi::testing::TestCanvas;

namespace {

void Put16(std::vector<BYTE>& v, int x) { v.insert(v.end(), {BYTE(x), BYTE(x >> 8)}); }
void Put32(std::vector<BYTE>& v, DWORD x) { v.insert(v.end(), {BYTE(x), BYTE(x >> 8), BYTE(x >> 16), BYTE(x >> 24)}); }

// A BMP file written byte by byte: header, info header, colours, rows.
std::vector<BYTE> Bmp(int width, int height, int bpp, const std::vector<RGBQUAD>& colors,
                      const std::vector<std::vector<BYTE>>& bottomUpRows) {
  std::vector<BYTE> v;
  size_t stride = ((static_cast<size_t>(width) * bpp + 31) / 32) * 4;
  DWORD offset = 14 + 40 + static_cast<DWORD>(colors.size() * 4);
  v.insert(v.end(), {'B', 'M'});
  Put32(v, offset + static_cast<DWORD>(stride * height));
  Put32(v, 0);
  Put32(v, offset);
  Put32(v, 40);
  Put32(v, static_cast<DWORD>(width));
  Put32(v, static_cast<DWORD>(height));
  Put16(v, 1);
  Put16(v, bpp);
  for (int i = 0; i < 4; ++i) Put32(v, 0);
  Put32(v, static_cast<DWORD>(colors.size()));
  Put32(v, 0);
  for (const auto& c : colors) v.insert(v.end(), {c.rgbBlue, c.rgbGreen, c.rgbRed, 0});
  for (auto row : bottomUpRows) {
    row.resize(stride, 0);
    v.insert(v.end(), row.begin(), row.end());
  }
  return v;
}

// A two-pixel GIF: red, then the transparent index (blue in the table).
const std::vector<BYTE> kGif = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 1, 0, 0xF0, 0, 0,
                                0xFF, 0, 0, 0, 0, 0xFF,                    // colour table
                                0x21, 0xF9, 4, 1, 0, 0, 1, 0,              // transparent index 1
                                0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0,           // image descriptor
                                2, 2, 0x44, 0x0A, 0,                       // LZW: clear, 0, 1, end
                                0x3B};

std::unique_ptr<Picture> Load(const std::vector<BYTE>& bytes) {
  std::unique_ptr<Picture> picture;
  EXPECT_EQ(Picture::Load(bytes.data(), bytes.size(), picture), S_OK);
  return picture;
}

void Show(const Picture& p, const TestCanvas& c, int width, int height) {
  SIZE hm = p.SizeHimetric();
  ASSERT_EQ(p.Render(c.Dc(), 0, 0, width, height, 0, hm.cy, hm.cx, -hm.cy, nullptr), S_OK);
}

HBITMAP Sample(int width, int height) {
  TestCanvas c(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) c.Set(x, y, RGB(x * 40, y * 60, 200));
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP copy = CreateCompatibleBitmap(c.Dc(), width, height);
  HGDIOBJ old = SelectObject(mem, copy);
  BitBlt(mem, 0, 0, width, height, c.Dc(), 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
  return copy;
}

TEST(Pictures, BmpOfEachDepth) {
  // 24 bits, 3 x 2: bottom row first.
  auto bmp24 = Bmp(3, 2, 24, {}, {{0, 0, 255, 0, 255, 0, 255, 0, 0}, {0, 0, 0, 255, 255, 255, 128, 128, 128}});
  auto p = Load(bmp24);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->Type(), PICTYPE_BITMAP);
  EXPECT_EQ(p->SourceFormat(), PictureFormat::Bmp);
  EXPECT_EQ(p->SizePixels().cx, 3);
  EXPECT_EQ(p->SizePixels().cy, 2);
  EXPECT_EQ(p->SizeHimetric().cx, 79);  // 3 px at 96 dpi in 0.01 mm
  TestCanvas c(3, 2);
  Show(*p, c, 3, 2);
  EXPECT_EQ(c.At(0, 1), RGB(255, 0, 0));
  EXPECT_EQ(c.At(2, 1), RGB(0, 0, 255));
  EXPECT_EQ(c.At(1, 0), RGB(255, 255, 255));
  // 8 bits with a palette, and 1 bit.
  auto bmp8 = Bmp(2, 1, 8, {{0, 0, 0, 0}, {10, 20, 30, 0}, {200, 100, 50, 0}}, {{2, 1}});
  auto p8 = Load(bmp8);
  TestCanvas c8(2, 1);
  Show(*p8, c8, 2, 1);
  EXPECT_EQ(c8.At(0, 0), RGB(50, 100, 200));
  EXPECT_EQ(c8.At(1, 0), RGB(30, 20, 10));
  auto bmp1 = Bmp(8, 1, 1, {{0, 0, 0, 0}, {255, 255, 255, 0}}, {{0xF0}});
  auto p1 = Load(bmp1);
  TestCanvas c1(8, 1, RGB(9, 9, 9));
  Show(*p1, c1, 8, 1);
  EXPECT_EQ(c1.Picture(RGB(255, 255, 255)), "####....\n");
}

TEST(Pictures, PngJpegGifAndIco) {
  HBITMAP sample = Sample(5, 4);
  std::vector<BYTE> png, jpeg;
  ASSERT_EQ(folio::gdi::EncodePng(sample, png), S_OK);
  ASSERT_EQ(folio::gdi::EncodeJpeg(sample, 100, jpeg), S_OK);
  auto pngPicture = Load(png);
  EXPECT_EQ(pngPicture->SourceFormat(), PictureFormat::Png);
  TestCanvas c(5, 4);
  Show(*pngPicture, c, 5, 4);
  EXPECT_EQ(c.At(4, 3), RGB(160, 180, 200));
  auto jpegPicture = Load(jpeg);
  EXPECT_EQ(jpegPicture->SourceFormat(), PictureFormat::Jpeg);
  EXPECT_EQ(jpegPicture->SizePixels().cx, 5);
  EXPECT_EQ(jpegPicture->SizePixels().cy, 4);
  EXPECT_FALSE(jpegPicture->HasTransparency());

  auto gif = Load(kGif);
  ASSERT_TRUE(gif);
  EXPECT_EQ(gif->SizePixels().cx, 2);
  EXPECT_TRUE(gif->HasTransparency());
  TestCanvas g(2, 1, RGB(0, 255, 0));
  Show(*gif, g, 2, 1);
  EXPECT_EQ(g.At(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(g.At(1, 0), RGB(0, 255, 0));  // see-through

  // An icon: white square with a see-through border.
  HBITMAP color = Sample(6, 6);
  std::vector<BYTE> maskBits(12, 0);  // 6 rows of 16 bits
  for (int y = 0; y < 6; ++y) maskBits[2 * y] = (y == 0 || y == 5) ? 0xFC : 0x84;
  HBITMAP mask = CreateBitmap(6, 6, 1, 1, maskBits.data());
  ICONINFO info{TRUE, 0, 0, mask, color};
  HICON icon = CreateIconIndirect(&info);
  std::vector<BYTE> ico;
  ASSERT_EQ(folio::gdi::EncodeIco(icon, ico), S_OK);
  auto icoPicture = Load(ico);
  ASSERT_TRUE(icoPicture);
  EXPECT_EQ(icoPicture->Type(), PICTYPE_ICON);
  EXPECT_EQ(icoPicture->SizePixels().cx, 6);
  TestCanvas i(6, 6, RGB(0, 255, 0));
  Show(*icoPicture, i, 6, 6);
  EXPECT_EQ(i.At(0, 0), RGB(0, 255, 0));
  EXPECT_EQ(i.At(2, 2), RGB(80, 120, 200));
  DestroyIcon(icon);
  for (HGDIOBJ o : {HGDIOBJ(sample), HGDIOBJ(color), HGDIOBJ(mask)}) DeleteObject(o);
}

TEST(Pictures, RenderStretchesAndFlips) {
  HBITMAP sample = Sample(2, 2);
  auto p = Picture::FromBitmap(sample, nullptr, true);
  TestCanvas c(4, 4);
  Show(*p, c, 4, 4);
  EXPECT_EQ(c.At(0, 0), RGB(0, 0, 200));
  EXPECT_EQ(c.At(3, 3), RGB(40, 60, 200));
  // A positive source height draws the picture upside down.
  SIZE hm = p->SizeHimetric();
  TestCanvas f(2, 2);
  p->Render(f.Dc(), 0, 0, 2, 2, 0, 0, hm.cx, hm.cy, nullptr);
  EXPECT_EQ(f.At(0, 0), RGB(0, 60, 200));
}

TEST(Pictures, SaveGivesBmpOrTheOriginalBytes) {
  auto original = Load(kGif);
  std::vector<BYTE> copy, bmp;
  ASSERT_EQ(original->Save(copy, true), S_OK);
  EXPECT_EQ(copy, kGif);
  ASSERT_EQ(original->Save(bmp, false), S_OK);
  EXPECT_EQ(folio::gdi::DetectPictureFormat(bmp.data(), bmp.size()), PictureFormat::Bmp);
  auto again = Load(bmp);
  EXPECT_EQ(again->SizePixels().cx, 2);
  EXPECT_TRUE(again->HasTransparency());  // kept as 32 bits with alpha
}

TEST(Pictures, BrokenDataFailsCleanly) {
  HBITMAP sample = Sample(4, 4);
  std::vector<BYTE> png, jpeg;
  folio::gdi::EncodePng(sample, png);
  folio::gdi::EncodeJpeg(sample, 80, jpeg);
  DeleteObject(sample);
  auto hugeBmp = Bmp(1, 1, 24, {}, {{1, 2, 3}});
  DWORD huge = 100000;
  std::memcpy(hugeBmp.data() + 18, &huge, 4);
  std::memcpy(hugeBmp.data() + 22, &huge, 4);
  std::vector<BYTE> ico = {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0, 0x28, 0, 0, 0, 0xF0, 0xFF, 0, 0};
  std::vector<std::vector<BYTE>> broken = {
      {},
      {'B', 'M', 1, 2},
      std::vector<BYTE>(png.begin(), png.begin() + 40),
      std::vector<BYTE>(jpeg.begin(), jpeg.begin() + 20),
      std::vector<BYTE>(kGif.begin(), kGif.begin() + 20),
      hugeBmp,
      ico,
      {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'},
  };
  auto before = CountLiveObjects();
  for (size_t i = 0; i < broken.size(); ++i) {
    std::unique_ptr<Picture> picture;
    EXPECT_EQ(Picture::Load(broken[i].data(), broken[i].size(), picture), CTL_E_INVALIDPICTURE) << "case " << i;
    EXPECT_FALSE(picture) << "case " << i;
  }
  EXPECT_EQ(CountLiveObjects(), before);
}

TEST(Pictures, EnhancedMetafilePicture) {
  RECT frame{0, 0, 2540, 2540};
  HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
  Rectangle(dc, 0, 0, 96, 96);
  HENHMETAFILE emf = CloseEnhMetaFile(dc);
  std::vector<BYTE> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
  GetEnhMetaFileBits(emf, static_cast<UINT>(bytes.size()), bytes.data());
  DeleteEnhMetaFile(emf);
  auto p = Load(bytes);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->Type(), PICTYPE_ENHMETAFILE);
  EXPECT_EQ(p->SizeHimetric().cx, 2540);
  EXPECT_EQ(p->SizePixels().cx, 96);
  TestCanvas c(20, 20);
  Show(*p, c, 10, 10);
  EXPECT_EQ(c.At(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(c.At(9, 9), RGB(0, 0, 0));
  EXPECT_EQ(c.At(12, 12), RGB(255, 255, 255));
}

// A GIF of one colour table of two, its logical screen `width` x `height`,
// and images of 1 x 1 (the first) or of the sizes given, each with no data
// past its descriptor but the first's.
std::vector<BYTE> Gif(int width, int height, std::vector<std::pair<int, int>> later = {}) {
  std::vector<BYTE> v = {'G', 'I', 'F', '8', '9', 'a'};
  Put16(v, width);
  Put16(v, height);
  v.insert(v.end(), {0x80, 0, 0, 0, 0, 0, 255, 255, 255});
  v.insert(v.end(), {0x21, 0xF9, 4, 1, 0, 0, 0, 0});     // transparent index 0
  v.insert(v.end(), {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0});  // a 1 x 1 image at 0, 0
  v.insert(v.end(), {2, 2, 0x4C, 0x01, 0});              // LZW: clear, 1, end
  for (auto [w, h] : later) {
    v.insert(v.end(), {0x2C, 0, 0, 0, 0});
    Put16(v, w);
    Put16(v, h);
    v.push_back(0);
  }
  v.push_back(0x3B);
  return v;
}

std::uint32_t Crc(const BYTE* data, size_t size) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

// A picture's header that claims `width` x `height` in place of its own
// (a PNG's IHDR with its check, a JPEG's frame header).
std::vector<BYTE> Claiming(std::vector<BYTE> bytes, int width, int height) {
  auto big = [](BYTE* p, int v, int n) {
    for (int i = 0; i < n; ++i) p[i] = BYTE(v >> (8 * (n - 1 - i)));
  };
  if (bytes[0] == 0x89) {
    big(&bytes[16], width, 4);
    big(&bytes[20], height, 4);
    big(&bytes[29], static_cast<int>(Crc(&bytes[12], 17)), 4);
  } else {
    for (size_t i = 2; i + 9 < bytes.size(); ++i)
      if (bytes[i] == 0xFF && (bytes[i + 1] == 0xC0 || bytes[i + 1] == 0xC2)) {
        big(&bytes[i + 5], height, 2);
        big(&bytes[i + 7], width, 2);
        break;
      }
  }
  return bytes;
}

// A picture may claim a million pixels whatever its size; past that, no
// more than its bytes can hold as its format codes them. A few bytes
// asking for hundreds of megabytes fail to load; real pictures of that
// size, whose bytes hold them, load.
TEST(Pictures, ClaimsAreHeldToWhatTheBytesCanHold) {
  HBITMAP small = Sample(16, 16);
  std::vector<BYTE> png, jpeg;
  folio::gdi::EncodePng(small, png);
  folio::gdi::EncodeJpeg(small, 80, jpeg);
  DeleteObject(small);
  const std::vector<BYTE> wideGif = Gif(14593, 2052);
  ASSERT_EQ(wideGif.size(), 43u);
  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
  };
  const Case refused[] = {
      {"43-byte GIF of 14,593 x 2,052", wideGif},
      {"PNG of 16 x 16 claiming 4,000 x 4,000", Claiming(png, 4000, 4000)},
      {"JPEG of 16 x 16 claiming 4,000 x 4,000", Claiming(jpeg, 4000, 4000)},
      {"JPEG of 16 x 16 claiming 1,100 x 1,000", Claiming(jpeg, 1100, 1000)},
  };
  for (const Case& c : refused) {
    std::unique_ptr<Picture> picture;
    EXPECT_EQ(Picture::Load(c.bytes.data(), c.bytes.size(), picture), CTL_E_INVALIDPICTURE) << c.what;
  }
  // Within the million: a spacer's screen, a header-only JPEG (grey).
  for (const auto& [what, bytes, width, height] :
       {std::tuple{"GIF screen of 1,024 x 1,024", Gif(1024, 1024), 1024, 1024},
        std::tuple{"JPEG claiming 1,000 x 1,000", Claiming(jpeg, 1000, 1000), 1000, 1000}}) {
    auto picture = Load(bytes);
    ASSERT_TRUE(picture) << what;
    EXPECT_EQ(picture->SizePixels().cx, width) << what;
    EXPECT_EQ(picture->SizePixels().cy, height) << what;
  }
  // A plain picture of four million pixels packs into a few kilobytes, and
  // loads.
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 2048, -2048, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP plain = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  std::fill_n(static_cast<std::uint32_t*>(bits), 2048 * 2048, 0xFF336699u);
  std::vector<BYTE> large;
  folio::gdi::EncodePng(plain, large);
  DeleteObject(plain);
  auto picture = Load(large);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->SizePixels().cx, 2048);
}

// Only the first image of a GIF is read: the frames of an animation after
// it are neither decoded nor held, whatever they claim.
TEST(Pictures, AGifShowsItsFirstImageWhateverFollows) {
  auto picture = Load(Gif(3, 2, {{65535, 65535}, {1, 1}}));
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->SizePixels().cx, 3);
  TestCanvas c(3, 2, RGB(9, 9, 9));
  Show(*picture, c, 3, 2);
  EXPECT_EQ(c.At(0, 0), RGB(255, 255, 255));  // the image's one pixel, colour 1
  EXPECT_EQ(c.At(2, 1), RGB(9, 9, 9));        // the screen around it shows through
}

// An enhanced metafile's header and records as a file gives them.
std::vector<BYTE> Emf(RECT frame, const std::vector<std::vector<DWORD>>& records) {
  std::vector<BYTE> v;
  Put32(v, folio::gdi::EMR_HEADER);
  Put32(v, 88);
  for (LONG x : {LONG{0}, LONG{0}, LONG{10}, LONG{10}, frame.left, frame.top, frame.right, frame.bottom})
    Put32(v, static_cast<DWORD>(x));
  Put32(v, ENHMETA_SIGNATURE);
  Put32(v, 0x10000);
  Put32(v, 0);  // the size, below
  Put32(v, static_cast<DWORD>(records.size() + 2));
  Put32(v, 2);  // handles, reserved
  for (DWORD x : {0u, 0u, 0u, 1024u, 768u, 320u, 240u}) Put32(v, x);
  for (const auto& record : records)
    for (DWORD x : record) Put32(v, x);
  Put32(v, folio::gdi::EMR_EOF);
  Put32(v, 8);
  const DWORD size = static_cast<DWORD>(v.size());
  std::memcpy(v.data() + 48, &size, 4);
  return v;
}

TEST(Pictures, MetafilesAtTheEdgesOfTheirNumbers) {
  // A frame wider than a LONG can say is a broken header.
  const std::vector<BYTE> wide = Emf({-737086977, 0, 1694498816, 100}, {});
  std::unique_ptr<Picture> picture;
  EXPECT_EQ(Picture::Load(wide.data(), wide.size(), picture), CTL_E_INVALIDPICTURE);
  HENHMETAFILE handle = SetEnhMetaFileBits(static_cast<UINT>(wide.size()), wide.data());
  ASSERT_TRUE(handle);
  EXPECT_FALSE(Picture::FromEnhMetaFile(handle, false));
  DeleteEnhMetaFile(handle);
  // Shapes out to the last coordinates, drawn stretched: their boxes stop at
  // the ends of the range, and what shows is drawn.
  const DWORD edge = 2147483647;
  using namespace folio::gdi;
  const std::vector<BYTE> far = Emf({0, 0, 10, 10}, {{EMR_RECTANGLE, 24, 0x80000001, 0x80000001, edge, edge},
                                                     {EMR_CREATEPEN, 28, 1, PS_SOLID, 5, 0, 0},
                                                     {EMR_SELECTOBJECT, 12, 1},
                                                     {EMR_ELLIPSE, 24, 0, 0, edge, edge},
                                                     {EMR_MOVETOEX, 16, 0, 0},
                                                     {EMR_LINETO, 16, edge, edge}});
  auto shapes = Load(far);
  ASSERT_TRUE(shapes);
  TestCanvas c(48, 32, RGB(9, 9, 9));
  Show(*shapes, c, 48, 32);
  // The line's pen, stretched, is wider than the surface.
  EXPECT_EQ(c.Count(RGB(0, 0, 0)), 48 * 32);
}

}  // namespace
