#include "layout_container.h"

#include <el_anchor.h>
#include <el_body.h>
#include <el_div.h>
#include <el_font.h>
#include <el_para.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <string>
#include <unordered_map>

#include "core/wtext.h"
#include "gdi/fill_color.h"
#include "gdi/gdi.h"
#include "html/dom.h"
#include "net/url.h"
#include "page_element.h"

namespace folio::html {

namespace {

constexpr std::string_view kBoxPrefix = "folio-box:";

struct LayoutFont {
  HFONT font = nullptr;
  int descent = 0;
  // The widths of the words measured in the font: the engine measures the
  // same words again and again (a table's cells for each of its passes).
  std::unordered_map<std::string, int> widths;
};

// Empty boxes are common in a layout: they are passed over rather than
// reaching the device at all.
void Fill(HDC dc, const RECT& r, COLORREF color) {
  if (r.right > r.left && r.bottom > r.top) gdi::FillColor(dc, r, color);
}

// A colour made darker (inset and outset edges, grooves and ridges).
COLORREF Darker(COLORREF c) { return RGB(GetRValue(c) / 2, GetGValue(c) / 2, GetBValue(c) / 2); }
COLORREF Lighter(COLORREF c) {
  return RGB((GetRValue(c) + 255) / 2, (GetGValue(c) + 255) / 2, (GetBValue(c) + 255) / 2);
}

// The first family of a CSS font-family list, with the generic families as
// the fonts browsers of the time gave them.
std::u16string FaceOf(std::string_view families) {
  std::string_view first = families.substr(0, families.find(','));
  while (!first.empty() && (first.front() == ' ' || first.front() == '"' || first.front() == '\'')) first.remove_prefix(1);
  while (!first.empty() && (first.back() == ' ' || first.back() == '"' || first.back() == '\'')) first.remove_suffix(1);
  std::string lower(first);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower.empty() || lower == "serif") return u"Times New Roman";
  if (lower == "sans-serif") return u"Arial";
  if (lower == "monospace") return u"Courier New";
  if (lower == "cursive" || lower == "fantasy") return u"Arial";
  return folio::core::Utf8ToUtf16(first);
}

// One side of a border: a band of the box's edge.
void DrawSide(HDC dc, const RECT& band, const litehtml::border& side, bool topOrLeft, bool horizontal) {
  if (side.width <= 0 || side.style == litehtml::border_style_none || side.style == litehtml::border_style_hidden)
    return;
  // A band of no area draws nothing (a box placed past the engine's
  // integers comes with its edges the wrong way round); the band's extent
  // is reckoned wider than its edges, which may lie a whole int apart.
  if (band.right <= band.left || band.bottom <= band.top) return;
  const long long across = horizontal ? static_cast<long long>(band.bottom) - band.top
                                      : static_cast<long long>(band.right) - band.left;
  const COLORREF color = ColorOf(side.color);
  switch (side.style) {
    case litehtml::border_style_inset: Fill(dc, band, topOrLeft ? Darker(color) : Lighter(color)); return;
    case litehtml::border_style_outset: Fill(dc, band, topOrLeft ? Lighter(color) : Darker(color)); return;
    case litehtml::border_style_groove:
    case litehtml::border_style_ridge: {
      RECT outer = band, inner = band;
      const LONG half = static_cast<LONG>(across / 2);
      if (horizontal) outer.bottom = inner.top = band.top + half;
      else outer.right = inner.left = band.left + half;
      const bool groove = side.style == litehtml::border_style_groove;
      Fill(dc, outer, groove ? Darker(color) : Lighter(color));
      Fill(dc, inner, groove ? Lighter(color) : Darker(color));
      return;
    }
    case litehtml::border_style_double: {
      const LONG third = static_cast<LONG>(std::max<long long>(1, across / 3));
      RECT a = band, b = band;
      if (horizontal) a.bottom = a.top + third, b.top = b.bottom - third;
      else a.right = a.left + third, b.left = b.right - third;
      Fill(dc, a, color);
      Fill(dc, b, color);
      return;
    }
    case litehtml::border_style_dotted:
    case litehtml::border_style_dashed: {
      const long long thick = std::max<long long>(1, across);
      const long long dash = side.style == litehtml::border_style_dotted ? thick : 3 * thick;
      long long from = horizontal ? band.left : band.top, to = horizontal ? band.right : band.bottom;
      // Only the dashes the clip lets through, in the pattern's own phase: a
      // box can run for millions of pixels past what is drawn.
      RECT clip;
      if (GetClipBox(dc, &clip) != ERROR) {
        const long long clipFrom = horizontal ? std::min(clip.left, clip.right) : std::min(clip.top, clip.bottom);
        const long long clipTo = horizontal ? std::max(clip.left, clip.right) : std::max(clip.top, clip.bottom);
        if (clipFrom > from) from += (clipFrom - from) / (2 * dash) * (2 * dash);
        to = std::min(to, clipTo);
      }
      if (from >= to) return;
      HBRUSH brush = CreateSolidBrush(color);
      for (long long at = from; at < to; at += 2 * dash) {
        RECT piece = band;
        const LONG end = static_cast<LONG>(std::min(to, at + dash));
        if (horizontal) piece.left = static_cast<LONG>(at), piece.right = end;
        else piece.top = static_cast<LONG>(at), piece.bottom = end;
        FillRect(dc, &piece, brush);
      }
      DeleteObject(brush);
      return;
    }
    default: Fill(dc, band, color); return;
  }
}

}  // namespace

std::string BoxSource(size_t index) { return std::string(kBoxPrefix) + std::to_string(index); }

std::optional<size_t> BoxIndex(std::string_view source) {
  if (!source.starts_with(kBoxPrefix)) return std::nullopt;
  source.remove_prefix(kBoxPrefix.size());
  size_t index = 0;
  auto [end, error] = std::from_chars(source.data(), source.data() + source.size(), index);
  if (error != std::errc() || end != source.data() + source.size()) return std::nullopt;
  return index;
}

LayoutContainer::LayoutContainer(LayoutHost& host) : m_host(host), m_measure(CreateCompatibleDC(nullptr)) {}

LayoutContainer::~LayoutContainer() {
  if (m_measure) DeleteDC(m_measure);
}

void LayoutContainer::BeginDraw(HDC dc, const RECT& area) {
  m_dc = dc;
  m_area = area;
  m_clips = 0;
}

void LayoutContainer::EndDraw() {
  while (m_clips > 0) del_clip();
  m_dc = nullptr;
}

litehtml::uint_ptr LayoutContainer::create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                                litehtml::font_style italic, unsigned int decoration,
                                                litehtml::font_metrics* fm) {
  LOGFONTW lf{};
  lf.lfHeight = -std::clamp(size, 1, 2000);
  lf.lfWeight = std::clamp(weight, 1, 1000);
  lf.lfItalic = italic == litehtml::fontStyleItalic;
  lf.lfUnderline = (decoration & litehtml::font_decoration_underline) != 0;
  lf.lfStrikeOut = (decoration & litehtml::font_decoration_linethrough) != 0;
  lf.lfCharSet = DEFAULT_CHARSET;
  const std::u16string face = FaceOf(faceName ? faceName : "");
  const size_t n = std::min<size_t>(face.size(), LF_FACESIZE - 1);
  std::copy_n(face.begin(), n, lf.lfFaceName);
  auto font = std::make_unique<LayoutFont>();
  font->font = CreateFontIndirectW(&lf);
  HGDIOBJ old = SelectObject(m_measure, font->font);
  TEXTMETRICW tm{};
  GetTextMetricsW(m_measure, &tm);
  SelectObject(m_measure, old);
  font->descent = tm.tmDescent;
  if (fm) {
    fm->ascent = tm.tmAscent;
    fm->descent = tm.tmDescent;
    fm->height = tm.tmHeight;
    // The height of a lower-case letter, near enough for middle alignment.
    fm->x_height = std::max<int>(1, tm.tmAscent - tm.tmInternalLeading) * 11 / 20;
    fm->draw_spaces = lf.lfUnderline || lf.lfStrikeOut;
  }
  return reinterpret_cast<litehtml::uint_ptr>(font.release());
}

void LayoutContainer::delete_font(litehtml::uint_ptr handle) {
  std::unique_ptr<LayoutFont> font(reinterpret_cast<LayoutFont*>(handle));
  if (font && font->font) DeleteObject(font->font);
}

int LayoutContainer::MeasureText(std::string_view text, litehtml::uint_ptr handle) {
  auto* font = reinterpret_cast<LayoutFont*>(handle);
  if (text.empty() || !font) return 0;
  const std::u16string wide = folio::core::Utf8ToUtf16(text);
  HGDIOBJ old = SelectObject(m_measure, font->font);
  SIZE size{};
  GetTextExtentPoint32W(m_measure, wide.c_str(), static_cast<int>(wide.size()), &size);
  SelectObject(m_measure, old);
  return size.cx;
}

int LayoutContainer::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr handle) {
  auto* font = reinterpret_cast<LayoutFont*>(handle);
  if (!text || !*text || !font) return 0;
  auto [known, added] = font->widths.try_emplace(text, 0);
  if (!added) return known->second;
  known->second = MeasureText(text, handle);
  return known->second;
}

void LayoutContainer::draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr handle,
                                litehtml::web_color color, const litehtml::position& pos) {
  auto* font = reinterpret_cast<LayoutFont*>(handle);
  HDC dc = reinterpret_cast<HDC>(hdc);
  if (!text || !*text || !font || !dc) return;
  const std::u16string wide = folio::core::Utf8ToUtf16(text);
  HGDIOBJ old = SelectObject(dc, font->font);
  const COLORREF oldColor = SetTextColor(dc, ColorOf(color));
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const UINT oldAlign = SetTextAlign(dc, TA_BASELINE | TA_LEFT);
  TextOutW(dc, pos.x, ClampedEdge(static_cast<long long>(pos.y) + pos.height - font->descent), wide.c_str(),
           static_cast<int>(wide.size()));
  SetTextAlign(dc, oldAlign);
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldColor);
  SelectObject(dc, old);
}

int LayoutContainer::pt_to_px(int pt) const { return MulDiv(pt, 96, 72); }

void LayoutContainer::draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) {
  HDC dc = reinterpret_cast<HDC>(hdc);
  if (!dc) return;
  if (!marker.image.empty()) {
    if (const gdi::Picture* picture = PictureOf(marker.image.c_str(), marker.baseurl)) {
      const SIZE himetric = picture->SizeHimetric();
      picture->Render(dc, marker.pos.x, marker.pos.y, marker.pos.width, marker.pos.height, 0, himetric.cy,
                      himetric.cx, -himetric.cy, nullptr);
      return;
    }
  }
  const COLORREF color = ColorOf(marker.color);
  const RECT box = RectOf(marker.pos);
  switch (marker.marker_type) {
    case litehtml::list_style_type_square: Fill(dc, box, color); break;
    case litehtml::list_style_type_circle:
    case litehtml::list_style_type_disc: {
      HPEN pen = CreatePen(PS_SOLID, 1, color);
      HBRUSH brush = marker.marker_type == litehtml::list_style_type_disc ? CreateSolidBrush(color) : nullptr;
      HGDIOBJ oldPen = SelectObject(dc, pen);
      HGDIOBJ oldBrush = SelectObject(dc, brush ? static_cast<HGDIOBJ>(brush) : GetStockObject(NULL_BRUSH));
      Ellipse(dc, box.left, box.top, box.right, box.bottom);
      SelectObject(dc, oldBrush);
      SelectObject(dc, oldPen);
      DeleteObject(pen);
      if (brush) DeleteObject(brush);
      break;
    }
    default: break;  // numbered markers are text the engine draws
  }
}

std::optional<std::u16string> LayoutContainer::Resolve(const litehtml::tchar_t* src,
                                                        const litehtml::tchar_t* baseUrl) const {
  if (!src || !*src) return std::nullopt;
  std::u16string base = baseUrl && *baseUrl ? folio::core::Utf8ToUtf16(baseUrl) : std::u16string();
  if (base.empty()) base = m_baseUrl.empty() ? m_pageUrl : folio::net::ResolveUrl(m_pageUrl, m_baseUrl).value_or(m_pageUrl);
  return folio::net::ResolveUrl(base, folio::core::Utf8ToUtf16(src));
}

const gdi::Picture* LayoutContainer::PictureOf(const litehtml::tchar_t* src, const litehtml::tchar_t* baseUrl) {
  std::optional<std::u16string> url = Resolve(src, baseUrl);
  if (!url) return nullptr;
  auto found = m_pictures.find(*url);
  if (found == m_pictures.end()) {
    std::unique_ptr<gdi::Picture> picture;
    std::string bytes;
    if (m_host.Fetch(*url, bytes) && FAILED(gdi::Picture::Load(bytes.data(), bytes.size(), picture))) picture.reset();
    found = m_pictures.emplace(*url, std::move(picture)).first;
  }
  return found->second.get();
}

void LayoutContainer::load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseUrl, bool) {
  if (src && !BoxIndex(src)) PictureOf(src, baseUrl);
}

void LayoutContainer::get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseUrl,
                                     litehtml::size& sz) {
  sz.width = sz.height = 0;
  if (!src) return;
  if (std::optional<size_t> box = BoxIndex(src)) {
    if (*box < m_boxSizes.size()) {
      sz.width = m_boxSizes[*box].cx;
      sz.height = m_boxSizes[*box].cy;
    }
    return;
  }
  if (const gdi::Picture* picture = PictureOf(src, baseUrl)) {
    sz.width = picture->SizePixels().cx;
    sz.height = picture->SizePixels().cy;
  }
}

void LayoutContainer::draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) {
  HDC dc = reinterpret_cast<HDC>(hdc);
  if (!dc) return;
  if (std::optional<size_t> box = BoxIndex(bg.image)) {
    if (m_boxPainter) m_boxPainter(*box, dc);
    return;
  }
  // The root's background is the whole canvas's.
  const RECT clip = bg.is_root ? m_area : RectOf(bg.clip_box);
  if (bg.color.alpha > 0) Fill(dc, clip, ColorOf(bg.color));
  if (bg.image.empty()) return;
  const gdi::Picture* picture = PictureOf(bg.image.c_str(), bg.baseurl.c_str());
  if (!picture) return;
  const int w = bg.image_size.width > 0 ? bg.image_size.width : picture->SizePixels().cx;
  const int h = bg.image_size.height > 0 ? bg.image_size.height : picture->SizePixels().cy;
  if (w <= 0 || h <= 0) return;
  const SIZE himetric = picture->SizeHimetric();
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
  // Tiles cover what can show: the clip as the surface bounds it, so that a
  // box as wide as a style can make it does not mean billions of tiles.
  RECT shown = clip;
  GetClipBox(dc, &shown);
  const long long x0 = bg.position_x, y0 = bg.position_y;
  const bool repeatX =
      bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_x;
  const bool repeatY =
      bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_y;
  auto first = [](long long origin, long long from, long long size) {
    return origin - ((origin - from) / size + 1) * size;
  };
  const long long startX = repeatX ? first(x0, shown.left, w) : x0;
  const long long startY = repeatY ? first(y0, shown.top, h) : y0;
  const long long endX = repeatX ? shown.right : x0 + 1;
  const long long endY = repeatY ? shown.bottom : y0 + 1;
  for (long long y = startY; y < endY; y += h)
    for (long long x = startX; x < endX; x += w)
      picture->Render(dc, ClampedEdge(x), ClampedEdge(y), w, h, 0, himetric.cy, himetric.cx, -himetric.cy, nullptr);
  RestoreDC(dc, saved);
}

void LayoutContainer::draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                                   const litehtml::position& drawPos, bool) {
  HDC dc = reinterpret_cast<HDC>(hdc);
  if (!dc) return;
  // The engine may hand over any width a style names: the sides' edges are
  // reckoned wide and kept within the coordinates a rectangle holds.
  const long long l = drawPos.x, t = drawPos.y, r = l + drawPos.width, b = t + drawPos.height;
  auto band = [](long long left, long long top, long long right, long long bottom) {
    return RECT{ClampedEdge(left), ClampedEdge(top), ClampedEdge(right), ClampedEdge(bottom)};
  };
  DrawSide(dc, band(l, t, r, t + borders.top.width), borders.top, true, true);
  DrawSide(dc, band(l, b - borders.bottom.width, r, b), borders.bottom, false, true);
  DrawSide(dc, band(l, t, l + borders.left.width, b), borders.left, true, false);
  DrawSide(dc, band(r - borders.right.width, t, r, b), borders.right, false, false);
}

void LayoutContainer::set_base_url(const litehtml::tchar_t* baseUrl) {
  m_baseUrl = baseUrl ? folio::core::Utf8ToUtf16(baseUrl) : std::u16string();
}

void LayoutContainer::transform_text(litehtml::tstring& text, litehtml::text_transform tt) {
  // ASCII letters only: the engine hands text over word by word in UTF-8.
  bool start = true;
  for (char& c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (tt == litehtml::text_transform_uppercase) c = static_cast<char>(std::toupper(u));
    else if (tt == litehtml::text_transform_lowercase) c = static_cast<char>(std::tolower(u));
    else if (tt == litehtml::text_transform_capitalize && start) c = static_cast<char>(std::toupper(u));
    start = u == ' ';
  }
}

void LayoutContainer::import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseUrl) {
  std::optional<std::u16string> absolute = Resolve(url.c_str(), baseUrl.c_str());
  std::string bytes;
  if (!absolute || !m_host.Fetch(*absolute, bytes)) return;
  text = bytes;
  baseUrl = folio::core::Utf16ToUtf8(*absolute);
}

void LayoutContainer::set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool validX,
                               bool validY) {
  if (!m_dc) return;
  SaveDC(m_dc);
  ++m_clips;
  constexpr LONG kFar = 1 << 28;
  const RECT r = RectOf(pos);
  IntersectClipRect(m_dc, validX ? r.left : -kFar, validY ? r.top : -kFar, validX ? r.right : kFar,
                    validY ? r.bottom : kFar);
}

void LayoutContainer::del_clip() {
  if (!m_dc || m_clips <= 0) return;
  RestoreDC(m_dc, -1);
  --m_clips;
}

void LayoutContainer::get_client_rect(litehtml::position& client) const {
  client = litehtml::position(0, 0, m_viewport.cx, m_viewport.cy);
}

namespace {

// The page's root and body as pages without a standards doctype have them:
// as tall as the window's area when they are given no height of their own
// (the body less its margins, borders and padding), so that a percentage
// height of what stands in them resolves; content taller than that makes
// them taller, and the page scrolls.
template <class Tag>
class WindowTall : public Tag {
 public:
  using Tag::Tag;

  bool get_predefined_height(int& height) const override {
    if (!this->get_css_height().is_predefined() || this->get_display() != litehtml::display_block)
      return Tag::get_predefined_height(height);
    const litehtml::element::ptr parent = this->parent();
    if (parent) {
      if (!parent->get_predefined_height(height)) return false;
    } else {
      litehtml::position client;
      this->get_document()->container()->get_client_rect(client);
      height = client.height;
    }
    // (summed wider than an int: a style may give margins past its range)
    const litehtml::margins margins = this->get_margins(), borders = this->get_borders(),
                            paddings = this->get_paddings();
    const long long around = 0LL + margins.top + margins.bottom + borders.top + borders.bottom + paddings.top +
                             paddings.bottom;
    height = static_cast<int>(std::clamp<long long>(height - around, 0, INT_MAX));
    return true;
  }

  int render(int x, int y, int maxWidth, bool secondPass) override {
    const int width = Tag::render(x, y, maxWidth, secondPass);
    int height = 0;
    if (this->get_css_height().is_predefined() && this->get_display() == litehtml::display_block &&
        get_predefined_height(height)) {
      // Laid out at the window's height: taller content grows it, as the
      // engine grows a block of no height.
      int content = 0;
      if (!this->m_boxes.empty()) {
        const litehtml::box& last = *this->m_boxes.back();
        // (the box's bottom reckoned wider than an int: a margin may put it past one)
        const long long bottom = 0LL + last.top() + last.height();
        content = ClampedEdge(this->collapse_bottom_margin() ? bottom - last.bottom_margin() : bottom);
      }
      if (this->is_floats_holder()) content = std::max(content, this->get_floats_height());
      this->m_pos.height = std::max(this->m_pos.height, content);
    }
    return width;
  }
};

// The body's margins its attributes give, in pixels: hints, as the
// default style's are, that a style sheet of the page still overrides.
class Body final : public WindowTall<PageElement<litehtml::el_body>> {
 public:
  using WindowTall::WindowTall;

  void parse_attributes() override {
    static constexpr std::pair<const char*, const char*> kMargins[] = {{"leftmargin", "margin-left"},
                                                                       {"rightmargin", "margin-right"},
                                                                       {"topmargin", "margin-top"},
                                                                       {"bottommargin", "margin-bottom"}};
    for (const auto& [attribute, property] : kMargins) {
      const char* text = get_attr(attribute);
      const std::optional<LONG> pixels = text ? PixelsOf(folio::core::Utf8ToUtf16(text), 0) : std::nullopt;
      if (!pixels || *pixels < 0) continue;
      m_style.add_property(property, (std::to_string(*pixels) + "px").c_str(), nullptr, false, this);
    }
    WindowTall::parse_attributes();
  }
};

// The page's root settles the table cells (cell_layouts.h) once its flow is
// laid out, before the engine places the positioned elements over it and
// measures the page.
class Root final : public WindowTall<PageElement<litehtml::html_tag>> {
 public:
  Root(const std::shared_ptr<litehtml::document>& document, CellLayouts& cells)
      : WindowTall(document), m_cells(cells) {}

  int render(int x, int y, int maxWidth, bool secondPass) override {
    const int width = WindowTall::render(x, y, maxWidth, secondPass);
    m_cells.Settle();
    return width;
  }

 private:
  CellLayouts& m_cells;
};

}  // namespace

std::shared_ptr<litehtml::element> LayoutContainer::create_element(const litehtml::tchar_t* tagName,
                                                                   const litehtml::string_map& attributes,
                                                                   const std::shared_ptr<litehtml::document>& doc) {
  // A box the layout draws itself is placed as a picture is.
  auto src = attributes.find("src");
  if (src != attributes.end() && BoxIndex(src->second)) return std::make_shared<DrawnBox>(doc);
  const std::string_view tag = tagName ? tagName : "";
  if (tag == "html") return std::make_shared<Root>(doc, m_cells);
  if (tag == "body") return std::make_shared<Body>(doc);
  if (tag == "td" || tag == "th") return m_cells.MakeCell(doc);
  // The others as the engine would make them (page_element.h).
  if (tag == "div") return std::make_shared<PageElement<litehtml::el_div>>(doc);
  if (tag == "p") return std::make_shared<PageElement<litehtml::el_para>>(doc);
  if (tag == "a") return std::make_shared<PageElement<litehtml::el_anchor>>(doc);
  if (tag == "font") return std::make_shared<PageElement<litehtml::el_font>>(doc);
  // The engine's other kinds of its own (tables and rows, pictures, line
  // breaks, and what is not laid out) as it makes them.
  static constexpr std::string_view kEngines[] = {"table", "tr", "img", "br", "link", "title", "style", "base", "script"};
  if (std::find(std::begin(kEngines), std::end(kEngines), tag) != std::end(kEngines)) return nullptr;
  return std::make_shared<PageElement<litehtml::html_tag>>(doc);
}

void LayoutContainer::get_media_features(litehtml::media_features& media) const {
  media.type = litehtml::media_type_screen;
  media.width = m_viewport.cx;
  media.height = m_viewport.cy;
  media.device_width = m_viewport.cx;
  media.device_height = m_viewport.cy;
  media.color = 8;
  media.monochrome = 0;
  media.color_index = 256;
  media.resolution = 96;
}

void LayoutContainer::get_language(litehtml::tstring& language, litehtml::tstring& culture) const {
  language = "en";
  culture = "";
}

}  // namespace folio::html
