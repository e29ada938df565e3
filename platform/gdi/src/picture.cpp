#include "gdi/picture.h"
#include "gdi/jpeg_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/metafile.h"
#include "gdi/objects.h"
#include "icon.h"
#include "image_codec.h"

namespace folio::gdi {
namespace {

WORD Word(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
DWORD Dword(const BYTE* p) {
  DWORD v;
  std::memcpy(&v, p, 4);
  return v;
}
SIZE Himetric(SIZE pixels) { return {MulDiv(pixels.cx, 2540, 96), MulDiv(pixels.cy, 2540, 96)}; }

// The size of an enhanced metafile's frame, in HIMETRIC: nothing for a frame
// wider or higher than a LONG can say (a broken header).
std::optional<SIZE> FrameSize(const ENHMETAHEADER& h) {
  const long long cx = static_cast<long long>(h.rclFrame.right) - h.rclFrame.left;
  const long long cy = static_cast<long long>(h.rclFrame.bottom) - h.rclFrame.top;
  auto fits = [](long long v) { return v >= INT32_MIN && v <= INT32_MAX; };
  if (!fits(cx) || !fits(cy)) return std::nullopt;
  return SIZE{static_cast<LONG>(cx), static_cast<LONG>(cy)};
}

// A monochrome AND mask from an image's alpha: see-through pixels set.
HBITMAP MaskFromAlpha(const Image& image) {
  size_t stride = ((static_cast<size_t>(image.width) + 15) / 16) * 2;
  std::vector<BYTE> bits(stride * image.height, 0);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if ((image.pixels[static_cast<size_t>(y) * image.width + x] >> 24) == 0)
        bits[stride * y + (x >> 3)] |= BYTE(0x80 >> (x & 7));
  return CreateBitmap(image.width, image.height, 1, 1, bits.data());
}

HICON IconFromImage(const Image& image) {
  HBITMAP color = ImageToBitmap(image);
  HBITMAP mask = MaskFromAlpha(image);
  HICON icon = nullptr;
  if (color && mask) {
    ICONINFO info{TRUE, 0, 0, mask, color};
    icon = CreateIconIndirect(&info);
  }
  if (color) DeleteObject(color);
  if (mask) DeleteObject(mask);
  return icon;
}

// The image of an icon file this picture shows: the 32 x 32 one when there
// is one, else the largest.
std::optional<Image> DecodeIco(const BYTE* data, size_t size) {
  if (size < 6 || Word(data) != 0 || (Word(data + 2) != 1 && Word(data + 2) != 2)) return std::nullopt;
  int count = Word(data + 4);
  if (count < 1 || size < 6 + 16 * static_cast<size_t>(count)) return std::nullopt;
  int best = -1, bestSize = -1;
  for (int i = 0; i < count; ++i) {
    const BYTE* e = data + 6 + 16 * i;
    int w = e[0] ? e[0] : 256;
    int score = w == 32 ? 100000 : w;
    if (score > bestSize) best = i, bestSize = score;
  }
  const BYTE* e = data + 6 + 16 * best;
  DWORD bytes = Dword(e + 8), offset = Dword(e + 12);
  if (offset > size || bytes > size - offset || bytes < 8) return std::nullopt;
  static const BYTE kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (std::memcmp(data + offset, kPng, 8) == 0) return DecodePng(data + offset, bytes);
  return DecodeIconDib(data + offset, bytes, nullptr);
}

void PutWord(std::vector<BYTE>& out, WORD v) { out.insert(out.end(), {BYTE(v), BYTE(v >> 8)}); }
void PutDword(std::vector<BYTE>& out, DWORD v) {
  out.insert(out.end(), {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)});
}

// A bottom-up 32-bit DIB of an image (alpha kept) and, when asked, its AND mask.
void AppendIconDib(const Image& image, std::vector<BYTE>& out) {
  PutDword(out, 40);
  PutDword(out, static_cast<DWORD>(image.width));
  PutDword(out, static_cast<DWORD>(image.height * 2));
  PutWord(out, 1);
  PutWord(out, 32);
  for (int i = 0; i < 6; ++i) PutDword(out, 0);
  for (int y = image.height - 1; y >= 0; --y)
    for (int x = 0; x < image.width; ++x) PutDword(out, image.pixels[static_cast<size_t>(y) * image.width + x]);
  size_t stride = ((static_cast<size_t>(image.width) + 31) / 32) * 4;
  for (int y = image.height - 1; y >= 0; --y) {
    std::vector<BYTE> row(stride, 0);
    for (int x = 0; x < image.width; ++x)
      if ((image.pixels[static_cast<size_t>(y) * image.width + x] >> 24) == 0) row[x >> 3] |= BYTE(0x80 >> (x & 7));
    out.insert(out.end(), row.begin(), row.end());
  }
}

}  // namespace

PictureFormat DetectPictureFormat(const void* data, size_t size) {
  auto p = static_cast<const BYTE*>(data);
  if (!p || size < 4) return PictureFormat::Unknown;
  if (p[0] == 'B' && p[1] == 'M') return PictureFormat::Bmp;
  if (p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) return PictureFormat::Jpeg;
  if (size >= 8 && p[0] == 0x89 && p[1] == 'P' && p[2] == 'N' && p[3] == 'G') return PictureFormat::Png;
  if (std::memcmp(p, "GIF8", 4) == 0) return PictureFormat::Gif;
  if (p[0] == 0 && p[1] == 0 && (p[2] == 1 || p[2] == 2) && p[3] == 0) return PictureFormat::Ico;
  if (size >= 44 && Dword(p) == 1 && Dword(p + 40) == ENHMETA_SIGNATURE) return PictureFormat::Emf;
  if (Dword(p) == 0x9AC6CDD7) return PictureFormat::Wmf;
  return PictureFormat::Unknown;
}

Picture::~Picture() {
  if (!m_own) return;
  if (m_bitmap) DeleteObject(m_bitmap);
  if (m_palette) DeleteObject(m_palette);
  if (m_icon) DestroyIcon(m_icon);
  if (m_emf) DeleteEnhMetaFile(m_emf);
  if (m_wmf) DeleteMetaFile(m_wmf);
}

HRESULT Picture::Load(const void* data, size_t size, std::unique_ptr<Picture>& out) {
  out.reset();
  auto bytes = static_cast<const BYTE*>(data);
  PictureFormat format = DetectPictureFormat(data, size);
  std::unique_ptr<Picture> picture(new Picture());
  picture->m_format = format;
  std::optional<Image> image;
  switch (format) {
    case PictureFormat::Bmp: image = DecodeBmp(bytes, size); break;
    case PictureFormat::Jpeg: image = DecodeJpeg(bytes, size); break;
    case PictureFormat::Png: image = DecodePng(bytes, size); break;
    case PictureFormat::Gif: image = DecodeGif(bytes, size); break;
    case PictureFormat::Ico: {
      auto icon = DecodeIco(bytes, size);
      if (!icon || !icon->Valid()) return CTL_E_INVALIDPICTURE;
      picture->m_icon = IconFromImage(*icon);
      if (!picture->m_icon) return CTL_E_INVALIDPICTURE;
      picture->m_type = PICTYPE_ICON;
      picture->m_transparent = true;
      picture->m_pixels = {icon->width, icon->height};
      break;
    }
    case PictureFormat::Emf: {
      picture->m_emf = SetEnhMetaFileBits(static_cast<UINT>(std::min<size_t>(size, UINT32_MAX)), bytes);
      if (!picture->m_emf) return CTL_E_INVALIDPICTURE;
      ENHMETAHEADER h;
      GetEnhMetaFileHeader(picture->m_emf, sizeof h, &h);
      std::optional<SIZE> frame = FrameSize(h);
      if (!frame) return CTL_E_INVALIDPICTURE;
      picture->m_type = PICTYPE_ENHMETAFILE;
      picture->m_himetric = *frame;
      picture->m_pixels = {MulDiv(picture->m_himetric.cx, 96, 2540), MulDiv(picture->m_himetric.cy, 96, 2540)};
      break;
    }
    case PictureFormat::Wmf: {
      // The placeable header: key, handle, bounding box (in units of `inch`
      // per inch), units per inch, reserved, checksum.
      if (size < 22 + 18) return CTL_E_INVALIDPICTURE;
      auto box = [&](int at) { return static_cast<short>(Word(bytes + at)); };
      int inch = Word(bytes + 14);
      int w = box(10) - box(6), h = box(12) - box(8);
      if (inch <= 0 || w <= 0 || h <= 0) return CTL_E_INVALIDPICTURE;
      picture->m_wmf = SetMetaFileBitsEx(static_cast<UINT>(std::min<size_t>(size - 22, UINT32_MAX)), bytes + 22);
      if (!picture->m_wmf) return CTL_E_INVALIDPICTURE;
      picture->m_type = PICTYPE_METAFILE;
      picture->m_himetric = {MulDiv(w, 2540, inch), MulDiv(h, 2540, inch)};
      picture->m_pixels = {MulDiv(w, 96, inch), MulDiv(h, 96, inch)};
      break;
    }
    default: return CTL_E_INVALIDPICTURE;
  }
  if (format == PictureFormat::Bmp || format == PictureFormat::Jpeg || format == PictureFormat::Png ||
      format == PictureFormat::Gif) {
    if (!image || !image->Valid()) return CTL_E_INVALIDPICTURE;
    picture->m_bitmap = ImageToBitmap(*image);
    if (!picture->m_bitmap) return E_OUTOFMEMORY;
    picture->m_type = PICTYPE_BITMAP;
    picture->m_transparent = image->hasAlpha;
    picture->m_pixels = {image->width, image->height};
  }
  if (picture->m_type != PICTYPE_ENHMETAFILE && picture->m_type != PICTYPE_METAFILE)
    picture->m_himetric = Himetric(picture->m_pixels);
  picture->m_source.assign(bytes, bytes + size);
  out = std::move(picture);
  return S_OK;
}

std::unique_ptr<Picture> Picture::FromBitmap(HBITMAP bitmap, HPALETTE palette, bool own) {
  BITMAP bm;
  if (!bitmap || !GetObjectW(bitmap, sizeof bm, &bm)) return nullptr;
  std::unique_ptr<Picture> p(new Picture());
  p->m_type = PICTYPE_BITMAP;
  p->m_bitmap = bitmap;
  p->m_palette = palette;
  p->m_own = own;
  p->m_pixels = {bm.bmWidth, bm.bmHeight};
  p->m_himetric = Himetric(p->m_pixels);
  auto image = BitmapToImage(bitmap);
  p->m_transparent = image && image->hasAlpha;
  return p;
}

std::unique_ptr<Picture> Picture::FromIcon(HICON handle, bool own) {
  auto icon = Lookup<folio::gdi::Icon>(handle);
  if (!icon) return nullptr;
  std::unique_ptr<Picture> p(new Picture());
  p->m_type = PICTYPE_ICON;
  p->m_icon = handle;
  p->m_own = own;
  p->m_transparent = true;
  p->m_pixels = {icon->width, icon->height};
  p->m_himetric = Himetric(p->m_pixels);
  return p;
}

std::unique_ptr<Picture> Picture::FromEnhMetaFile(HENHMETAFILE metafile, bool own) {
  ENHMETAHEADER h;
  if (!metafile || !GetEnhMetaFileHeader(metafile, sizeof h, &h)) return nullptr;
  std::optional<SIZE> frame = FrameSize(h);
  if (!frame) return nullptr;
  std::unique_ptr<Picture> p(new Picture());
  p->m_type = PICTYPE_ENHMETAFILE;
  p->m_emf = metafile;
  p->m_own = own;
  p->m_himetric = *frame;
  p->m_pixels = {MulDiv(p->m_himetric.cx, 96, 2540), MulDiv(p->m_himetric.cy, 96, 2540)};
  return p;
}

std::unique_ptr<Picture> Picture::FromMetaFile(HMETAFILE metafile, SIZE himetric, bool own) {
  if (!metafile || himetric.cx <= 0 || himetric.cy <= 0) return nullptr;
  std::unique_ptr<Picture> p(new Picture());
  p->m_type = PICTYPE_METAFILE;
  p->m_wmf = metafile;
  p->m_own = own;
  p->m_himetric = himetric;
  p->m_pixels = {MulDiv(himetric.cx, 96, 2540), MulDiv(himetric.cy, 96, 2540)};
  return p;
}

HRESULT Picture::Render(HDC dc, LONG x, LONG y, LONG cx, LONG cy, LONG xSrc, LONG ySrc, LONG cxSrc, LONG cySrc,
                        const RECT*) const {
  if (!dc) return E_INVALIDARG;
  if (cx == 0 || cy == 0) return S_OK;
  switch (m_type) {
    case PICTYPE_BITMAP: {
      if (!m_himetric.cx || !m_himetric.cy) return E_FAIL;
      // HIMETRIC source (y up from the picture's bottom) to pixels (y down).
      int sx = MulDiv(xSrc, m_pixels.cx, m_himetric.cx);
      int sy = MulDiv(m_himetric.cy - ySrc, m_pixels.cy, m_himetric.cy);
      int sw = MulDiv(cxSrc, m_pixels.cx, m_himetric.cx);
      int sh = MulDiv(-cySrc, m_pixels.cy, m_himetric.cy);
      HDC mem = CreateCompatibleDC(dc);
      if (!mem) return E_FAIL;
      HGDIOBJ old = SelectObject(mem, m_bitmap);
      BOOL ok;
      if (m_transparent && sw > 0 && sh > 0 && cx > 0 && cy > 0)
        ok = AlphaBlend(dc, x, y, cx, cy, mem, sx, sy, sw, sh, BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
      else
        ok = StretchBlt(dc, x, y, cx, cy, mem, sx, sy, sw, sh, SRCCOPY);
      SelectObject(mem, old);
      DeleteDC(mem);
      return ok ? S_OK : E_FAIL;
    }
    case PICTYPE_ICON: return DrawIconEx(dc, x, y, m_icon, cx, cy, 0, nullptr, DI_NORMAL) ? S_OK : E_FAIL;
    case PICTYPE_ENHMETAFILE: {
      RECT r{x, y, x + cx, y + cy};
      return PlayEnhMetaFile(dc, m_emf, &r) ? S_OK : E_FAIL;
    }
    case PICTYPE_METAFILE: {
      int saved = SaveDC(dc);
      POINT origin{x, y};
      LPtoDP(dc, &origin, 1);
      POINT corner{x + cx, y + cy};
      LPtoDP(dc, &corner, 1);
      SetMapMode(dc, MM_ANISOTROPIC);
      SetWindowExtEx(dc, m_himetric.cx, m_himetric.cy, nullptr);
      SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
      SetViewportExtEx(dc, corner.x - origin.x, corner.y - origin.y, nullptr);
      BOOL ok = PlayMetaFile(dc, m_wmf);
      RestoreDC(dc, saved);
      return ok ? S_OK : E_FAIL;
    }
    default: return E_UNEXPECTED;
  }
}

HRESULT Picture::Save(std::vector<BYTE>& out, bool saveCopy) const {
  out.clear();
  if (saveCopy && !m_source.empty()) {
    out = m_source;
    return S_OK;
  }
  switch (m_type) {
    case PICTYPE_BITMAP: return EncodeBmp(m_bitmap, out);
    case PICTYPE_ICON: return EncodeIco(m_icon, out);
    case PICTYPE_ENHMETAFILE: {
      UINT size = GetEnhMetaFileBits(m_emf, 0, nullptr);
      out.resize(size);
      return size && GetEnhMetaFileBits(m_emf, size, out.data()) == size ? S_OK : E_FAIL;
    }
    case PICTYPE_METAFILE: {
      UINT size = GetMetaFileBitsEx(m_wmf, 0, nullptr);
      if (!size) return E_FAIL;
      // A placeable header in HIMETRIC-derived units of 1440 per inch.
      std::vector<BYTE> bits(size);
      GetMetaFileBitsEx(m_wmf, size, bits.data());
      WORD w = static_cast<WORD>(MulDiv(m_himetric.cx, 1440, 2540)), h = static_cast<WORD>(MulDiv(m_himetric.cy, 1440, 2540));
      WORD header[11] = {0xCDD7, 0x9AC6, 0, 0, 0, w, h, 1440, 0, 0, 0};
      WORD checksum = 0;
      for (int i = 0; i < 10; ++i) checksum ^= header[i];
      header[10] = checksum;
      for (WORD v : header) PutWord(out, v);
      out.insert(out.end(), bits.begin(), bits.end());
      return S_OK;
    }
    default: return E_UNEXPECTED;
  }
}

HRESULT EncodeBmp(HBITMAP bitmap, std::vector<BYTE>& out) {
  auto image = BitmapToImage(bitmap);
  if (!image || !image->Valid()) return E_INVALIDARG;
  int bpp = image->hasAlpha ? 32 : 24;
  size_t stride = ((static_cast<size_t>(image->width) * bpp + 31) / 32) * 4;
  size_t pixelsAt = 14 + 40;
  out.clear();
  out.reserve(pixelsAt + stride * image->height);
  PutWord(out, 0x4D42);
  PutDword(out, static_cast<DWORD>(pixelsAt + stride * image->height));
  PutDword(out, 0);
  PutDword(out, static_cast<DWORD>(pixelsAt));
  PutDword(out, 40);
  PutDword(out, static_cast<DWORD>(image->width));
  PutDword(out, static_cast<DWORD>(image->height));
  PutWord(out, 1);
  PutWord(out, static_cast<WORD>(bpp));
  PutDword(out, BI_RGB);
  PutDword(out, static_cast<DWORD>(stride * image->height));
  for (int i = 0; i < 4; ++i) PutDword(out, 0);
  for (int y = image->height - 1; y >= 0; --y) {
    size_t start = out.size();
    for (int x = 0; x < image->width; ++x) {
      std::uint32_t p = image->pixels[static_cast<size_t>(y) * image->width + x];
      out.insert(out.end(), {BYTE(p), BYTE(p >> 8), BYTE(p >> 16)});
      if (bpp == 32) out.push_back(BYTE(p >> 24));
    }
    out.resize(start + stride, 0);
  }
  return S_OK;
}

HRESULT EncodePng(HBITMAP bitmap, std::vector<BYTE>& out) {
  auto image = BitmapToImage(bitmap);
  if (!image) return E_INVALIDARG;
  return EncodePngImage(*image, out) ? S_OK : E_FAIL;
}

HRESULT EncodeJpeg(HBITMAP bitmap, int quality, std::vector<BYTE>& out) {
  auto image = BitmapToImage(bitmap);
  if (!image) return E_INVALIDARG;
  return EncodeJpegImage(*image, quality, out, nullptr) ? S_OK : E_FAIL;
}

bool EncodeJpegTelling(HBITMAP bitmap, int quality, std::vector<BYTE>& out, std::string& message) {
  auto image = BitmapToImage(bitmap);
  if (!image) {
    message = "Invalid input data";
    return false;
  }
  return EncodeJpegImage(*image, quality, out, &message);
}

HRESULT EncodeIco(HICON handle, std::vector<BYTE>& out) {
  auto icon = Lookup<Icon>(handle);
  if (!icon) return E_INVALIDARG;
  Image image;
  image.width = icon->width;
  image.height = icon->height;
  image.pixels.resize(static_cast<size_t>(image.width) * image.height);
  auto mask = icon->mask->ReadPixels();
  std::vector<std::uint32_t> color;
  if (icon->color) {
    HBITMAP temp = Register<HBITMAP>(icon->color);
    auto colorImage = BitmapToImage(temp);
    HandleTable::Instance().Remove(reinterpret_cast<std::uintptr_t>(temp));
    if (!colorImage) return E_FAIL;
    color = colorImage->pixels;
  }
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      size_t i = static_cast<size_t>(y) * image.width + x;
      bool clear = mask[i] != 0;
      std::uint32_t c = icon->color ? color[i] : (mask[static_cast<size_t>(y + image.height) * image.width + x] | 0xFF000000);
      if (icon->hasAlpha) image.pixels[i] = c;
      else image.pixels[i] = clear ? 0 : (c | 0xFF000000);
    }
  out.clear();
  PutWord(out, 0);
  PutWord(out, 1);
  PutWord(out, 1);
  std::vector<BYTE> dib;
  AppendIconDib(image, dib);
  out.insert(out.end(), {BYTE(image.width >= 256 ? 0 : image.width), BYTE(image.height >= 256 ? 0 : image.height), 0, 0});
  PutWord(out, 1);
  PutWord(out, 32);
  PutDword(out, static_cast<DWORD>(dib.size()));
  PutDword(out, 6 + 16);
  out.insert(out.end(), dib.begin(), dib.end());
  return S_OK;
}

}  // namespace folio::gdi
