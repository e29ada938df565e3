// Rectangle and region fills with a brush, and pattern blits.
#include <algorithm>

#include "canvas.h"
#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/fill_color.h"
#include "gdi/objects.h"
#include "gdi/syscolor.h"
#include "meta_sink.h"
#include "rop.h"

namespace folio::gdi {
namespace {

// FillRect and its kin take a system colour index + 1 in place of a brush.
HBRUSH ResolveBrush(HBRUSH brush) {
  auto value = reinterpret_cast<std::uintptr_t>(brush);
  if (value > 0 && value <= 31) return GetSysColorBrush(static_cast<int>(value - 1));
  return brush;
}

// Fills logical rectangles with a brush by selecting it and blitting the
// pattern, so that metafiles record the same calls.
bool FillWith(HDC dc, const std::vector<RECT>& rects, HBRUSH brush, DWORD rop) {
  HGDIOBJ old = SelectObject(dc, brush);
  if (!old) return false;
  for (const RECT& r : rects) PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, rop);
  SelectObject(dc, old);
  return true;
}

std::string BrushText(const DeviceContext& dc, HBRUSH brush) {
  auto b = Lookup<Brush>(brush);
  return DescribeBrush(dc, b.get());
}

}  // namespace
}  // namespace folio::gdi

using namespace folio::gdi;

BOOL PatBlt(HDC handle, int x, int y, int width, int height, DWORD rop) {
  auto dc = GetDc(handle);
  if (!dc) return FALSE;
  CallScope scope(*dc, "PatBlt");
  RECT logical{x, y, x + width, y + height};
  RECT d = dc->ToDeviceRect(logical);
  BYTE code = Rop3Code(rop);
  if (scope.Logging()) {
    char ropText[16];
    std::snprintf(ropText, sizeof ropText, "0x%06X", static_cast<unsigned>(rop & 0xFFFFFF));
    scope.Log(FormatInts({x, y, width, height}) + "," + ropText, d, DescribeBrush(*dc, dc->state.brush.get()));
  }
  if (dc->meta) {
    dc->meta->StretchBlt(logical, rop, nullptr, {}, 0);
    dc->meta->AddBounds(d);
  }
  auto paint = BrushPaint(*dc);
  if (RopUsesPattern(code) && !paint) return TRUE;
  Canvas canvas(*dc);
  canvas.FillRect(d, paint ? *paint : SolidPaint(0), rop);
  return TRUE;
}

int FillRect(HDC handle, const RECT* rect, HBRUSH brush) {
  auto dc = GetDc(handle);
  if (!dc || !rect) return 0;
  brush = ResolveBrush(brush);
  CallScope scope(*dc, "FillRect");
  if (scope.Logging())
    scope.Log(FormatInts({rect->left, rect->top, rect->right, rect->bottom}), dc->ToDeviceRect(*rect),
              BrushText(*dc, brush));
  return FillWith(handle, {*rect}, brush, PATCOPY);
}

int FrameRect(HDC handle, const RECT* rect, HBRUSH brush) {
  auto dc = GetDc(handle);
  if (!dc || !rect) return 0;
  brush = ResolveBrush(brush);
  CallScope scope(*dc, "FrameRect");
  if (scope.Logging())
    scope.Log(FormatInts({rect->left, rect->top, rect->right, rect->bottom}), dc->ToDeviceRect(*rect),
              BrushText(*dc, brush));
  const RECT& r = *rect;
  if (r.right <= r.left || r.bottom <= r.top) return 1;
  std::vector<RECT> sides{{r.left, r.top, r.right, r.top + 1},
                          {r.left, r.bottom - 1, r.right, r.bottom},
                          {r.left, r.top + 1, r.left + 1, r.bottom - 1},
                          {r.right - 1, r.top + 1, r.right, r.bottom - 1}};
  return FillWith(handle, sides, brush, PATCOPY);
}

BOOL InvertRect(HDC handle, const RECT* rect) {
  auto dc = GetDc(handle);
  if (!dc || !rect) return FALSE;
  CallScope scope(*dc, "InvertRect");
  if (scope.Logging())
    scope.Log(FormatInts({rect->left, rect->top, rect->right, rect->bottom}), dc->ToDeviceRect(*rect));
  return PatBlt(handle, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, DSTINVERT);
}

namespace {
BOOL RegionFill(HDC handle, HRGN region, HBRUSH brush, DWORD rop, const char* name) {
  auto dc = GetDc(handle);
  auto r = Lookup<Region>(region);
  if (!dc || !r) return FALSE;
  CallScope scope(*dc, name);
  if (scope.Logging()) {
    RECT box = r->data.Box();
    scope.Log(FormatInts({box.left, box.top, box.right, box.bottom}), dc->ToDeviceRect(box),
              brush ? BrushText(*dc, brush) : DescribeBrush(*dc, dc->state.brush.get()));
  }
  if (!brush) {
    for (const RECT& rc : r->data.Rects()) PatBlt(handle, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, rop);
    return TRUE;
  }
  return FillWith(handle, r->data.Rects(), brush, rop);
}
}  // namespace

BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush) {
  return RegionFill(dc, region, ResolveBrush(brush), PATCOPY, "FillRgn");
}
BOOL PaintRgn(HDC dc, HRGN region) { return RegionFill(dc, region, nullptr, PATCOPY, "PaintRgn"); }
BOOL InvertRgn(HDC dc, HRGN region) { return RegionFill(dc, region, nullptr, DSTINVERT, "InvertRgn"); }

BOOL FrameRgn(HDC handle, HRGN region, HBRUSH brush, int width, int height) {
  auto r = Lookup<Region>(region);
  if (!r || width < 0 || height < 0) return FALSE;
  // The frame is what the region loses when it shrinks by the frame's width
  // and height from every side.
  RegionData inner = r->data;
  for (auto [dx, dy] : {std::pair{width, 0}, {-width, 0}, {0, height}, {0, -height}}) {
    RegionData moved = r->data;
    moved.Offset(dx, dy);
    inner = inner.Combine(moved, RGN_AND);
  }
  auto frame = std::make_shared<Region>();
  frame->data = r->data.Combine(inner, RGN_DIFF);
  HRGN handleFrame = Register<HRGN>(frame);
  BOOL ok = RegionFill(handle, handleFrame, ResolveBrush(brush), PATCOPY, "FrameRgn");
  DeleteObject(handleFrame);
  return ok;
}

namespace folio::gdi {

void FillColor(HDC dc, const RECT& rect, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

}  // namespace folio::gdi
