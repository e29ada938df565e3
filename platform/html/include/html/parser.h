// Reading a page's text into a tree, leniently, as browsers of the time
// did (libxml2's HTML parser): missing end tags are implied, unknown tags
// kept, SCRIPT and STYLE contents taken as raw text, entities decoded.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "html/dom.h"

namespace folio::html {

// The document type a page declares before its first tag.
struct Doctype {
  std::u16string name;      // "html"
  std::u16string publicId;  // "-//W3C//DTD HTML 4.01//EN", or empty
  std::u16string systemId;  // "http://www.w3.org/TR/html4/strict.dtd", or empty
};

// How a page of that document type is laid out, as the browsers of the
// time switched: without one, of another name than "html", or one of the
// old or vendors' types (HTML 2 and 3, a transitional or frameset HTML 4
// that names no DTD's address), in quirks mode; any other (a strict or
// XHTML type, a transitional one with its address, <!DOCTYPE html>) by the
// standard.
CompatMode CompatModeOf(const std::optional<Doctype>& doctype);

struct HtmlNode {
  enum class Kind { Element, Text };
  Kind kind = Kind::Element;
  std::u16string tag;                 // elements: lower case
  std::vector<Attribute> attributes;  // elements: in the order written, names lower case
  std::u16string text;                // text (a SCRIPT's source is its one text child)
  int line = 0;                       // the line of the source where the node starts (1-based)
  std::vector<HtmlNode> children;
  std::optional<Doctype> doctype;     // a whole page's root: the document type the page declares
};

// Hears what of a text could not be read ("line 12: ...; the page is read
// up to there") or is read otherwise than written (elements nested too
// deep), one message a call.
using ProblemSink = std::function<void(const std::string& problem)>;

// A whole page: always an "html" element holding a "head" and a "body".
// Elements nested deeper than a few hundred levels join the deepest one
// kept, in order; a NUL character reads as U+FFFD.
HtmlNode ParsePage(std::u16string_view text, const ProblemSink& problems = {});

// Text written into a page (document.write): the nodes it makes, in order,
// without the html/head/body wrappers the parser puts around them.
std::vector<HtmlNode> ParseFragment(std::u16string_view text, const ProblemSink& problems = {});

// Elements and text made in `document` from parsed nodes, put among the
// children of `parent` from `index` on. Nothing runs: scripts stay text,
// OBJECTs get no controls (what innerHTML does).
void InsertNodes(Document& document, Element& parent, size_t index, const std::vector<HtmlNode>& nodes);

}  // namespace folio::html
