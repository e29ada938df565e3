// Drawing surfaces: the pixels a window draws on. The window layer keeps one
// surface per top-level window and makes its window DCs with
// CreateSurfaceDC (GetDC, GetWindowDC, BeginPaint); a page screenshot is a
// surface saved as PNG.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gdi/gdi_types.h"

namespace folio::gdi {

class DrawingSurface {
 public:
  // A white surface of the given size in pixels.
  DrawingSurface(int width, int height);
  ~DrawingSurface();
  DrawingSurface(const DrawingSurface&) = delete;
  DrawingSurface& operator=(const DrawingSurface&) = delete;

  int Width() const;
  int Height() const;
  // Keeps what is drawn at the top left; new area is white.
  void Resize(int width, int height);
  COLORREF Pixel(int x, int y) const;
  // Every pixel as 0x00RRGGBB, row by row from the top (Width() * Height()).
  void ReadPixels(std::vector<std::uint32_t>& pixels) const;
  // A number that grows each time a DC is made to draw on the surface or it
  // is resized: while it stays, nothing new was drawn through a new DC.
  std::uint64_t Generation() const;
  HRESULT EncodePng(std::vector<BYTE>& out) const;
  HRESULT SavePng(const std::string& path) const;

  class Target;
  std::shared_ptr<Target> target;
};

// A DC that draws on `surface`, its device origin at `origin` on the
// surface (a child window's client area inside its top-level window), its
// drawing limited to `visible` (device units of the DC; the whole surface
// when null), as window DCs are limited to the visible or update region.
// Release it with DeleteDC.
HDC CreateSurfaceDC(std::shared_ptr<DrawingSurface> surface, POINT origin, HRGN visible, int dpi = 96);

}  // namespace folio::gdi
