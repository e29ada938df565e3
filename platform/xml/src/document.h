// The DOM document: loads and parses, creates nodes, saves, and answers for
// its document node. It keeps its content in a Tree; a new load puts a new
// Tree in place, and the nodes of the old one stay valid (outside any
// document) while they are held.
//
// `async` is remembered, but every load completes before it returns.
// `validateOnParse` and `resolveExternals` are remembered too, and change
// nothing: documents are never validated against a DTD, and nothing outside
// the document (external DTD or entity) is ever read.
#pragma once

#include <string>

#include "com/object_with_site.h"
#include "core/property_answer.h"
#include "node_impl.h"
#include "parse.h"
#include "tables.h"

namespace folio::xml {

struct DocumentSettings {
  bool async = true;
  bool validateOnParse = false;
  bool resolveExternals = false;
  bool preserveWhiteSpace = false;
  std::u16string selectionNamespaces;
};

// Given a site (a page makes it on its bind host), it loads as the page's
// fetch: a relative address is taken from the page, and only what the page
// may reach is read (fetch.h).
class DomDocument final : public NodeImpl<IXMLDOMDocument2, DocumentTable, folio::com::ObjectWithSiteImpl> {
 public:
  DomDocument() = default;

  const DocumentSettings& Settings() const { return m_settings; }
  HRESULT CloneDocument(bool deep, IXMLDOMNode** clone);
  // Puts a parsed or transformed tree in place of the content.
  void ReplaceTree(TreePtr tree);
  // Loads a document from bytes already fetched from url.
  HRESULT LoadBytes(std::string_view bytes, std::u16string url);

  HRESULT get_documentElement(IXMLDOMElement** element) override;
  HRESULT createElement(BSTR tagName, IXMLDOMElement** element) override;
  HRESULT createTextNode(BSTR data, IXMLDOMText** text) override;
  HRESULT createComment(BSTR data, IXMLDOMComment** comment) override;
  HRESULT createCDATASection(BSTR data, IXMLDOMCDATASection** cdata) override;
  HRESULT createProcessingInstruction(BSTR target, BSTR data, IXMLDOMProcessingInstruction** pi) override;
  HRESULT createAttribute(BSTR name, IXMLDOMAttribute** attribute) override;
  HRESULT getElementsByTagName(BSTR tagName, IXMLDOMNodeList** list) override;
  HRESULT load(VARIANT xmlSource, VARIANT_BOOL* isSuccessful) override;
  HRESULT get_readyState(LONG* state) override;
  HRESULT get_parseError(IXMLDOMParseError** error) override;
  HRESULT get_url(BSTR* url) override;
  HRESULT get_async(VARIANT_BOOL* async) override { return core::Answer(async, m_settings.async); }
  HRESULT put_async(VARIANT_BOOL async) override { return SetFlag(m_settings.async, async); }
  HRESULT loadXML(BSTR xml, VARIANT_BOOL* isSuccessful) override;
  HRESULT save(VARIANT destination) override;
  HRESULT get_validateOnParse(VARIANT_BOOL* validate) override {
    return core::Answer(validate, m_settings.validateOnParse);
  }
  HRESULT put_validateOnParse(VARIANT_BOOL validate) override {
    return SetFlag(m_settings.validateOnParse, validate);
  }
  HRESULT get_resolveExternals(VARIANT_BOOL* resolve) override {
    return core::Answer(resolve, m_settings.resolveExternals);
  }
  HRESULT put_resolveExternals(VARIANT_BOOL resolve) override {
    return SetFlag(m_settings.resolveExternals, resolve);
  }
  HRESULT get_preserveWhiteSpace(VARIANT_BOOL* preserve) override {
    return core::Answer(preserve, m_settings.preserveWhiteSpace);
  }
  HRESULT put_preserveWhiteSpace(VARIANT_BOOL preserve) override {
    return SetFlag(m_settings.preserveWhiteSpace, preserve);
  }
  HRESULT setProperty(BSTR name, VARIANT value) override;
  HRESULT getProperty(BSTR name, VARIANT* value) override;

 protected:
  HRESULT FinalConstruct() override;

 private:
  static HRESULT SetFlag(bool& flag, VARIANT_BOOL value);
  // Takes the outcome of a parse: its tree, or an empty one and its error.
  HRESULT Finish(ParseOutcome outcome, std::u16string url, VARIANT_BOOL* isSuccessful);
  template <class I>
  HRESULT Created(xmlNodePtr node, I** out);

  DocumentSettings m_settings;
  folio::com::ComPtr<IXMLDOMParseError> m_parseError;
  std::u16string m_url;
};

}  // namespace folio::xml
