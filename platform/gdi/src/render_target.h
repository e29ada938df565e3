// What a device context draws on: the pixels of a bitmap or a window
// surface, or a page of a print job. Raster targets allow pixel access and
// exact raster operations; vector targets (PDF pages) take cairo drawing.
#pragma once

#include "graphics_calls.h"

#include <cstdint>

#include "gdi/gdi_types.h"

namespace folio::gdi {

// Pixels are cairo RGB24 words, 0x00RRGGBB; COLORREF is 0x00BBGGRR.
inline std::uint32_t ToPixel(COLORREF c) {
  return (std::uint32_t{GetRValue(c)} << 16) | (std::uint32_t{GetGValue(c)} << 8) | GetBValue(c);
}
inline COLORREF ToColorRef(std::uint32_t p) { return RGB((p >> 16) & 255, (p >> 8) & 255, p & 255); }

class RenderTarget {
 public:
  virtual ~RenderTarget() = default;
  virtual cairo_surface_t* CairoSurface() = 0;
  virtual bool IsRaster() const { return true; }
  // Monochrome targets keep only black and white.
  virtual bool IsMono() const { return false; }
  virtual SIZE PixelSize() const = 0;
  // Whether every pixel is white and none is held yet (a window's surface
  // before anything is drawn on it): white painted on it changes nothing.
  virtual bool BlankWhite() const { return false; }
  // From device pixels to the surface's units (a PDF page is in points).
  virtual void DeviceMatrix(cairo_matrix_t* m) const { cairo_matrix_init_identity(m); }
  // A DIB section keeps its bits in the caller's format: they are read
  // before an operation touches the rectangle and written back after.
  virtual void BeforeAccess(const RECT&) {}
  virtual void AfterWrite(const RECT&) {}
  // Per-pixel alpha, for 32-bit DIB sections that carry it (AlphaBlend).
  virtual bool HasAlpha() const { return false; }
  virtual BYTE AlphaAt(int, int) const { return 255; }
};

// Direct access to the pixels of a raster target.
class PixelView {
 public:
  explicit PixelView(cairo_surface_t* surface) : m_surface(surface) {
    cairo_surface_flush(surface);
    m_data = cairo_image_surface_get_data(surface);
    m_stride = cairo_image_surface_get_stride(surface);
    m_width = cairo_image_surface_get_width(surface);
    m_height = cairo_image_surface_get_height(surface);
  }
  ~PixelView() { cairo_surface_mark_dirty(m_surface); }
  PixelView(const PixelView&) = delete;
  PixelView& operator=(const PixelView&) = delete;

  std::uint32_t* Row(int y) { return reinterpret_cast<std::uint32_t*>(m_data + static_cast<size_t>(y) * m_stride); }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

 private:
  cairo_surface_t* m_surface;
  unsigned char* m_data = nullptr;
  int m_stride = 0, m_width = 0, m_height = 0;
};

// Luminance threshold that turns a colour into monochrome black or white.
inline std::uint32_t ToMonoPixel(std::uint32_t p) {
  unsigned r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
  return (r * 30 + g * 59 + b * 11) >= 12800 ? 0xFFFFFF : 0;
}

}  // namespace folio::gdi
