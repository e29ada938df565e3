#include "markup.h"

#include <array>
#include <vector>

namespace folio::html {

namespace {

void Escape(std::u16string_view text, bool attribute, std::u16string& out) {
  for (char16_t c : text) {
    switch (c) {
      case u'&': out += u"&amp;"; break;
      case u'<': out += attribute ? u"<" : u"&lt;"; break;
      case u'>': out += attribute ? u">" : u"&gt;"; break;
      case u'"': out += attribute ? u"&quot;" : u"\""; break;
      case u'\u00A0': out += u"&nbsp;"; break;
      default: out += c;
    }
  }
}

// Elements whose text is written as it is (no entities).
bool IsRawText(std::u16string_view tag) { return tag == u"script" || tag == u"style" || tag == u"xmp"; }

}  // namespace

bool IsVoidElement(std::u16string_view tag) {
  static constexpr std::array<std::u16string_view, 15> kVoid{u"area",  u"base",  u"basefont", u"br",   u"col",
                                                             u"embed", u"hr",    u"img",      u"input", u"link",
                                                             u"meta",  u"param", u"source",   u"track", u"wbr"};
  for (std::u16string_view v : kVoid)
    if (v == tag) return true;
  return false;
}

void MarkupWriter::WriteAttribute(std::u16string_view name, std::u16string_view value, std::u16string& out) {
  out += u' ';
  out += name;
  out += u"=\"";
  Escape(value, true, out);
  out += u'"';
}

void MarkupWriter::WriteStartTag(const Element& element, std::u16string& out, bool skipSrc, std::u16string_view over) {
  out += u'<';
  out += element.Tag();
  const std::vector<Attribute>& attributes = element.Attributes();
  for (size_t i = 0; i < attributes.size(); ++i) {
    const Attribute& a = attributes[i];
    if ((skipSrc && a.name == u"src") || a.name == u"style" || !WrittenAttribute(element, a, i)) continue;
    WriteAttribute(a.name, a.value, out);
  }
  // The style as scripts left it, which may differ from the attribute.
  std::u16string style = HintedStyle(element);
  if (std::u16string own = element.InlineStyle(); !own.empty()) style += style.empty() ? own : u" " + own;
  if (!over.empty()) {
    if (!style.empty()) style += u';';
    style += over;
  }
  if (!style.empty() || element.GetAttribute(u"style")) WriteAttribute(u"style", style, out);
  WriteOwnAttributes(element, out);
  out += u'>';
}

void MarkupWriter::WriteElement(const Element& element, std::u16string& out) { WriteElement(element, out, 0); }

void MarkupWriter::WriteChildren(const Element& element, std::u16string& out) { WriteChildren(element, out, 0); }

void MarkupWriter::WriteElement(const Element& element, std::u16string& out, size_t depth) {
  if (!Written(element)) return;
  if (WriteReplaced(element, out)) return;
  WriteStartTag(element, out, false);
  if (IsVoidElement(element.Tag())) return;
  if (depth < MostDepth()) WriteChildren(element, out, depth + 1);
  else WriteBelowDeepest(element, out);
  out += u"</";
  out += element.Tag();
  out += u'>';
}

void MarkupWriter::WriteChildren(const Element& element, std::u16string& out, size_t depth) {
  const bool raw = IsRawText(element.Tag());
  for (const Element::Child& child : element.Children()) {
    if (child.element) WriteElement(*child.element, out, depth);
    else if (raw) out += child.text;
    else if (!WriteText(element, child.text, out)) Escape(child.text, false, out);
  }
}

void MarkupWriter::WriteTexts(const Element& element, std::u16string& out) {
  const bool raw = IsRawText(element.Tag());
  for (const Element::Child& child : element.Children()) {
    if (child.element) continue;
    if (raw) out += child.text;
    else if (!WriteText(element, child.text, out)) Escape(child.text, false, out);
  }
}

void MarkupWriter::WriteBelowDeepest(const Element& element, std::u16string& out) {
  WriteTexts(element, out);
  // In their order, without nesting (and without recursion: what is below
  // may be nested as deep as memory allows).
  std::vector<const Element*> waiting;
  auto wait = [&](const Element& parent) {
    const std::vector<Element::Child>& children = parent.Children();
    for (auto child = children.rbegin(); child != children.rend(); ++child)
      if (child->element) waiting.push_back(child->element.get());
  };
  wait(element);
  if (!waiting.empty()) WroteBelowDeepest(element);
  while (!waiting.empty()) {
    const Element& next = *waiting.back();
    waiting.pop_back();
    if (!Written(next) || WriteReplaced(next, out)) continue;
    WriteStartTag(next, out, false);
    if (IsVoidElement(next.Tag())) continue;
    WriteTexts(next, out);
    out += u"</";
    out += next.Tag();
    out += u'>';
    wait(next);
  }
}

}  // namespace folio::html
