// Reading a page's text into a tree, leniently, as browsers of the time
// did (libxml2's HTML parser): missing end tags are implied, unknown tags
// kept, SCRIPT and STYLE contents taken as raw text, entities decoded.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "html/dom.h"

namespace folio::html {

struct HtmlNode {
  enum class Kind { Element, Text };
  Kind kind = Kind::Element;
  std::u16string tag;                 // elements: lower case
  std::vector<Attribute> attributes;  // elements: in the order written, names lower case
  std::u16string text;                // text (a SCRIPT's source is its one text child)
  int line = 0;                       // the line of the source where the node starts (1-based)
  std::vector<HtmlNode> children;
};

// A whole page: always an "html" element holding a "head" and a "body".
HtmlNode ParsePage(std::u16string_view text);

// Text written into a page (document.write): the nodes it makes, in order,
// without the html/head/body wrappers the parser puts around them.
std::vector<HtmlNode> ParseFragment(std::u16string_view text);

}  // namespace folio::html
