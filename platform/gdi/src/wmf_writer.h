// Records the calls made on a Windows metafile DC as 16-bit WMF records.
// Alpha blends and transparent blits, which the format cannot carry, are
// recorded as plain copies.
#pragma once

#include <map>

#include "dc.h"
#include "meta_sink.h"
#include "metafile_records.h"

namespace folio::gdi {

class WmfWriter final : public MetaSink {
 public:
  std::vector<BYTE> Finish();

  void SetMapMode(int mode) override { Record(META_SETMAPMODE, {mode}); }
  void SetWindowExt(int cx, int cy) override { Record(META_SETWINDOWEXT, {cy, cx}); }
  void SetWindowOrg(int x, int y) override { Record(META_SETWINDOWORG, {y, x}); }
  void SetViewportExt(int cx, int cy) override { Record(META_SETVIEWPORTEXT, {cy, cx}); }
  void SetViewportOrg(int x, int y) override { Record(META_SETVIEWPORTORG, {y, x}); }
  void SetBkMode(int mode) override { Record(META_SETBKMODE, {mode}); }
  void SetBkColor(COLORREF c) override { Record(META_SETBKCOLOR, {int(LOWORD(c)), int(HIWORD(c))}); }
  void SetTextColor(COLORREF c) override { Record(META_SETTEXTCOLOR, {int(LOWORD(c)), int(HIWORD(c))}); }
  void SetTextAlign(UINT align) override { Record(META_SETTEXTALIGN, {int(align)}); }
  void SetRop2(int rop) override { Record(META_SETROP2, {rop}); }
  void SetPolyFillMode(int mode) override { Record(META_SETPOLYFILLMODE, {mode}); }
  void SetStretchBltMode(int mode) override { Record(META_SETSTRETCHBLTMODE, {mode}); }
  void SetBrushOrg(int, int) override {}
  void SaveDC() override { Record(META_SAVEDC, {}); }
  void RestoreDC(int which) override { Record(META_RESTOREDC, {which}); }
  void SelectObject(const GdiObject& object) override;
  void DeleteObject(const GdiObject& object) override;
  void MoveTo(int x, int y) override { Record(META_MOVETO, {y, x}); }
  void LineTo(int x, int y) override { Record(META_LINETO, {y, x}); }
  void Rectangle(const RECT& r) override { Record(META_RECTANGLE, {r.bottom, r.right, r.top, r.left}); }
  void RoundRect(const RECT& r, int w, int h) override {
    Record(META_ROUNDRECT, {h, w, r.bottom, r.right, r.top, r.left});
  }
  void Ellipse(const RECT& r) override { Record(META_ELLIPSE, {r.bottom, r.right, r.top, r.left}); }
  void Polyline(const POINT* points, int count) override;
  void PolyPolygon(const POINT* points, const int* counts, int polygons) override;
  void SetPixel(int x, int y, COLORREF c) override { Record(META_SETPIXEL, {int(LOWORD(c)), int(HIWORD(c)), y, x}); }
  void ExtTextOut(int x, int y, UINT options, const RECT* rect, std::u16string_view text, const INT* dx,
                  UINT codePage) override;
  void StretchBlt(const RECT& dest, DWORD rop, const MetaBits* source, const RECT& sourceRect,
                  COLORREF sourceBk) override;
  void AlphaBlend(const RECT& dest, const MetaBits& source, const RECT& sourceRect, BLENDFUNCTION) override {
    StretchBlt(dest, SRCCOPY, &source, sourceRect, 0);
  }
  void TransparentBlt(const RECT& dest, const MetaBits& source, const RECT& sourceRect, COLORREF) override {
    StretchBlt(dest, SRCCOPY, &source, sourceRect, 0);
  }
  void IntersectClipRect(const RECT& r) override { Record(META_INTERSECTCLIPRECT, {r.bottom, r.right, r.top, r.left}); }
  void ExcludeClipRect(const RECT& r) override { Record(META_EXCLUDECLIPRECT, {r.bottom, r.right, r.top, r.left}); }
  void SelectClipRgn(const RegionData*, int) override {}  // region records are not written
  void OffsetClipRgn(int dx, int dy) override { Record(META_OFFSETCLIPRGN, {dy, dx}); }
  void AddBounds(const RECT&) override {}

 private:
  void Record(WORD function, std::initializer_list<long> params);
  void Raw(WORD function, const std::vector<BYTE>& params);
  int IndexOf(const GdiObject& object);

  RecordWriter m_records;
  DWORD m_maxRecord = 3;
  std::map<std::uintptr_t, int> m_objects;
  std::vector<bool> m_used;
};

}  // namespace folio::gdi
