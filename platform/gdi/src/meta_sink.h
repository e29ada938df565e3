// What a metafile device context records: the state changes and drawing
// calls made on it, in logical units. The enhanced and the Windows metafile
// writers each turn them into their own records.
#pragma once

#include <string>
#include <vector>

#include "bitmap.h"
#include "gdi_objects.h"
#include "region.h"

namespace folio::gdi {

// A block of source pixels carried by a blit record, as a packed DIB.
struct MetaBits {
  DibFormat format;
  std::vector<BYTE> bits;
};

class MetaSink {
 public:
  virtual ~MetaSink() = default;

  virtual void SetMapMode(int mode) = 0;
  virtual void SetWindowExt(int cx, int cy) = 0;
  virtual void SetWindowOrg(int x, int y) = 0;
  virtual void SetViewportExt(int cx, int cy) = 0;
  virtual void SetViewportOrg(int x, int y) = 0;
  virtual void SetBkMode(int mode) = 0;
  virtual void SetBkColor(COLORREF color) = 0;
  virtual void SetTextColor(COLORREF color) = 0;
  virtual void SetTextAlign(UINT align) = 0;
  virtual void SetRop2(int rop) = 0;
  virtual void SetPolyFillMode(int mode) = 0;
  virtual void SetStretchBltMode(int mode) = 0;
  virtual void SetBrushOrg(int x, int y) = 0;
  virtual void SaveDC() = 0;
  virtual void RestoreDC(int which) = 0;
  virtual void SelectObject(const GdiObject& object) = 0;
  virtual void DeleteObject(const GdiObject& object) = 0;

  virtual void MoveTo(int x, int y) = 0;
  virtual void LineTo(int x, int y) = 0;
  virtual void Rectangle(const RECT& r) = 0;
  virtual void RoundRect(const RECT& r, int width, int height) = 0;
  virtual void Ellipse(const RECT& r) = 0;
  virtual void Polyline(const POINT* points, int count) = 0;
  virtual void PolyPolygon(const POINT* points, const int* counts, int polygons) = 0;
  virtual void SetPixel(int x, int y, COLORREF color) = 0;
  virtual void ExtTextOut(int x, int y, UINT options, const RECT* rect, std::u16string_view text, const INT* dx,
                          UINT codePage) = 0;
  // Blits in logical units; `source` is null for pattern-only operations.
  virtual void StretchBlt(const RECT& dest, DWORD rop, const MetaBits* source, const RECT& sourceRect,
                          COLORREF sourceBk) = 0;
  virtual void AlphaBlend(const RECT& dest, const MetaBits& source, const RECT& sourceRect,
                          BLENDFUNCTION blend) = 0;
  virtual void TransparentBlt(const RECT& dest, const MetaBits& source, const RECT& sourceRect,
                              COLORREF transparent) = 0;
  virtual void IntersectClipRect(const RECT& r) = 0;
  virtual void ExcludeClipRect(const RECT& r) = 0;
  // Device pixels; null selects no clip region.
  virtual void SelectClipRgn(const RegionData* region, int mode) = 0;
  virtual void OffsetClipRgn(int dx, int dy) = 0;

  // Grows the bounds of the drawing (device pixels of the reference device).
  virtual void AddBounds(const RECT& deviceRect) = 0;
};

}  // namespace folio::gdi
