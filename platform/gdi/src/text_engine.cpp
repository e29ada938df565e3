#include "text_engine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <optional>

#include "com/registry.h"
#include "core/wtext.h"
#include "font_metrics_store.h"
#include "font_names.h"

namespace folio::gdi {

RealFont::~RealFont() {
  if (m_desc) pango_font_description_free(m_desc);
}

PangoFontDescription* RealFont::Description() const {
  std::call_once(m_described, [this] {
    m_desc = pango_font_description_new();
    pango_font_description_set_family(m_desc, family.c_str());
    pango_font_description_set_weight(m_desc, static_cast<PangoWeight>(weight));
    pango_font_description_set_style(m_desc, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_font_description_set_absolute_size(m_desc, metrics.emPixels * double(PANGO_SCALE));
  });
  return m_desc;
}

struct TextEngine::Cache {
  std::map<std::string, std::shared_ptr<const RealFont>> fonts;
  // The lines laid out last, newest first: a text measured and then drawn
  // (or drawn again by the next paint) is shaped once.
  struct Laid {
    std::string key;
    TextLine line;
  };
  std::deque<Laid> recent;
};

namespace {

constexpr size_t kRecentLines = 64;

TextLine Copy(const TextLine& line) {
  TextLine copy;
  copy.layout.reset(PANGO_LAYOUT(g_object_ref(line.layout.get())));
  copy.width = line.width;
  copy.baseline = line.baseline;
  copy.outlineDescent = line.outlineDescent;
  copy.positions = line.positions;
  return copy;
}

// What a layout depends on: the font's description and attributes, the
// spacing and the text.
std::string LineKey(const RealFont& font, std::u16string_view text, int charExtra) {
  char* description = pango_font_description_to_string(font.Description());
  std::string key = description;
  g_free(description);
  key += '\n' + font.language + '\n' + (font.underline ? 'u' : '-') + (font.strikeOut ? 's' : '-') +
         std::to_string(charExtra) + '\n';
  key.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t));
  return key;
}

}  // namespace

TextEngine::TextEngine() : m_cache(std::make_unique<Cache>()) {}

void TextEngine::Start() {
  if (m_context) return;
  // Before pango's own thread loads it.
  LoadFontConfiguration();
  m_fontMap = pango_cairo_font_map_new();
  m_context = pango_font_map_create_context(m_fontMap);
  // Whole-pixel advances and fixed hinting, so that measurements do not
  // depend on the desktop's settings.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(m_context, options);
  cairo_font_options_destroy(options);
  pango_context_set_round_glyph_positions(m_context, TRUE);
}

TextEngine::~TextEngine() {
  m_cache.reset();
  if (m_context) g_object_unref(m_context);
  if (m_fontMap) g_object_unref(m_fontMap);
}

TextEngine& TextEngine::ForThread() {
  thread_local TextEngine engine;
  return engine;
}

namespace {

int Round(double v) { return static_cast<int>(std::lround(v)); }

std::string CacheKey(const LOGFONTW& lf, int cell) {
  std::string key(reinterpret_cast<const char*>(&lf), offsetof(LOGFONTW, lfFaceName));
  key += folio::core::Utf16ToUtf8(std::u16string_view(lf.lfFaceName));
  key += "/" + std::to_string(cell);
  return key;
}

// Metrics of the description's first font for the language, in pixels.
void ReadMetrics(PangoContext* context, RealFont& f) {
  PangoLanguage* language = f.language.empty() ? nullptr : pango_language_from_string(f.language.c_str());
  PangoFontMetrics* pm = pango_context_get_metrics(context, f.Description(), language);
  StoredMetrics& m = f.metrics;
  m.ascent = Round(pango_font_metrics_get_ascent(pm) / double(PANGO_SCALE));
  m.descent = Round(pango_font_metrics_get_descent(pm) / double(PANGO_SCALE));
  m.height = m.ascent + m.descent;
  int lineHeight = Round(pango_font_metrics_get_height(pm) / double(PANGO_SCALE));
  m.externalLeading = std::max(0, lineHeight - m.height);
  m.internalLeading = std::max(0, m.height - m.emPixels);
  m.aveCharWidth = Round(pango_font_metrics_get_approximate_char_width(pm) / double(PANGO_SCALE));
  pango_font_metrics_unref(pm);
}

// How far below the baseline the layout's glyph outlines reach, in pixels
// rounded up: from the unhinted outlines of each run's font; a character
// no font has (drawn as a box of its code) reaches as far as its box.
int OutlineDescent(PangoLayout* layout, int emPixels, const PangoRectangle& ink, int baseline) {
  double lowest = 0;
  PangoLayoutIter* iter = pango_layout_get_iter(layout);
  do {
    PangoGlyphItem* run = pango_layout_iter_get_run_readonly(iter);
    if (!run) continue;
    hb_font_t* hb = pango_font_get_hb_font(run->item->analysis.font);
    int xScale = 0, yScale = 0;
    if (hb) hb_font_get_scale(hb, &xScale, &yScale);
    for (int i = 0; i < run->glyphs->num_glyphs; ++i) {
      const PangoGlyphInfo& glyph = run->glyphs->glyphs[i];
      if (glyph.glyph == PANGO_GLYPH_EMPTY) continue;
      hb_glyph_extents_t extents{};
      if ((glyph.glyph & PANGO_GLYPH_UNKNOWN_FLAG) || !hb || yScale <= 0 ||
          !hb_font_get_glyph_extents(hb, glyph.glyph, &extents)) {
        lowest = std::max(lowest, double(ink.y + ink.height - baseline));
        continue;
      }
      // The font's scale stands for its em.
      const double bottom = -double(extents.y_bearing + extents.height) * emPixels / yScale;
      lowest = std::max(lowest, bottom + double(glyph.geometry.y_offset) / PANGO_SCALE);
    }
  } while (pango_layout_iter_next_run(iter));
  pango_layout_iter_free(iter);
  return static_cast<int>(std::ceil(lowest));
}

PangoAttrList* Attributes(const RealFont& f, int charExtra) {
  PangoAttrList* attrs = pango_attr_list_new();
  if (!f.language.empty()) pango_attr_list_insert(attrs, pango_attr_language_new(pango_language_from_string(f.language.c_str())));
  pango_attr_list_insert(attrs, pango_attr_font_features_new("kern 0, liga 0, clig 0, calt 0"));
  if (f.underline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  if (f.strikeOut) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
  if (charExtra) pango_attr_list_insert(attrs, pango_attr_letter_spacing_new(charExtra * PANGO_SCALE));
  return attrs;
}

// What a font's metrics are computed from: its family, weight, style and
// language, and the character or cell height asked for.
std::string StoredKey(const RealFont& f, bool byEm, int request) {
  return f.family + '\n' + std::to_string(f.weight) + (f.italic ? 'i' : '-') + (f.underline ? 'u' : '-') +
         (f.strikeOut ? 's' : '-') + '\n' + f.language + '\n' + (byEm ? "em " : "cell ") + std::to_string(request);
}

FontMetricsStore& Store() {
  static FontMetricsStore store(folio::com::FolioHome() + "/cache/font-metrics", FontConfigurationContext(), [] {
    FontMetricsStore::Sources sources = FontConfigurationSources();
    if (sources.empty()) return sources;
    // The libraries that computed them (this one, pango, cairo, fontconfig,
    // FreeType, HarfBuzz, ...): one upgraded or rebuilt may compute them
    // otherwise.
    for (std::string& file : GraphicsLibraryFiles()) {
      std::string state = FontMetricsStore::StateOf(file);
      sources.emplace_back(std::move(file), std::move(state));
    }
    return sources;
  });
  return store;
}

}  // namespace

std::shared_ptr<const RealFont> TextEngine::Realize(const LOGFONTW& lf, double scaleY, int dpiY) {
  // The cell or character height in device pixels; 0 asks for the default.
  int deviceHeight = lf.lfHeight == 0 ? 0 : std::max(1, Round(std::fabs(lf.lfHeight * scaleY)));
  int key = lf.lfHeight < 0 ? -deviceHeight : lf.lfHeight == 0 ? -1000000 - dpiY : deviceHeight;
  std::string cacheKey = CacheKey(lf, key);
  if (auto it = m_cache->fonts.find(cacheKey); it != m_cache->fonts.end()) return it->second;
  if (m_cache->fonts.size() > 256) m_cache->fonts.clear();

  auto font = std::make_shared<RealFont>();
  font->face = std::u16string(lf.lfFaceName);
  font->charset = lf.lfCharSet;
  font->pitchAndFamily = lf.lfPitchAndFamily;
  font->language = LanguageOfCharset(lf.lfCharSet);
  font->underline = lf.lfUnderline != 0;
  font->strikeOut = lf.lfStrikeOut != 0;
  font->italic = lf.lfItalic != 0;
  font->weight = lf.lfWeight == 0 ? FW_NORMAL : std::clamp<LONG>(lf.lfWeight, 100, 1000);
  font->family = FamilyForFace(font->face, lf.lfPitchAndFamily);
  const bool byEm = lf.lfHeight < 0;
  // A positive height is the cell height (ascent + descent); 0 asks for the
  // default cell.
  const int request = byEm ? deviceHeight : lf.lfHeight == 0 ? std::max(1, Round(16.0 * dpiY / 96)) : deviceHeight;
  const std::string storedKey = StoredKey(*font, byEm, request);
  if (std::optional<StoredMetrics> stored = Store().Find(storedKey)) {
    font->metrics = *stored;
  } else {
    Measure(*font, byEm, request);
    Store().Keep(storedKey, font->metrics);
  }
  m_cache->fonts.emplace(cacheKey, font);
  return font;
}

void TextEngine::Measure(RealFont& font, bool byEm, int request) {
  Start();
  auto sized = [&](int em) {
    font.metrics.emPixels = std::max(1, em);
    pango_font_description_set_absolute_size(font.Description(), font.metrics.emPixels * double(PANGO_SCALE));
    ReadMetrics(m_context, font);
  };
  if (byEm) {
    sized(request);
  } else {
    // The largest character height whose cell is no taller, near the
    // estimate from the face's proportions.
    const int cell = request;
    sized(cell);
    int estimate = font.metrics.height > 0 ? Round(double(cell) * cell / font.metrics.height) : cell;
    int best = 1;
    for (int em = estimate + 2; em >= std::max(1, estimate - 3); --em) {
      sized(em);
      if (font.metrics.height <= cell) {
        best = em;
        break;
      }
    }
    sized(best);
  }
  font.metrics.maxCharWidth = std::max(font.metrics.aveCharWidth, Width(font, u"W"));
}

TextLine TextEngine::Layout(const RealFont& font, std::u16string_view text, int charExtra) {
  std::string key = LineKey(font, text, charExtra);
  auto& recent = m_cache->recent;
  for (auto it = recent.begin(); it != recent.end(); ++it)
    if (it->key == key) {
      if (it != recent.begin()) std::rotate(recent.begin(), it, it + 1);
      return Copy(recent.front().line);
    }
  TextLine line = LayOut(font, text, charExtra);
  if (recent.size() >= kRecentLines) recent.pop_back();
  recent.push_front({std::move(key), Copy(line)});
  return line;
}

TextLine TextEngine::LayOut(const RealFont& font, std::u16string_view text, int charExtra) {
  Start();
  // Control characters draw nothing and take no room.
  std::u16string shown(text);
  for (auto& c : shown)
    if (c < 0x20 || c == 0x7F) c = 0x200B;
  std::string utf8 = folio::core::Utf16ToUtf8(shown);
  TextLine line;
  line.layout.reset(pango_layout_new(m_context));
  PangoLayout* layout = line.layout.get();
  pango_layout_set_font_description(layout, font.Description());
  PangoAttrList* attrs = Attributes(font, charExtra);
  pango_layout_set_attributes(layout, attrs);
  pango_attr_list_unref(attrs);
  pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
  pango_layout_set_single_paragraph_mode(layout, TRUE);
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  line.width = Round(logical.width / double(PANGO_SCALE));
  line.baseline = Round(pango_layout_get_baseline(layout) / double(PANGO_SCALE));
  PangoRectangle ink;
  pango_layout_get_pixel_extents(layout, &ink, nullptr);
  line.outlineDescent = OutlineDescent(layout, font.metrics.emPixels, ink, line.baseline);

  // Cluster start positions by byte index, then per UTF-16 boundary.
  std::vector<int> atByte(utf8.size() + 1, -1);
  atByte[utf8.size()] = line.width;
  PangoLayoutIter* iter = pango_layout_get_iter(layout);
  do {
    PangoRectangle cluster;
    pango_layout_iter_get_cluster_extents(iter, nullptr, &cluster);
    int index = pango_layout_iter_get_index(iter);
    if (index >= 0 && static_cast<size_t>(index) < utf8.size())
      atByte[index] = Round(cluster.x / double(PANGO_SCALE));
  } while (pango_layout_iter_next_cluster(iter));
  pango_layout_iter_free(iter);
  // Bytes inside a cluster take the cluster's start.
  for (size_t i = 0; i < utf8.size(); ++i)
    if (atByte[i] < 0) atByte[i] = i ? atByte[i - 1] : 0;
  line.positions.assign(shown.size() + 1, line.width);
  size_t byte = 0;
  for (size_t i = 0; i < shown.size(); ++i) {
    line.positions[i] = atByte[byte];
    char16_t c = shown[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < shown.size()) {
      line.positions[i + 1] = atByte[byte];
      byte += 4;
      ++i;
    } else {
      byte += c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
    }
  }
  return line;
}

int TextEngine::Width(const RealFont& font, std::u16string_view text, int charExtra) {
  return Layout(font, text, charExtra).width;
}

}  // namespace folio::gdi

// What fontconfig loses while it loads its configuration is left out of the
// leak check (LoadFontConfiguration); should it lose more elsewhere, the
// checker's fast stacks stop at the library, so the suppression names the
// library.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
