// Text through pango and fontconfig: fonts realised at a device size, their
// metrics as GDI reports them, and laid-out single lines with the advances
// of each character. Kerning and ligatures are off, so that the width of a
// text is the sum of its characters' widths, as GDI measures it.
#pragma once

#include "core/types.h"  // before glib: its TRUE and FALSE macros must not shadow the platform's

#include "graphics_calls.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "font_metrics_store.h"
#include "gdi/gdi_types.h"

namespace folio::gdi {

struct RealFont {
  ~RealFont();
  // Pango's description of the font at metrics.emPixels, made when first
  // asked for: a font whose metrics are stored is described only when text
  // is laid out in it.
  PangoFontDescription* Description() const;
  std::string family;  // the fontconfig family
  std::string language;
  bool underline = false, strikeOut = false;
  // As GetTextMetrics reports them, in device pixels, as they are stored
  // between runs.
  StoredMetrics metrics;
  LONG weight = FW_NORMAL;
  bool italic = false;
  BYTE charset = DEFAULT_CHARSET;
  BYTE pitchAndFamily = 0;
  std::u16string face;

 private:
  mutable std::once_flag m_described;
  mutable PangoFontDescription* m_desc = nullptr;
};

struct LayoutDeleter {
  void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, LayoutDeleter>;

// One laid-out line of text.
struct TextLine {
  LayoutPtr layout;
  int width = 0;     // device pixels, character spacing included
  int baseline = 0;  // pixels from the layout's top to its baseline
  // How far below the baseline the glyphs' outlines reach, in whole pixels
  // (rounded up): as the font draws them, before hinting moves their edges.
  int outlineDescent = 0;
  // x of each UTF-16 index boundary, 0 .. size (device pixels).
  std::vector<int> positions;
};

class TextEngine {
 public:
  static TextEngine& ForThread();
  ~TextEngine();

  // The font for `lf` with a height of |lfHeight| x `scaleY` device pixels
  // (a height of 0 gives the default, 16 pixels at 96 dpi).
  std::shared_ptr<const RealFont> Realize(const LOGFONTW& lf, double scaleY, int dpiY);
  TextLine Layout(const RealFont& font, std::u16string_view text, int charExtra = 0);
  int Width(const RealFont& font, std::u16string_view text, int charExtra = 0);

 private:
  TextEngine();
  // Loads fontconfig and makes the pango context, on the first text laid
  // out or font measured: a font whose metrics are stored needs neither.
  void Start();
  // The metrics of `font` at a character height (byEm) or cell height.
  void Measure(RealFont& font, bool byEm, int request);
  TextLine LayOut(const RealFont& font, std::u16string_view text, int charExtra);
  PangoFontMap* m_fontMap = nullptr;
  PangoContext* m_context = nullptr;
  struct Cache;
  std::unique_ptr<Cache> m_cache;
};

}  // namespace folio::gdi
