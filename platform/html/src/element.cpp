// The element tree: attributes, children, and leaving the document.
#include <algorithm>
#include <utility>

#include "core/wtext.h"
#include "html/dom.h"
#include "text_node.h"

namespace folio::html {

using folio::core::WcsIEqualAscii;

std::u16string TextNode::Text() const {
  if (m_parent)
    if (std::optional<size_t> at = m_parent->IndexOf(this)) return m_parent->Children()[*at].text;
  return m_text;
}

void TextNode::SetText(std::u16string_view text) {
  if (m_parent)
    if (std::optional<size_t> at = m_parent->IndexOf(this)) {
      m_parent->SetTextAt(*at, text);
      return;
    }
  m_text = text;
}

void Element::Init(Document* document, std::u16string tag, std::vector<Attribute> attributes) {
  m_document = document;
  m_tag = folio::core::ToLowerAscii(tag);
  m_attributes = std::move(attributes);
  for (Attribute& a : m_attributes) a.name = folio::core::ToLowerAscii(a.name);
}

// What scripts still hold of the children outlives the element: they are
// no one's children any more.
Element::~Element() {
  for (Child& child : m_children) {
    if (child.element) child.element->m_parent = nullptr;
    Orphan(child);
  }
}

void Element::Orphan(Child& child) {
  if (!child.node) return;
  child.node->m_parent = nullptr;
  child.node->m_text = std::move(child.text);
}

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
  if (m_document) m_document->Changed();
  OnAttributeChanged(name);
}

bool Element::RemoveAttribute(std::u16string_view name) {
  for (auto it = m_attributes.begin(); it != m_attributes.end(); ++it)
    if (WcsIEqualAscii(it->name, name)) {
      m_attributes.erase(it);
      if (m_document) m_document->Changed();
      OnAttributeChanged(name);
      return true;
    }
  return false;
}

void Element::AppendChild(Element* child) { InsertChildAt(m_children.size(), child); }

void Element::AppendText(std::u16string_view text) { InsertTextAt(m_children.size(), text); }

bool Element::InsertChildAt(size_t index, Element* child) {
  if (!child) return false;
  for (Element* up = this; up; up = up->m_parent)
    if (up == child) return false;
  folio::com::ComPtr<Element> keep(child);
  if (Element* from = child->m_parent) {
    std::optional<size_t> at = from->IndexOf(child);
    if (at) {
      from->m_children.erase(from->m_children.begin() + static_cast<std::ptrdiff_t>(*at));
      if (from == this && *at < index) --index;
      from->ChangedTree();
    }
  }
  child->m_parent = this;
  child->EnterDocument(m_document);
  index = std::min(index, m_children.size());
  m_children.insert(m_children.begin() + static_cast<std::ptrdiff_t>(index), Child{keep, {}, nullptr});
  ChangedTree();
  return true;
}

void Element::InsertTextAt(size_t index, std::u16string_view text) {
  if (text.empty()) return;
  index = std::min(index, m_children.size());
  // Text after text is one text, unless a script holds the first as a node.
  if (index > 0 && !m_children[index - 1].element && !m_children[index - 1].node) m_children[index - 1].text += text;
  else m_children.insert(m_children.begin() + static_cast<std::ptrdiff_t>(index), Child{nullptr, std::u16string(text), nullptr});
  // A text is no element: the list of elements stays.
  if (m_document) m_document->Changed();
}

void Element::InsertTextNodeAt(size_t index, TextNode* node) {
  if (!node) return;
  folio::com::ComPtr<TextNode> keep(node);
  std::u16string text = node->Text();
  if (Element* from = node->m_parent) {
    std::optional<size_t> at = from->IndexOf(node);
    if (at) {
      from->m_children.erase(from->m_children.begin() + static_cast<std::ptrdiff_t>(*at));
      if (from == this && *at < index) --index;
      from->ChangedTree();
    }
  }
  node->m_parent = this;
  node->m_text.clear();
  index = std::min(index, m_children.size());
  m_children.insert(m_children.begin() + static_cast<std::ptrdiff_t>(index), Child{nullptr, std::move(text), keep});
  ChangedTree();
}

TextNode* Element::TextNodeAt(size_t index) {
  if (index >= m_children.size() || m_children[index].element) return nullptr;
  Child& child = m_children[index];
  if (!child.node) {
    child.node = MakeTextNode({});
    if (child.node) child.node->m_parent = this;
  }
  return child.node.get();
}

void Element::SetTextAt(size_t index, std::u16string_view text) {
  if (index >= m_children.size() || m_children[index].element) return;
  m_children[index].text = text;
  ChangedTree();
}

std::optional<size_t> Element::IndexOf(const Element* child) const {
  for (size_t i = 0; i < m_children.size(); ++i)
    if (m_children[i].element.get() == child) return i;
  return std::nullopt;
}

std::optional<size_t> Element::IndexOf(const TextNode* child) const {
  for (size_t i = 0; i < m_children.size(); ++i)
    if (m_children[i].node.get() == child) return i;
  return std::nullopt;
}

void Element::RemoveChildAt(size_t index) {
  if (index >= m_children.size()) return;
  Child child = std::move(m_children[index]);
  m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(index));
  if (child.element) child.element->Detach();
  Orphan(child);
  ChangedTree();
}

void Element::RemoveChildren() {
  std::vector<Child> old = std::exchange(m_children, {});
  for (Child& child : old) {
    if (child.element) child.element->Detach();
    Orphan(child);
  }
  ChangedTree();
}

std::u16string Element::TextContent() const {
  std::u16string out;
  for (const Child& child : m_children) out += child.element ? child.element->TextContent() : child.text;
  return out;
}

void Element::ReplaceChildrenWithText(std::u16string_view text) {
  RemoveChildren();
  AppendText(text);
}

void Element::Detach() {
  m_parent = nullptr;
  LeaveDocument();
}

void Element::EnterDocument(Document* document) {
  if (!document || m_document == document) return;
  m_document = document;
  for (Child& child : m_children)
    if (child.element) child.element->EnterDocument(document);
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
