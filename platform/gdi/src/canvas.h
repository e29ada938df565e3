// The drawing back end of one call on one device context. On a raster
// target (bitmap, window surface) shapes are rasterised without smoothing
// into a coverage mask and combined with the destination by the raster
// operation, bit for bit. On a vector target (a PDF page) they are drawn
// with cairo, and raster operations are approximated by blend modes
// (AND as multiply, OR as lighten, XOR as difference).
#pragma once

// The platform's own TRUE and FALSE come before glib's macros of the same names.
#include "dc.h"

#include "graphics_calls.h"

#include <functional>
#include <optional>

namespace folio::gdi {

// What fills pixels: a solid colour, or a brush (hatch or pattern) resolved
// against the DC's colours and brush origin.
struct Paint {
  const Brush* brush = nullptr;  // null: the solid colour
  std::uint32_t color = 0;
  std::uint32_t text = 0, bk = 0;
  bool transparentGaps = false;
  POINT origin{0, 0};
  bool IsSolid() const { return !brush || brush->style == BS_SOLID; }
  std::uint32_t At(int x, int y, bool* opaque) const;
};
Paint SolidPaint(std::uint32_t color);
// The selected brush of `dc` (null brush: nullopt).
std::optional<Paint> BrushPaint(const DeviceContext& dc);
std::optional<Paint> PaintOfBrush(const DeviceContext& dc, const Brush& brush);

// The most any coordinate of a device space may be from its origin, as in
// the system's drawing layer (27 bits): blits that reach further are refused.
inline constexpr long long kMaxDeviceCoordinate = 1 << 27;
constexpr bool InDeviceRange(long long v) { return v >= -kMaxDeviceCoordinate && v <= kMaxDeviceCoordinate; }

// A blit source: pixels of a raster target, the source rectangle in its
// device pixels and how its colours convert.
struct BlitSource {
  RenderTarget* target = nullptr;
  POINT origin{0, 0};     // device (0, 0) of the source DC on its target
  RECT rect{};            // source rectangle, device pixels, ordered
  bool flipX = false, flipY = false;
  std::uint32_t sourceBk = 0xFFFFFF;  // source DC background: the colour that becomes white in a mono copy
};

class Canvas {
 public:
  explicit Canvas(DeviceContext& dc);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  bool Active() const { return m_target != nullptr; }
  bool IsRaster() const { return m_target && m_target->IsRaster(); }

  using PathBuilder = std::function<void(cairo_t*)>;
  void FillPath(const RECT& bounds, const PathBuilder& path, cairo_fill_rule_t rule, const Paint& paint, int rop2);
  void StrokePath(const RECT& bounds, const PathBuilder& path, double width, cairo_line_cap_t cap,
                  cairo_line_join_t join, const Paint& paint, int rop2);
  // One-pixel lines between device points; the last point is drawn only for
  // closed figures. Styled pens leave gaps, filled with `gap` when given.
  void CosmeticPolyline(const std::vector<POINT>& points, bool closed, int style, std::uint32_t color,
                        std::optional<std::uint32_t> gap, int rop2);
  void FillRect(const RECT& rect, const Paint& paint, DWORD rop3);
  // Stretches the source (or, without one, the pattern alone) onto `dest`;
  // mirrored when the source flips.
  void Blit(const RECT& dest, const BlitSource* source, const std::optional<Paint>& paint, DWORD rop3,
            std::uint32_t destText, std::uint32_t destBk);
  void AlphaBlend(const RECT& dest, const BlitSource& source, BLENDFUNCTION blend);
  void TransparentBlt(const RECT& dest, const BlitSource& source, std::uint32_t transparent);
  void SetPixel(int x, int y, std::uint32_t color, int rop2);
  std::optional<std::uint32_t> GetPixel(int x, int y);
  // Draws a laid-out text with its top-left corner at (x, y), above the row
  // `bottom`, clipped to the DC's clip and, when given, to `clipRect`.
  void DrawLayout(PangoLayout* layout, double x, double y, LONG bottom, std::uint32_t color, const RECT* clipRect);

 private:
  RECT ToTarget(const RECT& r) const;
  RECT Limit(const RECT& r) const;  // target-space rectangle cut to the clip box
  cairo_t* VectorContext(const RECT* extraClip);
  void Shape(const RECT& bounds, const std::function<void(cairo_t*)>& draw, const Paint& paint, int rop2);
  // Stretches an image onto a vector page (taking ownership of it).
  void PaintImage(const RECT& dest, cairo_surface_t* image, const struct SourcePixels& src, bool flipX, bool flipY,
                  cairo_operator_t op);
  // The offsets into the source rectangle that the visible part of `dest`
  // takes (on a vector page, all of them); false when nothing shows.
  bool NeededSource(const RECT& dest, const BlitSource& source, RECT* needed) const;
  // Calls `apply` for each destination pixel inside the clip with the index
  // of the source pixel it takes and its device position.
  void EachSourcePixel(const RECT& dest, const struct SourcePixels& src, bool flipX, bool flipY,
                       const std::function<void(std::uint32_t&, size_t, int, int)>& apply);
  void Written(const RECT& targetRect);
  // A same-size copy from another colour surface, pixel rows read directly;
  // false when the blit needs the general way.
  bool CopyPixels(const RECT& dest, const BlitSource& source);

  RenderTarget* m_target = nullptr;
  POINT m_origin{0, 0};
  RegionData m_clip;  // target pixels
  RECT m_clipBox{};
};

}  // namespace folio::gdi
