// Bitmap files and icon images, and the conversions between decoded images
// and bitmaps.
#include "image_codec.h"

#include <cstring>

#include "bitmap.h"
#include "gdi/objects.h"

namespace folio::gdi {
namespace {

// A copy of a header block at an aligned address: file data has none.
std::vector<DWORD> Aligned(const BYTE* data, size_t size) {
  std::vector<DWORD> out((size + 3) / 4 + 1, 0);
  std::memcpy(out.data(), data, size);
  return out;
}

DWORD ReadDword(const BYTE* p) {
  DWORD v;
  std::memcpy(&v, p, 4);
  return v;
}

}  // namespace

bool ClaimFits(long long width, long long height, size_t bytes, long long pixelsPerByte) {
  if (width <= 0 || height <= 0 || width > kMaxPicturePixels || height > kMaxPicturePixels) return false;
  const long long pixels = width * height;
  if (pixels > kMaxPicturePixels) return false;
  return pixels <= kFreePicturePixels || static_cast<size_t>((pixels + pixelsPerByte - 1) / pixelsPerByte) <= bytes;
}

std::optional<Image> DecodeBmp(const BYTE* data, size_t size) {
  if (size < 14 + 12 || data[0] != 'B' || data[1] != 'M') return std::nullopt;
  DWORD offBits = ReadDword(data + 10);
  size_t infoAvailable = size - 14;
  auto info = Aligned(data + 14, infoAvailable);
  DibFormat format;
  if (!ParseBitmapInfo(reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, format, infoAvailable))
    return std::nullopt;
  if (static_cast<long long>(format.width) * format.height > kMaxPicturePixels) return std::nullopt;
  if (offBits < 14 || offBits > size || size - offBits < format.ImageSize()) return std::nullopt;
  Image image;
  image.width = format.width;
  image.height = format.height;
  image.pixels.resize(static_cast<size_t>(image.width) * image.height);
  // 32-bit rows may carry alpha in their fourth byte; all zero means none.
  const BYTE* bits = data + offBits;
  bool alpha = false;
  if (format.bpp == 32 && format.compression == BI_RGB)
    for (size_t i = 3; i < format.ImageSize() && !alpha; i += 4) alpha = bits[i] != 0;
  for (int y = 0; y < image.height; ++y) {
    std::uint32_t* row = &image.pixels[static_cast<size_t>(y) * image.width];
    format.ReadRow(bits, y, row);
    const BYTE* source = bits + format.Stride() * static_cast<size_t>(format.topDown ? y : image.height - 1 - y);
    for (int x = 0; x < image.width; ++x) {
      std::uint32_t a = alpha ? source[4 * x + 3] : 255;
      row[x] = (row[x] & 0xFFFFFF) | (a << 24);
      if (a != 255) image.hasAlpha = true;
    }
  }
  return image;
}

std::optional<Image> DecodeIconDib(const BYTE* data, size_t size, std::vector<BYTE>*) {
  if (size < sizeof(BITMAPINFOHEADER)) return std::nullopt;
  auto info = Aligned(data, size);
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
  if (header->biSize < sizeof(BITMAPINFOHEADER) || header->biSize > size) return std::nullopt;
  // The header counts the image and its mask: the image is half as high.
  LONG fullHeight = header->biHeight;
  if (fullHeight <= 0 || fullHeight % 2) return std::nullopt;
  header->biHeight = fullHeight / 2;
  DibFormat format;
  if (!ParseBitmapInfo(reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, format, size))
    return std::nullopt;
  size_t bitsAt = header->biSize + (format.compression == BI_BITFIELDS && header->biSize < 52 ? 12 : 0) +
           format.colors.size() * sizeof(RGBQUAD);
  size_t maskStride = ((static_cast<size_t>(format.width) + 31) / 32) * 4;
  if (bitsAt > size || size - bitsAt < format.ImageSize()) return std::nullopt;
  const BYTE* bits = data + bitsAt;
  const BYTE* mask = bits + format.ImageSize();
  bool haveMask = size - bitsAt - format.ImageSize() >= maskStride * format.height;
  Image image;
  image.width = format.width;
  image.height = format.height;
  image.pixels.resize(static_cast<size_t>(image.width) * image.height);
  bool alphaChannel = false;
  if (format.bpp == 32 && format.compression == BI_RGB) {
    for (size_t i = 0; i < format.ImageSize() && !alphaChannel; i += 4) alphaChannel = bits[i + 3] != 0;
  }
  for (int y = 0; y < image.height; ++y) {
    std::uint32_t* row = &image.pixels[static_cast<size_t>(y) * image.width];
    format.ReadRow(bits, y, row);
    const BYTE* colorRow = bits + format.Stride() * static_cast<size_t>(image.height - 1 - y);
    const BYTE* maskRow = mask + maskStride * static_cast<size_t>(image.height - 1 - y);
    for (int x = 0; x < image.width; ++x) {
      std::uint32_t alpha = 255;
      if (alphaChannel) alpha = colorRow[4 * x + 3];
      else if (haveMask && (maskRow[x >> 3] & (0x80 >> (x & 7)))) alpha = 0;
      row[x] = (row[x] & 0xFFFFFF) | (alpha << 24);
      if (alpha != 255) image.hasAlpha = true;
    }
  }
  return image;
}

HBITMAP ImageToBitmap(const Image& image) {
  if (!image.Valid()) return nullptr;
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), image.width, -image.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) return nullptr;
  auto* out = static_cast<BYTE*>(bits);
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    std::uint32_t p = image.pixels[i];
    unsigned a = p >> 24, r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
    if (a != 255) r = (r * a + 127) / 255, g = (g * a + 127) / 255, b = (b * a + 127) / 255;
    out[4 * i] = BYTE(b), out[4 * i + 1] = BYTE(g), out[4 * i + 2] = BYTE(r), out[4 * i + 3] = BYTE(a);
  }
  return bitmap;
}

std::optional<Image> BitmapToImage(HBITMAP handle) {
  auto bitmap = Lookup<Bitmap>(handle);
  if (!bitmap) return std::nullopt;
  Image image;
  image.width = bitmap->Width();
  image.height = bitmap->Height();
  image.pixels = bitmap->ReadPixels();
  bool anyAlpha = false, partial = false;
  if (bitmap->HasAlpha()) {
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) {
        BYTE a = bitmap->AlphaAt(x, y);
        anyAlpha |= a != 0;
        partial |= a != 255;
      }
  }
  // All-zero alpha is a bitmap that never had any: it is opaque.
  image.hasAlpha = anyAlpha && partial;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      std::uint32_t& p = image.pixels[static_cast<size_t>(y) * image.width + x];
      unsigned a = image.hasAlpha ? bitmap->AlphaAt(x, y) : 255;
      if (a != 255 && a != 0) {
        unsigned r = std::min(255u, ((p >> 16) & 255) * 255 / a), g = std::min(255u, ((p >> 8) & 255) * 255 / a),
                 b = std::min(255u, (p & 255) * 255 / a);
        p = (r << 16) | (g << 8) | b;
      }
      p = (p & 0xFFFFFF) | (a << 24);
    }
  return image;
}

}  // namespace folio::gdi
