// Icons: a colour image and an AND mask, drawn transparently.
#include "bitmap.h"
#include "dc.h"
#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/objects.h"
#include "icon.h"

#include <cstring>
#include <vector>

#include "win/cursor.h"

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

// A PNG image is not read here.
std::shared_ptr<Icon> IconFromResourceImage(const folio::win::CursorImage& image) {
  const std::vector<BYTE>& dib = image.dib;
  BITMAPINFOHEADER header{};
  if (dib.size() < sizeof header) return nullptr;
  std::memcpy(&header, dib.data(), sizeof header);
  const int bits = header.biBitCount;
  if (header.biSize < sizeof header || header.biSize > dib.size() || header.biWidth <= 0 || header.biWidth > 1024 ||
      header.biHeight <= 0 || header.biHeight > 2048 || header.biCompression != BI_RGB ||
      (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
    return nullptr;
  const int width = header.biWidth, height = header.biHeight / 2;
  const size_t colors = bits <= 8 ? (header.biClrUsed && header.biClrUsed < (1u << bits) ? header.biClrUsed : 1u << bits) : 0;
  const size_t table = header.biSize + colors * sizeof(RGBQUAD);
  const size_t colorStride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
  const size_t maskStride = (static_cast<size_t>(width) + 31) / 32 * 4;
  if (height <= 0 || dib.size() < table || dib.size() - table < (colorStride + maskStride) * height) return nullptr;

  std::vector<BYTE> colorInfo(dib.begin(), dib.begin() + static_cast<std::ptrdiff_t>(table));
  auto* colorHeader = reinterpret_cast<BITMAPINFOHEADER*>(colorInfo.data());
  colorHeader->biHeight = height;
  colorHeader->biSizeImage = 0;
  void* colorBits = nullptr;
  HBITMAP color =
      CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(colorInfo.data()), DIB_RGB_COLORS, &colorBits, nullptr, 0);
  if (color && colorBits) std::memcpy(colorBits, dib.data() + table, colorStride * height);

  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[2];
  } maskInfo{{sizeof(BITMAPINFOHEADER), width, height, 1, 1, BI_RGB, 0, 0, 0, 2, 0}, {{0, 0, 0, 0}, {255, 255, 255, 0}}};
  HBITMAP mask = CreateBitmap(width, height, 1, 1, nullptr);
  if (mask)
    SetDIBits(nullptr, mask, 0, static_cast<UINT>(height), dib.data() + table + colorStride * height,
              reinterpret_cast<const BITMAPINFO*>(&maskInfo), DIB_RGB_COLORS);

  std::shared_ptr<Icon> icon;
  if (color && mask)
    icon = Icon::Make(Lookup<Bitmap>(mask).get(), Lookup<Bitmap>(color).get(), image.icon,
                      static_cast<DWORD>(image.hotspot.x), static_cast<DWORD>(image.hotspot.y));
  if (color) DeleteObject(color);
  if (mask) DeleteObject(mask);
  return icon;
}

std::shared_ptr<Icon> IconOf(HICON handle) {
  if (auto icon = Lookup<Icon>(handle)) return icon;
  folio::win::CursorImage image;
  if (!handle || !folio::win::GetCursorImage(handle, &image)) return nullptr;
  if (image.dib.empty()) return image.icon ? SystemIcon(image.systemId) : nullptr;
  return IconFromResourceImage(image);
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
  auto icon = IconOf(handle);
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
  auto icon = IconOf(iconHandle);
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
