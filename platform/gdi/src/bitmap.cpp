#include "bitmap.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "gdi_objects.h"

namespace folio::gdi {
namespace {

int MaskShift(DWORD mask) {
  if (!mask) return 0;
  int shift = 0;
  while (!(mask & 1)) mask >>= 1, ++shift;
  return shift;
}
int MaskBits(DWORD mask) {
  mask >>= MaskShift(mask);
  int bits = 0;
  while (mask & 1) mask >>= 1, ++bits;
  return bits;
}
// Scales a channel value of `bits` bits to 8 bits.
unsigned Expand(unsigned value, int bits) {
  if (bits <= 0) return 0;
  if (bits >= 8) return value >> (bits - 8);
  unsigned max = (1u << bits) - 1;
  return (value * 255 + max / 2) / max;
}
unsigned Pack(unsigned value8, DWORD mask) {
  int bits = MaskBits(mask);
  unsigned v = bits >= 8 ? value8 << (bits - 8) : value8 >> (8 - bits);
  return (v << MaskShift(mask)) & mask;
}

std::uint32_t Channels(DWORD raw, const DWORD masks[3]) {
  unsigned r = Expand((raw & masks[0]) >> MaskShift(masks[0]), MaskBits(masks[0]));
  unsigned g = Expand((raw & masks[1]) >> MaskShift(masks[1]), MaskBits(masks[1]));
  unsigned b = Expand((raw & masks[2]) >> MaskShift(masks[2]), MaskBits(masks[2]));
  return (r << 16) | (g << 8) | b;
}

}  // namespace

NearestColorTable::NearestColorTable(const std::vector<RGBQUAD>& colors) {
  m_memo.fill(~0u);
  int distinct[3] = {0, 0, 0};
  for (int c = 0; c < 3; ++c) {
    bool seen[256] = {};
    for (const RGBQUAD& q : colors) {
      const BYTE v = c == 0 ? q.rgbRed : c == 1 ? q.rgbGreen : q.rgbBlue;
      if (!seen[v]) seen[v] = true, ++distinct[c];
    }
  }
  m_channel = distinct[1] >= distinct[0] && distinct[1] >= distinct[2] ? 1 : distinct[0] >= distinct[2] ? 0 : 2;
  m_entries.reserve(colors.size());
  for (size_t i = 0; i < colors.size(); ++i) {
    const RGBQUAD& q = colors[i];
    const int v[3] = {q.rgbRed, q.rgbGreen, q.rgbBlue};
    m_entries.push_back({v[m_channel], v[0], v[1], v[2], static_cast<int>(i)});
  }
  std::stable_sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
}

int NearestColorTable::Find(std::uint32_t rgb) {
  rgb &= 0xFFFFFF;
  std::uint32_t& memo = m_memo[(rgb * 2654435761u) >> 22];
  if ((memo >> 8) == rgb && memo != ~0u) return static_cast<int>(memo & 255);
  if (m_entries.empty()) return 0;
  const int r = (rgb >> 16) & 255, g = (rgb >> 8) & 255, b = rgb & 255;
  const int key = m_channel == 0 ? r : m_channel == 1 ? g : b;
  auto from = std::lower_bound(m_entries.begin(), m_entries.end(), key,
                               [](const Entry& e, int k) { return e.key < k; });
  int best = 0, bestDistance = INT_MAX;
  auto consider = [&](const Entry& e) {
    const int dr = e.r - r, dg = e.g - g, db = e.b - b;
    const int d = dr * dr + dg * dg + db * db;
    if (d < bestDistance || (d == bestDistance && e.index < best)) best = e.index, bestDistance = d;
  };
  // Outwards from the key in both directions; a side ends where the key's
  // difference alone exceeds the best distance (an equal one may still be
  // a lower index).
  for (auto it = from; it != m_entries.end(); ++it) {
    const int dk = it->key - key;
    if (dk * dk > bestDistance) break;
    consider(*it);
  }
  for (auto it = from; it != m_entries.begin();) {
    --it;
    const int dk = key - it->key;
    if (dk * dk > bestDistance) break;
    consider(*it);
  }
  if (best <= 255) memo = (rgb << 8) | static_cast<std::uint32_t>(best);
  return best;
}

void DibFormat::ReadRow(const BYTE* bits, int y, std::uint32_t* out, int x0, int x1) const {
  if (x1 < 0) x1 = width;
  const BYTE* row = bits + Stride() * static_cast<size_t>(topDown ? y : height - 1 - y);
  auto color = [&](unsigned index) -> std::uint32_t {
    if (index >= colors.size()) return 0;
    const RGBQUAD& q = colors[index];
    return (std::uint32_t{q.rgbRed} << 16) | (std::uint32_t{q.rgbGreen} << 8) | q.rgbBlue;
  };
  for (LONG x = x0; x < x1; ++x) {
    switch (bpp) {
      case 1: out[x] = color((row[x >> 3] >> (7 - (x & 7))) & 1); break;
      case 4: out[x] = color((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15); break;
      case 8: out[x] = color(row[x]); break;
      case 16: {
        DWORD raw = row[2 * x] | (row[2 * x + 1] << 8);
        out[x] = Channels(raw, masks);
        break;
      }
      case 24: out[x] = (std::uint32_t{row[3 * x + 2]} << 16) | (std::uint32_t{row[3 * x + 1]} << 8) | row[3 * x]; break;
      case 32: {
        DWORD raw;
        std::memcpy(&raw, row + 4 * x, 4);
        out[x] = compression == BI_BITFIELDS ? Channels(raw, masks) : (raw & 0xFFFFFF);
        break;
      }
      default: out[x] = 0; break;
    }
  }
}

void DibFormat::WriteRow(BYTE* bits, int y, const std::uint32_t* in, int x0, int x1,
                         NearestColorTable* nearest) const {
  BYTE* row = bits + Stride() * static_cast<size_t>(topDown ? y : height - 1 - y);
  std::unique_ptr<NearestColorTable> own;
  if (bpp <= 8 && !nearest && x1 > x0) nearest = (own = std::make_unique<NearestColorTable>(colors)).get();
  for (int x = x0; x < x1; ++x) {
    std::uint32_t p = in[x];
    switch (bpp) {
      case 1: {
        BYTE bit = BYTE(0x80 >> (x & 7));
        if (nearest->Find(p) & 1) row[x >> 3] |= bit;
        else row[x >> 3] &= BYTE(~bit);
        break;
      }
      case 4: {
        BYTE v = BYTE(nearest->Find(p) & 15);
        row[x >> 1] = (x & 1) ? BYTE((row[x >> 1] & 0xF0) | v) : BYTE((row[x >> 1] & 0x0F) | (v << 4));
        break;
      }
      case 8: row[x] = BYTE(nearest->Find(p)); break;
      case 16: {
        DWORD raw = Pack((p >> 16) & 255, masks[0]) | Pack((p >> 8) & 255, masks[1]) | Pack(p & 255, masks[2]);
        row[2 * x] = BYTE(raw), row[2 * x + 1] = BYTE(raw >> 8);
        break;
      }
      case 24: row[3 * x] = BYTE(p), row[3 * x + 1] = BYTE(p >> 8), row[3 * x + 2] = BYTE(p >> 16); break;
      case 32:
        if (compression == BI_BITFIELDS) {
          DWORD raw = Pack((p >> 16) & 255, masks[0]) | Pack((p >> 8) & 255, masks[1]) | Pack(p & 255, masks[2]);
          std::memcpy(row + 4 * x, &raw, 4);
        } else {
          // The fourth byte (alpha) is the caller's: drawing leaves it alone.
          row[4 * x] = BYTE(p), row[4 * x + 1] = BYTE(p >> 8), row[4 * x + 2] = BYTE(p >> 16);
        }
        break;
      default: break;
    }
  }
}

size_t DibFormat::InfoSize() const {
  return sizeof(BITMAPINFOHEADER) + (compression == BI_BITFIELDS ? 12 : 0) + colors.size() * sizeof(RGBQUAD);
}

void DibFormat::WriteInfo(BITMAPINFO* info) const {
  BITMAPINFOHEADER& h = info->bmiHeader;
  h = {};
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = width;
  h.biHeight = topDown ? -height : height;
  h.biPlanes = 1;
  h.biBitCount = bpp;
  h.biCompression = compression;
  h.biSizeImage = static_cast<DWORD>(ImageSize());
  h.biClrUsed = bpp <= 8 ? static_cast<DWORD>(colors.size()) : 0;
  BYTE* p = reinterpret_cast<BYTE*>(info) + sizeof(BITMAPINFOHEADER);
  if (compression == BI_BITFIELDS) {
    std::memcpy(p, masks, 12);
    p += 12;
  }
  if (!colors.empty()) std::memcpy(p, colors.data(), colors.size() * sizeof(RGBQUAD));
}

bool ParseBitmapInfo(const BITMAPINFO* info, UINT usage, DibFormat& out, size_t available,
                     const std::vector<PALETTEENTRY>* palette) {
  if (!info || available < sizeof(DWORD)) return false;
  DWORD headerSize = info->bmiHeader.biSize;
  DibFormat f;
  const BYTE* base = reinterpret_cast<const BYTE*>(info);
  size_t colorsAt;
  DWORD clrUsed = 0;
  if (headerSize == 12) {  // BITMAPCOREHEADER
    if (available < 12) return false;
    WORD w, h, planes, bpp;
    std::memcpy(&w, base + 4, 2), std::memcpy(&h, base + 6, 2), std::memcpy(&planes, base + 8, 2);
    std::memcpy(&bpp, base + 10, 2);
    f.width = w, f.height = h, f.bpp = bpp;
    colorsAt = 12;
  } else {
    if (headerSize < sizeof(BITMAPINFOHEADER) || available < headerSize) return false;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biHeight == INT32_MIN) return false;
    f.width = h.biWidth;
    f.topDown = h.biHeight < 0;
    f.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    f.bpp = h.biBitCount;
    f.compression = h.biCompression;
    clrUsed = h.biClrUsed;
    colorsAt = headerSize;
    if (f.compression == BI_BITFIELDS) {
      if (f.bpp != 16 && f.bpp != 32) return false;
      // Version 4 and 5 headers carry the masks inside the header.
      size_t masksAt = headerSize >= 52 ? 40 : headerSize;
      if (available < masksAt + 12) return false;
      std::memcpy(f.masks, base + masksAt, 12);
      if (headerSize < 52) colorsAt += 12;
      if (!f.masks[0] && !f.masks[1] && !f.masks[2]) return false;
    } else if (f.compression != BI_RGB) {
      return false;
    }
  }
  if (f.width <= 0 || f.height <= 0) return false;
  if (static_cast<long long>(f.width) * f.height > kMaxBitmapPixels) return false;
  switch (f.bpp) {
    case 1: case 4: case 8: case 24: case 32: break;
    case 16: break;
    default: return false;
  }
  if (f.bpp == 16 && f.compression == BI_RGB) f.masks[0] = 0x7C00, f.masks[1] = 0x03E0, f.masks[2] = 0x001F;
  if (f.bpp <= 8) {
    size_t n = clrUsed && clrUsed <= (1u << f.bpp) ? clrUsed : (1u << f.bpp);
    if (headerSize == 12) {
      if (available < colorsAt + n * 3) return false;
      for (size_t i = 0; i < n; ++i) {
        const BYTE* t = base + colorsAt + i * 3;
        f.colors.push_back({t[0], t[1], t[2], 0});
      }
    } else if (usage == DIB_PAL_COLORS) {
      if (available < colorsAt + n * 2) return false;
      for (size_t i = 0; i < n; ++i) {
        WORD index;
        std::memcpy(&index, base + colorsAt + i * 2, 2);
        PALETTEENTRY e{0, 0, 0, 0};
        if (palette && index < palette->size()) e = (*palette)[index];
        f.colors.push_back({e.peBlue, e.peGreen, e.peRed, 0});
      }
    } else {
      if (available < colorsAt + n * 4) return false;
      f.colors.resize(n);
      std::memcpy(f.colors.data(), base + colorsAt, n * 4);
      for (auto& c : f.colors) c.rgbReserved = 0;
    }
  }
  out = std::move(f);
  return true;
}

Bitmap::~Bitmap() {
  if (m_surface) cairo_surface_destroy(m_surface);
}

std::shared_ptr<Bitmap> Bitmap::CreateDdb(int width, int height, bool mono, bool onFirstUse) {
  if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMaxBitmapPixels) return nullptr;
  std::shared_ptr<Bitmap> b(new Bitmap());
  b->m_width = width;
  b->m_height = height;
  b->m_mono = mono;
  b->m_bitsPixel = mono ? 1 : 32;
  if (!onFirstUse && cairo_surface_status(b->CairoSurface()) != CAIRO_STATUS_SUCCESS) return nullptr;
  return b;
}

cairo_surface_t* Bitmap::CairoSurface() {
  if (!m_surface) m_surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, m_width, m_height);
  return m_surface;
}

std::shared_ptr<Bitmap> Bitmap::CreateDibSection(const DibFormat& format) {
  auto b = CreateDdb(format.width, format.height, false);
  if (!b) return nullptr;
  b->m_isDib = true;
  b->m_dib = format;
  b->m_bitsPixel = format.bpp;
  b->m_bits.reset(new (std::nothrow) BYTE[format.ImageSize()]());
  if (!b->m_bits) return nullptr;
  // A one-bit DIB whose colours are black and white draws like a
  // monochrome bitmap.
  if (format.bpp == 1 && format.colors.size() == 2) {
    auto rgb = [](const RGBQUAD& q) { return (q.rgbRed << 16) | (q.rgbGreen << 8) | q.rgbBlue; };
    b->m_mono = rgb(format.colors[0]) == 0 && rgb(format.colors[1]) == 0xFFFFFF;
  }
  b->BeforeAccess({0, 0, b->m_width, b->m_height});
  return b;
}

RECT Bitmap::Clamp(const RECT& rect) const {
  return {std::clamp<LONG>(rect.left, 0, m_width), std::clamp<LONG>(rect.top, 0, m_height),
          std::clamp<LONG>(rect.right, 0, m_width), std::clamp<LONG>(rect.bottom, 0, m_height)};
}

void Bitmap::BeforeAccess(const RECT& rect) {
  if (!m_isDib) return;
  RECT r = Clamp(rect);
  if (r.right <= r.left || r.bottom <= r.top) return;
  // Only the pixels asked for: a caller reading pixel by pixel must not
  // decode the whole row each time.
  PixelView view(CairoSurface());
  for (int y = r.top; y < r.bottom; ++y) m_dib.ReadRow(m_bits.get(), y, view.Row(y), r.left, r.right);
}

void Bitmap::AfterWrite(const RECT& rect) {
  RECT r = Clamp(rect);
  if (r.right <= r.left || r.bottom <= r.top) return;
  PixelView view(CairoSurface());
  if (m_mono) {
    for (int y = r.top; y < r.bottom; ++y) {
      std::uint32_t* row = view.Row(y);
      for (int x = r.left; x < r.right; ++x) row[x] = ToMonoPixel(row[x]);
    }
  }
  if (!m_isDib) return;
  if (m_dib.bpp <= 8 && !m_nearest) m_nearest = std::make_unique<NearestColorTable>(m_dib.colors);
  for (int y = r.top; y < r.bottom; ++y) m_dib.WriteRow(m_bits.get(), y, view.Row(y), r.left, r.right, m_nearest.get());
}

BYTE Bitmap::AlphaAt(int x, int y) const {
  if (!HasAlpha() || x < 0 || y < 0 || x >= m_width || y >= m_height) return 255;
  size_t row = static_cast<size_t>(m_dib.topDown ? y : m_height - 1 - y);
  return m_bits[row * m_dib.Stride() + static_cast<size_t>(x) * 4 + 3];
}

std::vector<std::uint32_t> Bitmap::ReadPixels() {
  BeforeAccess({0, 0, m_width, m_height});
  std::vector<std::uint32_t> pixels(static_cast<size_t>(m_width) * m_height);
  PixelView view(CairoSurface());
  for (int y = 0; y < m_height; ++y)
    for (int x = 0; x < m_width; ++x) pixels[static_cast<size_t>(y) * m_width + x] = view.Row(y)[x] & 0xFFFFFF;
  return pixels;
}

void Bitmap::WritePixels(const std::vector<std::uint32_t>& pixels) {
  {
    PixelView view(CairoSurface());
    for (int y = 0; y < m_height; ++y)
      for (int x = 0; x < m_width; ++x) view.Row(y)[x] = pixels[static_cast<size_t>(y) * m_width + x] & 0xFFFFFF;
  }
  AfterWrite({0, 0, m_width, m_height});
}

std::shared_ptr<Bitmap> CopyBitmap(Bitmap& source) {
  auto copy = source.IsDib() ? Bitmap::CreateDibSection(source.Dib())
                             : Bitmap::CreateDdb(source.Width(), source.Height(), source.IsMono());
  if (!copy) return nullptr;
  if (source.IsDib()) std::memcpy(copy->Bits(), source.Bits(), source.Dib().ImageSize());
  copy->WritePixels(source.ReadPixels());
  if (source.IsDib()) std::memcpy(copy->Bits(), source.Bits(), source.Dib().ImageSize());
  return copy;
}

}  // namespace folio::gdi
