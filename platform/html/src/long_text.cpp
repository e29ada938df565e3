#include "long_text.h"

#include <algorithm>
#include <climits>
#include <string_view>
#include <unordered_map>

#include "core/ascii_text.h"
#include "gdi/gdi.h"
#include "html/dom.h"
#include "layout_container.h"

namespace folio::html {

namespace {

// The words of a text, as byte ranges.
template <class Visit>
void EachWord(std::string_view text, Visit visit) {
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && core::IsHtmlSpace(text[at])) ++at;
    const size_t start = at;
    while (at < text.size() && !core::IsHtmlSpace(text[at])) ++at;
    if (at > start) visit(start, at);
  }
}

// Text is measured and drawn in pieces of at most this many bytes, their
// widths added (characters have widths of their own): a word of megabytes
// is never laid out as one line of the drawing layer, which would take a
// hundred times its size.
constexpr size_t kPiece = 4096;

// Where the piece of `text` that starts at `at` ends: at most kPiece bytes
// on, at the start of a character.
size_t PieceEnd(std::string_view text, size_t at) {
  size_t end = std::min(text.size(), at + kPiece);
  while (end > at + 1 && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return end;
}

// The widths of words already measured, for as many words as it is worth
// keeping (a text of ever new words is measured word by word).
class WordWidths {
 public:
  WordWidths(LayoutContainer& container, litehtml::uint_ptr font) : m_container(container), m_font(font) {}
  // The word's width, or more than `enough` when it is wider: a word wider
  // than its line stands alone however much wider it is, and is measured
  // no further.
  int Of(std::string_view word, int enough) {
    if (word.size() > kPiece) {
      long long width = 0;
      for (size_t at = 0; at < word.size() && width <= enough;) {
        const size_t end = PieceEnd(word, at);
        width += m_container.MeasureText(word.substr(at, end - at), m_font);
        at = end;
      }
      return static_cast<int>(std::min<long long>(width, INT_MAX / 2));
    }
    if (auto known = m_widths.find(word); known != m_widths.end()) return known->second;
    const int width = m_container.MeasureText(word, m_font);
    if (m_widths.size() < kKept) m_widths.emplace(word, width);
    return width;
  }

 private:
  static constexpr size_t kKept = 65536;
  LayoutContainer& m_container;
  litehtml::uint_ptr m_font;
  std::unordered_map<std::string_view, int> m_widths;
};

}  // namespace

bool IsLongText(const Element& parent, size_t length) {
  if (length < kLongText) return false;
  for (const Element* e = &parent; e; e = e->Parent()) {
    const std::u16string& tag = e->Tag();
    if (tag == u"pre" || tag == u"xmp" || tag == u"listing" || tag == u"plaintext" || tag == u"textarea" ||
        tag == u"script" || tag == u"style" || tag == u"title" || tag == u"option" || tag == u"select")
      return false;
    if (e->GetAttribute(u"nowrap") || e->InlineStyle().find(u"white-space") != std::u16string::npos) return false;
  }
  return true;
}

int LongText::Wrap(LayoutContainer& container, const litehtml::element::ptr& element, int width) {
  m_width = width;
  m_lines.clear();
  litehtml::font_metrics metrics{};
  m_font = element->get_font(&metrics);
  const litehtml::element::ptr parent = element->parent();
  m_lineHeight = parent ? parent->line_height() : 0;
  if (m_lineHeight <= 0) m_lineHeight = std::max(metrics.height, 1);
  m_color = parent ? parent->get_color("color", true, litehtml::web_color(0, 0, 0)) : litehtml::web_color(0, 0, 0);
  if (!m_font) return 0;
  WordWidths widths(container, m_font);
  const int space = m_space = container.MeasureText(" ", m_font);
  std::uint32_t lineStart = 0, lineEnd = 0;
  long long lineWidth = -1;  // none yet
  EachWord(m_text, [&](size_t start, size_t end) {
    const int word = widths.Of(std::string_view(m_text).substr(start, end - start), width);
    if (lineWidth >= 0 && lineWidth + space + word <= width) {
      lineEnd = static_cast<std::uint32_t>(end);
      lineWidth += space + word;
      return;
    }
    if (lineWidth >= 0) m_lines.emplace_back(lineStart, lineEnd);
    lineStart = static_cast<std::uint32_t>(start);
    lineEnd = static_cast<std::uint32_t>(end);
    lineWidth = word;
  });
  if (lineWidth >= 0) m_lines.emplace_back(lineStart, lineEnd);
  return static_cast<int>(std::min<long long>(static_cast<long long>(m_lines.size()) * m_lineHeight, INT_MAX / 2));
}

void LongText::Draw(LayoutContainer& container, HDC dc, const RECT& place) const {
  RECT clip{};
  if (!m_font || m_lineHeight <= 0 || GetClipBox(dc, &clip) == ERROR) return;
  const long long first = std::max<long long>(0, (static_cast<long long>(clip.top) - place.top) / m_lineHeight);
  const long long last = std::min<long long>(static_cast<long long>(m_lines.size()),
                                             (static_cast<long long>(clip.bottom) - place.top) / m_lineHeight + 1);
  std::string line;
  for (long long i = first; i < last; ++i) {
    const auto [start, end] = m_lines[static_cast<size_t>(i)];
    line.clear();
    std::string_view words = std::string_view(m_text).substr(start, end - start);
    const int top = static_cast<int>(place.top + i * m_lineHeight);
    if (words.size() > kPiece) {
      DrawPieces(container, dc, words, place.left, top, clip);
      continue;
    }
    EachWord(words, [&](size_t a, size_t b) {
      if (!line.empty()) line.push_back(' ');
      line.append(words.substr(a, b - a));
    });
    const litehtml::position pos(place.left, top, place.right - place.left, m_lineHeight);
    container.draw_text(reinterpret_cast<litehtml::uint_ptr>(dc), line.c_str(), m_font, m_color, pos);
  }
}

void LongText::DrawPieces(LayoutContainer& container, HDC dc, std::string_view words, int left, int top,
                          const RECT& clip) const {
  // A line this long is a word wider than the block (or a block of a width
  // of many screens): its pieces are measured from its start and those in
  // the clip drawn, up to the clip's right side.
  long long x = left;
  bool first = true;
  std::string piece;
  EachWord(words, [&](size_t a, size_t b) {
    if (x > clip.right) return;
    if (!first) x += m_space;
    first = false;
    const std::string_view word = words.substr(a, b - a);
    for (size_t at = 0; at < word.size() && x <= clip.right;) {
      const size_t end = PieceEnd(word, at);
      piece.assign(word.substr(at, end - at));
      const int width = container.MeasureText(piece, m_font);
      if (x + width >= clip.left) {
        const litehtml::position pos(static_cast<int>(x), top, width, m_lineHeight);
        container.draw_text(reinterpret_cast<litehtml::uint_ptr>(dc), piece.c_str(), m_font, m_color, pos);
      }
      x += width;
      at = end;
    }
  });
}

}  // namespace folio::html
