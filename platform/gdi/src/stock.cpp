// Stock objects, system colours and hatch patterns.
#include <array>
#include <mutex>

#include "bitmap.h"
#include "gdi/syscolor.h"
#include "gdi_objects.h"

namespace folio::gdi {
namespace {

constexpr int kStockCount = 20;

LOGFONTW MakeLogFont(int height, int weight, BYTE pitch, const char* face) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfPitchAndFamily = pitch;
  for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = static_cast<WCHAR>(face[i]);
  return lf;
}

struct Stock {
  std::array<std::shared_ptr<GdiObject>, kStockCount> objects;
  std::shared_ptr<Bitmap> bitmap;
  std::array<std::shared_ptr<Brush>, 31> sysBrushes;

  Stock() {
    auto brush = [&](int index, UINT style, COLORREF color) {
      auto b = std::make_shared<Brush>();
      b->style = style;
      b->color = color;
      objects[index] = b;
    };
    brush(WHITE_BRUSH, BS_SOLID, RGB(255, 255, 255));
    brush(LTGRAY_BRUSH, BS_SOLID, RGB(192, 192, 192));
    brush(GRAY_BRUSH, BS_SOLID, RGB(128, 128, 128));
    brush(DKGRAY_BRUSH, BS_SOLID, RGB(64, 64, 64));
    brush(BLACK_BRUSH, BS_SOLID, RGB(0, 0, 0));
    brush(NULL_BRUSH, BS_NULL, 0);
    brush(DC_BRUSH, BS_SOLID, RGB(255, 255, 255));
    std::static_pointer_cast<Brush>(objects[DC_BRUSH])->usesDcColor = true;
    auto pen = [&](int index, int style, COLORREF color) {
      auto p = std::make_shared<Pen>();
      p->style = style;
      p->color = color;
      objects[index] = p;
    };
    pen(WHITE_PEN, PS_SOLID, RGB(255, 255, 255));
    pen(BLACK_PEN, PS_SOLID, RGB(0, 0, 0));
    pen(NULL_PEN, PS_NULL, 0);
    pen(DC_PEN, PS_SOLID, RGB(0, 0, 0));
    std::static_pointer_cast<Pen>(objects[DC_PEN])->usesDcColor = true;
    auto font = [&](int index, const LOGFONTW& lf) {
      auto f = std::make_shared<Font>();
      f->lf = lf;
      objects[index] = f;
    };
    font(OEM_FIXED_FONT, MakeLogFont(12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Terminal"));
    font(ANSI_FIXED_FONT, MakeLogFont(12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Courier"));
    font(ANSI_VAR_FONT, MakeLogFont(12, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif"));
    font(SYSTEM_FONT, MakeLogFont(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System"));
    font(DEVICE_DEFAULT_FONT, MakeLogFont(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System"));
    font(SYSTEM_FIXED_FONT, MakeLogFont(15, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Fixedsys"));
    font(DEFAULT_GUI_FONT, MakeLogFont(-11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Shell Dlg"));
    auto palette = std::make_shared<Palette>();
    // The twenty static colours of the default palette.
    static const BYTE rgb[20][3] = {{0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},
                                    {0, 0, 128},     {128, 0, 128},   {0, 128, 128},   {192, 192, 192},
                                    {192, 220, 192}, {166, 202, 240}, {255, 251, 240}, {160, 160, 164},
                                    {128, 128, 128}, {255, 0, 0},     {0, 255, 0},     {255, 255, 0},
                                    {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
    for (const auto& c : rgb) palette->entries.push_back({c[0], c[1], c[2], 0});
    objects[DEFAULT_PALETTE] = palette;
    for (auto& o : objects)
      if (o) HandleTable::Instance().Add(o, true);
    bitmap = Bitmap::CreateDdb(1, 1, true, true);
    HandleTable::Instance().Add(bitmap, true);
    for (int i = 0; i < static_cast<int>(sysBrushes.size()); ++i) {
      auto b = std::make_shared<Brush>();
      b->color = GetSysColor(i);
      HandleTable::Instance().Add(b, true);
      sysBrushes[i] = b;
    }
  }
};

Stock& TheStock() {
  static Stock* stock = new Stock();
  return *stock;
}

const BYTE kHatch[6][8] = {
    {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00},  // HS_HORIZONTAL
    {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10},  // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // HS_FDIAGONAL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // HS_BDIAGONAL
    {0x10, 0x10, 0x10, 0xFF, 0x10, 0x10, 0x10, 0x10},  // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // HS_DIAGCROSS
};

constexpr int kSysColorCount = 31;

}  // namespace

std::shared_ptr<GdiObject> StockObject(int index) {
  if (index < 0 || index >= kStockCount) return nullptr;
  return TheStock().objects[index];
}
std::shared_ptr<Pen> StockPen(int index) { return std::dynamic_pointer_cast<Pen>(StockObject(index)); }
std::shared_ptr<Brush> StockBrush(int index) { return std::dynamic_pointer_cast<Brush>(StockObject(index)); }
std::shared_ptr<Font> StockFont(int index) { return std::dynamic_pointer_cast<Font>(StockObject(index)); }
std::shared_ptr<Palette> DefaultPalette() {
  return std::static_pointer_cast<Palette>(StockObject(DEFAULT_PALETTE));
}
std::shared_ptr<Bitmap> DefaultBitmap() { return TheStock().bitmap; }

const BYTE* HatchBits(int hatch) { return kHatch[hatch >= 0 && hatch < 6 ? hatch : 0]; }

std::uint32_t BrushPixelAt(const Brush& brush, int x, int y, std::uint32_t textPixel, std::uint32_t bkPixel,
                           bool transparentGaps, bool* opaque) {
  if (opaque) *opaque = true;
  switch (brush.style) {
    case BS_HATCHED: {
      int px = ((x % 8) + 8) % 8, py = ((y % 8) + 8) % 8;
      if (HatchBits(brush.hatch)[py] & (0x80 >> px)) return ToPixel(brush.color);
      if (transparentGaps && opaque) *opaque = false;
      return bkPixel;
    }
    case BS_PATTERN:
    case BS_DIBPATTERN:
    case BS_DIBPATTERNPT: {
      if (brush.patternWidth <= 0 || brush.patternHeight <= 0) return 0;
      int px = ((x % brush.patternWidth) + brush.patternWidth) % brush.patternWidth;
      int py = ((y % brush.patternHeight) + brush.patternHeight) % brush.patternHeight;
      std::uint32_t p = brush.pattern[static_cast<size_t>(py) * brush.patternWidth + px];
      if (brush.monoPattern) return p ? bkPixel : textPixel;
      return p;
    }
    default: return ToPixel(brush.color);
  }
}

}  // namespace folio::gdi

using namespace folio::gdi;

HGDIOBJ GetStockObject(int index) {
  auto object = StockObject(index);
  return reinterpret_cast<HGDIOBJ>(object ? object->Handle() : 0);
}

HBRUSH GetSysColorBrush(int index) {
  if (index < 0 || index >= kSysColorCount) return nullptr;
  // The brush follows SetSysColors (win/sys_colors.h).
  Brush& brush = *TheStock().sysBrushes[index];
  brush.color = GetSysColor(index);
  return reinterpret_cast<HBRUSH>(brush.Handle());
}
