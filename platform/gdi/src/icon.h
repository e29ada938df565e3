// The object behind an icon handle.
#pragma once

#include <memory>

#include "bitmap.h"
#include "handles.h"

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

// The icon behind a handle: one of the drawing layer, or an icon of the
// window layer (from a module's resources or an icon file) made from the
// image it keeps; null for anything else.
std::shared_ptr<Icon> IconOf(HICON handle);

// What DestroyIcon and CopyIcon do for the icons of the drawing layer.
bool DestroyDrawingIcon(HICON handle);
HICON CopyDrawingIcon(HICON handle);

}  // namespace folio::gdi
