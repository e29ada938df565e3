#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "gdi/imagelist.h"
#include "win/cursor.h"
#include "test_canvas.h"

using folio::gdi::CountLiveObjects;
using folio::gdi::testing::TestCanvas;

namespace {

const COLORREF kKey = RGB(255, 0, 255);

// Two 3 x 2 images side by side; their first column is the key colour.
HBITMAP Strip() {
  TestCanvas c(6, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 6; ++x) c.Set(x, y, x % 3 == 0 ? kKey : (x < 3 ? RGB(200, 0, 0) : RGB(0, 0, 200)));
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(c.Dc(), 6, 2);
  HGDIOBJ old = SelectObject(mem, bitmap);
  BitBlt(mem, 0, 0, 6, 2, c.Dc(), 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
  return bitmap;
}

TEST(ImageList, MaskedImagesDrawTransparentlyOrOnTheirBackground) {
  auto before = CountLiveObjects();
  {
  HIMAGELIST list = ImageList_Create(3, 2, ILC_COLOR24 | ILC_MASK, 2, 2);
  HBITMAP strip = Strip();
  EXPECT_EQ(ImageList_AddMasked(list, strip, kKey), 0);
  DeleteObject(strip);
  EXPECT_EQ(ImageList_GetImageCount(list), 2);
  int cx = 0, cy = 0;
  ImageList_GetIconSize(list, &cx, &cy);
  EXPECT_EQ(cx, 3);

  TestCanvas c(3, 2, RGB(0, 255, 0));
  EXPECT_TRUE(ImageList_Draw(list, 1, c.Dc(), 0, 0, ILD_TRANSPARENT));
  EXPECT_EQ(c.At(0, 0), RGB(0, 255, 0));
  EXPECT_EQ(c.At(1, 0), RGB(0, 0, 200));

  ImageList_SetBkColor(list, RGB(9, 9, 9));
  ImageList_Draw(list, 0, c.Dc(), 0, 0, ILD_NORMAL);
  EXPECT_EQ(c.At(0, 1), RGB(9, 9, 9));
  EXPECT_EQ(c.At(2, 1), RGB(200, 0, 0));

  ImageList_Draw(list, 0, c.Dc(), 0, 0, ILD_MASK);
  EXPECT_EQ(c.At(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(c.At(1, 0), RGB(0, 0, 0));

  // Blending mixes the highlight colour in; the see-through part stays so.
  TestCanvas b(3, 2, RGB(0, 255, 0));
  ImageList_SetBkColor(list, CLR_NONE);
  ImageList_Draw(list, 0, b.Dc(), 0, 0, ILD_BLEND50);
  EXPECT_EQ(b.At(0, 0), RGB(0, 255, 0));
  EXPECT_NE(b.At(1, 0), RGB(200, 0, 0));

  HICON icon = ImageList_GetIcon(list, 1, ILD_NORMAL);
  TestCanvas i(3, 2, RGB(0, 255, 0));
  DrawIconEx(i.Dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
  EXPECT_EQ(i.At(0, 0), RGB(0, 255, 0));
  EXPECT_EQ(i.At(2, 0), RGB(0, 0, 200));
  EXPECT_EQ(ImageList_AddIcon(list, icon), 2);
  DestroyIcon(icon);

  EXPECT_TRUE(ImageList_Remove(list, 0));
  EXPECT_EQ(ImageList_GetImageCount(list), 2);
  EXPECT_FALSE(ImageList_Draw(list, 5, c.Dc(), 0, 0, ILD_NORMAL));
  EXPECT_TRUE(ImageList_Remove(list, -1));
  EXPECT_EQ(ImageList_GetImageCount(list), 0);
  EXPECT_TRUE(ImageList_Destroy(list));
  EXPECT_FALSE(ImageList_Destroy(list));
  }
  EXPECT_EQ(CountLiveObjects(), before);
}

TEST(ImageList, ExplicitMaskBitmap) {
  HIMAGELIST list = ImageList_Create(2, 1, ILC_COLOR32 | ILC_MASK, 1, 1);
  TestCanvas image(2, 1, RGB(10, 20, 30));
  static const BYTE maskBits[2] = {0x80, 0};  // the first pixel lets through
  HBITMAP mask = CreateBitmap(2, 1, 1, 1, maskBits);
  EXPECT_EQ(ImageList_Add(list, image.Bitmap(), mask), 0);
  TestCanvas c(2, 1, RGB(0, 255, 0));
  ImageList_Draw(list, 0, c.Dc(), 0, 0, ILD_TRANSPARENT);
  EXPECT_EQ(c.At(0, 0), RGB(0, 255, 0));
  EXPECT_EQ(c.At(1, 0), RGB(10, 20, 30));
  DeleteObject(mask);
  ImageList_Destroy(list);
}

// An icon the window layer loads, as resources keep it: a 2 x 2 image at
// `bits` per pixel whose top-left pixel shows through the mask.
HICON ResourceIcon(WORD bits) {
  const size_t stride = (2u * bits + 31) / 32 * 4, colors = bits <= 8 ? 1u << bits : 0;
  std::vector<BYTE> dib(40 + colors * 4 + stride * 2 + 4 * 2, 0);
  const BITMAPINFOHEADER header{40, 2, 4, 1, bits, BI_RGB, 0, 0, 0, 0, 0};
  std::memcpy(dib.data(), &header, sizeof header);
  BYTE* table = dib.data() + 40;
  BYTE* image = table + colors * 4;
  BYTE* mask = image + stride * 2;
  // Rows bottom-up: row 0 is the lower one. Colour (B, G, R) = (30, 20, 10);
  // mask bit set for the upper row's first pixel.
  if (bits == 8) {
    table[4] = 30, table[5] = 20, table[6] = 10;  // colour 1
    for (int row = 0; row < 2; ++row) image[row * stride] = image[row * stride + 1] = 1;
  } else {
    for (int row = 0; row < 2; ++row)
      for (int x = 0; x < 2; ++x) {
        BYTE* p = image + row * stride + x * (bits / 8);
        p[0] = 30, p[1] = 20, p[2] = 10;
      }
  }
  // The pixel that shows through is black in the image, as icons keep it.
  std::memset(image + stride, 0, bits <= 8 ? 1 : bits / 8);
  mask[4] = 0x80;
  return CreateIconFromResourceEx(dib.data(), static_cast<DWORD>(dib.size()), TRUE, 0x00030000, 0, 0, 0);
}

TEST(ImageList, IconsLoadedByTheWindowLayerAreDrawnAndListed) {
  for (WORD bits : {8, 24, 32}) {
    SCOPED_TRACE(bits);
    HICON icon = ResourceIcon(bits);
    ASSERT_NE(icon, nullptr);
    TestCanvas c(2, 2, RGB(0, 255, 0));
    EXPECT_TRUE(DrawIconEx(c.Dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(c.At(0, 0), RGB(0, 255, 0));
    EXPECT_EQ(c.At(1, 0), RGB(10, 20, 30));
    EXPECT_EQ(c.At(0, 1), RGB(10, 20, 30));

    HIMAGELIST list = ImageList_Create(2, 2, ILC_COLOR32 | ILC_MASK, 1, 1);
    EXPECT_EQ(ImageList_AddIcon(list, icon), 0);
    TestCanvas l(2, 2, RGB(0, 255, 0));
    EXPECT_TRUE(ImageList_Draw(list, 0, l.Dc(), 0, 0, ILD_TRANSPARENT));
    EXPECT_EQ(l.At(0, 0), RGB(0, 255, 0));
    EXPECT_EQ(l.At(1, 1), RGB(10, 20, 30));
    ImageList_Destroy(list);

    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    EXPECT_TRUE(info.fIcon);
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    DestroyIcon(icon);
  }
  // Without its image rows the icon is nothing to draw.
  std::vector<BYTE> cut(40, 0);
  const BITMAPINFOHEADER header{40, 2, 4, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  std::memcpy(cut.data(), &header, sizeof header);
  HICON truncated = CreateIconFromResourceEx(cut.data(), 40, TRUE, 0x00030000, 0, 0, 0);
  TestCanvas c(2, 2, RGB(0, 255, 0));
  EXPECT_FALSE(DrawIconEx(c.Dc(), 0, 0, truncated, 0, 0, 0, nullptr, DI_NORMAL));
  if (truncated) DestroyIcon(truncated);
}

// The system's message icons are drawn in their colours over what lies
// under them (their corners show it through); the other system icons have
// no picture.
TEST(SystemIcons, TheMessageIconsAreDrawnOverWhatLiesUnderThem) {
  struct Case {
    LPCWSTR id;
    COLORREF centre;  // the sign's or the disc's colour at the middle
    COLORREF inside;  // another of the icon's colours, left of the middle
  } cases[] = {{IDI_HAND, RGB(255, 255, 255), RGB(204, 0, 0)},
               {IDI_QUESTION, RGB(0, 0, 224), RGB(255, 255, 255)},
               {IDI_EXCLAMATION, RGB(0, 0, 0), RGB(255, 220, 0)},
               {IDI_ASTERISK, RGB(0, 0, 224), RGB(255, 255, 255)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(reinterpret_cast<std::uintptr_t>(c.id));
    TestCanvas canvas(32, 32, RGB(0, 255, 0));
    ASSERT_TRUE(DrawIcon(canvas.Dc(), 0, 0, LoadIconW(nullptr, c.id)));
    EXPECT_EQ(canvas.At(0, 0), RGB(0, 255, 0));
    EXPECT_EQ(canvas.At(31, 0), RGB(0, 255, 0));
    int centre = 0, inside = 0;
    for (int y = 12; y < 22; ++y)
      for (int x = 6; x < 26; ++x) {
        centre += canvas.At(x, y) == c.centre && x >= 13 && x < 19;
        inside += canvas.At(x, y) == c.inside && x < 11;
      }
    EXPECT_GT(centre, 4);
    EXPECT_GT(inside, 4);
  }
  TestCanvas canvas(32, 32, RGB(0, 255, 0));
  EXPECT_FALSE(DrawIcon(canvas.Dc(), 0, 0, LoadIconW(nullptr, IDI_APPLICATION)));
}

}  // namespace
