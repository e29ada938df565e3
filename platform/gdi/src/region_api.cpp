// Region objects.
#include <algorithm>
#include <cstring>

#include "gdi_objects.h"

using namespace folio::gdi;

namespace {
HRGN MakeRegion(RegionData data) {
  auto region = std::make_shared<Region>();
  region->data = std::move(data);
  return Register<HRGN>(region);
}
}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) { return MakeRegion(RegionData(RECT{left, top, right, bottom})); }
HRGN CreateRectRgnIndirect(const RECT* r) { return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : nullptr; }
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int w, int h) {
  return MakeRegion(RegionData::RoundRect({left, top, right, bottom}, w, h));
}
HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
  return MakeRegion(RegionData::Ellipse({left, top, right, bottom}));
}
HRGN CreateEllipticRgnIndirect(const RECT* r) {
  return r ? CreateEllipticRgn(r->left, r->top, r->right, r->bottom) : nullptr;
}
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
  if (!points || count < 2) return nullptr;
  return MakeRegion(RegionData::Polygon(points, &count, 1, fillMode));
}

HRGN ExtCreateRegion(const void*, DWORD size, const RGNDATA* data) {
  if (!data || size < sizeof(RGNDATAHEADER) || data->rdh.iType != RDH_RECTANGLES) return nullptr;
  if ((size - sizeof(RGNDATAHEADER)) / sizeof(RECT) < data->rdh.nCount) return nullptr;
  RegionData all;
  const BYTE* p = reinterpret_cast<const BYTE*>(data) + sizeof(RGNDATAHEADER);
  for (DWORD i = 0; i < data->rdh.nCount; ++i) {
    RECT r;
    std::memcpy(&r, p + i * sizeof(RECT), sizeof(RECT));
    all = all.Combine(RegionData(r), RGN_OR);
  }
  return MakeRegion(std::move(all));
}

int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
  auto d = Lookup<Region>(dest), ra = Lookup<Region>(a);
  if (!d || !ra || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  if (mode == RGN_COPY) {
    d->data = ra->data;
  } else {
    auto rb = Lookup<Region>(b);
    if (!rb) return ERROR;
    d->data = ra->data.Combine(rb->data, mode);
  }
  return d->data.Complexity();
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
  auto r = Lookup<Region>(region);
  if (!r) return FALSE;
  r->data = RegionData(RECT{left, top, right, bottom});
  return TRUE;
}

int OffsetRgn(HRGN region, int dx, int dy) {
  auto r = Lookup<Region>(region);
  if (!r) return ERROR;
  r->data.Offset(dx, dy);
  return r->data.Complexity();
}

int GetRgnBox(HRGN region, LPRECT rect) {
  auto r = Lookup<Region>(region);
  if (!r || !rect) return ERROR;
  *rect = r->data.Box();
  return r->data.Complexity();
}

BOOL PtInRegion(HRGN region, int x, int y) {
  auto r = Lookup<Region>(region);
  return r && r->data.Contains(x, y);
}

BOOL RectInRegion(HRGN region, const RECT* rect) {
  auto r = Lookup<Region>(region);
  return r && rect && r->data.Intersects(*rect);
}

BOOL EqualRgn(HRGN a, HRGN b) {
  auto ra = Lookup<Region>(a), rb = Lookup<Region>(b);
  if (!ra || !rb) return ERROR;
  return ra->data == rb->data;
}

DWORD GetRegionData(HRGN region, DWORD size, RGNDATA* data) {
  auto r = Lookup<Region>(region);
  if (!r) return 0;
  const auto& rects = r->data.Rects();
  DWORD needed = static_cast<DWORD>(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  if (!data) return needed;
  if (size < needed) return 0;
  data->rdh = {sizeof(RGNDATAHEADER), RDH_RECTANGLES, static_cast<DWORD>(rects.size()),
               static_cast<DWORD>(rects.size() * sizeof(RECT)), r->data.Box()};
  if (!rects.empty())
    std::memcpy(reinterpret_cast<BYTE*>(data) + sizeof(RGNDATAHEADER), rects.data(), rects.size() * sizeof(RECT));
  return needed;
}
