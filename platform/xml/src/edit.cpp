#include "edit.h"

#include <libxml/parserInternals.h>

#include "libxml.h"
#include "parse.h"

namespace folio::xml::edit {

namespace {

bool IsAncestorOrSelf(const xmlNode* candidate, const xmlNode* node) {
  for (const xmlNode* n = node; n; n = n->parent)
    if (n == candidate) return true;
  return false;
}

bool HasElementChild(const xmlNode* parent, const xmlNode* except) {
  for (const xmlNode* c = parent->children; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE && c != except) return true;
  return false;
}

void Link(xmlNodePtr parent, xmlNodePtr child, xmlNodePtr before) {
  child->parent = parent;
  if (before) {
    child->next = before;
    child->prev = before->prev;
    if (before->prev) before->prev->next = child;
    else parent->children = child;
    before->prev = child;
  } else {
    child->next = nullptr;
    child->prev = parent->last;
    if (parent->last) parent->last->next = child;
    else parent->children = child;
    parent->last = child;
  }
}

void Unlink(xmlDocPtr doc, xmlNodePtr node) {
  // Elements leave with their namespace references made their own, so that
  // the piece does not point into declarations that may go before it.
  if (node->type == XML_ELEMENT_NODE) xmlDOMWrapRemoveNode(nullptr, doc, node, 0);
  else xmlUnlinkNode(node);
}

}  // namespace

std::u16string QualifiedName(const xmlNode* node) {
  std::u16string name;
  if ((node->type == XML_ELEMENT_NODE || node->type == XML_ATTRIBUTE_NODE) && node->ns && node->ns->prefix)
    name = Wide(node->ns->prefix) + u":";
  return name + Wide(node->name);
}

void AddCreated(const TreePtr& tree, xmlNodePtr node) { tree->AddDetached(node); }

HRESULT Insert(const NodeCore& parent, xmlNodePtr child, xmlNodePtr before) {
  xmlNodePtr p = parent.node;
  if (child->doc != p->doc) return Fail(u"The node belongs to another document.", E_INVALIDARG);
  if (p->type != XML_ELEMENT_NODE && p->type != XML_DOCUMENT_NODE)
    return Fail(u"This kind of node cannot have children.");
  switch (child->type) {
    case XML_ELEMENT_NODE:
    case XML_PI_NODE:
    case XML_COMMENT_NODE: break;
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_ENTITY_REF_NODE:
      if (p->type == XML_DOCUMENT_NODE) return Fail(u"Text cannot be a child of the document.");
      break;
    default: return Fail(u"This kind of node cannot be inserted as a child.", E_INVALIDARG);
  }
  if (before && before->parent != p)
    return Fail(u"The reference node is not a child of this node.", E_INVALIDARG);
  if (IsAncestorOrSelf(child, p)) return Fail(u"A node cannot be inserted under itself.", E_INVALIDARG);
  bool declaration = child->type == XML_PI_NODE && xmlStrcmp(child->name, BAD_CAST "xml") == 0;
  if (p->type == XML_DOCUMENT_NODE) {
    if (child->type == XML_ELEMENT_NODE && HasElementChild(p, child))
      return Fail(u"Only one top level element is allowed in an XML document.");
    xmlNodePtr first = p->children == child ? child->next : p->children;
    if (declaration && before != first && !(before == nullptr && first == nullptr))
      return Fail(u"The XML declaration is allowed only at the start of the document.");
    if (!declaration && IsDeclaration(first) && before == first)
      return Fail(u"Nothing can come before the XML declaration.");
  } else if (declaration) {
    return Fail(u"The XML declaration is allowed only at the start of the document.");
  }
  if (child == before) return S_OK;
  if (child->parent) Unlink(child->doc, child);
  else parent.tree->RemoveDetached(child);
  Link(p, child, before);
  if (child->type == XML_ELEMENT_NODE && (child->ns || child->nsDef || child->doc->oldNs))
    xmlDOMWrapReconcileNamespaces(nullptr, child, 0);
  parent.tree->Touch();
  return S_OK;
}

void Detach(const TreePtr& tree, xmlNodePtr node) {
  if (!node->parent) return;
  Unlink(tree->doc(), node);
  tree->AddDetached(node);
  tree->Touch();
  tree->CollectPieceOf(node);
}

void ReplaceChildrenWithText(const TreePtr& tree, xmlNodePtr node, std::string_view utf8) {
  while (node->children) Detach(tree, node->children);
  if (!utf8.empty()) {
    xmlNodePtr text = xmlNewDocTextLen(node->doc, BAD_CAST utf8.data(), static_cast<int>(utf8.size()));
    Link(node, text, nullptr);
  }
  tree->Touch();
}

xmlAttrPtr FindAttribute(const xmlNode* element, std::u16string_view name) {
  if (element->type != XML_ELEMENT_NODE) return nullptr;
  for (xmlAttrPtr a = element->properties; a; a = a->next)
    if (QualifiedName(reinterpret_cast<xmlNodePtr>(a)) == name) return a;
  return nullptr;
}

void SetAttributeValue(xmlAttrPtr attribute, std::string_view utf8) {
  // The attribute's own text children are never wrapped: they can go.
  if (attribute->children) xmlFreeNodeList(attribute->children);
  attribute->children = attribute->last = nullptr;
  xmlNodePtr text = xmlNewDocTextLen(attribute->doc, BAD_CAST utf8.data(), static_cast<int>(utf8.size()));
  text->parent = reinterpret_cast<xmlNodePtr>(attribute);
  attribute->children = attribute->last = text;
}

HRESULT SetAttribute(const TreePtr& tree, xmlNodePtr element, std::u16string_view name, std::string_view utf8) {
  if (xmlAttrPtr existing = FindAttribute(element, name)) {
    SetAttributeValue(existing, utf8);
  } else {
    if (!IsValidName(name)) return Fail(u"The name is not a valid XML name.", E_INVALIDARG);
    xmlAttrPtr added = xmlNewDocProp(element->doc, X(Utf8(name)), nullptr);
    SetAttributeValue(added, utf8);
    xmlAttrPtr replaced = nullptr;
    tree->AddDetached(reinterpret_cast<xmlNodePtr>(added));
    return SetAttributeNode(tree, element, added, &replaced);
  }
  tree->Touch();
  return S_OK;
}

HRESULT SetAttributeNode(const TreePtr& tree, xmlNodePtr element, xmlAttrPtr attribute, xmlAttrPtr* replaced) {
  *replaced = nullptr;
  if (attribute->doc != element->doc) return Fail(u"The attribute belongs to another document.", E_INVALIDARG);
  if (attribute->parent == element) return S_OK;
  if (attribute->parent) return Fail(u"The attribute already belongs to another element.", E_INVALIDARG);
  xmlAttrPtr old = FindAttribute(element, QualifiedName(reinterpret_cast<xmlNodePtr>(attribute)));
  tree->RemoveDetached(reinterpret_cast<xmlNodePtr>(attribute));
  attribute->parent = element;
  if (old) {
    attribute->prev = old->prev;
    attribute->next = old->next;
    if (old->prev) old->prev->next = attribute;
    else element->properties = attribute;
    if (old->next) old->next->prev = attribute;
    old->prev = old->next = nullptr;
    old->parent = nullptr;
    tree->AddDetached(reinterpret_cast<xmlNodePtr>(old));
    *replaced = old;
  } else {
    attribute->next = nullptr;
    attribute->prev = nullptr;
    if (!element->properties) {
      element->properties = attribute;
    } else {
      xmlAttrPtr last = element->properties;
      while (last->next) last = last->next;
      last->next = attribute;
      attribute->prev = last;
    }
  }
  tree->Touch();
  return S_OK;
}

bool IsValidName(std::u16string_view name) {
  return !name.empty() && xmlValidateName(X(Utf8(name)), 0) == 0;
}

}  // namespace folio::xml::edit
