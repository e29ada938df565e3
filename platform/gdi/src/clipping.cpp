// Clip regions of a device context. The clip region is kept in device
// pixels; rectangles come in logical units.
#include "dc.h"
#include "meta_sink.h"

using namespace folio::gdi;

namespace {

int Complexity(const DeviceContext& dc) { return dc.EffectiveClip().Complexity(); }

int CombineClip(DeviceContext& dc, const RegionData& region, int mode) {
  RegionData base = dc.state.clip ? *dc.state.clip : RegionData(dc.DeviceBounds());
  switch (mode) {
    case RGN_COPY: dc.state.clip = region; break;
    case RGN_AND: case RGN_OR: case RGN_XOR: case RGN_DIFF: dc.state.clip = base.Combine(region, mode); break;
    default: return ERROR;
  }
  return Complexity(dc);
}

}  // namespace

int IntersectClipRect(HDC handle, int left, int top, int right, int bottom) {
  auto dc = GetDc(handle);
  if (!dc) return ERROR;
  RECT r{left, top, right, bottom};
  if (dc->meta) dc->meta->IntersectClipRect(r);
  return CombineClip(*dc, RegionData(dc->ToDeviceRect(r)), RGN_AND);
}

int ExcludeClipRect(HDC handle, int left, int top, int right, int bottom) {
  auto dc = GetDc(handle);
  if (!dc) return ERROR;
  RECT r{left, top, right, bottom};
  if (dc->meta) dc->meta->ExcludeClipRect(r);
  return CombineClip(*dc, RegionData(dc->ToDeviceRect(r)), RGN_DIFF);
}

int ExtSelectClipRgn(HDC handle, HRGN region, int mode) {
  auto dc = GetDc(handle);
  if (!dc) return ERROR;
  if (!region) {
    if (mode != RGN_COPY) return ERROR;
    if (dc->meta) dc->meta->SelectClipRgn(nullptr, RGN_COPY);
    dc->state.clip.reset();
    return Complexity(*dc);
  }
  auto r = Lookup<Region>(region);
  if (!r) return ERROR;
  if (dc->meta) dc->meta->SelectClipRgn(&r->data, mode);
  return CombineClip(*dc, r->data, mode);
}

int SelectClipRgn(HDC dc, HRGN region) { return ExtSelectClipRgn(dc, region, RGN_COPY); }

int OffsetClipRgn(HDC handle, int dx, int dy) {
  auto dc = GetDc(handle);
  if (!dc) return ERROR;
  if (dc->meta) dc->meta->OffsetClipRgn(dx, dy);
  if (dc->state.clip) dc->state.clip->Offset(dc->DeviceLength(dx, false) * (dx < 0 ? -1 : 1),
                                             dc->DeviceLength(dy, true) * (dy < 0 ? -1 : 1));
  return Complexity(*dc);
}

int GetClipBox(HDC handle, LPRECT rect) {
  auto dc = GetDc(handle);
  if (!dc || !rect) return ERROR;
  RegionData clip = dc->EffectiveClip();
  RECT box = clip.Box();
  POINT a = dc->ToLogical({box.left, box.top}), b = dc->ToLogical({box.right, box.bottom});
  // In a mapping whose y axis points up the logical top is the larger value.
  *rect = {std::min(a.x, b.x), a.y, std::max(a.x, b.x), b.y};
  return clip.Complexity();
}

int GetClipRgn(HDC handle, HRGN region) {
  auto dc = GetDc(handle);
  auto r = Lookup<Region>(region);
  if (!dc || !r) return -1;
  if (!dc->state.clip) return 0;
  r->data = *dc->state.clip;
  return 1;
}

BOOL PtVisible(HDC handle, int x, int y) {
  auto dc = GetDc(handle);
  if (!dc) return -1;
  POINT p = dc->ToDevice(x, y);
  return dc->EffectiveClip().Contains(p.x, p.y);
}

BOOL RectVisible(HDC handle, const RECT* rect) {
  auto dc = GetDc(handle);
  if (!dc || !rect) return FALSE;
  return dc->EffectiveClip().Intersects(dc->ToDeviceRect(*rect));
}
