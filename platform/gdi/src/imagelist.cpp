#include "gdi/imagelist.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "bitmap.h"
#include "dc.h"
#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/fill_color.h"
#include "gdi/objects.h"
#include "gdi/syscolor.h"
#include "icon.h"
#include "win/paint.h"
#include "win/window.h"

namespace folio::gdi {
namespace {

struct ListImage {
  std::vector<std::uint32_t> pixels;  // cx * cy, top-down, 0x00RRGGBB
  std::vector<BYTE> alpha;            // cx * cy: 0 see-through .. 255 opaque
};

class ImageList final : public GdiObject {
 public:
  Kind ObjectKind() const override { return Kind::ImageList; }
  int cx = 0, cy = 0;
  UINT flags = 0;
  COLORREF bk = CLR_NONE;
  std::vector<ListImage> images;
  bool Masked() const { return flags & ILC_MASK; }
};

// Splits a bitmap into images of the list's size with their masks.
std::vector<ListImage> Slice(const ImageList& list, Bitmap& image, Bitmap* mask,
                             std::optional<std::uint32_t> maskColor) {
  std::vector<ListImage> out;
  int count = image.Width() / list.cx;
  auto pixels = image.ReadPixels();
  std::vector<std::uint32_t> maskPixels;
  if (mask) maskPixels = mask->ReadPixels();
  bool alphaChannel = false;
  if (image.HasAlpha())
    for (int y = 0; y < image.Height() && !alphaChannel; ++y)
      for (int x = 0; x < image.Width(); ++x)
        if (image.AlphaAt(x, y)) {
          alphaChannel = true;
          break;
        }
  for (int n = 0; n < count; ++n) {
    ListImage li;
    li.pixels.assign(static_cast<size_t>(list.cx) * list.cy, 0);
    li.alpha.assign(li.pixels.size(), 255);
    for (int y = 0; y < std::min(list.cy, image.Height()); ++y)
      for (int x = 0; x < list.cx; ++x) {
        int sx = n * list.cx + x;
        size_t s = static_cast<size_t>(y) * image.Width() + sx, d = static_cast<size_t>(y) * list.cx + x;
        std::uint32_t p = pixels[s];
        BYTE a = 255;
        if (alphaChannel) {
          a = image.AlphaAt(sx, y);
          // Stored premultiplied: undo it for the list's own colours.
          if (a && a != 255) {
            unsigned r = std::min(255u, ((p >> 16) & 255) * 255 / a), g = std::min(255u, ((p >> 8) & 255) * 255 / a),
                     b = std::min(255u, (p & 255) * 255 / a);
            p = (r << 16) | (g << 8) | b;
          }
        } else if (maskColor) {
          if (p == *maskColor) a = 0;
        } else if (mask && sx < mask->Width() && y < mask->Height() &&
                   maskPixels[static_cast<size_t>(y) * mask->Width() + sx]) {
          a = 0;
        }
        if (!list.Masked() && !alphaChannel) a = 255;
        li.pixels[d] = a ? p : 0;
        li.alpha[d] = a;
      }
    out.push_back(std::move(li));
  }
  return out;
}

std::shared_ptr<ImageList> ListOf(HIMAGELIST handle) { return Lookup<ImageList>(handle); }

}  // namespace
}  // namespace folio::gdi

using namespace folio::gdi;

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int) {
  if (cx <= 0 || cy <= 0 || initial < 0) return nullptr;
  auto list = std::make_shared<ImageList>();
  list->cx = cx;
  list->cy = cy;
  list->flags = flags;
  list->images.reserve(static_cast<size_t>(initial));
  return Register<HIMAGELIST>(list);
}

BOOL ImageList_Destroy(HIMAGELIST handle) {
  if (!ListOf(handle)) return FALSE;
  return HandleTable::Instance().Remove(reinterpret_cast<std::uintptr_t>(handle)) != nullptr;
}

int ImageList_GetImageCount(HIMAGELIST handle) {
  auto list = ListOf(handle);
  return list ? static_cast<int>(list->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST handle, int* cx, int* cy) {
  auto list = ListOf(handle);
  if (!list || !cx || !cy) return FALSE;
  *cx = list->cx;
  *cy = list->cy;
  return TRUE;
}

int ImageList_Add(HIMAGELIST handle, HBITMAP image, HBITMAP mask) {
  auto list = ListOf(handle);
  auto b = Lookup<Bitmap>(image);
  auto m = mask ? Lookup<Bitmap>(mask) : nullptr;
  if (!list || !b || (mask && !m)) return -1;
  auto added = Slice(*list, *b, m.get(), std::nullopt);
  if (added.empty()) return -1;
  int first = static_cast<int>(list->images.size());
  for (auto& li : added) list->images.push_back(std::move(li));
  return first;
}

int ImageList_AddMasked(HIMAGELIST handle, HBITMAP image, COLORREF maskColor) {
  auto list = ListOf(handle);
  auto b = Lookup<Bitmap>(image);
  if (!list || !b) return -1;
  UINT saved = list->flags;
  list->flags |= ILC_MASK;
  auto added = Slice(*list, *b, nullptr, ToPixel(maskColor));
  list->flags = saved;
  if (added.empty()) return -1;
  int first = static_cast<int>(list->images.size());
  for (auto& li : added) list->images.push_back(std::move(li));
  return first;
}

BOOL ImageList_Replace(HIMAGELIST handle, int index, HBITMAP image, HBITMAP mask) {
  auto list = ListOf(handle);
  auto b = Lookup<Bitmap>(image);
  auto m = mask ? Lookup<Bitmap>(mask) : nullptr;
  if (!list || !b || index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
  auto added = Slice(*list, *b, m.get(), std::nullopt);
  if (added.empty()) return FALSE;
  list->images[index] = std::move(added.front());
  return TRUE;
}

int ImageList_ReplaceIcon(HIMAGELIST handle, int index, HICON iconHandle) {
  auto list = ListOf(handle);
  auto icon = IconOf(iconHandle);
  if (!list || !icon || index < -1 || index >= static_cast<int>(list->images.size())) return -1;
  // The icon drawn at the list's size onto black gives the colours; onto
  // white and black together its mask.
  ListImage li;
  li.pixels.assign(static_cast<size_t>(list->cx) * list->cy, 0);
  li.alpha.assign(li.pixels.size(), 255);
  auto draw = [&](COLORREF background) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), list->cx, -list->cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    FillColor(dc, RECT{0, 0, list->cx, list->cy}, background);
    DrawIconEx(dc, 0, 0, iconHandle, list->cx, list->cy, 0, nullptr, DI_NORMAL);
    auto pixels = Lookup<Bitmap>(bitmap)->ReadPixels();
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixels;
  };
  auto onBlack = draw(RGB(0, 0, 0)), onWhite = draw(RGB(255, 255, 255));
  for (size_t i = 0; i < li.pixels.size(); ++i) {
    // What lets the background through differs between the two drawings.
    auto channel = [&](int shift) {
      return static_cast<int>((onWhite[i] >> shift) & 255) - static_cast<int>((onBlack[i] >> shift) & 255);
    };
    int diff = std::clamp(std::max({channel(16), channel(8), channel(0)}), 0, 255);
    BYTE a = static_cast<BYTE>(255 - diff);
    li.alpha[i] = a;
    if (a) {
      std::uint32_t p = onBlack[i];
      unsigned r = std::min(255u, ((p >> 16) & 255) * 255 / a), g = std::min(255u, ((p >> 8) & 255) * 255 / a),
               b = std::min(255u, (p & 255) * 255 / a);
      li.pixels[i] = (r << 16) | (g << 8) | b;
    }
  }
  if (index == -1) {
    list->images.push_back(std::move(li));
    return static_cast<int>(list->images.size()) - 1;
  }
  list->images[index] = std::move(li);
  return index;
}

BOOL ImageList_Remove(HIMAGELIST handle, int index) {
  auto list = ListOf(handle);
  if (!list) return FALSE;
  if (index == -1) {
    list->images.clear();
    return TRUE;
  }
  if (index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
  list->images.erase(list->images.begin() + index);
  return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST handle, COLORREF color) {
  auto list = ListOf(handle);
  if (!list) return CLR_NONE;
  COLORREF old = list->bk;
  list->bk = color;
  return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST handle) {
  auto list = ListOf(handle);
  return list ? list->bk : CLR_NONE;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) {
  return ImageList_DrawEx(list, index, dc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

BOOL ImageList_DrawEx(HIMAGELIST handle, int index, HDC handleDc, int x, int y, int dx, int dy, COLORREF bk,
                      COLORREF fg, UINT style) {
  auto list = ListOf(handle);
  auto dc = GetDc(handleDc);
  if (!list || !dc || index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
  int w = dx > 0 ? std::min(dx, list->cx) : list->cx, h = dy > 0 ? std::min(dy, list->cy) : list->cy;
  CallScope scope(*dc, "ImageList_Draw");
  if (scope.Logging())
    scope.Log(FormatInts({index, x, y, static_cast<long long>(style)}), dc->ToDeviceRect({x, y, x + w, y + h}));
  const ListImage& li = list->images[index];
  COLORREF background = bk == CLR_DEFAULT ? list->bk : bk;
  bool transparent = (style & ILD_TRANSPARENT) || background == CLR_NONE;
  if (style & ILD_MASK) {
    // The mask alone: black where the image is, white where it lets through.
    std::vector<std::uint32_t> maskPixels(li.pixels.size());
    for (size_t i = 0; i < li.pixels.size(); ++i) maskPixels[i] = li.alpha[i] ? 0 : 0xFFFFFF;
    auto bitmap = Bitmap::CreateDdb(list->cx, list->cy, false);
    bitmap->WritePixels(maskPixels);
    HBITMAP temp = Register<HBITMAP>(bitmap);
    HDC mem = CreateCompatibleDC(handleDc);
    HGDIOBJ old = SelectObject(mem, temp);
    BitBlt(handleDc, x, y, w, h, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(temp);
    return TRUE;
  }
  // Blended styles mix the foreground (the highlight colour by default)
  // into the image: a quarter or a half of it.
  std::uint32_t blendColor = ToPixel(fg == CLR_DEFAULT || fg == CLR_NONE ? GetSysColor(COLOR_HIGHLIGHT) : fg);
  unsigned blend = (style & ILD_BLEND50) ? 128 : (style & ILD_BLEND25) ? 64 : 0;
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), list->cx, -list->cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP temp = CreateDIBSection(handleDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  auto* out = static_cast<BYTE*>(bits);
  for (size_t i = 0; i < li.pixels.size(); ++i) {
    std::uint32_t p = li.pixels[i];
    unsigned a = li.alpha[i];
    if (!transparent) {
      // On the background colour: everything opaque.
      std::uint32_t b = ToPixel(background);
      auto mix = [&](int shift) {
        return (((p >> shift) & 255) * a + ((b >> shift) & 255) * (255 - a) + 127) / 255;
      };
      p = (mix(16) << 16) | (mix(8) << 8) | mix(0);
      a = 255;
    }
    if (blend && a) {
      auto mix = [&](int shift) {
        return (((p >> shift) & 255) * (256 - blend) + ((blendColor >> shift) & 255) * blend) >> 8;
      };
      p = (mix(16) << 16) | (mix(8) << 8) | mix(0);
    }
    out[4 * i] = BYTE((p & 255) * a / 255), out[4 * i + 1] = BYTE(((p >> 8) & 255) * a / 255);
    out[4 * i + 2] = BYTE(((p >> 16) & 255) * a / 255), out[4 * i + 3] = BYTE(a);
  }
  HDC mem = CreateCompatibleDC(handleDc);
  HGDIOBJ old = SelectObject(mem, temp);
  AlphaBlend(handleDc, x, y, w, h, mem, 0, 0, w, h, BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(temp);
  return TRUE;
}

HICON ImageList_GetIcon(HIMAGELIST handle, int index, UINT) {
  auto list = ListOf(handle);
  if (!list || index < 0 || index >= static_cast<int>(list->images.size())) return nullptr;
  const ListImage& li = list->images[index];
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), list->cx, -list->cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP color = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  auto* out = static_cast<BYTE*>(bits);
  size_t stride = ((static_cast<size_t>(list->cx) + 15) / 16) * 2;
  std::vector<BYTE> maskBits(stride * list->cy, 0);
  for (size_t i = 0; i < li.pixels.size(); ++i) {
    std::uint32_t p = li.pixels[i];
    unsigned a = li.alpha[i];
    out[4 * i] = BYTE((p & 255) * a / 255), out[4 * i + 1] = BYTE(((p >> 8) & 255) * a / 255);
    out[4 * i + 2] = BYTE(((p >> 16) & 255) * a / 255), out[4 * i + 3] = BYTE(a);
    size_t x = i % list->cx, y = i / list->cx;
    if (!a) maskBits[stride * y + (x >> 3)] |= BYTE(0x80 >> (x & 7));
  }
  HBITMAP mask = CreateBitmap(list->cx, list->cy, 1, 1, maskBits.data());
  ICONINFO ii{TRUE, 0, 0, mask, color};
  HICON icon = CreateIconIndirect(&ii);
  DeleteObject(mask);
  DeleteObject(color);
  return icon;
}

// ---- The drag image ------------------------------------------------------------

namespace folio::gdi {
namespace {

struct DragImage {
  HIMAGELIST list = nullptr;  // the copy of the dragged image
  int cx = 0, cy = 0;
  POINT hotspot{0, 0};
  HWND lock = nullptr;
  POINT at{0, 0};  // the drag position in the locked window
  bool shown = false;
  HBITMAP under = nullptr;  // what the shown image covers
  POINT underAt{0, 0};
};

std::mutex g_dragLock;
DragImage g_drag;

void ShowDragImage(DragImage& d) {
  if (d.shown || !d.list || !IsWindow(d.lock)) return;
  HDC dc = GetWindowDC(d.lock);
  if (!dc) return;
  d.underAt = POINT{d.at.x - d.hotspot.x, d.at.y - d.hotspot.y};
  d.under = CreateCompatibleBitmap(dc, d.cx, d.cy);
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, d.under);
  BitBlt(memory, 0, 0, d.cx, d.cy, dc, d.underAt.x, d.underAt.y, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
  ImageList_Draw(d.list, 0, dc, d.underAt.x, d.underAt.y, ILD_TRANSPARENT);
  ReleaseDC(d.lock, dc);
  d.shown = true;
}

void HideDragImage(DragImage& d) {
  if (!d.shown) return;
  d.shown = false;
  HBITMAP under = std::exchange(d.under, nullptr);
  if (IsWindow(d.lock))
    if (HDC dc = GetWindowDC(d.lock)) {
      HDC memory = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(memory, under);
      BitBlt(dc, d.underAt.x, d.underAt.y, d.cx, d.cy, memory, 0, 0, SRCCOPY);
      SelectObject(memory, old);
      DeleteDC(memory);
      ReleaseDC(d.lock, dc);
    }
  DeleteObject(under);
}

void EndDragImage(DragImage& d) {
  HideDragImage(d);
  if (d.list) ImageList_Destroy(d.list);
  d = DragImage();
}

}  // namespace
}  // namespace folio::gdi

BOOL ImageList_BeginDrag(HIMAGELIST handle, int index, int dxHotspot, int dyHotspot) {
  auto list = ListOf(handle);
  if (!list || index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
  auto copy = std::make_shared<ImageList>();
  copy->cx = list->cx;
  copy->cy = list->cy;
  copy->flags = list->flags | ILC_MASK;
  copy->images.push_back(list->images[static_cast<size_t>(index)]);
  std::lock_guard lock(g_dragLock);
  EndDragImage(g_drag);
  g_drag.list = Register<HIMAGELIST>(copy);
  g_drag.cx = copy->cx;
  g_drag.cy = copy->cy;
  g_drag.hotspot = POINT{dxHotspot, dyHotspot};
  return TRUE;
}

BOOL ImageList_DragEnter(HWND lock, int x, int y) {
  std::lock_guard guard(g_dragLock);
  if (!g_drag.list) return FALSE;
  HideDragImage(g_drag);
  g_drag.lock = lock ? lock : GetDesktopWindow();
  g_drag.at = POINT{x, y};
  ShowDragImage(g_drag);
  return TRUE;
}

BOOL ImageList_DragMove(int x, int y) {
  std::lock_guard guard(g_dragLock);
  if (!g_drag.list) return FALSE;
  const bool shown = g_drag.shown;
  HideDragImage(g_drag);
  g_drag.at = POINT{x, y};
  if (shown) ShowDragImage(g_drag);
  return TRUE;
}

BOOL ImageList_DragShowNolock(BOOL show) {
  std::lock_guard guard(g_dragLock);
  if (!g_drag.list) return FALSE;
  if (show) ShowDragImage(g_drag);
  else HideDragImage(g_drag);
  return TRUE;
}

BOOL ImageList_DragLeave(HWND) {
  std::lock_guard guard(g_dragLock);
  HideDragImage(g_drag);
  g_drag.lock = nullptr;
  return TRUE;
}

void ImageList_EndDrag() {
  std::lock_guard guard(g_dragLock);
  EndDragImage(g_drag);
}

HIMAGELIST ImageList_GetDragImage(POINT* point, POINT* hotspot) {
  std::lock_guard guard(g_dragLock);
  if (point) *point = g_drag.at;
  if (hotspot) *hotspot = g_drag.hotspot;
  return g_drag.list;
}
