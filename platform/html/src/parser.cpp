// The page's text through libxml2's HTML parser, in its recovering mode,
// turned into our own tree. The text arrives decoded and goes to libxml2 as
// UTF-8, which it is told to keep whatever the page's META tags say.
#include "html/parser.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <memory>
#include <mutex>

#include "core/wtext.h"

namespace folio::html {

namespace {

struct DocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
struct TextFree {
  void operator()(xmlChar* text) const { xmlFree(text); }
};

std::u16string Wide(const xmlChar* text) {
  return text ? folio::core::Utf8ToUtf16(reinterpret_cast<const char*>(text)) : std::u16string();
}

int LineOf(xmlNode* node) {
  long line = xmlGetLineNo(node);
  return line > 0 ? static_cast<int>(line) : 0;
}

void Convert(xmlNode* first, std::vector<HtmlNode>& out) {
  for (xmlNode* node = first; node; node = node->next) {
    switch (node->type) {
      case XML_ELEMENT_NODE: {
        HtmlNode element;
        element.kind = HtmlNode::Kind::Element;
        element.tag = folio::core::ToLowerAscii(Wide(node->name));
        element.line = LineOf(node);
        for (xmlAttr* attribute = node->properties; attribute; attribute = attribute->next) {
          std::unique_ptr<xmlChar, TextFree> value(xmlNodeGetContent(reinterpret_cast<xmlNode*>(attribute)));
          element.attributes.push_back({folio::core::ToLowerAscii(Wide(attribute->name)), Wide(value.get())});
        }
        Convert(node->children, element.children);
        out.push_back(std::move(element));
        break;
      }
      case XML_TEXT_NODE:
      case XML_CDATA_SECTION_NODE: {
        std::u16string text = Wide(node->content);
        if (text.empty()) break;
        if (!out.empty() && out.back().kind == HtmlNode::Kind::Text) {
          out.back().text += text;
        } else {
          HtmlNode t;
          t.kind = HtmlNode::Kind::Text;
          t.text = std::move(text);
          t.line = LineOf(node);
          out.push_back(std::move(t));
        }
        break;
      }
      default:
        break;  // comments, processing instructions, the document type
    }
  }
}

std::vector<HtmlNode> ParseTopLevel(std::u16string_view text) {
  static std::once_flag init;
  std::call_once(init, [] { xmlInitParser(); });
  std::vector<HtmlNode> top;
  const std::string utf8 = folio::core::Utf16ToUtf8(text);
  if (utf8.empty()) return top;
  const int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET |
                      HTML_PARSE_IGNORE_ENC | HTML_PARSE_NODEFDTD;
  std::unique_ptr<xmlDoc, DocFree> doc(
      htmlReadMemory(utf8.data(), static_cast<int>(utf8.size()), nullptr, "UTF-8", options));
  if (doc) Convert(doc->children, top);
  return top;
}

HtmlNode NewElement(std::u16string tag) {
  HtmlNode node;
  node.tag = std::move(tag);
  return node;
}

HtmlNode* FindChild(HtmlNode& parent, std::u16string_view tag) {
  for (HtmlNode& child : parent.children)
    if (child.kind == HtmlNode::Kind::Element && child.tag == tag) return &child;
  return nullptr;
}

}  // namespace

HtmlNode ParsePage(std::u16string_view text) {
  std::vector<HtmlNode> top = ParseTopLevel(text);
  HtmlNode root = NewElement(u"html");
  for (HtmlNode& node : top)
    if (node.kind == HtmlNode::Kind::Element && node.tag == u"html") {
      root = std::move(node);
      break;
    }
  if (!FindChild(root, u"head")) root.children.insert(root.children.begin(), NewElement(u"head"));
  if (!FindChild(root, u"body") && !FindChild(root, u"frameset")) root.children.push_back(NewElement(u"body"));
  return root;
}

std::vector<HtmlNode> ParseFragment(std::u16string_view text) {
  std::vector<HtmlNode> out;
  for (HtmlNode& top : ParseTopLevel(text)) {
    if (top.kind != HtmlNode::Kind::Element || top.tag != u"html") {
      out.push_back(std::move(top));
      continue;
    }
    for (HtmlNode& part : top.children) {
      if (part.kind == HtmlNode::Kind::Element && (part.tag == u"head" || part.tag == u"body")) {
        for (HtmlNode& node : part.children) out.push_back(std::move(node));
      } else {
        out.push_back(std::move(part));
      }
    }
  }
  return out;
}

}  // namespace folio::html
