// The element tree: attributes, children, and leaving the document.
#include <utility>

#include "core/wtext.h"
#include "html/dom.h"

namespace folio::html {

using folio::core::WcsIEqualAscii;

void Element::Init(Document* document, std::u16string tag, std::vector<Attribute> attributes) {
  m_document = document;
  m_tag = folio::core::ToLowerAscii(tag);
  m_attributes = std::move(attributes);
  for (Attribute& a : m_attributes) a.name = folio::core::ToLowerAscii(a.name);
}

Element::~Element() = default;

std::optional<std::u16string> Element::GetAttribute(std::u16string_view name) const {
  for (const Attribute& a : m_attributes)
    if (WcsIEqualAscii(a.name, name)) return a.value;
  return std::nullopt;
}

void Element::SetAttribute(std::u16string_view name, std::u16string_view value) {
  bool found = false;
  for (Attribute& a : m_attributes)
    if (WcsIEqualAscii(a.name, name)) {
      a.value = value;
      found = true;
      break;
    }
  if (!found) m_attributes.push_back({folio::core::ToLowerAscii(name), std::u16string(value)});
  OnAttributeChanged(name);
}

bool Element::RemoveAttribute(std::u16string_view name) {
  for (auto it = m_attributes.begin(); it != m_attributes.end(); ++it)
    if (WcsIEqualAscii(it->name, name)) {
      m_attributes.erase(it);
      OnAttributeChanged(name);
      return true;
    }
  return false;
}

void Element::AppendChild(Element* child) {
  if (!child || child == this) return;
  child->m_parent = this;
  m_children.push_back({folio::com::ComPtr<Element>(child), {}});
  ChangedTree();
}

void Element::AppendText(std::u16string_view text) {
  if (text.empty()) return;
  if (!m_children.empty() && !m_children.back().element) m_children.back().text += text;
  else m_children.push_back({nullptr, std::u16string(text)});
}

std::u16string Element::TextContent() const {
  std::u16string out;
  for (const Child& child : m_children) out += child.element ? child.element->TextContent() : child.text;
  return out;
}

void Element::ReplaceChildrenWithText(std::u16string_view text) {
  std::vector<Child> old = std::exchange(m_children, {});
  for (Child& child : old)
    if (child.element) child.element->Detach();
  AppendText(text);
  ChangedTree();
}

void Element::Detach() {
  m_parent = nullptr;
  LeaveDocument();
}

void Element::LeaveDocument() {
  m_document = nullptr;
  for (Child& child : m_children)
    if (child.element) child.element->LeaveDocument();
}

void Element::ChangedTree() {
  if (m_document) m_document->TreeChanged();
}

}  // namespace folio::html
