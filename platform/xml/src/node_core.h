// What every node object knows: its tree, its libxml2 node and the document
// object it belongs to; and how a libxml2 node finds its one COM object.
#pragma once

#include <libxml/tree.h>

#include <string_view>

#include "com/errorinfo.h"
#include "com/ptr.h"
#include "tree.h"
#include "xml/msxml.h"

namespace folio::xml {

class DomDocument;

struct NodeCore {
  TreePtr tree;
  xmlNodePtr node = nullptr;
  DomDocument* owner = nullptr;
  folio::com::ComPtr<IUnknown> ownerRef;  // holds the document, except in the document itself
};

// Our own interface, by which a node passed in (a new child, a style sheet)
// is known as one of ours.
struct INodeAccess : IUnknown {
  FOLIO_IID("6C1E5F0A-2B7D-4E19-9A53-0F4C2D8B7E61");
  virtual NodeCore& Core() = 0;

 protected:
  ~INodeAccess() = default;
};

// The COM object of a node: made on first request, the same object while it
// lives. Null for a null node, and for the document node of a tree the
// document object has let go (after a new load).
folio::com::ComPtr<IXMLDOMNode> Wrap(DomDocument* owner, const TreePtr& tree, xmlNodePtr node);
inline folio::com::ComPtr<IXMLDOMNode> Wrap(const NodeCore& core, xmlNodePtr node) {
  return Wrap(core.owner, core.tree, node);
}

// The core of one of our node objects; null for anything else. The pointer
// lives as long as the caller's reference to the object.
NodeCore* CoreOf(IUnknown* object);

// Hands a node out as the interface I: S_FALSE and null for no node.
template <class I>
HRESULT NodeOut(const folio::com::ComPtr<IXMLDOMNode>& node, I** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!node) return S_FALSE;
  return node->QueryInterface(I::iid, reinterpret_cast<void**>(out));
}

// Whether the DOM shows the node's libxml2 children as its own: an
// attribute's text, the content of an entity reference and the declarations
// of a document type are not nodes of their own here.
inline bool ShowsChildren(const xmlNode* node) {
  return node->type != XML_ATTRIBUTE_NODE && node->type != XML_ENTITY_REF_NODE && node->type != XML_DTD_NODE;
}

// Leaves an error description for the caller and returns hr.
HRESULT Fail(std::u16string_view description, HRESULT hr = E_FAIL);

}  // namespace folio::xml
