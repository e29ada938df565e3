// DrawState for icons and bitmaps: as they are, or disabled: the dark
// pixels embossed, the 3D highlight one pixel down and right under the 3D
// shadow, the rest left as the background was.
#include <vector>

#include "dc.h"
#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/fill_color.h"
#include "gdi/gdi.h"
#include "gdi/objects.h"
#include "gdi/syscolor.h"
#include "icon.h"

namespace folio::gdi {

namespace {

struct PictureSize {
  int width = 0;
  int height = 0;
};

PictureSize SizeOf(UINT kind, LPARAM data) {
  PictureSize size;
  if (kind == DST_ICON) {
    if (auto icon = IconOf(reinterpret_cast<HICON>(data))) size = {icon->width, icon->height};
  } else {
    BITMAP bitmap{};
    if (GetObjectW(reinterpret_cast<HBITMAP>(data), sizeof bitmap, &bitmap)) size = {bitmap.bmWidth, bitmap.bmHeight};
  }
  return size;
}

// The picture drawn on a background of one colour, to tell the pixels it
// covers from the ones it leaves.
std::vector<COLORREF> Rendered(UINT kind, LPARAM data, int cx, int cy, COLORREF background) {
  HDC screen = CreateCompatibleDC(nullptr);
  HBITMAP target = CreateBitmap(cx, cy, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(screen, target);
  FillColor(screen, RECT{0, 0, cx, cy}, background);
  if (kind == DST_ICON) {
    DrawIconEx(screen, 0, 0, reinterpret_cast<HICON>(data), cx, cy, 0, nullptr, DI_NORMAL);
  } else {
    HDC source = CreateCompatibleDC(nullptr);
    HGDIOBJ was = SelectObject(source, reinterpret_cast<HBITMAP>(data));
    BitBlt(screen, 0, 0, cx, cy, source, 0, 0, SRCCOPY);
    SelectObject(source, was);
    DeleteDC(source);
  }
  std::vector<COLORREF> pixels(static_cast<size_t>(cx) * static_cast<size_t>(cy));
  for (int y = 0; y < cy; ++y)
    for (int x = 0; x < cx; ++x) pixels[static_cast<size_t>(y) * cx + x] = GetPixel(screen, x, y);
  SelectObject(screen, old);
  DeleteObject(target);
  DeleteDC(screen);
  return pixels;
}

bool Dark(COLORREF c) { return GetRValue(c) * 3 + GetGValue(c) * 6 + GetBValue(c) < 10 * 192; }

}  // namespace

}  // namespace folio::gdi

BOOL DrawStateW(HDC handle, HBRUSH, DRAWSTATEPROC, LPARAM data, WPARAM, int x, int y, int cx, int cy, UINT flags) {
  using namespace folio::gdi;
  const UINT kind = flags & 0x000F;
  const UINT effect = flags & 0xFFF0;
  auto dc = GetDc(handle);
  if (!dc || !data || (kind != DST_ICON && kind != DST_BITMAP) || (effect != DSS_NORMAL && effect != DSS_DISABLED))
    return FALSE;
  const PictureSize size = SizeOf(kind, data);
  if (cx <= 0) cx = size.width;
  if (cy <= 0) cy = size.height;
  if (cx <= 0 || cy <= 0) return FALSE;
  CallScope scope(*dc, "DrawState");
  if (scope.Logging())
    scope.Log(FormatInts({x, y, cx, cy}) + (kind == DST_ICON ? ",icon" : ",bitmap") +
                  (effect == DSS_DISABLED ? ",disabled" : ""),
              dc->ToDeviceRect({x, y, x + cx, y + cy}));
  if (effect == DSS_NORMAL) {
    if (kind == DST_ICON) return DrawIconEx(handle, x, y, reinterpret_cast<HICON>(data), cx, cy, 0, nullptr, DI_NORMAL);
    HDC source = CreateCompatibleDC(handle);
    HGDIOBJ was = SelectObject(source, reinterpret_cast<HBITMAP>(data));
    BitBlt(handle, x, y, cx, cy, source, 0, 0, SRCCOPY);
    SelectObject(source, was);
    DeleteDC(source);
    return TRUE;
  }
  // Pixels the picture covers read the same over white and over black.
  const std::vector<COLORREF> overWhite = Rendered(kind, data, cx, cy, RGB(255, 255, 255));
  const std::vector<COLORREF> overBlack = Rendered(kind, data, cx, cy, RGB(0, 0, 0));
  auto ink = [&](int i, int j) {
    const size_t at = static_cast<size_t>(j) * cx + i;
    return overWhite[at] == overBlack[at] && Dark(overWhite[at]);
  };
  const COLORREF highlight = GetSysColor(COLOR_3DHILIGHT), shadow = GetSysColor(COLOR_3DSHADOW);
  for (int j = 0; j < cy; ++j)
    for (int i = 0; i < cx; ++i)
      if (ink(i, j)) SetPixelV(handle, x + i + 1, y + j + 1, highlight);
  for (int j = 0; j < cy; ++j)
    for (int i = 0; i < cx; ++i)
      if (ink(i, j)) SetPixelV(handle, x + i, y + j, shadow);
  return TRUE;
}
