#include "tree.h"

#include <vector>

namespace folio::xml {

TreePtr Tree::Adopt(xmlDocPtr doc) {
  if (doc->encoding) xmlFree(const_cast<xmlChar*>(doc->encoding));
  doc->encoding = xmlStrdup(reinterpret_cast<const xmlChar*>("UTF-8"));
  return TreePtr(new Tree(doc));
}

TreePtr Tree::CreateEmpty() { return Adopt(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"))); }

Tree::Tree(xmlDocPtr doc) : m_doc(doc) {}

Tree::~Tree() {
  for (xmlNodePtr root : m_detached) FreePiece(root);
  xmlFreeDoc(m_doc);
}

void Tree::AddDetached(xmlNodePtr root) { m_detached.insert(root); }
void Tree::RemoveDetached(xmlNodePtr root) { m_detached.erase(root); }

void Tree::CollectPieceOf(xmlNodePtr node) {
  xmlNodePtr root = node;
  while (root->parent) root = root->parent;
  auto it = m_detached.find(root);
  if (it == m_detached.end() || IsWrapped(root)) return;
  m_detached.erase(it);
  FreePiece(root);
}

// Whether any node of the piece, attributes included, has a COM object.
// The children of an entity reference belong to the entity's declaration,
// not to the piece.
bool Tree::IsWrapped(xmlNodePtr root) {
  std::vector<xmlNodePtr> pending{root};
  while (!pending.empty()) {
    xmlNodePtr node = pending.back();
    pending.pop_back();
    if (node->_private) return true;
    if (node->type == XML_ELEMENT_NODE)
      for (xmlAttrPtr a = node->properties; a; a = a->next) pending.push_back(reinterpret_cast<xmlNodePtr>(a));
    if (node->type != XML_ENTITY_REF_NODE)
      for (xmlNodePtr c = node->children; c; c = c->next) pending.push_back(c);
  }
  return false;
}

void Tree::FreePiece(xmlNodePtr root) {
  if (root->type == XML_ATTRIBUTE_NODE) xmlFreeProp(reinterpret_cast<xmlAttrPtr>(root));
  else xmlFreeNode(root);
}

}  // namespace folio::xml
