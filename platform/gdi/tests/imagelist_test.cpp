#include <gtest/gtest.h>

#include "gdi/imagelist.h"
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

}  // namespace
