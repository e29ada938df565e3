#include "tables.h"

#include <cstring>
#include <vector>

#include "xml/msxml.h"

// DOMNodeType crosses IDispatch as a 32-bit integer.
template <>
struct folio::com::detail::ValueTraits<DOMNodeType> {
  static constexpr VARTYPE kDefault = VT_I4;
  static bool Accepts(VARTYPE vt) { return vt == VT_I4; }
  static HRESULT From(const VARIANT& v, VARTYPE, DOMNodeType& out, Keep&) {
    folio::core::Variant converted;
    HRESULT hr = VariantChangeType(&converted, &v, 0, VT_I4);
    if (SUCCEEDED(hr)) out = static_cast<DOMNodeType>(converted.lVal);
    return hr;
  }
  static void To(DOMNodeType&& value, VARTYPE, VARIANT* out) {
    VariantInit(out);
    out->vt = VT_I4;
    out->lVal = value;
  }
  static DOMNodeType Copy(const DOMNodeType& value) { return value; }
  static void Free(DOMNodeType&) {}
};

namespace folio::xml {

using namespace folio::com;

namespace {

using Members = std::vector<MemberDecl>;

Members NodeMembers() {
  using N = IXMLDOMNode;
  return {
      PropGet(u"nodeName", 2, &N::get_nodeName),
      Prop(u"nodeValue", 3, &N::get_nodeValue, &N::put_nodeValue),
      PropGet(u"nodeType", 4, &N::get_nodeType),
      PropGet(u"parentNode", 6, &N::get_parentNode),
      PropGet(u"childNodes", 7, &N::get_childNodes),
      PropGet(u"firstChild", 8, &N::get_firstChild),
      PropGet(u"lastChild", 9, &N::get_lastChild),
      PropGet(u"previousSibling", 10, &N::get_previousSibling),
      PropGet(u"nextSibling", 11, &N::get_nextSibling),
      PropGet(u"attributes", 12, &N::get_attributes),
      Method(u"insertBefore", 13, &N::insertBefore, {u"newChild", u"refChild"}),
      Method(u"replaceChild", 14, &N::replaceChild, {u"newChild", u"oldChild"}),
      Method(u"removeChild", 15, &N::removeChild, {u"childNode"}),
      Method(u"appendChild", 16, &N::appendChild, {u"newChild"}),
      Method(u"hasChildNodes", 17, &N::hasChildNodes).Type(VT_BOOL),
      PropGet(u"ownerDocument", 18, &N::get_ownerDocument),
      Method(u"cloneNode", 19, &N::cloneNode, {Param(u"deep", VT_BOOL)}),
      PropGet(u"nodeTypeString", 21, &N::get_nodeTypeString),
      Prop(u"text", 24, &N::get_text, &N::put_text),
      PropGet(u"xml", 27, &N::get_xml),
      Method(u"transformNode", 28, &N::transformNode, {u"stylesheet"}),
      Method(u"selectNodes", 29, &N::selectNodes, {u"queryString"}),
      Method(u"selectSingleNode", 30, &N::selectSingleNode, {u"queryString"}),
      PropGet(u"namespaceURI", 32, &N::get_namespaceURI),
      PropGet(u"prefix", 33, &N::get_prefix),
      PropGet(u"baseName", 34, &N::get_baseName),
      Method(u"transformNodeToObject", 35, &N::transformNodeToObject, {u"stylesheet", u"outputObject"}),
  };
}

Members CharacterDataMembers() {
  using C = IXMLDOMCharacterData;
  Members m = NodeMembers();
  m.push_back(Prop(u"data", 109, &C::get_data, &C::put_data));
  m.push_back(PropGet(u"length", 110, &C::get_length));
  m.push_back(Method(u"appendData", 112, &C::appendData, {u"data"}));
  return m;
}

Members Join(Members a, Members b) {
  for (auto& m : b) a.push_back(std::move(m));
  return a;
}

}  // namespace

const DispatchTable& NodeTable() {
  static const DispatchTable table(IXMLDOMNode::iid, u"IXMLDOMNode", NodeMembers());
  return table;
}

const DispatchTable& ElementTable() {
  using E = IXMLDOMElement;
  static const DispatchTable table(
      E::iid, u"IXMLDOMElement",
      Join(NodeMembers(), {
                              PropGet(u"tagName", 97, &E::get_tagName),
                              Method(u"getAttribute", 99, &E::getAttribute, {u"name"}),
                              Method(u"setAttribute", 100, &E::setAttribute, {u"name", u"value"}),
                              Method(u"removeAttribute", 101, &E::removeAttribute, {u"name"}),
                              Method(u"getAttributeNode", 102, &E::getAttributeNode, {u"name"}),
                              Method(u"setAttributeNode", 103, &E::setAttributeNode, {u"DOMAttribute"}),
                              Method(u"removeAttributeNode", 104, &E::removeAttributeNode, {u"DOMAttribute"}),
                              Method(u"getElementsByTagName", 105, &E::getElementsByTagName, {u"tagName"}),
                          }));
  return table;
}

const DispatchTable& AttributeTable() {
  using A = IXMLDOMAttribute;
  static const DispatchTable table(A::iid, u"IXMLDOMAttribute",
                                   Join(NodeMembers(), {
                                                           PropGet(u"name", 118, &A::get_name),
                                                           Prop(u"value", 120, &A::get_value, &A::put_value),
                                                       }));
  return table;
}

const DispatchTable& TextTable() {
  static const DispatchTable table(IXMLDOMText::iid, u"IXMLDOMText", CharacterDataMembers());
  return table;
}

const DispatchTable& CDataTable() {
  static const DispatchTable table(IXMLDOMCDATASection::iid, u"IXMLDOMCDATASection", CharacterDataMembers());
  return table;
}

const DispatchTable& CommentTable() {
  static const DispatchTable table(IXMLDOMComment::iid, u"IXMLDOMComment", CharacterDataMembers());
  return table;
}

const DispatchTable& ProcessingInstructionTable() {
  using P = IXMLDOMProcessingInstruction;
  static const DispatchTable table(P::iid, u"IXMLDOMProcessingInstruction",
                                   Join(NodeMembers(), {
                                                           PropGet(u"target", 127, &P::get_target),
                                                           Prop(u"data", 128, &P::get_data, &P::put_data),
                                                       }));
  return table;
}

const DispatchTable& DocumentTable() {
  using D = IXMLDOMDocument;
  using D2 = IXMLDOMDocument2;
  static const DispatchTable table(
      D2::iid, u"IXMLDOMDocument2",
      Join(NodeMembers(),
           {
               PropGet(u"documentElement", 39, &D::get_documentElement),
               Method(u"createElement", 40, &D::createElement, {u"tagName"}),
               Method(u"createTextNode", 42, &D::createTextNode, {u"data"}),
               Method(u"createComment", 43, &D::createComment, {u"data"}),
               Method(u"createCDATASection", 44, &D::createCDATASection, {u"data"}),
               Method(u"createProcessingInstruction", 45, &D::createProcessingInstruction, {u"target", u"data"}),
               Method(u"createAttribute", 46, &D::createAttribute, {u"name"}),
               Method(u"getElementsByTagName", 48, &D::getElementsByTagName, {u"tagName"}),
               Method(u"load", 58, &D::load, {u"xmlSource"}).Type(VT_BOOL),
               PropGet(u"readyState", -525, &D::get_readyState),
               PropGet(u"parseError", 59, &D::get_parseError),
               PropGet(u"url", 60, &D::get_url),
               Prop(u"async", 61, &D::get_async, &D::put_async).Type(VT_BOOL),
               Method(u"loadXML", 63, &D::loadXML, {u"bstrXML"}).Type(VT_BOOL),
               Method(u"save", 64, &D::save, {u"destination"}),
               Prop(u"validateOnParse", 65, &D::get_validateOnParse, &D::put_validateOnParse).Type(VT_BOOL),
               Prop(u"resolveExternals", 66, &D::get_resolveExternals, &D::put_resolveExternals).Type(VT_BOOL),
               Prop(u"preserveWhiteSpace", 67, &D::get_preserveWhiteSpace, &D::put_preserveWhiteSpace)
                   .Type(VT_BOOL),
               Method(u"setProperty", 202, &D2::setProperty, {u"name", u"value"}),
               Method(u"getProperty", 203, &D2::getProperty, {u"name"}),
           }));
  return table;
}

const DispatchTable& NodeListTable() {
  using L = IXMLDOMNodeList;
  static const DispatchTable table(L::iid, u"IXMLDOMNodeList",
                                   {
                                       PropGet(u"item", 0, &L::get_item, {u"index"}),
                                       PropGet(u"length", 74, &L::get_length),
                                       Method(u"nextNode", 76, &L::nextNode),
                                       Method(u"reset", 77, &L::reset),
                                   });
  return table;
}

const DispatchTable& NamedNodeMapTable() {
  using M = IXMLDOMNamedNodeMap;
  static const DispatchTable table(M::iid, u"IXMLDOMNamedNodeMap",
                                   {
                                       Method(u"getNamedItem", 83, &M::getNamedItem, {u"name"}),
                                       Method(u"setNamedItem", 84, &M::setNamedItem, {u"newItem"}),
                                       Method(u"removeNamedItem", 85, &M::removeNamedItem, {u"name"}),
                                       PropGet(u"item", 0, &M::get_item, {u"index"}),
                                       PropGet(u"length", 74, &M::get_length),
                                       Method(u"nextNode", 89, &M::nextNode),
                                       Method(u"reset", 90, &M::reset),
                                   });
  return table;
}

const DispatchTable& ParseErrorTable() {
  using P = IXMLDOMParseError;
  static const DispatchTable table(P::iid, u"IXMLDOMParseError",
                                   {
                                       PropGet(u"errorCode", 0, &P::get_errorCode),
                                       PropGet(u"url", 179, &P::get_url),
                                       PropGet(u"reason", 180, &P::get_reason),
                                       PropGet(u"srcText", 181, &P::get_srcText),
                                       PropGet(u"line", 182, &P::get_line),
                                       PropGet(u"linepos", 183, &P::get_linepos),
                                       PropGet(u"filepos", 184, &P::get_filepos),
                                   });
  return table;
}

const DispatchTable& XmlHttpTable() {
  using H = IXMLHTTPRequest;
  static const DispatchTable table(
      H::iid, u"IXMLHTTPRequest",
      {
          Method(u"open", 1, &H::open, {u"bstrMethod", u"bstrUrl", Optional(u"varAsync"), Optional(u"bstrUser"),
                                        Optional(u"bstrPassword")}),
          Method(u"setRequestHeader", 2, &H::setRequestHeader, {u"bstrHeader", u"bstrValue"}),
          Method(u"getResponseHeader", 3, &H::getResponseHeader, {u"bstrHeader"}),
          Method(u"getAllResponseHeaders", 4, &H::getAllResponseHeaders),
          Method(u"send", 5, &H::send, {Optional(u"varBody")}),
          Method(u"abort", 6, &H::abort),
          PropGet(u"status", 7, &H::get_status),
          PropGet(u"statusText", 8, &H::get_statusText),
          PropGet(u"responseXML", 9, &H::get_responseXML),
          PropGet(u"responseText", 10, &H::get_responseText),
          PropGet(u"responseBody", 11, &H::get_responseBody),
          PropGet(u"responseStream", 12, &H::get_responseStream),
          PropGet(u"readyState", 13, &H::get_readyState),
      });
  return table;
}

}  // namespace folio::xml
