// Lines and filled shapes drawn with the selected pen and brush.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "canvas.h"
#include "meta_sink.h"

namespace folio::gdi {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct PenUse {
  bool null = true;
  bool cosmetic = true;
  int width = 1;  // device pixels
  int style = PS_SOLID;
  std::uint32_t color = 0;
  std::optional<std::uint32_t> gap;
  bool insideFrame = false;
  cairo_line_cap_t cap = CAIRO_LINE_CAP_ROUND;
  cairo_line_join_t join = CAIRO_LINE_JOIN_ROUND;
};

PenUse ResolvePen(const DeviceContext& dc) {
  PenUse use;
  const Pen* pen = dc.state.pen.get();
  if (!pen || pen->IsNull()) return use;
  use.null = false;
  use.color = dc.PixelOf(dc.PenColor());
  use.style = pen->BaseStyle();
  use.insideFrame = use.style == PS_INSIDEFRAME;
  use.width = pen->width <= 0 ? 1 : std::max(1, dc.DeviceLength(pen->width, false));
  if (pen->extended && !pen->IsGeometric()) use.width = 1;
  use.cosmetic = use.width <= 1;
  // Styles apply to one-pixel pens only; wider pens draw solid.
  if (!use.cosmetic || use.insideFrame) use.style = PS_SOLID;
  if (use.style != PS_SOLID && dc.state.bkMode == OPAQUE) use.gap = dc.PixelOf(dc.state.bkColor);
  switch (pen->style & PS_ENDCAP_MASK) {
    case PS_ENDCAP_SQUARE: use.cap = CAIRO_LINE_CAP_SQUARE; break;
    case PS_ENDCAP_FLAT: use.cap = CAIRO_LINE_CAP_BUTT; break;
    default: break;
  }
  switch (pen->style & PS_JOIN_MASK) {
    case PS_JOIN_BEVEL: use.join = CAIRO_LINE_JOIN_BEVEL; break;
    case PS_JOIN_MITER: use.join = CAIRO_LINE_JOIN_MITER; break;
    default: break;
  }
  return use;
}

// Device coordinates reach the ends of a LONG (a metafile's far points,
// mapped): boxes around them stop there.
LONG Saturated(long long v) { return static_cast<LONG>(std::clamp<long long>(v, INT32_MIN, INT32_MAX)); }

RECT Grow(RECT r, int by) {
  return {Saturated(static_cast<long long>(r.left) - by), Saturated(static_cast<long long>(r.top) - by),
          Saturated(static_cast<long long>(r.right) + by), Saturated(static_cast<long long>(r.bottom) + by)};
}

RECT PointsBounds(const std::vector<POINT>& pts) {
  RECT b{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
  for (const POINT& p : pts) {
    b.left = std::min(b.left, p.x), b.top = std::min(b.top, p.y);
    b.right = std::max(b.right, p.x), b.bottom = std::max(b.bottom, p.y);
  }
  b.right = Saturated(static_cast<long long>(b.right) + 1), b.bottom = Saturated(static_cast<long long>(b.bottom) + 1);
  return b;
}

// Strokes an open or closed line through device points with the pen.
void StrokeLines(DeviceContext& dc, Canvas& canvas, const std::vector<POINT>& pts, bool closed, const PenUse& pen) {
  if (pen.null || pts.size() < 2) return;
  if (pen.cosmetic) {
    canvas.CosmeticPolyline(pts, closed, pen.style, pen.color, pen.gap, dc.state.rop2);
    return;
  }
  canvas.StrokePath(Grow(PointsBounds(pts), pen.width), [&](cairo_t* cr) {
    cairo_move_to(cr, pts[0].x + 0.5, pts[0].y + 0.5);
    for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].x + 0.5, pts[i].y + 0.5);
    if (closed) cairo_close_path(cr);
  }, pen.width, pen.cap, pen.join, SolidPaint(pen.color), dc.state.rop2);
}

std::vector<POINT> ToDevicePoints(const DeviceContext& dc, const POINT* points, int count) {
  std::vector<POINT> out(count);
  for (int i = 0; i < count; ++i) out[i] = dc.ToDevice(points[i]);
  return out;
}

void RoundRectPath(cairo_t* cr, double l, double t, double r, double b, double rx, double ry) {
  rx = std::min(rx, (r - l) / 2), ry = std::min(ry, (b - t) / 2);
  if (rx <= 0 || ry <= 0) {
    cairo_rectangle(cr, l, t, r - l, b - t);
    return;
  }
  auto corner = [&](double cx, double cy, double a0) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, a0, a0 + kPi / 2);
    cairo_restore(cr);
  };
  cairo_new_sub_path(cr);
  corner(r - rx, t + ry, -kPi / 2);
  corner(r - rx, b - ry, 0);
  corner(l + rx, b - ry, kPi / 2);
  corner(l + rx, t + ry, kPi);
  cairo_close_path(cr);
}

// A closed figure in a device box: fill with the brush, then the outline
// with the pen. A rectangle without a pen is one pixel smaller on the right
// and bottom, as GDI draws it.
enum class Figure { Rectangle, Ellipse, RoundRect };

void DrawFigure(DeviceContext& dc, const RECT& box, Figure figure, double cornerW = 0, double cornerH = 0) {
  Canvas canvas(dc);
  if (!canvas.Active() || box.right <= box.left || box.bottom <= box.top) return;
  PenUse pen = ResolvePen(dc);
  auto paint = BrushPaint(dc);
  int rop2 = dc.state.rop2;
  auto path = [&](cairo_t* cr, double l, double t, double r, double b) {
    switch (figure) {
      case Figure::Rectangle: cairo_rectangle(cr, l, t, r - l, b - t); break;
      case Figure::Ellipse: RoundRectPath(cr, l, t, r, b, (r - l) / 2, (b - t) / 2); break;
      case Figure::RoundRect: RoundRectPath(cr, l, t, r, b, cornerW / 2, cornerH / 2); break;
    }
  };
  if (pen.null) {
    if (paint)
      canvas.FillPath(box, [&](cairo_t* cr) { path(cr, box.left, box.top, box.right - 1, box.bottom - 1); },
                      CAIRO_FILL_RULE_WINDING, *paint, rop2);
    return;
  }
  // The pen's centre line runs through the outermost pixel centres, or, for
  // an inside-frame pen, half its width inside the box.
  double w = pen.width;
  double inset = pen.insideFrame ? w / 2 : 0.5;
  double l = box.left + inset, t = box.top + inset, r = box.right - inset, b = box.bottom - inset;
  if (paint) {
    canvas.FillPath(box, [&](cairo_t* cr) {
      if (figure == Figure::Rectangle) {
        double fi = pen.cosmetic ? 0.5 : w / 2;
        path(cr, l + fi, t + fi, r - fi, b - fi);
      } else {
        path(cr, l, t, r, b);
      }
    }, CAIRO_FILL_RULE_WINDING, *paint, rop2);
  }
  if (figure == Figure::Rectangle && pen.cosmetic) {
    std::vector<POINT> corners{{box.left, box.top}, {box.right - 1, box.top}, {box.right - 1, box.bottom - 1},
                               {box.left, box.bottom - 1}};
    StrokeLines(dc, canvas, corners, true, pen);
    return;
  }
  canvas.StrokePath(Grow(box, pen.width), [&](cairo_t* cr) { path(cr, l, t, r, b); }, w, CAIRO_LINE_CAP_BUTT,
                    figure == Figure::Rectangle ? CAIRO_LINE_JOIN_MITER : CAIRO_LINE_JOIN_ROUND,
                    SolidPaint(pen.color), rop2);
}

void DrawPolygons(DeviceContext& dc, const std::vector<POINT>& pts, const std::vector<int>& counts) {
  Canvas canvas(dc);
  if (!canvas.Active()) return;
  auto paint = BrushPaint(dc);
  if (paint) {
    canvas.FillPath(PointsBounds(pts), [&](cairo_t* cr) {
      size_t at = 0;
      for (int n : counts) {
        cairo_move_to(cr, pts[at].x + 0.5, pts[at].y + 0.5);
        for (int i = 1; i < n; ++i) cairo_line_to(cr, pts[at + i].x + 0.5, pts[at + i].y + 0.5);
        cairo_close_path(cr);
        at += n;
      }
    }, dc.state.polyFillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD, *paint, dc.state.rop2);
  }
  PenUse pen = ResolvePen(dc);
  size_t at = 0;
  for (int n : counts) {
    std::vector<POINT> one(pts.begin() + at, pts.begin() + at + n);
    StrokeLines(dc, canvas, one, true, pen);
    at += n;
  }
}

std::string Attributes(const DeviceContext& dc, bool brush) {
  std::string a = DescribePen(dc);
  if (brush) a += " " + DescribeBrush(dc, dc.state.brush.get());
  return a;
}

BOOL Figure4(HDC handle, const char* name, int left, int top, int right, int bottom, Figure figure, int w = 0,
             int h = 0) {
  auto dc = GetDc(handle);
  if (!dc) return FALSE;
  CallScope scope(*dc, name);
  RECT logical{left, top, right, bottom};
  RECT d = dc->ToDeviceRect(logical);
  if (scope.Logging())
    scope.Log(figure == Figure::RoundRect ? FormatInts({left, top, right, bottom, w, h}) : FormatInts({left, top, right, bottom}),
              d, Attributes(*dc, true));
  if (dc->meta) {
    if (figure == Figure::Rectangle) dc->meta->Rectangle(logical);
    else if (figure == Figure::Ellipse) dc->meta->Ellipse(logical);
    else dc->meta->RoundRect(logical, w, h);
    dc->meta->AddBounds(d);
  }
  DrawFigure(*dc, d, figure, dc->DeviceLength(w, false), dc->DeviceLength(h, true));
  return TRUE;
}

}  // namespace
}  // namespace folio::gdi

using namespace folio::gdi;

BOOL Rectangle(HDC dc, int l, int t, int r, int b) { return Figure4(dc, "Rectangle", l, t, r, b, Figure::Rectangle); }
BOOL Ellipse(HDC dc, int l, int t, int r, int b) { return Figure4(dc, "Ellipse", l, t, r, b, Figure::Ellipse); }
BOOL RoundRect(HDC dc, int l, int t, int r, int b, int w, int h) {
  return Figure4(dc, "RoundRect", l, t, r, b, Figure::RoundRect, w, h);
}

BOOL LineTo(HDC handle, int x, int y) {
  auto dc = GetDc(handle);
  if (!dc) return FALSE;
  CallScope scope(*dc, "LineTo");
  POINT from = dc->state.position;
  std::vector<POINT> pts{dc->ToDevice(from), dc->ToDevice(x, y)};
  if (scope.Logging()) scope.Log(FormatInts({from.x, from.y, x, y}), PointsBounds(pts), DescribePen(*dc));
  if (dc->meta) {
    dc->meta->LineTo(x, y);
    dc->meta->AddBounds(PointsBounds(pts));
  }
  Canvas canvas(*dc);
  StrokeLines(*dc, canvas, pts, false, ResolvePen(*dc));
  dc->state.position = {x, y};
  return TRUE;
}

BOOL Polyline(HDC handle, const POINT* points, int count) {
  auto dc = GetDc(handle);
  if (!dc || !points || count < 2) return FALSE;
  CallScope scope(*dc, "Polyline");
  auto pts = ToDevicePoints(*dc, points, count);
  if (scope.Logging()) scope.Log(FormatPoints(points, count), PointsBounds(pts), DescribePen(*dc));
  if (dc->meta) {
    dc->meta->Polyline(points, count);
    dc->meta->AddBounds(PointsBounds(pts));
  }
  Canvas canvas(*dc);
  StrokeLines(*dc, canvas, pts, false, ResolvePen(*dc));
  return TRUE;
}

BOOL PolylineTo(HDC handle, const POINT* points, DWORD count) {
  auto dc = GetDc(handle);
  if (!dc || !points || count == 0) return FALSE;
  std::vector<POINT> all{dc->state.position};
  all.insert(all.end(), points, points + count);
  BOOL ok = Polyline(handle, all.data(), static_cast<int>(all.size()));
  if (ok) {
    dc->state.position = points[count - 1];
    if (dc->meta) dc->meta->MoveTo(points[count - 1].x, points[count - 1].y);
  }
  return ok;
}

BOOL PolyPolygon(HDC handle, const POINT* points, const INT* counts, int polygons) {
  auto dc = GetDc(handle);
  if (!dc || !points || !counts || polygons <= 0) return FALSE;
  int total = 0;
  for (int i = 0; i < polygons; ++i) {
    if (counts[i] < 2) return FALSE;
    total += counts[i];
  }
  CallScope scope(*dc, polygons == 1 ? "Polygon" : "PolyPolygon");
  auto pts = ToDevicePoints(*dc, points, total);
  if (scope.Logging()) scope.Log(FormatPoints(points, total), PointsBounds(pts), Attributes(*dc, true));
  if (dc->meta) {
    dc->meta->PolyPolygon(points, counts, polygons);
    dc->meta->AddBounds(PointsBounds(pts));
  }
  DrawPolygons(*dc, pts, std::vector<int>(counts, counts + polygons));
  return TRUE;
}

BOOL Polygon(HDC dc, const POINT* points, int count) { return PolyPolygon(dc, points, &count, 1); }

COLORREF SetPixel(HDC handle, int x, int y, COLORREF color) {
  auto dc = GetDc(handle);
  if (!dc) return CLR_INVALID;
  CallScope scope(*dc, "SetPixel");
  POINT p = dc->ToDevice(x, y);
  if (scope.Logging()) scope.Log(FormatInts({x, y}), {p.x, p.y, p.x + 1, p.y + 1}, "color=" + FormatColor(color));
  if (dc->meta) {
    dc->meta->SetPixel(x, y, color);
    dc->meta->AddBounds({p.x, p.y, p.x + 1, p.y + 1});
  }
  Canvas canvas(*dc);
  std::uint32_t pixel = dc->PixelOf(color);
  if (canvas.IsRaster() && dc->Target()->IsMono()) pixel = ToMonoPixel(pixel);
  canvas.SetPixel(p.x, p.y, pixel, R2_COPYPEN);
  return ToColorRef(pixel);
}

BOOL SetPixelV(HDC dc, int x, int y, COLORREF color) { return SetPixel(dc, x, y, color) != CLR_INVALID; }

COLORREF GetPixel(HDC handle, int x, int y) {
  auto dc = GetDc(handle);
  if (!dc) return CLR_INVALID;
  POINT p = dc->ToDevice(x, y);
  Canvas canvas(*dc);
  auto pixel = canvas.GetPixel(p.x, p.y);
  return pixel ? ToColorRef(*pixel) : CLR_INVALID;
}
