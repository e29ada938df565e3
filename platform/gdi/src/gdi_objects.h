// The drawing objects behind pen, brush, font, region and palette handles.
#pragma once

#include <memory>
#include <vector>

#include "handles.h"
#include "region.h"
#include "render_target.h"

namespace folio::gdi {

class Bitmap;

class Pen final : public GdiObject {
 public:
  Kind ObjectKind() const override { return Kind::Pen; }
  int BaseStyle() const { return style & PS_STYLE_MASK; }
  bool IsNull() const { return BaseStyle() == PS_NULL; }
  bool IsGeometric() const { return (style & PS_TYPE_MASK) == PS_GEOMETRIC; }

  int style = PS_SOLID;
  int width = 0;
  COLORREF color = 0;
  bool extended = false;  // made by ExtCreatePen
  bool usesDcColor = false;  // the stock DC_PEN: colour from SetDCPenColor
};

class Brush final : public GdiObject {
 public:
  Kind ObjectKind() const override { return Kind::Brush; }
  bool IsNull() const { return style == BS_NULL; }

  UINT style = BS_SOLID;
  COLORREF color = 0;
  int hatch = 0;
  // BS_PATTERN / BS_DIBPATTERNPT: the pattern's pixels. A monochrome pattern
  // takes the text colour for 0 bits and the background colour for 1 bits.
  int patternWidth = 0, patternHeight = 0;
  std::vector<std::uint32_t> pattern;
  bool monoPattern = false;
  std::uintptr_t patternBitmap = 0;  // the bitmap handle GetObject reports
  std::vector<BYTE> packedDib;       // the DIB a pattern brush was made from
  bool usesDcColor = false;          // the stock DC_BRUSH
};

class Font final : public GdiObject {
 public:
  Kind ObjectKind() const override { return Kind::Font; }
  LOGFONTW lf{};
};

class Region final : public GdiObject {
 public:
  Kind ObjectKind() const override { return Kind::Region; }
  RegionData data;
};

class Palette final : public GdiObject {
 public:
  Kind ObjectKind() const override { return Kind::Palette; }
  std::vector<PALETTEENTRY> entries;
};

// Stock objects (never deleted).
std::shared_ptr<GdiObject> StockObject(int index);
std::shared_ptr<Pen> StockPen(int index);
std::shared_ptr<Brush> StockBrush(int index);
std::shared_ptr<Font> StockFont(int index);
std::shared_ptr<Palette> DefaultPalette();
// The 1 x 1 monochrome bitmap a new memory DC starts with.
std::shared_ptr<Bitmap> DefaultBitmap();

// The colour of a hatch or pattern brush at a device pixel, given the DC's
// text and background colours; `opaque` is false for the gaps of a hatch
// drawn in TRANSPARENT mode.
std::uint32_t BrushPixelAt(const Brush& brush, int x, int y, std::uint32_t textPixel, std::uint32_t bkPixel,
                           bool transparentGaps, bool* opaque);
// An 8 x 8 hatch pattern, one byte per row, bit 7 the leftmost pixel.
const BYTE* HatchBits(int hatch);

}  // namespace folio::gdi
