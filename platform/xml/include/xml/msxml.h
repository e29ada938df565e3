// The XML DOM interfaces the components use, with their documented IIDs and
// class identifiers: the document (created by ProgID or CLSID), its nodes,
// node lists and attribute maps, the parse error, and the HTTP request
// object. Members nobody here calls are left out; a script that asks for one
// by name gets DISP_E_UNKNOWNNAME.
#pragma once

#include "com/object.h"
#include "core/unknown.h"
#include "core/variant.h"

enum DOMNodeType {
  NODE_INVALID = 0,
  NODE_ELEMENT = 1,
  NODE_ATTRIBUTE = 2,
  NODE_TEXT = 3,
  NODE_CDATA_SECTION = 4,
  NODE_ENTITY_REFERENCE = 5,
  NODE_ENTITY = 6,
  NODE_PROCESSING_INSTRUCTION = 7,
  NODE_COMMENT = 8,
  NODE_DOCUMENT = 9,
  NODE_DOCUMENT_TYPE = 10,
  NODE_DOCUMENT_FRAGMENT = 11,
  NODE_NOTATION = 12,
};

struct IXMLDOMNodeList;
struct IXMLDOMNamedNodeMap;
struct IXMLDOMDocument;
struct IXMLDOMParseError;
struct IXMLDOMElement;
struct IXMLDOMAttribute;
struct IXMLDOMText;
struct IXMLDOMComment;
struct IXMLDOMCDATASection;
struct IXMLDOMProcessingInstruction;

struct IXMLDOMNode : IDispatch {
  FOLIO_IID("2933BF80-7B36-11D2-B20E-00C04F983E60");
  virtual HRESULT get_nodeName(BSTR* name) = 0;
  virtual HRESULT get_nodeValue(VARIANT* value) = 0;
  virtual HRESULT put_nodeValue(VARIANT value) = 0;
  virtual HRESULT get_nodeType(DOMNodeType* type) = 0;
  virtual HRESULT get_parentNode(IXMLDOMNode** parent) = 0;
  virtual HRESULT get_childNodes(IXMLDOMNodeList** children) = 0;
  virtual HRESULT get_firstChild(IXMLDOMNode** child) = 0;
  virtual HRESULT get_lastChild(IXMLDOMNode** child) = 0;
  virtual HRESULT get_previousSibling(IXMLDOMNode** sibling) = 0;
  virtual HRESULT get_nextSibling(IXMLDOMNode** sibling) = 0;
  virtual HRESULT get_attributes(IXMLDOMNamedNodeMap** attributes) = 0;
  virtual HRESULT insertBefore(IXMLDOMNode* newChild, VARIANT refChild, IXMLDOMNode** outNewChild) = 0;
  virtual HRESULT replaceChild(IXMLDOMNode* newChild, IXMLDOMNode* oldChild, IXMLDOMNode** outOldChild) = 0;
  virtual HRESULT removeChild(IXMLDOMNode* child, IXMLDOMNode** outOldChild) = 0;
  virtual HRESULT appendChild(IXMLDOMNode* newChild, IXMLDOMNode** outNewChild) = 0;
  virtual HRESULT hasChildNodes(VARIANT_BOOL* has) = 0;
  virtual HRESULT get_ownerDocument(IXMLDOMDocument** document) = 0;
  virtual HRESULT cloneNode(VARIANT_BOOL deep, IXMLDOMNode** clone) = 0;
  virtual HRESULT get_nodeTypeString(BSTR* name) = 0;
  virtual HRESULT get_text(BSTR* text) = 0;
  virtual HRESULT put_text(BSTR text) = 0;
  virtual HRESULT get_xml(BSTR* xml) = 0;
  virtual HRESULT transformNode(IXMLDOMNode* stylesheet, BSTR* output) = 0;
  virtual HRESULT selectNodes(BSTR query, IXMLDOMNodeList** result) = 0;
  virtual HRESULT selectSingleNode(BSTR query, IXMLDOMNode** result) = 0;
  virtual HRESULT get_namespaceURI(BSTR* uri) = 0;
  virtual HRESULT get_prefix(BSTR* prefix) = 0;
  virtual HRESULT get_baseName(BSTR* name) = 0;
  virtual HRESULT transformNodeToObject(IXMLDOMNode* stylesheet, VARIANT outputObject) = 0;

 protected:
  ~IXMLDOMNode() = default;
};

struct IXMLDOMNodeList : IDispatch {
  FOLIO_IID("2933BF82-7B36-11D2-B20E-00C04F983E60");
  // Null (S_FALSE) for an index outside the list.
  virtual HRESULT get_item(LONG index, IXMLDOMNode** item) = 0;
  virtual HRESULT get_length(LONG* length) = 0;
  virtual HRESULT nextNode(IXMLDOMNode** next) = 0;
  virtual HRESULT reset() = 0;

 protected:
  ~IXMLDOMNodeList() = default;
};

struct IXMLDOMNamedNodeMap : IDispatch {
  FOLIO_IID("2933BF83-7B36-11D2-B20E-00C04F983E60");
  virtual HRESULT getNamedItem(BSTR name, IXMLDOMNode** item) = 0;
  virtual HRESULT setNamedItem(IXMLDOMNode* newItem, IXMLDOMNode** outItem) = 0;
  virtual HRESULT removeNamedItem(BSTR name, IXMLDOMNode** outItem) = 0;
  virtual HRESULT get_item(LONG index, IXMLDOMNode** item) = 0;
  virtual HRESULT get_length(LONG* length) = 0;
  virtual HRESULT nextNode(IXMLDOMNode** next) = 0;
  virtual HRESULT reset() = 0;

 protected:
  ~IXMLDOMNamedNodeMap() = default;
};

struct IXMLDOMParseError : IDispatch {
  FOLIO_IID("3EFAA426-272F-11D2-836F-0000F87A7782");
  virtual HRESULT get_errorCode(LONG* code) = 0;
  virtual HRESULT get_url(BSTR* url) = 0;
  virtual HRESULT get_reason(BSTR* reason) = 0;
  virtual HRESULT get_srcText(BSTR* text) = 0;
  virtual HRESULT get_line(LONG* line) = 0;
  virtual HRESULT get_linepos(LONG* position) = 0;
  virtual HRESULT get_filepos(LONG* position) = 0;

 protected:
  ~IXMLDOMParseError() = default;
};

struct IXMLDOMDocument : IXMLDOMNode {
  FOLIO_IID("2933BF81-7B36-11D2-B20E-00C04F983E60");
  virtual HRESULT get_documentElement(IXMLDOMElement** element) = 0;
  virtual HRESULT createElement(BSTR tagName, IXMLDOMElement** element) = 0;
  virtual HRESULT createTextNode(BSTR data, IXMLDOMText** text) = 0;
  virtual HRESULT createComment(BSTR data, IXMLDOMComment** comment) = 0;
  virtual HRESULT createCDATASection(BSTR data, IXMLDOMCDATASection** cdata) = 0;
  virtual HRESULT createProcessingInstruction(BSTR target, BSTR data, IXMLDOMProcessingInstruction** pi) = 0;
  virtual HRESULT createAttribute(BSTR name, IXMLDOMAttribute** attribute) = 0;
  virtual HRESULT getElementsByTagName(BSTR tagName, IXMLDOMNodeList** list) = 0;
  // xmlSource: a URL or path (BSTR). Completes before it returns, whatever
  // `async` says; *isSuccessful tells whether the document loaded.
  virtual HRESULT load(VARIANT xmlSource, VARIANT_BOOL* isSuccessful) = 0;
  virtual HRESULT get_readyState(LONG* state) = 0;
  virtual HRESULT get_parseError(IXMLDOMParseError** error) = 0;
  virtual HRESULT get_url(BSTR* url) = 0;
  virtual HRESULT get_async(VARIANT_BOOL* async) = 0;
  virtual HRESULT put_async(VARIANT_BOOL async) = 0;
  virtual HRESULT loadXML(BSTR xml, VARIANT_BOOL* isSuccessful) = 0;
  // destination: a file path (BSTR) or an IStream.
  virtual HRESULT save(VARIANT destination) = 0;
  virtual HRESULT get_validateOnParse(VARIANT_BOOL* validate) = 0;
  virtual HRESULT put_validateOnParse(VARIANT_BOOL validate) = 0;
  virtual HRESULT get_resolveExternals(VARIANT_BOOL* resolve) = 0;
  virtual HRESULT put_resolveExternals(VARIANT_BOOL resolve) = 0;
  virtual HRESULT get_preserveWhiteSpace(VARIANT_BOOL* preserve) = 0;
  virtual HRESULT put_preserveWhiteSpace(VARIANT_BOOL preserve) = 0;

 protected:
  ~IXMLDOMDocument() = default;
};
FOLIO_INTERFACE_BASE(IXMLDOMDocument, IXMLDOMNode);

struct IXMLDOMDocument2 : IXMLDOMDocument {
  FOLIO_IID("2933BF95-7B36-11D2-B20E-00C04F983E60");
  // "SelectionLanguage" ("XPath") and "SelectionNamespaces" (a list of
  // xmlns:prefix='uri' declarations separated by blanks).
  virtual HRESULT setProperty(BSTR name, VARIANT value) = 0;
  virtual HRESULT getProperty(BSTR name, VARIANT* value) = 0;

 protected:
  ~IXMLDOMDocument2() = default;
};
FOLIO_INTERFACE_BASE(IXMLDOMDocument2, IXMLDOMDocument);

struct IXMLDOMElement : IXMLDOMNode {
  FOLIO_IID("2933BF86-7B36-11D2-B20E-00C04F983E60");
  virtual HRESULT get_tagName(BSTR* name) = 0;
  // VT_BSTR, or VT_NULL (S_FALSE) when the element has no such attribute.
  virtual HRESULT getAttribute(BSTR name, VARIANT* value) = 0;
  virtual HRESULT setAttribute(BSTR name, VARIANT value) = 0;
  virtual HRESULT removeAttribute(BSTR name) = 0;
  virtual HRESULT getAttributeNode(BSTR name, IXMLDOMAttribute** attribute) = 0;
  virtual HRESULT setAttributeNode(IXMLDOMAttribute* attribute, IXMLDOMAttribute** replaced) = 0;
  virtual HRESULT removeAttributeNode(IXMLDOMAttribute* attribute, IXMLDOMAttribute** removed) = 0;
  virtual HRESULT getElementsByTagName(BSTR tagName, IXMLDOMNodeList** list) = 0;

 protected:
  ~IXMLDOMElement() = default;
};
FOLIO_INTERFACE_BASE(IXMLDOMElement, IXMLDOMNode);

struct IXMLDOMAttribute : IXMLDOMNode {
  FOLIO_IID("2933BF85-7B36-11D2-B20E-00C04F983E60");
  virtual HRESULT get_name(BSTR* name) = 0;
  virtual HRESULT get_value(VARIANT* value) = 0;
  virtual HRESULT put_value(VARIANT value) = 0;

 protected:
  ~IXMLDOMAttribute() = default;
};
FOLIO_INTERFACE_BASE(IXMLDOMAttribute, IXMLDOMNode);

struct IXMLDOMCharacterData : IXMLDOMNode {
  FOLIO_IID("2933BF84-7B36-11D2-B20E-00C04F983E60");
  virtual HRESULT get_data(BSTR* data) = 0;
  virtual HRESULT put_data(BSTR data) = 0;
  virtual HRESULT get_length(LONG* length) = 0;
  virtual HRESULT appendData(BSTR data) = 0;

 protected:
  ~IXMLDOMCharacterData() = default;
};
FOLIO_INTERFACE_BASE(IXMLDOMCharacterData, IXMLDOMNode);

struct IXMLDOMText : IXMLDOMCharacterData {
  FOLIO_IID("2933BF87-7B36-11D2-B20E-00C04F983E60");

 protected:
  ~IXMLDOMText() = default;
};
FOLIO_INTERFACE_BASE(IXMLDOMText, IXMLDOMCharacterData);

struct IXMLDOMCDATASection : IXMLDOMText {
  FOLIO_IID("2933BF8A-7B36-11D2-B20E-00C04F983E60");

 protected:
  ~IXMLDOMCDATASection() = default;
};
FOLIO_INTERFACE_BASE(IXMLDOMCDATASection, IXMLDOMText);

struct IXMLDOMComment : IXMLDOMCharacterData {
  FOLIO_IID("2933BF88-7B36-11D2-B20E-00C04F983E60");

 protected:
  ~IXMLDOMComment() = default;
};
FOLIO_INTERFACE_BASE(IXMLDOMComment, IXMLDOMCharacterData);

struct IXMLDOMProcessingInstruction : IXMLDOMNode {
  FOLIO_IID("2933BF89-7B36-11D2-B20E-00C04F983E60");
  virtual HRESULT get_target(BSTR* target) = 0;
  virtual HRESULT get_data(BSTR* data) = 0;
  virtual HRESULT put_data(BSTR data) = 0;

 protected:
  ~IXMLDOMProcessingInstruction() = default;
};
FOLIO_INTERFACE_BASE(IXMLDOMProcessingInstruction, IXMLDOMNode);

// Synchronous GET requests (what the components make): open with the method
// "GET" and async false, send without a body. An asynchronous request, another
// method, a user or a password, or a body is refused with an error.
struct IXMLHTTPRequest : IDispatch {
  FOLIO_IID("ED8C108D-4349-11D2-91A4-00C04F7969E8");
  virtual HRESULT open(BSTR method, BSTR url, VARIANT async, VARIANT user, VARIANT password) = 0;
  virtual HRESULT setRequestHeader(BSTR header, BSTR value) = 0;
  virtual HRESULT getResponseHeader(BSTR header, BSTR* value) = 0;
  virtual HRESULT getAllResponseHeaders(BSTR* headers) = 0;
  virtual HRESULT send(VARIANT body) = 0;
  virtual HRESULT abort() = 0;
  virtual HRESULT get_status(LONG* status) = 0;
  virtual HRESULT get_statusText(BSTR* text) = 0;
  virtual HRESULT get_responseXML(IDispatch** document) = 0;
  virtual HRESULT get_responseText(BSTR* text) = 0;
  virtual HRESULT get_responseBody(VARIANT* body) = 0;
  virtual HRESULT get_responseStream(VARIANT* stream) = 0;
  virtual HRESULT get_readyState(LONG* state) = 0;

 protected:
  ~IXMLHTTPRequest() = default;
};

// Classes, with their documented identifiers: the DOM document of the
// ProgIDs "MSXML.DOMDocument" and "Microsoft.XMLDOM", the one of
// "Msxml2.DOMDocument", and the HTTP request object of "Msxml2.XMLHTTP".
inline constexpr CLSID CLSID_DOMDocument = folio::core::MakeGuid("2933BF90-7B36-11D2-B20E-00C04F983E60");
inline constexpr CLSID CLSID_DOMDocument26 = folio::core::MakeGuid("F6D90F11-9C73-11D3-B32E-00C04F990BB4");
inline constexpr CLSID CLSID_XMLHTTP26 = folio::core::MakeGuid("F6D90F16-9C73-11D3-B32E-00C04F990BB4");

inline constexpr IID IID_IXMLDOMNode = IXMLDOMNode::iid;
inline constexpr IID IID_IXMLDOMDocument = IXMLDOMDocument::iid;
inline constexpr IID IID_IXMLDOMDocument2 = IXMLDOMDocument2::iid;
inline constexpr IID IID_IXMLDOMElement = IXMLDOMElement::iid;
inline constexpr IID IID_IXMLDOMNodeList = IXMLDOMNodeList::iid;
inline constexpr IID IID_IXMLHTTPRequest = IXMLHTTPRequest::iid;
