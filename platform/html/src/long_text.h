// Text too long for the layout engine to hold. The engine makes an element
// of every word and every blank of a text, a few hundred bytes each, so a
// page's long text took a hundred times its own size. A text of at least
// kLongText characters is given to the engine as a box of its own, on a
// line of its own, as wide as the block it stands in; the layout wraps its
// words into lines of that width itself (blanks between words collapse, as
// the engine's do), keeps where each line begins and ends, and draws the
// lines the drawing shows, left aligned, in the font and colour the text
// would have had.
#pragma once

#include "core/types.h"  // before litehtml's includes, for the platform's TRUE and FALSE

#include <litehtml.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gdi/gdi_types.h"

namespace folio::html {

class Element;
class LayoutContainer;

inline constexpr size_t kLongText = 64 * 1024;

// Whether a text child of `parent` of `length` characters is laid out as a
// long text: not inside an element whose blanks or lines count (PRE,
// TEXTAREA, a style naming white-space).
bool IsLongText(const Element& parent, size_t length);

class LongText {
 public:
  explicit LongText(std::string utf8) : m_text(std::move(utf8)) {}

  const std::string& Text() const { return m_text; }
  // Wraps the words into lines of `width` pixels in the font and line
  // height of `element` (the box's element in the engine); answers the
  // height the lines take.
  int Wrap(LayoutContainer& container, const litehtml::element::ptr& element, int width);
  int WrappedWidth() const { return m_width; }
  // Draws the lines that lie in the DC's clip, the box's top left at `place`.
  void Draw(LayoutContainer& container, HDC dc, const RECT& place) const;

 private:
  // A line too long to draw whole: the pieces of its words in `clip`.
  void DrawPieces(LayoutContainer& container, HDC dc, std::string_view words, int left, int top,
                  const RECT& clip) const;

  std::string m_text;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> m_lines;  // byte ranges of the text
  litehtml::uint_ptr m_font = 0;
  litehtml::web_color m_color;
  int m_lineHeight = 0;
  int m_space = 0;  // a blank's width
  int m_width = -1;
};

}  // namespace folio::html
