#include "xpath.h"

#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include "core/ascii_text.h"
#include "core/bstr.h"
#include "core/wtext.h"
#include "document.h"
#include "libxml.h"
#include "node_list.h"
#include "node_ops.h"

namespace folio::xml {

namespace {

struct XPathContextDeleter {
  void operator()(xmlXPathContextPtr p) const { xmlXPathFreeContext(p); }
};
struct XPathObjectDeleter {
  void operator()(xmlXPathObjectPtr p) const { xmlXPathFreeObject(p); }
};

}  // namespace

HRESULT ParseSelectionNamespaces(std::u16string_view text, std::vector<std::pair<std::string, std::string>>* out) {
  out->clear();
  size_t i = 0;
  auto bad = [&] { return Fail(u"SelectionNamespaces must be declarations like xmlns:a='uri'.", E_INVALIDARG); };
  while (true) {
    while (i < text.size() && core::IsLineBlank(text[i])) ++i;
    if (i == text.size()) return S_OK;
    if (text.substr(i, 5) != u"xmlns") return bad();
    i += 5;
    std::u16string prefix;
    if (i < text.size() && text[i] == u':') {
      size_t start = ++i;
      while (i < text.size() && text[i] != u'=' && !core::IsLineBlank(text[i])) ++i;
      prefix = std::u16string(text.substr(start, i - start));
      if (prefix.empty()) return bad();
    }
    if (i >= text.size() || text[i] != u'=') return bad();
    ++i;
    if (i >= text.size() || (text[i] != u'\'' && text[i] != u'"')) return bad();
    char16_t quote = text[i++];
    size_t end = text.find(quote, i);
    if (end == std::u16string_view::npos) return bad();
    if (!prefix.empty()) out->emplace_back(Utf8(prefix), Utf8(text.substr(i, end - i)));
    i = end + 1;
  }
}

HRESULT CheckSelectionNamespaces(std::u16string_view text) {
  std::vector<std::pair<std::string, std::string>> ignored;
  return ParseSelectionNamespaces(text, &ignored);
}

HRESULT RunXPath(const NodeCore& context, std::u16string_view expression, std::u16string_view namespaces,
                 std::vector<xmlNodePtr>* nodes) {
  nodes->clear();
  std::vector<std::pair<std::string, std::string>> prefixes;
  if (HRESULT hr = ParseSelectionNamespaces(namespaces, &prefixes); FAILED(hr)) return hr;
  ErrorCollector errors;
  NoExternalLoads noLoads;
  std::unique_ptr<xmlXPathContext, XPathContextDeleter> xpath(xmlXPathNewContext(context.tree->doc()));
  if (!xpath) return E_OUTOFMEMORY;
  for (const auto& [prefix, uri] : prefixes) xmlXPathRegisterNs(xpath.get(), X(prefix), X(uri));
  xpath->node = context.node;
  std::unique_ptr<xmlXPathObject, XPathObjectDeleter> result(xmlXPathEvalExpression(X(Utf8(expression)), xpath.get()));
  if (!result) {
    std::u16string reason = errors.First().any ? folio::core::Utf8ToUtf16(errors.First().message) : u"";
    return Fail(u"The expression cannot be read: " + std::u16string(expression) +
                    (reason.empty() ? u"" : u" (" + reason + u")"),
                E_FAIL);
  }
  if (result->type != XPATH_NODESET)
    return Fail(u"The expression does not give a set of nodes: " + std::u16string(expression));
  if (xmlNodeSetPtr set = result->nodesetval) {
    for (int i = 0; i < set->nodeNr; ++i) {
      xmlNodePtr node = set->nodeTab[i];
      // Namespace nodes are not nodes of the DOM; the declaration is not
      // part of the document XPath sees.
      if (node->type == XML_NAMESPACE_DECL || IsDeclaration(node)) continue;
      nodes->push_back(node);
    }
  }
  return S_OK;
}

namespace node_ops {

HRESULT SelectNodes(const NodeCore& core, IXMLDOMNode* self, BSTR query, IXMLDOMNodeList** list) {
  return DomNodeList::Create(
      self, NodeQuery::XPath(std::u16string(folio::core::BstrView(query)), core.owner->Settings().selectionNamespaces),
      list);
}

HRESULT SelectSingleNode(const NodeCore& core, BSTR query, IXMLDOMNode** node) {
  if (!node) return E_POINTER;
  *node = nullptr;
  std::vector<xmlNodePtr> nodes;
  HRESULT hr = RunXPath(core, folio::core::BstrView(query), core.owner->Settings().selectionNamespaces, &nodes);
  if (FAILED(hr)) return hr;
  return NodeOut(Wrap(core, nodes.empty() ? nullptr : nodes.front()), node);
}

}  // namespace node_ops

}  // namespace folio::xml
