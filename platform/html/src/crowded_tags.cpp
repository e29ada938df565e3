#include "crowded_tags.h"

#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <libxml/parserInternals.h>

#include <charconv>
#include <memory>
#include <random>
#include <unordered_set>

#include "core/ascii_text.h"
#include "core/wtext.h"

namespace folio::html {

namespace {

// The mark's name: no page's attribute, and one the parser reads as a name.
constexpr std::string_view kMark = "folio:set-aside";


// Where a start tag's attributes lie, from the end of its name.
struct StartTag {
  std::vector<std::pair<size_t, size_t>> attributes;  // source spans
  size_t end = 0;                                     // after the tag
};

StartTag ReadStartTag(std::string_view html, size_t at) {
  StartTag tag;
  size_t p = at;
  const size_t n = html.size();
  for (;;) {
    while (p < n && (core::IsHtmlSpace(html[p]) || html[p] == '/')) ++p;
    if (p >= n) break;
    if (html[p] == '>') {
      ++p;
      break;
    }
    const size_t start = p;
    ++p;  // a name's first character may be anything but a blank, '/' or '>'
    while (p < n && !core::IsHtmlSpace(html[p]) && html[p] != '/' && html[p] != '>' && html[p] != '=') ++p;
    size_t q = p;
    while (q < n && core::IsHtmlSpace(html[q])) ++q;
    if (q < n && html[q] == '=') {
      ++q;
      while (q < n && core::IsHtmlSpace(html[q])) ++q;
      if (q < n && (html[q] == '"' || html[q] == '\'')) {
        const size_t close = html.find(html[q], q + 1);
        q = close == std::string_view::npos ? n : close + 1;
      } else {
        while (q < n && !core::IsHtmlSpace(html[q]) && html[q] != '>') ++q;
      }
      p = q;
    }
    tag.attributes.emplace_back(start, p);
  }
  tag.end = p;
  return tag;
}

// Where the raw text of a SCRIPT or STYLE that starts at `from` ends.
size_t EndOfRawText(std::string_view html, size_t from, std::string_view name) {
  for (size_t at = html.find("</", from); at != std::string_view::npos; at = html.find("</", at + 2))
    if (core::StrIEqualAscii(html.substr(at + 2, name.size()), name)) return at;
  return html.size();
}

// The attributes of one part of a set-aside run, read by the parser itself.
void ReadPart(const std::string& part, std::vector<Attribute>& out) {
  const std::string text = "<folio-set-aside " + part + ">";
  std::unique_ptr<htmlParserCtxt, void (*)(htmlParserCtxtPtr)> context(
      htmlCreateMemoryParserCtxt(text.data(), static_cast<int>(text.size())), htmlFreeParserCtxt);
  if (!context || !context->sax) return;
  context->_private = &out;
  htmlSAXHandler& sax = *context->sax;
  sax = htmlSAXHandler{};
  sax.startElement = [](void* ctx, const xmlChar* name, const xmlChar** atts) {
    if (!xmlStrEqual(name, BAD_CAST "folio-set-aside")) return;
    auto& list = *static_cast<std::vector<Attribute>*>(static_cast<htmlParserCtxtPtr>(ctx)->_private);
    for (const xmlChar** a = atts; a && a[0]; a += 2) list.push_back(ParsedAttribute(a[0], a[1]));
  };
  sax.initialized = XML_SAX2_MAGIC;
  htmlCtxtUseOptions(context.get(), HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                                        HTML_PARSE_NONET | HTML_PARSE_IGNORE_ENC | HTML_PARSE_NODEFDTD);
  if (xmlCharEncodingHandlerPtr utf8 = xmlFindCharEncodingHandler("UTF-8")) xmlSwitchToEncoding(context.get(), utf8);
  htmlParseDocument(context.get());
}

}  // namespace

Attribute ParsedAttribute(const unsigned char* name, const unsigned char* value) {
  const xmlChar* shown = value ? value : htmlIsBooleanAttr(name) ? name : BAD_CAST "";
  auto wide = [](const xmlChar* text) { return core::Utf8ToUtf16(reinterpret_cast<const char*>(text)); };
  return {core::ToLowerAscii(wide(name)), wide(shown)};
}

std::string SetAsideCrowdedAttributes(std::string_view html, SetAside& aside) {
  std::string out;
  size_t copied = 0;
  const size_t n = html.size();
  for (size_t i = html.find('<'); i != std::string_view::npos && i < n; i = html.find('<', i)) {
    if (html.compare(i, 4, "<!--") == 0) {
      const size_t end = html.find("-->", i + 4);
      i = end == std::string_view::npos ? n : end + 3;
      continue;
    }
    if (i + 1 >= n || !core::IsAsciiLetter(html[i + 1])) {
      // End tags, declarations and processing instructions hold no attributes to set aside.
      const char next = i + 1 < n ? html[i + 1] : '\0';
      if (next == '/' || next == '!' || next == '?') {
        const size_t end = html.find('>', i + 1);
        i = end == std::string_view::npos ? n : end + 1;
      } else {
        ++i;
      }
      continue;
    }
    size_t p = i + 1;
    while (p < n && !core::IsHtmlSpace(html[p]) && html[p] != '/' && html[p] != '>') ++p;
    const std::string_view name = html.substr(i + 1, p - i - 1);
    const StartTag tag = ReadStartTag(html, p);
    if (tag.attributes.size() > kMaxParsedAttributes) {
      // The kept attributes and the mark; the others' text goes aside.
      out.append(html.substr(copied, tag.attributes[kMaxParsedAttributes - 1].second - copied));
      if (aside.nonce.empty()) aside.nonce = std::to_string(std::random_device()()) + std::to_string(std::random_device()());
      out.append(" ").append(kMark).append("=\"").append(aside.nonce).append(":");
      out.append(std::to_string(aside.tags.size())).append("\"");
      std::vector<std::string> parts;
      for (size_t a = kMaxParsedAttributes; a < tag.attributes.size(); a += kMaxParsedAttributes) {
        std::string part;
        for (size_t b = a; b < std::min(a + kMaxParsedAttributes, tag.attributes.size()); ++b) {
          const auto [from, to] = tag.attributes[b];
          part.append(html.substr(from, to - from)).push_back(' ');
        }
        parts.push_back(std::move(part));
      }
      aside.tags.push_back(std::move(parts));
      copied = tag.attributes.back().second;
    }
    i = tag.end;
    if (core::StrIEqualAscii(name, "script") || core::StrIEqualAscii(name, "style")) i = EndOfRawText(html, i, name);
  }
  if (aside.tags.empty()) return std::string(html);
  out.append(html.substr(copied));
  return out;
}

void RestoreCrowdedAttributes(std::vector<Attribute>& attributes, const SetAside& aside) {
  static const std::u16string mark = core::Utf8ToUtf16(kMark);
  if (aside.tags.empty() || attributes.empty() || attributes.back().name != mark) return;
  const std::string value = core::Utf16ToUtf8(attributes.back().value);
  if (!value.starts_with(aside.nonce + ":")) return;
  const std::string_view digits = std::string_view(value).substr(aside.nonce.size() + 1);
  size_t index = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
  if (error != std::errc() || end != digits.data() + digits.size() || index >= aside.tags.size()) return;
  attributes.pop_back();
  std::unordered_set<std::u16string> names;
  for (const Attribute& a : attributes) names.insert(a.name);
  for (const std::string& part : aside.tags[index]) {
    std::vector<Attribute> read;
    ReadPart(part, read);
    for (Attribute& a : read)
      if (names.insert(a.name).second) attributes.push_back(std::move(a));
  }
}

}  // namespace folio::html
