#include "text_node.h"

#include "child_nodes.h"
#include "collection.h"
#include "com/object.h"
#include "dispatch_over.h"
#include "dispids.h"
#include "node.h"
#include "util.h"

namespace folio::html {

using folio::com::ComPtr;
using folio::core::Variant;

namespace {

struct IHTMLDOMTextNode : IDispatch {
  FOLIO_IID("3050F4B1-98B5-11CF-BB82-00AA00BDCE0B");
  virtual HRESULT put_data(BSTR v) = 0;
  virtual HRESULT get_data(BSTR* p) = 0;
  virtual HRESULT get_length(LONG* p) = 0;

 protected:
  ~IHTMLDOMTextNode() = default;
};

const folio::com::DispatchTable& TextTable() {
  using namespace folio::com;
  namespace id = dispid::node;
  using T = IHTMLDOMTextNode;
  static const DispatchTable table(IHTMLDOMTextNode::iid, u"IHTMLDOMTextNode",
                                   {
                                       Prop(u"data", id::data, &T::get_data, &T::put_data),
                                       PropGet(u"length", id::length, &T::get_length),
                                   });
  return table;
}

class HtmlTextNode final : public folio::com::Object<DispatchOver<IHTMLDOMTextNode>, TextNode>, public DomNode {
 public:
  explicit HtmlTextNode(std::u16string_view text) {
    SetText(text);
    SetTables({{&TextTable(), static_cast<IHTMLDOMTextNode*>(this)}, {&NodeTable(), static_cast<DomNode*>(this)}});
  }

  // IHTMLDOMTextNode
  HRESULT put_data(BSTR v) override {
    SetText(folio::core::BstrView(v));
    return S_OK;
  }
  HRESULT get_data(BSTR* p) override { return Answer(p, Text()); }
  HRESULT get_length(LONG* p) override { return Answer(p, static_cast<LONG>(Text().size())); }

  // DomNode
  HRESULT get_nodeType(LONG* p) override { return Answer(p, kTextNode); }
  HRESULT get_nodeName(BSTR* p) override { return Answer(p, u"#text"); }
  HRESULT get_nodeValue(VARIANT* p) override {
    if (!p) return E_POINTER;
    Variant(std::u16string_view(Text())).Detach(p);
    return S_OK;
  }
  HRESULT put_nodeValue(VARIANT v) override {
    SetText(TextOfValue(v));
    return S_OK;
  }
  HRESULT get_parentNode(IDispatch** p) override {
    if (!p) return E_POINTER;
    *p = nullptr;
    return Parent() ? ElementDispatch(Parent(), p) : S_OK;
  }
  HRESULT get_childNodes(IDispatch** p) override {
    if (!p) return E_POINTER;
    *p = folio::com::Make<ChildNodes>(nullptr).Detach();
    return *p ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT get_firstChild(IDispatch** p) override { return AnswerNode(nullptr, p); }
  HRESULT get_lastChild(IDispatch** p) override { return AnswerNode(nullptr, p); }
  HRESULT get_previousSibling(IDispatch** p) override { return Sibling(-1, p); }
  HRESULT get_nextSibling(IDispatch** p) override { return Sibling(1, p); }
  HRESULT hasChildNodes(VARIANT_BOOL* p) override { return Answer(p, false); }
  // A text holds no children.
  HRESULT appendChild(IDispatch*, IDispatch** node) override { return NoChildren(node); }
  HRESULT insertBefore(IDispatch*, VARIANT, IDispatch** node) override { return NoChildren(node); }
  HRESULT removeChild(IDispatch*, IDispatch** node) override { return NoChildren(node); }
  HRESULT replaceChild(IDispatch*, IDispatch*, IDispatch** node) override { return NoChildren(node); }
  HRESULT cloneNode(VARIANT_BOOL, IDispatch** clone) override {
    if (!clone) return E_POINTER;
    *clone = nullptr;
    ComPtr<TextNode> copy = MakeTextNode(Text());
    if (!copy) return E_OUTOFMEMORY;
    return copy->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(clone));
  }

 private:
  HRESULT Sibling(int step, IDispatch** p) {
    Element* parent = Parent();
    return SiblingNode(parent, parent ? parent->IndexOf(static_cast<TextNode*>(this)) : std::nullopt, step, p);
  }
  static HRESULT NoChildren(IDispatch** node) {
    if (node) *node = nullptr;
    return E_INVALIDARG;
  }
};

}  // namespace

ComPtr<TextNode> MakeTextNode(std::u16string text) {
  return ComPtr<TextNode>(folio::com::Make<HtmlTextNode>(std::move(text)).get());
}

TextNode* TextNodeOfDispatch(IDispatch* object) {
  ComPtr<IHTMLDOMTextNode> text;
  if (!object || FAILED(object->QueryInterface(IHTMLDOMTextNode::iid, text.put_void()))) return nullptr;
  return static_cast<HtmlTextNode*>(text.get());
}

}  // namespace folio::html
