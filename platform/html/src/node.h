// The page as a tree of nodes, as scripts walk and change it: what
// elements, texts and the document answer alike (nodeType, parentNode,
// childNodes, firstChild, nextSibling, appendChild, ...), and the helpers
// they share to find, hand out and move the nodes.
#pragma once

#include <optional>
#include <vector>

#include "com/dispatch.h"
#include "com/ptr.h"
#include "html/dom.h"

namespace folio::html {

// nodeType's values.
inline constexpr LONG kElementNode = 1;
inline constexpr LONG kTextNode = 3;
inline constexpr LONG kDocumentNode = 9;

// The members of a node (NodeTable). A node that cannot hold children
// (a text) refuses them with E_INVALIDARG, as the browser does.
class DomNode {
 public:
  virtual HRESULT get_nodeType(LONG* p) = 0;
  // "DIV" (an element's tag, upper case), "#text", "#document".
  virtual HRESULT get_nodeName(BSTR* p) = 0;
  // A text's text; null for an element and the document (writing it there
  // does nothing).
  virtual HRESULT get_nodeValue(VARIANT* p) = 0;
  virtual HRESULT put_nodeValue(VARIANT v) = 0;
  // The node above: an element, or for the page's root the document; null
  // for a node not in a tree.
  virtual HRESULT get_parentNode(IDispatch** p) = 0;
  // The children, texts among them, as a live collection.
  virtual HRESULT get_childNodes(IDispatch** p) = 0;
  virtual HRESULT get_firstChild(IDispatch** p) = 0;
  virtual HRESULT get_lastChild(IDispatch** p) = 0;
  virtual HRESULT get_previousSibling(IDispatch** p) = 0;
  virtual HRESULT get_nextSibling(IDispatch** p) = 0;
  virtual HRESULT hasChildNodes(VARIANT_BOOL* p) = 0;
  // Children added (an element or a text, taken from where it was), put
  // before `refChild` (null or missing: at the end), taken out and put in
  // another's place: they answer the node added or taken out. A node that
  // would hold itself, or a reference that is no child, is refused
  // (E_INVALIDARG).
  virtual HRESULT appendChild(IDispatch* newChild, IDispatch** node) = 0;
  virtual HRESULT insertBefore(IDispatch* newChild, VARIANT refChild, IDispatch** node) = 0;
  virtual HRESULT removeChild(IDispatch* oldChild, IDispatch** node) = 0;
  virtual HRESULT replaceChild(IDispatch* newChild, IDispatch* oldChild, IDispatch** node) = 0;
  // A copy not in the page: an element with its attributes (and with
  // `deep` what is below it), a text with its text.
  virtual HRESULT cloneNode(VARIANT_BOOL deep, IDispatch** clone) = 0;

 protected:
  DomNode() = default;
  ~DomNode() = default;
};

const folio::com::DispatchTable& NodeTable();

// A node a script hands over: an element, or a text node.
struct NodeRef {
  folio::com::ComPtr<Element> element;
  folio::com::ComPtr<TextNode> text;
  explicit operator bool() const { return element || text; }
};
NodeRef NodeOfDispatch(IDispatch* object);
// The element behind a script's object; null for anything else.
Element* ElementOfDispatch(IDispatch* object);

// Whether a child is a node to scripts: an element, or a text, but not a
// text of blanks only that no script holds (as the browser of the era made
// no node of the blanks between tags).
bool IsNodeChild(const Element::Child& child);
// The indexes among the children of `parent` of those that are nodes.
std::vector<size_t> NodeChildren(const Element& parent);

// The child of `parent` at `index` (among all its children) as scripts get
// it (a text's node made when it has none); null past the end.
HRESULT ChildNode(Element& parent, size_t index, IDispatch** out);
// The child's index among the children of `parent`; nothing when it is
// none of them.
std::optional<size_t> ChildIndexOf(const Element& parent, const NodeRef& child);
// Puts the node at `index` among the children of `parent`, taken from
// where it was; E_INVALIDARG when it is `parent` or above it.
HRESULT InsertChildNode(Element& parent, size_t index, const NodeRef& child);

// The tree members of a node that holds children (an element), over them.
HRESULT AppendChildOf(Element& parent, IDispatch* newChild, IDispatch** node);
HRESULT InsertChildBefore(Element& parent, IDispatch* newChild, const VARIANT& refChild, IDispatch** node);
HRESULT RemoveChildOf(Element& parent, IDispatch* oldChild, IDispatch** node);
HRESULT ReplaceChildOf(Element& parent, IDispatch* newChild, IDispatch* oldChild, IDispatch** node);

// The node before or after the child at `index` of `parent`, blanks
// passed over.
HRESULT SiblingNode(Element* parent, std::optional<size_t> index, int step, IDispatch** out);

// A script put `element` into a tree: when that is its page, the page's
// host hears of it (its ids become the scripts' names).
void ElementAdded(Element& element);

// A node's IDispatch answered through an out-parameter (null stays null).
HRESULT AnswerNode(IDispatch* node, IDispatch** out);

}  // namespace folio::html
