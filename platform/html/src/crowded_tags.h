// Tags with very many attributes. The page's parser (and the layout
// engine's) looks every attribute of a tag up among those before it, so a
// tag of n attributes costs n² to read. Before the page is parsed, a tag
// with more than kMaxParsedAttributes keeps that many in the text, with a
// mark after them; the rest are set aside and read in parts of that many
// when the element is made, joined to it in order (a name it already has
// is not taken again, as the parser keeps the first of two).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "html/dom.h"

namespace folio::html {

inline constexpr size_t kMaxParsedAttributes = 256;

// The attributes set aside, by the index their mark names. The mark's value
// also carries a number drawn for the page, so that a page cannot write a
// mark of its own.
struct SetAside {
  std::string nonce;
  // Per crowded tag, its set-aside attributes' source text in parts of at
  // most kMaxParsedAttributes attributes.
  std::vector<std::vector<std::string>> tags;
};

// The page's text (UTF-8) with the attributes of crowded tags set aside.
// Only start tags outside comments, SCRIPT and STYLE are looked at.
std::string SetAsideCrowdedAttributes(std::string_view html, SetAside& aside);

// An attribute as the parser hands it over (UTF-8): a valueless one reads
// as empty, a boolean one as its name; the name in lower case.
Attribute ParsedAttribute(const unsigned char* name, const unsigned char* value);

// When the last of `attributes` is the mark: takes it off and appends the
// attributes it stands for (names in lower case, values as the parser reads
// them), leaving out names already there.
void RestoreCrowdedAttributes(std::vector<Attribute>& attributes, const SetAside& aside);

}  // namespace folio::html
