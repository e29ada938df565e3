// The title and footer items of ExportTitle and ExportFooter: pieces
// separated by ";", each a flag word or a key and a value separated by ":";
// "/" before either separator makes it a character of the text.
#include <algorithm>
#include <cstdlib>

#include "core/codepage.h"
#include "core/wtext.h"
#include "mgrid/export/html_export.h"

namespace folio::mgrid {

namespace {

// The pieces of an item: ";" separates, "/;" is a ";" of the text.
std::vector<std::u16string> SplitPieces(std::u16string_view item) {
  std::vector<std::u16string> pieces(1);
  for (size_t i = 0; i < item.size(); ++i) {
    if (item[i] == u'/' && i + 1 < item.size() && item[i + 1] == u';') {
      pieces.back() += u';';
      ++i;
    } else if (item[i] == u';') {
      pieces.emplace_back();
    } else {
      pieces.back() += item[i];
    }
  }
  return pieces;
}

std::u16string TrimSlashes(const std::u16string& piece) {
  const size_t first = piece.find_first_not_of(u'/');
  if (first == std::u16string::npos) return {};
  return piece.substr(first, piece.find_last_not_of(u'/') - first + 1);
}

// Blanks and tabs removed.
std::u16string Squeezed(std::u16string_view text) {
  std::u16string out;
  for (char16_t c : text)
    if (c != u' ' && c != u'\t') out += c;
  return out;
}


}  // namespace

std::vector<CItemPiece> ReadItemPieces(std::u16string_view item, bool trimSlashes) {
  std::vector<CItemPiece> read;
  for (std::u16string piece : SplitPieces(item)) {
    if (trimSlashes) piece = TrimSlashes(piece);
    // Key and value: ":" separates, "/:" is a ":" of the text.
    CItemPiece at;
    for (size_t i = 0; i < piece.size(); ++i) {
      std::u16string& into = at.separators == 0 ? at.key : at.value;
      if (piece[i] == u'/' && i + 1 < piece.size() && piece[i + 1] == u':') {
        into += u':';
        ++i;
      } else if (piece[i] == u':') {
        if (++at.separators > 1) break;
      } else {
        into += piece[i];
      }
    }
    at.name = core::ToLowerAscii(Squeezed(at.key));
    at.word = Squeezed(at.value);
    const bool last = at.separators > 1;
    read.push_back(std::move(at));
    if (last) break;
  }
  return read;
}

std::vector<CHtmlItem> ReadHtmlItems(const std::vector<std::u16string>& items, bool title, UINT codePage) {
  const auto narrow = [codePage](std::u16string_view text) { return core::ToNarrow(text, codePage); };
  std::vector<CHtmlItem> read;
  for (const std::u16string& text : items) {
    CHtmlItem item;
    bool alignLeft = false, alignCenter = false, alignRight = false;
    for (const CItemPiece& piece : ReadItemPieces(text, title)) {
      const std::u16string& key = piece.key;
      const std::u16string& value = piece.value;
      const int separators = piece.separators;
      // A second separator ends the list: this item is not written either.
      if (separators > 1) return read;
      if (separators == 1 && key.find(u"value") != std::u16string::npos) {
        item.text = value;
        continue;
      }
      const std::u16string& name = piece.name;
      const std::u16string& word = piece.word;
      if (separators == 0) {
        if (name == u"font-bold") item.bold = true;
        else if (name == u"font-italic") item.italic = true;
        else if (name == u"font-underline") item.underline = true;
        continue;
      }
      if (name == u"align") {
        const std::u16string where = core::ToLowerAscii(word);
        alignLeft |= where == u"left";
        alignCenter |= where == u"center";
        alignRight |= where == u"right";
      } else if (name == u"line-color") {
        item.lineColor = narrow(word);
      } else if (name == u"line-width") {
        item.lineWidth = narrow(word);
      } else if (name == u"bgcolor") {
        item.bgcolor = narrow(word);
      } else if (name == u"font-face") {
        item.fontFace = narrow(word);
      } else if (name == u"font-size") {
        item.fontSize = narrow(word);
      } else if (name == u"font-color") {
        item.fontColor = narrow(word);
      } else if (name == u"skiprow") {
        // A page's count is held to a sheet's rows: no item writes without end.
        item.skipRows = std::clamp(std::strtol(narrow(word).c_str(), nullptr, 10), 0L, kMaxSkipRows);
      }
    }
    item.align = alignLeft ? 1 : alignCenter ? 2 : alignRight ? 3 : 0;
    read.push_back(std::move(item));
  }
  return read;
}

}  // namespace folio::mgrid
