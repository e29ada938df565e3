// A region as the drawing layer keeps it: non-overlapping rectangles sorted
// in horizontal bands (top to bottom, then left to right), each band's
// rectangles sharing its top and bottom. Clipping, update regions and the
// region objects all use it, always in device pixels.
#pragma once

#include <vector>

#include "gdi/gdi_types.h"

namespace folio::gdi {

class RegionData {
 public:
  RegionData() = default;
  explicit RegionData(const RECT& rect);

  const std::vector<RECT>& Rects() const { return m_rects; }
  bool Empty() const { return m_rects.empty(); }
  RECT Box() const;
  // NULLREGION, SIMPLEREGION or COMPLEXREGION.
  int Complexity() const;

  RegionData Combine(const RegionData& other, int mode) const;
  RegionData Intersect(const RECT& rect) const { return Combine(RegionData(rect), RGN_AND); }
  void Offset(int dx, int dy);
  bool Contains(int x, int y) const;
  bool Intersects(const RECT& rect) const;
  friend bool operator==(const RegionData& a, const RegionData& b);

  // Pixel rows covered by a shape: a pixel belongs to it when its centre lies
  // inside (ALTERNATE or WINDING for polygons).
  static RegionData Polygon(const POINT* points, const int* counts, int polygons, int fillMode);
  static RegionData Ellipse(const RECT& box);
  static RegionData RoundRect(const RECT& box, int ellipseWidth, int ellipseHeight);
  // Builds the banded form from one span list per pixel row.
  struct Span {
    int left, right;
  };
  static RegionData FromRows(int top, const std::vector<std::vector<Span>>& rows);

 private:
  std::vector<RECT> m_rects;
};

}  // namespace folio::gdi
