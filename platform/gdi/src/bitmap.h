// Bitmaps: device-dependent bitmaps (colour or monochrome) and DIB sections,
// whose bits the caller reads and writes in the layout it asked for.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "handles.h"
#include "render_target.h"

namespace folio::gdi {

class DeviceContext;

// Which entry of a colour table is nearest a colour: the least squared
// distance, the lowest index among equals. The entries are kept in the order
// of the channel with the most distinct values, so a search stops once that
// channel's difference alone is worse than the best found; and the answers
// for recent colours are remembered, since a drawing repeats a few colours
// over many pixels. One table serves one thread.
class NearestColorTable {
 public:
  explicit NearestColorTable(const std::vector<RGBQUAD>& colors);
  int Find(std::uint32_t rgb);  // 0x00RRGGBB

 private:
  struct Entry {
    int key, r, g, b, index;
  };
  int m_channel = 1;  // 0 red, 1 green, 2 blue: the one the entries are sorted by
  std::vector<Entry> m_entries;
  std::array<std::uint32_t, 1024> m_memo;  // (rgb << 8) | index, ~0u when empty
};

// The layout of device-independent bits: size, row order, depth, colour
// table or channel masks.
struct DibFormat {
  LONG width = 0;
  LONG height = 0;  // always positive; topDown tells the row order
  bool topDown = false;
  WORD bpp = 0;
  DWORD compression = BI_RGB;
  DWORD masks[3] = {0, 0, 0};  // red, green, blue for 16 and 32 bits
  std::vector<RGBQUAD> colors;

  size_t Stride() const { return ((static_cast<size_t>(width) * bpp + 31) / 32) * 4; }
  size_t ImageSize() const { return Stride() * static_cast<size_t>(height); }
  // Reads pixels [x0, x1) of row y (0 = top; the whole row when x1 is
  // negative) into out[x0, x1), and writes pixels [x0, x1) of row y;
  // colour-table depths look their indexes up in `nearest` (a table of
  // these colours) when given, in a table of their own otherwise.
  void ReadRow(const BYTE* bits, int y, std::uint32_t* out, int x0 = 0, int x1 = -1) const;
  void WriteRow(BYTE* bits, int y, const std::uint32_t* in, int x0, int x1,
                NearestColorTable* nearest = nullptr) const;
  // Bytes of a BITMAPINFO describing this format (header, masks, colours).
  size_t InfoSize() const;
  void WriteInfo(BITMAPINFO* info) const;
};

// Largest bitmap the layer makes, in pixels, so that sizes read from files or
// callers cannot ask for unbounded memory.
inline constexpr long long kMaxBitmapPixels = 1LL << 28;

// Reads a BITMAPINFO. `available` is the number of bytes readable at `info`
// when it comes from a buffer of known size. DIB_PAL_COLORS entries are
// resolved through `palette` (the default palette when none). Refuses
// headers it cannot draw (unsupported depth or compression, sizes out of
// range).
bool ParseBitmapInfo(const BITMAPINFO* info, UINT usage, DibFormat& out, size_t available = SIZE_MAX,
                     const std::vector<PALETTEENTRY>* palette = nullptr);

class Bitmap final : public GdiObject, public RenderTarget {
 public:
  ~Bitmap() override;
  // A device-dependent bitmap: 32 bits per pixel, or monochrome; null when
  // its pixels cannot be had. `onFirstUse` leaves them to be made when
  // first drawn or read (the stock bitmap every memory DC starts with,
  // which most never draw on).
  static std::shared_ptr<Bitmap> CreateDdb(int width, int height, bool mono, bool onFirstUse = false);
  // A DIB section with its own bits in `format`, initially zero.
  static std::shared_ptr<Bitmap> CreateDibSection(const DibFormat& format);

  Kind ObjectKind() const override { return Kind::Bitmap; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  int BitsPixel() const { return m_bitsPixel; }
  bool IsDib() const { return m_isDib; }
  const DibFormat& Dib() const { return m_dib; }
  BYTE* Bits() { return m_bits.get(); }

  cairo_surface_t* CairoSurface() override;
  bool IsMono() const override { return m_mono; }
  SIZE PixelSize() const override { return {m_width, m_height}; }
  void BeforeAccess(const RECT& rect) override;
  void AfterWrite(const RECT& rect) override;
  bool HasAlpha() const override { return m_isDib && m_dib.bpp == 32 && m_dib.compression == BI_RGB; }
  BYTE AlphaAt(int x, int y) const override;

  // Whole-bitmap pixel copies (top-down rows), synchronised with DIB bits.
  std::vector<std::uint32_t> ReadPixels();
  void WritePixels(const std::vector<std::uint32_t>& pixels);

  DeviceContext* selectedInto = nullptr;

 private:
  Bitmap() = default;
  RECT Clamp(const RECT& rect) const;

  int m_width = 0, m_height = 0, m_bitsPixel = 32;
  bool m_mono = false;
  bool m_isDib = false;
  DibFormat m_dib;
  std::unique_ptr<NearestColorTable> m_nearest;  // for colour-table depths
  std::unique_ptr<BYTE[]> m_bits;
  cairo_surface_t* m_surface = nullptr;
};

// Makes a DDB or DIB section from the pixels of `source` (top-down rows).
std::shared_ptr<Bitmap> CopyBitmap(Bitmap& source);

}  // namespace folio::gdi
