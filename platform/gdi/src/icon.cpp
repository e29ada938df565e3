// Icons: a colour image and an AND mask, drawn transparently.
#include "bitmap.h"
#include "dc.h"
#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/objects.h"
#include "icon.h"

namespace folio::gdi {

std::shared_ptr<Icon> Icon::Make(Bitmap* mask, Bitmap* color, bool isIcon, DWORD hotX, DWORD hotY) {
  if (!mask) return nullptr;
  auto icon = std::make_shared<Icon>();
  icon->mask = CopyBitmap(*mask);
  if (color) icon->color = CopyBitmap(*color);
  if (!icon->mask || (color && !icon->color)) return nullptr;
  icon->isIcon = isIcon;
  icon->hotX = hotX;
  icon->hotY = hotY;
  icon->width = mask->Width();
  icon->height = color ? mask->Height() : mask->Height() / 2;
  // A 32-bit image with alpha is drawn blended; all-zero alpha means none.
  if (icon->color && icon->color->HasAlpha()) {
    for (int y = 0; y < icon->color->Height() && !icon->hasAlpha; ++y)
      for (int x = 0; x < icon->color->Width(); ++x)
        if (icon->color->AlphaAt(x, y)) {
          icon->hasAlpha = true;
          break;
        }
  }
  return icon;
}

// Gives an internal bitmap a handle for the length of a drawing call.
class TempHandle {
 public:
  explicit TempHandle(const std::shared_ptr<Bitmap>& b) : m_handle(b ? Register<HBITMAP>(b) : nullptr) {}
  ~TempHandle() {
    if (m_handle) HandleTable::Instance().Remove(reinterpret_cast<std::uintptr_t>(m_handle));
  }
  TempHandle(const TempHandle&) = delete;
  TempHandle& operator=(const TempHandle&) = delete;
  HBITMAP Get() const { return m_handle; }

 private:
  HBITMAP m_handle;
};

}  // namespace folio::gdi

using namespace folio::gdi;

HICON CreateIconIndirect(PICONINFO info) {
  if (!info) return nullptr;
  auto mask = Lookup<Bitmap>(info->hbmMask);
  auto color = info->hbmColor ? Lookup<Bitmap>(info->hbmColor) : nullptr;
  if (!mask || (info->hbmColor && !color)) return nullptr;
  auto icon = Icon::Make(mask.get(), color.get(), info->fIcon, info->xHotspot, info->yHotspot);
  return icon ? Register<HICON>(icon) : nullptr;
}

// DestroyIcon and CopyIcon are the window layer's: for icons it does not
// know it comes here through the window bridge.
bool folio::gdi::DestroyDrawingIcon(HICON handle) {
  if (!Lookup<Icon>(handle)) return false;
  return HandleTable::Instance().Remove(reinterpret_cast<std::uintptr_t>(handle)) != nullptr;
}

HICON folio::gdi::CopyDrawingIcon(HICON handle) {
  auto icon = Lookup<Icon>(handle);
  if (!icon) return nullptr;
  auto copy = Icon::Make(icon->mask.get(), icon->color.get(), icon->isIcon, icon->hotX, icon->hotY);
  return copy ? Register<HICON>(copy) : nullptr;
}

BOOL GetIconInfo(HICON handle, PICONINFO info) {
  auto icon = Lookup<Icon>(handle);
  if (!icon || !info) return FALSE;
  info->fIcon = icon->isIcon;
  info->xHotspot = icon->hotX;
  info->yHotspot = icon->hotY;
  auto mask = CopyBitmap(*icon->mask);
  info->hbmMask = mask ? Register<HBITMAP>(mask) : nullptr;
  info->hbmColor = nullptr;
  if (icon->color) {
    auto color = CopyBitmap(*icon->color);
    info->hbmColor = color ? Register<HBITMAP>(color) : nullptr;
  }
  return TRUE;
}

BOOL DrawIconEx(HDC handle, int x, int y, HICON iconHandle, int width, int height, UINT, HBRUSH flickerFree,
                UINT flags) {
  auto dc = GetDc(handle);
  auto icon = Lookup<Icon>(iconHandle);
  if (!dc || !icon) return FALSE;
  if (width == 0) width = (flags & DI_DEFAULTSIZE) ? 32 : icon->width;
  if (height == 0) height = (flags & DI_DEFAULTSIZE) ? 32 : icon->height;
  if (!(flags & DI_NORMAL)) flags |= DI_NORMAL;
  CallScope scope(*dc, "DrawIconEx");
  if (scope.Logging())
    scope.Log(FormatInts({x, y, width, height}), dc->ToDeviceRect({x, y, x + width, y + height}),
              "icon=" + std::to_string(icon->width) + "x" + std::to_string(icon->height));
  if (flickerFree) {
    RECT r{x, y, x + width, y + height};
    FillRect(handle, &r, flickerFree);
  }
  HDC mem = CreateCompatibleDC(handle);
  TempHandle mask(icon->mask), color(icon->color);
  // The image part of a monochrome icon is the lower half of its mask.
  int imageTop = icon->color ? 0 : icon->height;
  COLORREF oldText = SetTextColor(handle, RGB(0, 0, 0)), oldBk = SetBkColor(handle, RGB(255, 255, 255));
  if (icon->hasAlpha && (flags & DI_NORMAL) == DI_NORMAL) {
    HGDIOBJ old = SelectObject(mem, color.Get());
    AlphaBlend(handle, x, y, width, height, mem, 0, 0, icon->width, icon->height,
               BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
    SelectObject(mem, old);
  } else {
    HGDIOBJ old = SelectObject(mem, mask.Get());
    if (flags & DI_MASK)
      StretchBlt(handle, x, y, width, height, mem, 0, 0, icon->width, icon->height, (flags & DI_IMAGE) ? SRCAND : SRCCOPY);
    if (flags & DI_IMAGE) {
      if (icon->color) SelectObject(mem, color.Get());
      StretchBlt(handle, x, y, width, height, mem, 0, imageTop, icon->width, icon->height,
                 (flags & DI_MASK) ? SRCINVERT : SRCCOPY);
    }
    SelectObject(mem, old);
  }
  SetTextColor(handle, oldText);
  SetBkColor(handle, oldBk);
  DeleteDC(mem);
  return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) { return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE); }
