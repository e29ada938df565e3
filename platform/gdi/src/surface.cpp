#include "gdi/surface.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <mutex>

#include "dc.h"
#include "image_codec.h"

namespace folio::gdi {

DeviceCaps ScreenCaps();

// The pixels are made when they are first drawn on or read: until then the
// surface is white without holding any (a window's surface is made when its
// first DC is, and a DC made to erase nothing or to measure draws nothing).
class DrawingSurface::Target final : public RenderTarget {
 public:
  Target(int width, int height) : m_size{std::max(width, 1), std::max(height, 1)} {}
  ~Target() override {
    if (m_surface) cairo_surface_destroy(m_surface);
  }
  cairo_surface_t* CairoSurface() override {
    std::lock_guard lock(m_lock);
    if (!m_surface) m_surface = White(m_size);
    return m_surface;
  }
  bool BlankWhite() const override {
    std::lock_guard lock(m_lock);
    return !m_surface;
  }
  std::atomic<std::uint64_t> generation{0};
  SIZE PixelSize() const override {
    std::lock_guard lock(m_lock);
    return m_size;
  }

  void Resize(int width, int height) {
    std::lock_guard lock(m_lock);
    m_size = {std::max(width, 1), std::max(height, 1)};
    if (!m_surface) return;
    cairo_surface_t* next = White(m_size);
    cairo_t* cr = cairo_create(next);
    cairo_set_source_surface(cr, m_surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(m_surface);
    m_surface = next;
  }

 private:
  static cairo_surface_t* White(SIZE size) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.cx, size.cy);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    return surface;
  }

  mutable std::mutex m_lock;
  cairo_surface_t* m_surface = nullptr;
  SIZE m_size;
};

DrawingSurface::DrawingSurface(int width, int height) : target(std::make_shared<Target>(width, height)) {}
DrawingSurface::~DrawingSurface() = default;
int DrawingSurface::Width() const { return target->PixelSize().cx; }
int DrawingSurface::Height() const { return target->PixelSize().cy; }
void DrawingSurface::Resize(int width, int height) {
  target->Resize(width, height);
  ++target->generation;
}
std::uint64_t DrawingSurface::Generation() const { return target->generation.load(); }

COLORREF DrawingSurface::Pixel(int x, int y) const {
  PixelView view(target->CairoSurface());
  if (!view.Contains(x, y)) return CLR_INVALID;
  return ToColorRef(view.Row(y)[x]);
}

void DrawingSurface::ReadPixels(std::vector<std::uint32_t>& pixels) const {
  PixelView view(target->CairoSurface());
  pixels.resize(static_cast<size_t>(view.Width()) * static_cast<size_t>(view.Height()));
  for (int y = 0; y < view.Height(); ++y) {
    const std::uint32_t* row = view.Row(y);
    std::uint32_t* out = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(view.Width());
    for (int x = 0; x < view.Width(); ++x) out[x] = row[x] & 0xFFFFFF;
  }
}

HRESULT DrawingSurface::EncodePng(std::vector<BYTE>& out) const {
  Image image;
  PixelView view(target->CairoSurface());
  image.width = view.Width();
  image.height = view.Height();
  image.pixels.reserve(static_cast<size_t>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) image.pixels.push_back(0xFF000000 | (view.Row(y)[x] & 0xFFFFFF));
  return EncodePngImage(image, out) ? S_OK : E_FAIL;
}

HRESULT DrawingSurface::SavePng(const std::string& path) const {
  std::vector<BYTE> bytes;
  HRESULT hr = EncodePng(bytes);
  if (FAILED(hr)) return hr;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return out ? S_OK : STG_E_WRITEFAULT;
}

HDC CreateSurfaceDC(std::shared_ptr<DrawingSurface> surface, POINT origin, HRGN visible, int dpi) {
  if (!surface) return nullptr;
  DeviceCaps caps = ScreenCaps();
  caps.dpiX = caps.dpiY = dpi;
  auto dc = std::make_shared<DeviceContext>(DcType::Surface, caps);
  ++surface->target->generation;
  dc->surface = surface->target;
  dc->surfaceOrigin = origin;
  if (visible) {
    auto region = Lookup<Region>(visible);
    if (!region) return nullptr;
    dc->visibleRegion = region->data;
  }
  return MakeDc(dc);
}

}  // namespace folio::gdi
