// The layout engine's view of the drawing layer: fonts realised and text
// measured and drawn through GDI, backgrounds, borders, list markers and
// pictures drawn on the DC of the page being painted, pictures and style
// sheets fetched through the page's host. Boxes the layout draws itself
// (controls, form fields) are pictures whose source is "folio-box:N".
#pragma once

#include "core/types.h"  // before litehtml's includes, for the platform's TRUE and FALSE

#include <litehtml.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "cell_layouts.h"
#include "gdi/gdi_types.h"
#include "html/page_layout.h"

namespace folio::gdi {
class Picture;
}

namespace folio::html {

const char* DefaultStyleSheet();
// What the browser's style sheet adds for pages in quirks mode.
const char* QuirksStyleSheet();

// The engine may hand over any length a style names: edges are reckoned
// wide and kept within the page's coordinates.
inline LONG ClampedEdge(long long v) {
  return static_cast<LONG>(std::clamp<long long>(v, -kPageCoordinateLimit, kPageCoordinateLimit));
}
inline RECT RectOf(const litehtml::position& p) {
  return RECT{ClampedEdge(p.x), ClampedEdge(p.y), ClampedEdge(static_cast<long long>(p.x) + p.width),
              ClampedEdge(static_cast<long long>(p.y) + p.height)};
}
// The rectangle moved by (dx, dy), its edges kept so.
inline RECT OffsetClamped(const RECT& r, long long dx, long long dy) {
  return RECT{ClampedEdge(r.left + dx), ClampedEdge(r.top + dy), ClampedEdge(r.right + dx), ClampedEdge(r.bottom + dy)};
}

inline COLORREF ColorOf(const litehtml::web_color& c) { return RGB(c.red, c.green, c.blue); }

// The source of the box numbered `index`, and back.
std::string BoxSource(size_t index);
std::optional<size_t> BoxIndex(std::string_view source);

class LayoutContainer final : public litehtml::document_container {
 public:
  explicit LayoutContainer(LayoutHost& host);
  ~LayoutContainer();
  LayoutContainer(const LayoutContainer&) = delete;
  LayoutContainer& operator=(const LayoutContainer&) = delete;

  void SetViewport(SIZE viewport) { m_viewport = viewport; }
  void SetPageUrl(std::u16string url) { m_pageUrl = std::move(url); }
  // The sizes of the boxes the layout draws itself, by number.
  void SetBoxSizes(std::vector<SIZE> sizes) { m_boxSizes = std::move(sizes); }
  // Draws the box numbered `index` (while the page is drawn).
  void SetBoxPainter(std::function<void(size_t index, HDC dc)> painter) { m_boxPainter = std::move(painter); }

  // The DC the page is drawn on, and the part of it drawn, while drawing.
  void BeginDraw(HDC dc, const RECT& area);
  void EndDraw();

  // The table cells of the page, which lay it out (cell_layouts.h).
  CellLayouts& Cells() { return m_cells; }

  // A DC for measuring text.
  HDC MeasureDc() const { return m_measure; }
  // The width of a text in a font of the engine's, measured anew (the
  // engine's text_width keeps every text it measured).
  int MeasureText(std::string_view text, litehtml::uint_ptr font);

  // litehtml::document_container
  litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight, litehtml::font_style italic,
                                 unsigned int decoration, litehtml::font_metrics* fm) override;
  void delete_font(litehtml::uint_ptr font) override;
  int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr font) override;
  void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr font,
                 litehtml::web_color color, const litehtml::position& pos) override;
  int pt_to_px(int pt) const override;
  int get_default_font_size() const override { return 16; }
  const litehtml::tchar_t* get_default_font_name() const override { return "Times New Roman"; }
  void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
  void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool redrawOnReady) override;
  void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) override;
  void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
  void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& drawPos,
                    bool root) override;
  void set_caption(const litehtml::tchar_t*) override {}
  void set_base_url(const litehtml::tchar_t* baseUrl) override;
  void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
  void on_anchor_click(const litehtml::tchar_t*, const litehtml::element::ptr&) override {}
  void set_cursor(const litehtml::tchar_t*) override {}
  void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
  void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseUrl) override;
  void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& radius, bool validX,
                bool validY) override;
  void del_clip() override;
  void get_client_rect(litehtml::position& client) const override;
  std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t* tagName,
                                                    const litehtml::string_map& attributes,
                                                    const std::shared_ptr<litehtml::document>& doc) override;
  void get_media_features(litehtml::media_features& media) const override;
  void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;

 private:
  std::optional<std::u16string> Resolve(const litehtml::tchar_t* src, const litehtml::tchar_t* baseUrl) const;
  const gdi::Picture* PictureOf(const litehtml::tchar_t* src, const litehtml::tchar_t* baseUrl);

  LayoutHost& m_host;
  HDC m_measure = nullptr;
  HDC m_dc = nullptr;
  RECT m_area{};
  SIZE m_viewport{0, 0};
  std::u16string m_pageUrl;
  std::u16string m_baseUrl;  // a BASE element's
  std::vector<SIZE> m_boxSizes;
  std::function<void(size_t, HDC)> m_boxPainter;
  // Pictures by absolute URL; null when they could not be had.
  std::map<std::u16string, std::unique_ptr<gdi::Picture>> m_pictures;
  int m_clips = 0;
  CellLayouts m_cells;
};

}  // namespace folio::html
