// Bitmap calls: making bitmaps and DIB sections, and moving bits in and out
// in device-independent form.
#include <algorithm>
#include <cstring>

#include "bitmap.h"
#include "dc.h"
#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/objects.h"
#include "win/resource.h"

using namespace folio::gdi;

namespace {

// Colour tables handed out for bitmaps that have none of their own.
std::vector<RGBQUAD> StandardColors(int bpp) {
  std::vector<RGBQUAD> colors;
  if (bpp == 1) {
    colors = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  } else if (bpp == 4) {
    static const BYTE vga[16][3] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                    {0, 0, 128},   {128, 0, 128}, {0, 128, 128}, {128, 128, 128},
                                    {192, 192, 192}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
                                    {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    for (const auto& c : vga) colors.push_back({c[2], c[1], c[0], 0});
  } else if (bpp == 8) {
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b) colors.push_back({BYTE(b * 51), BYTE(g * 51), BYTE(r * 51), 0});
    for (int i = 0; colors.size() < 256; ++i) {
      BYTE v = BYTE(8 + i * 6);
      colors.push_back({v, v, v, 0});
    }
  }
  return colors;
}

const std::vector<PALETTEENTRY>* DcPalette(HDC handle) {
  auto dc = GetDc(handle);
  return dc && dc->state.palette ? &dc->state.palette->entries : nullptr;
}

bool WantsMono(HDC handle) {
  if (!handle) return false;
  auto dc = GetDc(handle);
  return dc && dc->type == DcType::Memory && dc->state.bitmap && dc->state.bitmap->IsMono();
}

}  // namespace

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bpp, const void* bits) {
  if (width < 0 || height < 0 || planes > 32 || bpp > 32) return nullptr;
  if (width == 0 || height == 0) width = height = 1, bpp = 1, bits = nullptr;
  bool mono = planes * bpp == 1;
  auto b = Bitmap::CreateDdb(width, height, mono);
  if (!b) return nullptr;
  if (bits && (bpp == 1 || bpp == 24 || bpp == 32)) {
    // Device-dependent bits: top-down rows padded to a 16-bit boundary.
    size_t stride = ((static_cast<size_t>(width) * bpp + 15) / 16) * 2;
    auto src = static_cast<const BYTE*>(bits);
    std::vector<std::uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
      const BYTE* row = src + stride * y;
      for (int x = 0; x < width; ++x) {
        std::uint32_t& p = pixels[static_cast<size_t>(y) * width + x];
        if (bpp == 1) p = (row[x >> 3] & (0x80 >> (x & 7))) ? 0xFFFFFF : 0;
        else if (bpp == 24) p = (row[3 * x + 2] << 16) | (row[3 * x + 1] << 8) | row[3 * x];
        else p = (row[4 * x + 2] << 16) | (row[4 * x + 1] << 8) | row[4 * x];
      }
    }
    b->WritePixels(pixels);
  }
  return Register<HBITMAP>(b);
}

HBITMAP CreateBitmapIndirect(const BITMAP* bm) {
  if (!bm) return nullptr;
  return CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, bm->bmBits);
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  if (dc && !GetDc(dc)) return nullptr;
  if (width <= 0 || height <= 0) return CreateBitmap(0, 0, 1, 1, nullptr);
  // A memory DC that still holds its initial monochrome bitmap makes
  // monochrome bitmaps; any other DC makes colour ones.
  auto b = Bitmap::CreateDdb(width, height, WantsMono(dc));
  return b ? Register<HBITMAP>(b) : nullptr;
}

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD) {
  if (bits) *bits = nullptr;
  if (section) return nullptr;  // file-mapping sections are not kept here
  DibFormat format;
  if (!ParseBitmapInfo(info, usage, format, SIZE_MAX, DcPalette(dc))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto b = Bitmap::CreateDibSection(format);
  if (!b) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (bits) *bits = b->Bits();
  return Register<HBITMAP>(b);
}

HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage) {
  if (!header) return nullptr;
  LONG width = header->biWidth, height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  HBITMAP bitmap = header->biBitCount == 1 && !dc ? CreateBitmap(width, height, 1, 1, nullptr)
                                                  : CreateCompatibleBitmap(dc, width, height);
  if (bitmap && (init & CBM_INIT) && bits && info) SetDIBits(dc, bitmap, 0, height, bits, info, usage);
  return bitmap;
}

int GetDIBits(HDC dc, HBITMAP handle, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info, UINT usage) {
  auto b = Lookup<Bitmap>(handle);
  if (!b || !info || (dc && !GetDc(dc))) return 0;
  BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER)) return 0;
  if (h.biBitCount == 0) {
    // Describe the bitmap itself.
    h.biWidth = b->Width();
    h.biHeight = b->Height();
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(b->BitsPixel());
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(((static_cast<size_t>(b->Width()) * h.biBitCount + 31) / 32) * 4 * b->Height());
    h.biClrUsed = 0;
    return 1;
  }
  DibFormat format;
  format.width = b->Width();
  format.height = b->Height();
  format.topDown = h.biHeight < 0;
  format.bpp = h.biBitCount;
  format.compression = h.biCompression;
  switch (format.bpp) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return 0;
  }
  if (format.compression == BI_BITFIELDS) {
    std::memcpy(format.masks, reinterpret_cast<BYTE*>(info) + h.biSize, 12);
  } else if (format.compression != BI_RGB) {
    return 0;
  } else if (format.bpp == 16) {
    format.masks[0] = 0x7C00, format.masks[1] = 0x03E0, format.masks[2] = 0x001F;
  }
  if (format.bpp <= 8) {
    format.colors = b->IsDib() && b->Dib().bpp == format.bpp ? b->Dib().colors : StandardColors(format.bpp);
    format.colors.resize(size_t{1} << format.bpp);
    auto* table = reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(info) + h.biSize);
    if (usage == DIB_RGB_COLORS) std::copy(format.colors.begin(), format.colors.end(), table);
  }
  h.biWidth = format.width;
  h.biHeight = format.topDown ? -format.height : format.height;
  h.biPlanes = 1;
  h.biSizeImage = static_cast<DWORD>(format.ImageSize());
  h.biClrUsed = 0;
  if (!bits) return 1;
  if (start >= static_cast<UINT>(format.height)) return 0;
  lines = std::min<UINT>(lines, format.height - start);
  auto pixels = b->ReadPixels();
  // Scan line i of a bottom-up DIB is row height-1-i of the bitmap. Write
  // into a scratch image of the full height so rows land where the
  // caller's buffer expects them.
  std::vector<BYTE> scratch(format.ImageSize());
  std::unique_ptr<NearestColorTable> nearest;
  if (format.bpp <= 8) nearest = std::make_unique<NearestColorTable>(format.colors);
  for (UINT i = start; i < start + lines; ++i) {
    int row = format.topDown ? static_cast<int>(i) : format.height - 1 - static_cast<int>(i);
    format.WriteRow(scratch.data(), row, &pixels[static_cast<size_t>(row) * format.width], 0, format.width,
                    nearest.get());
  }
  // The caller's buffer holds `lines` scan lines starting at `start`.
  // Scan line i sits at offset i * stride of a full image in either row order.
  size_t stride = format.Stride();
  std::memcpy(bits, scratch.data() + start * stride, lines * stride);
  return static_cast<int>(lines);
}

int SetDIBits(HDC dc, HBITMAP handle, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
  auto b = Lookup<Bitmap>(handle);
  DibFormat format;
  if (!b || !bits || !ParseBitmapInfo(info, usage, format, SIZE_MAX, DcPalette(dc))) return 0;
  if (start >= static_cast<UINT>(format.height)) return 0;
  lines = std::min<UINT>(lines, format.height - start);
  auto pixels = b->ReadPixels();
  size_t stride = format.Stride();
  // Spread the caller's lines into a full-height image so ReadRow can find them.
  std::vector<BYTE> scratch(format.ImageSize());
  std::memcpy(scratch.data() + start * stride, bits, lines * stride);
  std::vector<std::uint32_t> row(format.width);
  int copied = 0;
  for (UINT i = start; i < start + lines; ++i) {
    int y = format.topDown ? static_cast<int>(i) : format.height - 1 - static_cast<int>(i);
    format.ReadRow(scratch.data(), y, row.data());
    // Rows are aligned to the bottom of the bitmap for bottom-up DIBs.
    int target = format.topDown ? y : b->Height() - format.height + y;
    if (target < 0 || target >= b->Height()) continue;
    for (int x = 0; x < std::min<int>(format.width, b->Width()); ++x)
      pixels[static_cast<size_t>(target) * b->Width() + x] = row[x];
    ++copied;
  }
  b->WritePixels(pixels);
  return copied;
}

LONG GetBitmapBits(HBITMAP handle, LONG size, LPVOID bits) {
  auto b = Lookup<Bitmap>(handle);
  if (!b) return 0;
  int bpp = b->IsMono() ? 1 : 32;
  size_t stride = ((static_cast<size_t>(b->Width()) * bpp + 15) / 16) * 2;
  size_t total = stride * b->Height();
  if (!bits) return static_cast<LONG>(total);
  size_t n = std::min<size_t>(total, static_cast<size_t>(std::max<LONG>(size, 0)));
  std::vector<BYTE> out(total);
  auto pixels = b->ReadPixels();
  for (int y = 0; y < b->Height(); ++y)
    for (int x = 0; x < b->Width(); ++x) {
      std::uint32_t p = pixels[static_cast<size_t>(y) * b->Width() + x];
      BYTE* row = out.data() + stride * y;
      if (bpp == 1) {
        if (p) row[x >> 3] |= BYTE(0x80 >> (x & 7));
      } else {
        row[4 * x] = BYTE(p), row[4 * x + 1] = BYTE(p >> 8), row[4 * x + 2] = BYTE(p >> 16);
      }
    }
  std::memcpy(bits, out.data(), n);
  return static_cast<LONG>(n);
}

LONG SetBitmapBits(HBITMAP handle, DWORD size, const void* bits) {
  auto b = Lookup<Bitmap>(handle);
  if (!b || !bits) return 0;
  int bpp = b->IsMono() ? 1 : 32;
  size_t stride = ((static_cast<size_t>(b->Width()) * bpp + 15) / 16) * 2;
  auto pixels = b->ReadPixels();
  auto src = static_cast<const BYTE*>(bits);
  int rows = static_cast<int>(std::min<size_t>(b->Height(), size / stride));
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < b->Width(); ++x) {
      const BYTE* row = src + stride * y;
      std::uint32_t& p = pixels[static_cast<size_t>(y) * b->Width() + x];
      p = bpp == 1 ? ((row[x >> 3] & (0x80 >> (x & 7))) ? 0xFFFFFF : 0)
                   : (std::uint32_t{row[4 * x + 2]} << 16) | (row[4 * x + 1] << 8) | row[4 * x];
    }
  b->WritePixels(pixels);
  return static_cast<LONG>(rows * stride);
}

HANDLE CopyImage(HANDLE image, UINT type, int cx, int cy, UINT flags) {
  if (type != IMAGE_BITMAP || !image) return nullptr;
  auto original = static_cast<HBITMAP>(image);
  BITMAP info{};
  if (!GetObjectW(original, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0) return nullptr;
  const int width = cx > 0 ? cx : info.bmWidth, height = cy > 0 ? cy : info.bmHeight;
  HBITMAP copy = nullptr;
  if (flags & LR_CREATEDIBSECTION) {
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
    bmi.bmiHeader.biWidth = width;
    bmi.bmiHeader.biHeight = height;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    copy = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, nullptr, nullptr, 0);
  } else {
    copy = info.bmBitsPixel == 1 ? CreateBitmap(width, height, 1, 1, nullptr)
                                 : CreateCompatibleBitmap(nullptr, width, height);
  }
  if (!copy) return nullptr;
  HDC from = CreateCompatibleDC(nullptr), to = CreateCompatibleDC(nullptr);
  HGDIOBJ oldFrom = SelectObject(from, original), oldTo = SelectObject(to, copy);
  if (width == info.bmWidth && height == info.bmHeight) {
    BitBlt(to, 0, 0, width, height, from, 0, 0, SRCCOPY);
  } else {
    SetStretchBltMode(to, COLORONCOLOR);
    StretchBlt(to, 0, 0, width, height, from, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
  }
  SelectObject(from, oldFrom);
  SelectObject(to, oldTo);
  DeleteDC(from);
  DeleteDC(to);
  if (flags & LR_COPYDELETEORG) DeleteObject(original);
  return copy;
}
