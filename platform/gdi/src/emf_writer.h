// Records the calls made on an enhanced metafile DC as EMF records.
#pragma once

#include <map>
#include <string>

#include "dc.h"
#include "meta_sink.h"
#include "metafile_records.h"

namespace folio::gdi {

class EmfWriter final : public MetaSink {
 public:
  EmfWriter(const DeviceCaps& reference, const RECT* frame, std::u16string description);

  // The finished metafile: header, records and end record.
  std::vector<BYTE> Finish();

  void SetMapMode(int mode) override { Simple(EMR_SETMAPMODE, mode); }
  void SetWindowExt(int cx, int cy) override { Pair(EMR_SETWINDOWEXTEX, cx, cy); }
  void SetWindowOrg(int x, int y) override { Pair(EMR_SETWINDOWORGEX, x, y); }
  void SetViewportExt(int cx, int cy) override { Pair(EMR_SETVIEWPORTEXTEX, cx, cy); }
  void SetViewportOrg(int x, int y) override { Pair(EMR_SETVIEWPORTORGEX, x, y); }
  void SetBkMode(int mode) override { Simple(EMR_SETBKMODE, mode); }
  void SetBkColor(COLORREF color) override { Simple(EMR_SETBKCOLOR, color); }
  void SetTextColor(COLORREF color) override { Simple(EMR_SETTEXTCOLOR, color); }
  void SetTextAlign(UINT align) override { Simple(EMR_SETTEXTALIGN, align); }
  void SetRop2(int rop) override { Simple(EMR_SETROP2, rop); }
  void SetPolyFillMode(int mode) override { Simple(EMR_SETPOLYFILLMODE, mode); }
  void SetStretchBltMode(int mode) override { Simple(EMR_SETSTRETCHBLTMODE, mode); }
  void SetBrushOrg(int x, int y) override { Pair(EMR_SETBRUSHORGEX, x, y); }
  void SaveDC() override;
  void RestoreDC(int which) override { Simple(EMR_RESTOREDC, static_cast<DWORD>(which)); }
  void SelectObject(const GdiObject& object) override;
  void DeleteObject(const GdiObject& object) override;
  void MoveTo(int x, int y) override { Pair(EMR_MOVETOEX, x, y); }
  void LineTo(int x, int y) override { Pair(EMR_LINETO, x, y); }
  void Rectangle(const RECT& r) override { Box(EMR_RECTANGLE, r); }
  void RoundRect(const RECT& r, int width, int height) override;
  void Ellipse(const RECT& r) override { Box(EMR_ELLIPSE, r); }
  void Polyline(const POINT* points, int count) override;
  void PolyPolygon(const POINT* points, const int* counts, int polygons) override;
  void SetPixel(int x, int y, COLORREF color) override;
  void ExtTextOut(int x, int y, UINT options, const RECT* rect, std::u16string_view text, const INT* dx,
                  UINT codePage) override;
  void StretchBlt(const RECT& dest, DWORD rop, const MetaBits* source, const RECT& sourceRect,
                  COLORREF sourceBk) override;
  void AlphaBlend(const RECT& dest, const MetaBits& source, const RECT& sourceRect, BLENDFUNCTION blend) override;
  void TransparentBlt(const RECT& dest, const MetaBits& source, const RECT& sourceRect,
                      COLORREF transparent) override;
  void IntersectClipRect(const RECT& r) override { Box(EMR_INTERSECTCLIPRECT, r); }
  void ExcludeClipRect(const RECT& r) override { Box(EMR_EXCLUDECLIPRECT, r); }
  void SelectClipRgn(const RegionData* region, int mode) override;
  void OffsetClipRgn(int dx, int dy) override { Pair(EMR_OFFSETCLIPRGN, dx, dy); }
  void AddBounds(const RECT& deviceRect) override;

 private:
  size_t Begin(DWORD type);
  void End(size_t start);
  void Simple(DWORD type, DWORD value);
  void Pair(DWORD type, LONG a, LONG b);
  void Box(DWORD type, const RECT& r);
  void Blit(DWORD type, const RECT& dest, DWORD ropOrExtra, const MetaBits* source, const RECT& sourceRect,
            COLORREF sourceBk, bool stretch);
  DWORD IndexOf(const GdiObject& object);
  DWORD CreateRecord(const GdiObject& object);

  DeviceCaps m_reference;
  bool m_hasFrame = false;
  RECT m_frame{};
  std::u16string m_description;
  RecordWriter m_records;
  DWORD m_count = 0;
  std::map<std::uintptr_t, DWORD> m_objects;  // handle -> metafile index
  std::vector<bool> m_used{true};             // index 0 is the metafile itself
  bool m_hasBounds = false;
  RECT m_bounds{};
};

}  // namespace folio::gdi
