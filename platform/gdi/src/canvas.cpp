#include "canvas.h"

#include <algorithm>
#include <cmath>

#include "rop.h"

namespace folio::gdi {
namespace {

RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (r.right <= r.left || r.bottom <= r.top) return {0, 0, 0, 0};
  return r;
}
bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

void SetSourcePixel(cairo_t* cr, std::uint32_t p) {
  cairo_set_source_rgb(cr, ((p >> 16) & 255) / 255.0, ((p >> 8) & 255) / 255.0, (p & 255) / 255.0);
}

// Blend modes standing in for raster operations on vector pages.
cairo_operator_t VectorOperator(int rop2) {
  switch (rop2) {
    case R2_MASKPEN: return CAIRO_OPERATOR_MULTIPLY;
    case R2_MERGEPEN: return CAIRO_OPERATOR_LIGHTEN;
    case R2_XORPEN: case R2_NOT: case R2_NOTXORPEN: return CAIRO_OPERATOR_DIFFERENCE;
    default: return CAIRO_OPERATOR_OVER;
  }
}
int Rop3AsRop2(BYTE code) {
  switch (code) {
    case 0x88: return R2_MASKPEN;    // SRCAND
    case 0xEE: return R2_MERGEPEN;   // SRCPAINT
    case 0x66: case 0x5A: return R2_XORPEN;  // SRCINVERT, PATINVERT
    case 0x55: return R2_NOT;        // DSTINVERT
    case 0x00: return R2_BLACK;
    case 0xFF: return R2_WHITE;
    case 0xAA: return R2_NOP;
    default: return R2_COPYPEN;
  }
}

// The styles of one-pixel pens: lengths of drawn and skipped runs.
std::vector<int> StylePattern(int style) {
  switch (style) {
    case PS_DASH: return {18, 6};
    case PS_DOT: return {3, 3};
    case PS_DASHDOT: return {9, 6, 3, 6};
    case PS_DASHDOTDOT: return {9, 3, 3, 3, 3, 3};
    default: return {};
  }
}

}  // namespace

// The source pixels of a blit, converted for the destination: a monochrome
// source takes the destination's text colour for black and background
// colour for white; a colour source copied to monochrome turns its
// background colour white and everything else black.
//
// Only the part of the source rectangle that lies on its surface and that
// the visible destination takes is read (`kept`, offsets into the
// rectangle): a blit of any size costs no more than the pixels it can show.
struct SourcePixels {
  int width = 0, height = 0;  // the source rectangle, which the destination maps onto
  RECT kept{};
  std::vector<std::uint32_t> pixels;
  std::vector<BYTE> alpha;

  bool Empty() const { return pixels.empty(); }
  // The index of offset (x, y) of the rectangle, or -1 where nothing was read.
  std::ptrdiff_t IndexOf(int x, int y) const {
    if (x < kept.left || x >= kept.right || y < kept.top || y >= kept.bottom) return -1;
    return static_cast<std::ptrdiff_t>(y - kept.top) * (kept.right - kept.left) + (x - kept.left);
  }
};

std::uint32_t Paint::At(int x, int y, bool* opaque) const {
  if (IsSolid()) {
    if (opaque) *opaque = true;
    return color;
  }
  return BrushPixelAt(*brush, x - origin.x, y - origin.y, text, bk, transparentGaps, opaque);
}

Paint SolidPaint(std::uint32_t color) {
  Paint p;
  p.color = color;
  return p;
}

std::optional<Paint> PaintOfBrush(const DeviceContext& dc, const Brush& brush) {
  if (brush.IsNull()) return std::nullopt;
  Paint p;
  p.brush = &brush;
  p.color = dc.PixelOf(brush.usesDcColor ? dc.state.dcBrushColor : brush.color);
  p.text = dc.PixelOf(dc.state.textColor);
  p.bk = dc.PixelOf(dc.state.bkColor);
  p.transparentGaps = dc.state.bkMode == TRANSPARENT;
  p.origin = dc.state.brushOrg;
  return p;
}

std::optional<Paint> BrushPaint(const DeviceContext& dc) {
  if (!dc.state.brush) return std::nullopt;
  return PaintOfBrush(dc, *dc.state.brush);
}

Canvas::Canvas(DeviceContext& dc) : m_target(dc.Target()) {
  if (!m_target) return;
  if (dc.type == DcType::Surface) m_origin = dc.surfaceOrigin;
  SIZE size = m_target->PixelSize();
  m_clip = dc.EffectiveClip();
  m_clip.Offset(m_origin.x, m_origin.y);
  m_clip = m_clip.Intersect({0, 0, size.cx, size.cy});
  m_clipBox = m_clip.Box();
}

Canvas::~Canvas() = default;

RECT Canvas::ToTarget(const RECT& r) const {
  return {r.left + m_origin.x, r.top + m_origin.y, r.right + m_origin.x, r.bottom + m_origin.y};
}

RECT Canvas::Limit(const RECT& r) const { return Intersect(r, m_clipBox); }

void Canvas::Written(const RECT& rect) {
  if (m_target && !Empty(rect)) m_target->AfterWrite(rect);
}

cairo_t* Canvas::VectorContext(const RECT* extraClip) {
  cairo_t* cr = cairo_create(m_target->CairoSurface());
  cairo_matrix_t m;
  m_target->DeviceMatrix(&m);
  cairo_set_matrix(cr, &m);
  for (const RECT& r : m_clip.Rects()) cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
  if (m_clip.Empty()) cairo_rectangle(cr, 0, 0, 0, 0);
  cairo_clip(cr);
  if (extraClip) {
    RECT t = ToTarget(*extraClip);
    cairo_rectangle(cr, t.left, t.top, t.right - t.left, t.bottom - t.top);
    cairo_clip(cr);
  }
  cairo_translate(cr, m_origin.x, m_origin.y);
  return cr;
}

namespace {

// Sets a vector context's source to a paint (hatches and patterns as a
// repeating image whose gaps are see-through).
void SetVectorSource(cairo_t* cr, const Paint& paint, int rop2) {
  if (rop2 == R2_BLACK) return SetSourcePixel(cr, 0);
  if (rop2 == R2_WHITE || rop2 == R2_NOT) return SetSourcePixel(cr, 0xFFFFFF);
  if (paint.IsSolid()) {
    std::uint32_t c = paint.color;
    if (rop2 == R2_NOTCOPYPEN) c = ~c & 0xFFFFFF;
    return SetSourcePixel(cr, c);
  }
  int w = paint.brush->style == BS_HATCHED ? 8 : paint.brush->patternWidth;
  int h = paint.brush->style == BS_HATCHED ? 8 : paint.brush->patternHeight;
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  {
    PixelView view(image);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        bool opaque = true;
        std::uint32_t p = BrushPixelAt(*paint.brush, x, y, paint.text, paint.bk, paint.transparentGaps, &opaque);
        view.Row(y)[x] = opaque ? (0xFF000000 | p) : 0;
      }
  }
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  cairo_matrix_t m;
  cairo_matrix_init_translate(&m, -paint.origin.x, -paint.origin.y);
  cairo_pattern_set_matrix(pattern, &m);
  cairo_set_source(cr, pattern);
  cairo_pattern_destroy(pattern);
  cairo_surface_destroy(image);
}

}  // namespace

void Canvas::Shape(const RECT& bounds, const std::function<void(cairo_t*)>& draw, const Paint& paint, int rop2) {
  if (!Active() || rop2 == R2_NOP) return;
  if (!IsRaster()) {
    cairo_t* cr = VectorContext(nullptr);
    SetVectorSource(cr, paint, rop2);
    cairo_set_operator(cr, VectorOperator(rop2));
    draw(cr);
    cairo_destroy(cr);
    return;
  }
  // Coverage first, without smoothing, then the raster operation pixel by
  // pixel inside the clip region.
  RECT b = Limit(ToTarget(bounds));
  if (Empty(b)) return;
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, b.right - b.left, b.bottom - b.top);
  cairo_t* cr = cairo_create(mask);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_translate(cr, m_origin.x - b.left, m_origin.y - b.top);
  draw(cr);
  cairo_destroy(cr);
  cairo_surface_flush(mask);
  const unsigned char* data = cairo_image_surface_get_data(mask);
  int stride = cairo_image_surface_get_stride(mask);
  m_target->BeforeAccess(b);
  {
    PixelView view(m_target->CairoSurface());
    for (const RECT& c : m_clip.Rects()) {
      RECT r = Intersect(c, b);
      for (int y = r.top; y < r.bottom; ++y) {
        std::uint32_t* row = view.Row(y);
        const unsigned char* m = data + static_cast<size_t>(y - b.top) * stride;
        for (int x = r.left; x < r.right; ++x) {
          if (m[x - b.left] < 128) continue;
          bool opaque;
          std::uint32_t p = paint.At(x - m_origin.x, y - m_origin.y, &opaque);
          if (opaque) row[x] = ApplyRop2(rop2, p, row[x]);
        }
      }
    }
  }
  cairo_surface_destroy(mask);
  Written(b);
}

void Canvas::FillPath(const RECT& bounds, const PathBuilder& path, cairo_fill_rule_t rule, const Paint& paint,
                      int rop2) {
  Shape(bounds, [&](cairo_t* cr) {
    path(cr);
    cairo_set_fill_rule(cr, rule);
    cairo_fill(cr);
  }, paint, rop2);
}

void Canvas::StrokePath(const RECT& bounds, const PathBuilder& path, double width, cairo_line_cap_t cap,
                        cairo_line_join_t join, const Paint& paint, int rop2) {
  Shape(bounds, [&](cairo_t* cr) {
    path(cr);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, cap);
    cairo_set_line_join(cr, join);
    cairo_stroke(cr);
  }, paint, rop2);
}

void Canvas::CosmeticPolyline(const std::vector<POINT>& points, bool closed, int style, std::uint32_t color,
                              std::optional<std::uint32_t> gap, int rop2) {
  if (!Active() || points.size() < 2 || rop2 == R2_NOP) return;
  std::vector<int> pattern = StylePattern(style);
  if (!IsRaster()) {
    cairo_t* cr = VectorContext(nullptr);
    auto trace = [&] {
      cairo_move_to(cr, points[0].x + 0.5, points[0].y + 0.5);
      for (size_t i = 1; i < points.size(); ++i) cairo_line_to(cr, points[i].x + 0.5, points[i].y + 0.5);
      if (closed) cairo_close_path(cr);
    };
    cairo_set_line_width(cr, 1.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    if (gap && !pattern.empty()) {
      SetSourcePixel(cr, *gap);
      trace();
      cairo_stroke(cr);
    }
    std::vector<double> dashes(pattern.begin(), pattern.end());
    if (!dashes.empty()) cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0);
    SetVectorSource(cr, SolidPaint(color), rop2);
    cairo_set_operator(cr, VectorOperator(rop2));
    trace();
    cairo_stroke(cr);
    cairo_destroy(cr);
    return;
  }
  // Bresenham steps from each point to the next, the end point left to the
  // next segment; the style runs on across segments. Only the steps inside
  // the clip box are walked: a step's pixel is found from its number (the
  // pixel the walk from the segment's start reaches), so that a line costs
  // what its visible part costs, however far its ends lie.
  struct Dot {
    int x, y;
    bool on;
  };
  std::vector<Dot> dots;
  int patternLength = 0;
  for (int v : pattern) patternLength += v;
  auto styleOn = [&](long long step) {
    if (!patternLength) return true;
    int pos = static_cast<int>(step % patternLength);
    for (size_t i = 0; i < pattern.size(); ++i) {
      if (pos < pattern[i]) return i % 2 == 0;
      pos -= pattern[i];
    }
    return true;
  };
  std::vector<POINT> pts = points;
  if (closed) pts.push_back(points.front());
  long long step = 0;
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    const long long x0 = static_cast<long long>(pts[i].x) + m_origin.x,
                    y0 = static_cast<long long>(pts[i].y) + m_origin.y;
    const long long x1 = static_cast<long long>(pts[i + 1].x) + m_origin.x,
                    y1 = static_cast<long long>(pts[i + 1].y) + m_origin.y;
    const long long dx = x1 > x0 ? x1 - x0 : x0 - x1, dy = y1 > y0 ? y1 - y0 : y0 - y1;
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    const long long steps = std::max(dx, dy);
    // Step k: the major axis moves each step, the minor one once its share
    // of the steps passes a half.
    auto minor = [](long long k, long long along, long long across) {
      return static_cast<long long>((static_cast<__int128>(2) * across * k + along) /
                                    (static_cast<__int128>(2) * along));
    };
    auto xAt = [&](long long k) { return x0 + sx * (dx >= dy ? k : minor(k, dy, dx)); };
    auto yAt = [&](long long k) { return y0 + sy * (dx >= dy ? minor(k, dx, dy) : k); };
    // The first step from which `past` holds (it holds from some step on), or `steps`.
    auto first = [&](auto past) {
      long long lo = 0, hi = steps;
      while (lo < hi) {
        const long long mid = lo + (hi - lo) / 2;
        if (past(mid))
          hi = mid;
        else
          lo = mid + 1;
      }
      return lo;
    };
    // The steps whose pixel lies in [low, high) along one axis.
    auto within = [&](auto at, int sign, long long low, long long high) {
      if (sign > 0)
        return std::pair{first([&](long long k) { return at(k) >= low; }),
                         first([&](long long k) { return at(k) >= high; })};
      return std::pair{first([&](long long k) { return at(k) < high; }),
                       first([&](long long k) { return at(k) < low; })};
    };
    const auto [xBegin, xEnd] = within(xAt, sx, m_clipBox.left, m_clipBox.right);
    const auto [yBegin, yEnd] = within(yAt, sy, m_clipBox.top, m_clipBox.bottom);
    for (long long k = std::max(xBegin, yBegin); k < std::min(xEnd, yEnd); ++k)
      dots.push_back({static_cast<int>(xAt(k)), static_cast<int>(yAt(k)), styleOn(step + k)});
    step += steps;
  }
  if (dots.empty()) return;
  RECT box{dots[0].x, dots[0].y, dots[0].x + 1, dots[0].y + 1};
  for (const Dot& d : dots) {
    box.left = std::min<LONG>(box.left, d.x), box.top = std::min<LONG>(box.top, d.y);
    box.right = std::max<LONG>(box.right, d.x + 1), box.bottom = std::max<LONG>(box.bottom, d.y + 1);
  }
  box = Limit(box);
  if (Empty(box)) return;
  m_target->BeforeAccess(box);
  {
    PixelView view(m_target->CairoSurface());
    bool simple = m_clip.Rects().size() == 1;
    for (const Dot& d : dots) {
      if (d.x < box.left || d.x >= box.right || d.y < box.top || d.y >= box.bottom) continue;
      if (!simple && !m_clip.Contains(d.x, d.y)) continue;
      std::uint32_t& p = view.Row(d.y)[d.x];
      if (d.on) p = ApplyRop2(rop2, color, p);
      else if (gap) p = ApplyRop2(rop2, *gap, p);
    }
  }
  Written(box);
}

void Canvas::FillRect(const RECT& rect, const Paint& paint, DWORD rop3) {
  if (!Active()) return;
  BYTE code = Rop3Code(rop3);
  if (!IsRaster()) {
    int rop2 = Rop3AsRop2(code);
    if (rop2 == R2_NOP) return;
    cairo_t* cr = VectorContext(nullptr);
    SetVectorSource(cr, paint, rop2);
    cairo_set_operator(cr, VectorOperator(rop2));
    cairo_rectangle(cr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    cairo_fill(cr);
    cairo_destroy(cr);
    return;
  }
  RECT b = Limit(ToTarget(rect));
  if (Empty(b)) return;
  // A solid pattern copied: every pixel takes the one colour.
  const bool plainFill = code == 0xF0 && paint.IsSolid();
  // A window's background painted before anything else: its surface is
  // white already, and is not made for it.
  if (plainFill && (paint.color & 0xFFFFFF) == 0xFFFFFF && m_target->BlankWhite()) return;
  m_target->BeforeAccess(b);
  {
    PixelView view(m_target->CairoSurface());
    for (const RECT& c : m_clip.Rects()) {
      RECT r = Intersect(c, b);
      for (int y = r.top; y < r.bottom; ++y) {
        std::uint32_t* row = view.Row(y);
        if (plainFill) {
          if (r.left < r.right) std::fill(row + r.left, row + r.right, paint.color & 0xFFFFFF);
          continue;
        }
        for (int x = r.left; x < r.right; ++x) {
          bool opaque;
          std::uint32_t p = paint.At(x - m_origin.x, y - m_origin.y, &opaque);
          row[x] = ApplyRop3(code, p, 0, row[x]);
        }
      }
    }
  }
  Written(b);
}

namespace {

// The source rectangle on its surface, or nothing when it is empty or
// larger than any device space.
std::optional<RECT> SourceRect(const BlitSource& source) {
  const long long left = static_cast<long long>(source.rect.left) + source.origin.x;
  const long long top = static_cast<long long>(source.rect.top) + source.origin.y;
  const long long right = static_cast<long long>(source.rect.right) + source.origin.x;
  const long long bottom = static_cast<long long>(source.rect.bottom) + source.origin.y;
  if (right <= left || bottom <= top || !InDeviceRange(left) || !InDeviceRange(top) || !InDeviceRange(right) ||
      !InDeviceRange(bottom))
    return std::nullopt;
  return RECT{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(right), static_cast<LONG>(bottom)};
}

// Index of the source pixel that destination offset `d` (of `dSize`) takes,
// nearest neighbour, mirrored when asked.
int SourceIndex(int d, int dSize, int sSize, bool flip) {
  int s = static_cast<int>((static_cast<long long>(2 * static_cast<long long>(d) + 1) * sSize) / (2LL * dSize));
  s = std::clamp(s, 0, sSize - 1);
  return flip ? sSize - 1 - s : s;
}

// The source offsets that destination offsets [from, to) of `dSize` take.
std::pair<int, int> SourceSpan(int from, int to, int dSize, int sSize, bool flip) {
  const int a = SourceIndex(from, dSize, sSize, flip), b = SourceIndex(to - 1, dSize, sSize, flip);
  return {std::min(a, b), std::max(a, b) + 1};
}

// `needed`: the offsets into the source rectangle the destination can take
// (none: all of them).
SourcePixels ReadSource(const BlitSource& source, bool destMono, std::uint32_t destText, std::uint32_t destBk,
                        bool wantAlpha, const RECT* needed = nullptr) {
  SourcePixels out;
  const std::optional<RECT> rect = SourceRect(source);
  if (!rect) return out;
  const RECT r = *rect;
  out.width = r.right - r.left;
  out.height = r.bottom - r.top;
  cairo_surface_t* surface = source.target->CairoSurface();
  const RECT onSurface{-r.left, -r.top, cairo_image_surface_get_width(surface) - r.left,
                       cairo_image_surface_get_height(surface) - r.top};
  out.kept = Intersect(RECT{0, 0, out.width, out.height}, onSurface);
  if (needed) out.kept = Intersect(out.kept, *needed);
  if (Empty(out.kept)) return out;
  const int keptWidth = out.kept.right - out.kept.left, keptHeight = out.kept.bottom - out.kept.top;
  const size_t n = static_cast<size_t>(keptWidth) * keptHeight;
  out.pixels.assign(n, 0);
  if (wantAlpha) out.alpha.assign(n, 255);
  const RECT read{r.left + out.kept.left, r.top + out.kept.top, r.left + out.kept.right, r.top + out.kept.bottom};
  source.target->BeforeAccess(read);
  PixelView view(surface);
  const bool srcMono = source.target->IsMono();
  size_t i = 0;
  for (int sy = read.top; sy < read.bottom; ++sy)
    for (int sx = read.left; sx < read.right; ++sx, ++i) {
      std::uint32_t p = view.Row(sy)[sx] & 0xFFFFFF;
      if (srcMono && !destMono) p = p ? destBk : destText;
      else if (!srcMono && destMono) p = p == source.sourceBk ? 0xFFFFFF : 0;
      out.pixels[i] = p;
      if (wantAlpha) out.alpha[i] = source.target->AlphaAt(sx, sy);
    }
  return out;
}

// What was read of the source as an image of its own, at the offset of
// `kept` into the source rectangle.
cairo_surface_t* SourceImage(const SourcePixels& src, std::uint32_t transparent, bool useTransparent,
                             BYTE constAlpha, bool perPixel) {
  const int width = src.kept.right - src.kept.left, height = src.kept.bottom - src.kept.top;
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  PixelView view(image);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      size_t i = static_cast<size_t>(y) * width + x;
      std::uint32_t p = src.pixels[i];
      if (useTransparent && p == transparent) {
        view.Row(y)[x] = 0;
        continue;
      }
      unsigned a = constAlpha;
      if (perPixel) a = a * src.alpha[i] / 255;
      // Premultiplied, as cairo keeps it: a premultiplied source stays so.
      unsigned r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
      if (!perPixel) r = r * a / 255, g = g * a / 255, b = b * a / 255;
      else r = r * constAlpha / 255, g = g * constAlpha / 255, b = b * constAlpha / 255;
      view.Row(y)[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  return image;
}

}  // namespace

void Canvas::PaintImage(const RECT& dest, cairo_surface_t* image, const SourcePixels& src, bool flipX, bool flipY,
                        cairo_operator_t op) {
  const int width = src.width, height = src.height;
  int dw = dest.right - dest.left, dh = dest.bottom - dest.top;
  cairo_t* cr = VectorContext(&dest);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  cairo_matrix_t m;
  double sx = double(width) / dw, sy = double(height) / dh;
  // The image holds the kept part of the source rectangle only.
  cairo_matrix_init(&m, flipX ? -sx : sx, 0, 0, flipY ? -sy : sy,
                    (flipX ? width + dest.left * sx : -dest.left * sx) - src.kept.left,
                    (flipY ? height + dest.top * sy : -dest.top * sy) - src.kept.top);
  cairo_pattern_set_matrix(pattern, &m);
  cairo_set_source(cr, pattern);
  cairo_set_operator(cr, op);
  cairo_rectangle(cr, dest.left, dest.top, dw, dh);
  cairo_fill(cr);
  cairo_pattern_destroy(pattern);
  cairo_surface_destroy(image);
  cairo_destroy(cr);
}

bool Canvas::NeededSource(const RECT& dest, const BlitSource& source, RECT* needed) const {
  const std::optional<RECT> rect = SourceRect(source);
  const int dw = dest.right - dest.left, dh = dest.bottom - dest.top;
  if (!rect || dw <= 0 || dh <= 0) return false;
  if (!IsRaster()) {
    *needed = {0, 0, rect->right - rect->left, rect->bottom - rect->top};
    return true;
  }
  const RECT d = ToTarget(dest);
  const RECT b = Limit(d);
  if (Empty(b)) return false;
  const auto [left, right] =
      SourceSpan(b.left - d.left, b.right - d.left, dw, rect->right - rect->left, source.flipX);
  const auto [top, bottom] = SourceSpan(b.top - d.top, b.bottom - d.top, dh, rect->bottom - rect->top, source.flipY);
  *needed = {left, top, right, bottom};
  return true;
}

void Canvas::EachSourcePixel(const RECT& dest, const SourcePixels& src, bool flipX, bool flipY,
                             const std::function<void(std::uint32_t&, size_t, int, int)>& apply) {
  int dw = dest.right - dest.left, dh = dest.bottom - dest.top;
  RECT d = ToTarget(dest);
  RECT b = Limit(d);
  if (Empty(b)) return;
  m_target->BeforeAccess(b);
  {
    PixelView view(m_target->CairoSurface());
    for (const RECT& c : m_clip.Rects()) {
      RECT r = Intersect(c, b);
      for (int y = r.top; y < r.bottom; ++y) {
        int syi = SourceIndex(y - d.top, dh, src.height, flipY);
        std::uint32_t* row = view.Row(y);
        for (int x = r.left; x < r.right; ++x) {
          const std::ptrdiff_t i = src.IndexOf(SourceIndex(x - d.left, dw, src.width, flipX), syi);
          if (i >= 0) apply(row[x], static_cast<size_t>(i), x - m_origin.x, y - m_origin.y);
        }
      }
    }
  }
  Written(b);
}

bool Canvas::CopyPixels(const RECT& dest, const BlitSource& source) {
  // Only a plain copy of colour pixels, unscaled and unmirrored, that lies
  // wholly on another surface: anything else takes the general way.
  if (source.flipX || source.flipY || source.target == m_target || source.target->IsMono() || m_target->IsMono())
    return false;
  const RECT s{source.rect.left + source.origin.x, source.rect.top + source.origin.y,
               source.rect.right + source.origin.x, source.rect.bottom + source.origin.y};
  const int width = s.right - s.left, height = s.bottom - s.top;
  if (width <= 0 || height <= 0 || width != dest.right - dest.left || height != dest.bottom - dest.top) return false;
  cairo_surface_t* from = source.target->CairoSurface();
  if (s.left < 0 || s.top < 0 || s.right > cairo_image_surface_get_width(from) ||
      s.bottom > cairo_image_surface_get_height(from))
    return false;
  const RECT d = ToTarget(dest);
  const RECT b = Limit(d);
  if (Empty(b)) return true;
  source.target->BeforeAccess(s);
  m_target->BeforeAccess(b);
  {
    PixelView in(from);
    PixelView out(m_target->CairoSurface());
    for (const RECT& c : m_clip.Rects()) {
      const RECT r = Intersect(c, b);
      for (int y = r.top; y < r.bottom; ++y) {
        const std::uint32_t* read = in.Row(s.top + y - d.top) + (s.left - d.left);
        std::uint32_t* row = out.Row(y);
        for (int x = r.left; x < r.right; ++x) row[x] = read[x] & 0xFFFFFF;
      }
    }
  }
  Written(b);
  return true;
}

void Canvas::Blit(const RECT& dest, const BlitSource* source, const std::optional<Paint>& paint, DWORD rop3,
                  std::uint32_t destText, std::uint32_t destBk) {
  if (!Active()) return;
  BYTE code = Rop3Code(rop3);
  if (!source || !RopUsesSource(code)) {
    FillRect(dest, paint ? *paint : SolidPaint(0), rop3);
    return;
  }
  if (IsRaster() && code == 0xCC && CopyPixels(dest, *source)) return;
  RECT needed;
  if (!NeededSource(dest, *source, &needed)) return;
  SourcePixels src = ReadSource(*source, m_target->IsMono(), destText, destBk, false, &needed);
  if (src.Empty()) return;
  if (!IsRaster()) {
    int rop2 = Rop3AsRop2(code);
    if (rop2 == R2_NOP) return;
    SourcePixels shown = src;
    if (code == 0x33)  // NOTSRCCOPY
      for (auto& p : shown.pixels) p = ~p & 0xFFFFFF;
    cairo_surface_t* image = SourceImage(shown, 0, false, 255, false);
    PaintImage(dest, image, src, source->flipX, source->flipY,
               code == 0xCC || code == 0x33 ? CAIRO_OPERATOR_OVER : VectorOperator(rop2));
    return;
  }
  BYTE rop = code;
  EachSourcePixel(dest, src, source->flipX, source->flipY, [&](std::uint32_t& d, size_t i, int x, int y) {
    bool opaque = true;
    std::uint32_t p = paint ? paint->At(x, y, &opaque) : 0;
    d = ApplyRop3(rop, p, src.pixels[i], d);
  });
}

void Canvas::AlphaBlend(const RECT& dest, const BlitSource& source, BLENDFUNCTION blend) {
  if (!Active()) return;
  bool perPixel = (blend.AlphaFormat & AC_SRC_ALPHA) && source.target->HasAlpha();
  RECT needed;
  if (!NeededSource(dest, source, &needed)) return;
  SourcePixels src = ReadSource(source, false, 0, 0xFFFFFF, perPixel, &needed);
  if (src.Empty()) return;
  if (!IsRaster()) {
    cairo_surface_t* image = SourceImage(src, 0, false, blend.SourceConstantAlpha, perPixel);
    PaintImage(dest, image, src, false, false, CAIRO_OPERATOR_OVER);
    return;
  }
  unsigned ca = blend.SourceConstantAlpha;
  EachSourcePixel(dest, src, false, false, [&](std::uint32_t& d, size_t i, int, int) {
    std::uint32_t s = src.pixels[i], dp = d;
    // With per-pixel alpha the source is premultiplied.
    unsigned keep = perPixel ? 255 - (src.alpha[i] * ca) / 255 : 255 - ca;
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
      unsigned sc = (s >> shift) & 255, dc = (dp >> shift) & 255;
      out |= std::min((sc * ca + dc * keep + 127) / 255, 255u) << shift;
    }
    d = out;
  });
}

void Canvas::TransparentBlt(const RECT& dest, const BlitSource& source, std::uint32_t transparent) {
  if (!Active()) return;
  RECT needed;
  if (!NeededSource(dest, source, &needed)) return;
  SourcePixels src = ReadSource(source, false, 0, 0xFFFFFF, false, &needed);
  if (src.Empty()) return;
  if (!IsRaster()) {
    cairo_surface_t* image = SourceImage(src, transparent, true, 255, false);
    PaintImage(dest, image, src, false, false, CAIRO_OPERATOR_OVER);
    return;
  }
  EachSourcePixel(dest, src, false, false, [&](std::uint32_t& d, size_t i, int, int) {
    if (src.pixels[i] != transparent) d = src.pixels[i];
  });
}

void Canvas::SetPixel(int x, int y, std::uint32_t color, int rop2) {
  RECT r{x, y, x + 1, y + 1};
  if (!Active()) return;
  if (!IsRaster()) return FillRect(r, SolidPaint(color), PATCOPY);
  RECT t = ToTarget(r);
  if (!m_clip.Contains(t.left, t.top)) return;
  m_target->BeforeAccess(t);
  {
    PixelView view(m_target->CairoSurface());
    std::uint32_t& p = view.Row(t.top)[t.left];
    p = ApplyRop2(rop2, color, p);
  }
  Written(t);
}

std::optional<std::uint32_t> Canvas::GetPixel(int x, int y) {
  if (!IsRaster()) return std::nullopt;
  int tx = x + m_origin.x, ty = y + m_origin.y;
  if (!m_clip.Contains(tx, ty)) return std::nullopt;
  m_target->BeforeAccess({tx, ty, tx + 1, ty + 1});
  PixelView view(m_target->CairoSurface());
  return view.Row(ty)[tx] & 0xFFFFFF;
}

void Canvas::DrawLayout(PangoLayout* layout, double x, double y, LONG bottom, std::uint32_t color,
                        const RECT* clipRect) {
  if (!Active() || m_clip.Empty()) return;
  PangoRectangle ink, logical;
  pango_layout_get_pixel_extents(layout, &ink, &logical);
  // What the text may ink: its ink and logical boxes with a margin for
  // smoothing, above `bottom`.
  RECT area{static_cast<LONG>(std::floor(x)) + std::min(ink.x, logical.x) - 2,
            static_cast<LONG>(std::floor(y)) + std::min(ink.y, logical.y) - 2,
            static_cast<LONG>(std::ceil(x)) + std::max(ink.x + ink.width, logical.x + logical.width) + 2,
            static_cast<LONG>(std::ceil(y)) + std::max(ink.y + ink.height, logical.y + logical.height) + 2};
  area.bottom = std::min(area.bottom, bottom);
  if (clipRect) area = Intersect(area, *clipRect);
  if (Empty(area)) return;
  RECT b = Limit(ToTarget(area));
  if (IsRaster() && Empty(b)) return;
  if (IsRaster()) m_target->BeforeAccess(b);
  cairo_t* cr = VectorContext(&area);
  SetSourcePixel(cr, color);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
  cairo_destroy(cr);
  if (IsRaster()) Written(b);
}

}  // namespace folio::gdi
