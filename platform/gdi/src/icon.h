// The object behind an icon handle.
#pragma once

#include <memory>

#include "bitmap.h"
#include "handles.h"
#include "win/cursor.h"

namespace folio::gdi {

class Icon final : public GdiObject {
 public:
  Kind ObjectKind() const override { return Kind::Icon; }
  // Copies the bitmaps. Without a colour bitmap the mask is twice as high:
  // the AND mask above the XOR image.
  static std::shared_ptr<Icon> Make(Bitmap* mask, Bitmap* color, bool isIcon, DWORD hotX, DWORD hotY);

  std::shared_ptr<Bitmap> mask;
  std::shared_ptr<Bitmap> color;
  bool isIcon = true;
  DWORD hotX = 0, hotY = 0;
  int width = 0, height = 0;
  bool hasAlpha = false;
};

// The icon behind a handle: one the drawing layer made, or one the window
// layer loaded (from resources or files), made into a drawing icon.
std::shared_ptr<Icon> IconOf(HICON handle);

// An icon image as resources and files keep it (BITMAPINFOHEADER with the
// height doubled, colour table, the XOR rows and the AND mask's, both
// bottom-up) made into a drawing icon; null for an image it cannot read.
std::shared_ptr<Icon> IconFromResourceImage(const folio::win::CursorImage& image);

// The picture of a system icon the window layer hands out by its IDI_
// number (system_icons.cpp); null for a number without one.
std::shared_ptr<Icon> SystemIcon(int id);

// What DestroyIcon and CopyIcon do for the icons of the drawing layer.
bool DestroyDrawingIcon(HICON handle);
HICON CopyDrawingIcon(HICON handle);

}  // namespace folio::gdi
