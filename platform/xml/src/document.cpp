#include "document.h"

#include <cerrno>
#include <memory>

#include "com/stream.h"
#include "core/bstr.h"
#include "core/property_answer.h"
#include "core/replacing_file.h"
#include "core/wtext.h"
#include "edit.h"
#include "encoding.h"
#include "fetch.h"
#include "libxml.h"
#include "net/file_url.h"
#include "node_list.h"
#include "parse_error.h"
#include "serialize.h"
#include "xpath.h"

namespace folio::xml {

using folio::com::ComPtr;
using folio::core::BstrView;

namespace {

ComPtr<IXMLDOMParseError> MakeParseError(ParseErrorInfo info) {
  ComPtr<DomParseError> made;
  folio::com::MakeInto(std::addressof(made), std::move(info));
  return ComPtr<IXMLDOMParseError>(made.get());
}

// The document replaces the file only once it is written whole: a full
// disk or a refused folder leaves the old file as it was.
HRESULT WriteFile(const std::u16string& path, const std::string& bytes) {
  folio::core::ReplacingFile file(folio::core::Utf16ToUtf8(path));
  if (file.Failed()) {
    const int error = file.ErrorNumber();
    const HRESULT hr = error == EACCES ? E_ACCESSDENIED : error == ENOENT ? STG_E_PATHNOTFOUND : E_FAIL;
    return Fail(u"The file cannot be written: " + path + u": " + folio::core::Utf8ToUtf16(file.Error()), hr);
  }
  if (!file.Write(bytes) || !file.Commit())
    return Fail(u"The file cannot be written: " + path + u": " + folio::core::Utf8ToUtf16(file.Error()),
                STG_E_WRITEFAULT);
  return S_OK;
}

}  // namespace

HRESULT DomDocument::FinalConstruct() {
  m_core.owner = this;
  m_parseError = MakeParseError({});
  if (!m_parseError) return E_OUTOFMEMORY;
  ReplaceTree(Tree::CreateEmpty());
  return S_OK;
}

void DomDocument::ReplaceTree(TreePtr tree) {
  if (m_core.node) m_core.node->_private = nullptr;
  m_core.tree = std::move(tree);
  m_core.node = m_core.tree->docNode();
  Link();
}

HRESULT DomDocument::CloneDocument(bool deep, IXMLDOMNode** clone) {
  ComPtr<DomDocument> copy;
  if (HRESULT hr = folio::com::MakeInto(std::addressof(copy)); FAILED(hr)) return hr;
  xmlDocPtr doc = xmlCopyDoc(m_core.tree->doc(), deep ? 1 : 0);
  if (!doc) return E_OUTOFMEMORY;
  copy->ReplaceTree(Tree::Adopt(doc));
  copy->m_settings = m_settings;
  return copy->QueryInterface(IXMLDOMNode::iid, reinterpret_cast<void**>(clone));
}

HRESULT DomDocument::SetFlag(bool& flag, VARIANT_BOOL value) {
  flag = value != VARIANT_FALSE;
  return S_OK;
}

template <class I>
HRESULT DomDocument::Created(xmlNodePtr node, I** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!node) return E_OUTOFMEMORY;
  edit::AddCreated(m_core.tree, node);
  return NodeOut(Wrap(m_core, node), out);
}

HRESULT DomDocument::get_documentElement(IXMLDOMElement** element) {
  return NodeOut(Wrap(m_core, xmlDocGetRootElement(m_core.tree->doc())), element);
}

HRESULT DomDocument::createElement(BSTR tagName, IXMLDOMElement** element) {
  if (!edit::IsValidName(BstrView(tagName))) return Fail(u"The name is not a valid XML name.", E_INVALIDARG);
  return Created(xmlNewDocNode(m_core.tree->doc(), nullptr, X(Utf8(BstrView(tagName))), nullptr), element);
}

HRESULT DomDocument::createTextNode(BSTR data, IXMLDOMText** text) {
  std::string utf8 = Utf8(BstrView(data));
  return Created(xmlNewDocTextLen(m_core.tree->doc(), BAD_CAST utf8.data(), static_cast<int>(utf8.size())), text);
}

HRESULT DomDocument::createComment(BSTR data, IXMLDOMComment** comment) {
  return Created(xmlNewDocComment(m_core.tree->doc(), X(Utf8(BstrView(data)))), comment);
}

HRESULT DomDocument::createCDATASection(BSTR data, IXMLDOMCDATASection** cdata) {
  std::string utf8 = Utf8(BstrView(data));
  if (utf8.find("]]>") != std::string::npos) return Fail(u"A CDATA section cannot hold \"]]>\".", E_INVALIDARG);
  return Created(xmlNewCDataBlock(m_core.tree->doc(), BAD_CAST utf8.data(), static_cast<int>(utf8.size())), cdata);
}

HRESULT DomDocument::createProcessingInstruction(BSTR target, BSTR data, IXMLDOMProcessingInstruction** pi) {
  if (!edit::IsValidName(BstrView(target))) return Fail(u"The target is not a valid XML name.", E_INVALIDARG);
  std::string utf8 = Utf8(BstrView(data));
  if (utf8.find("?>") != std::string::npos)
    return Fail(u"A processing instruction cannot hold \"?>\".", E_INVALIDARG);
  return Created(xmlNewDocPI(m_core.tree->doc(), X(Utf8(BstrView(target))), X(utf8)), pi);
}

HRESULT DomDocument::createAttribute(BSTR name, IXMLDOMAttribute** attribute) {
  if (!edit::IsValidName(BstrView(name))) return Fail(u"The name is not a valid XML name.", E_INVALIDARG);
  xmlAttrPtr made = xmlNewDocProp(m_core.tree->doc(), X(Utf8(BstrView(name))), nullptr);
  return Created(reinterpret_cast<xmlNodePtr>(made), attribute);
}

HRESULT DomDocument::getElementsByTagName(BSTR tagName, IXMLDOMNodeList** list) {
  return DomNodeList::Create(this, NodeQuery::Elements(std::u16string(BstrView(tagName))), list);
}

HRESULT DomDocument::Finish(ParseOutcome outcome, std::u16string url, VARIANT_BOOL* isSuccessful) {
  bool ok = outcome.doc != nullptr;
  ReplaceTree(ok ? Tree::Adopt(outcome.doc) : Tree::CreateEmpty());
  m_url = std::move(url);
  m_parseError = MakeParseError(std::move(outcome.error));
  if (isSuccessful) *isSuccessful = ok ? VARIANT_TRUE : VARIANT_FALSE;
  return ok ? S_OK : S_FALSE;
}

HRESULT DomDocument::load(VARIANT xmlSource, VARIANT_BOOL* isSuccessful) {
  if (isSuccessful) *isSuccessful = VARIANT_FALSE;
  const VARIANT* source = xmlSource.vt == (VT_BYREF | VT_VARIANT) ? xmlSource.pvarVal : &xmlSource;
  std::u16string url;
  if (source->vt == VT_BSTR) url = std::u16string(BstrView(source->bstrVal));
  else if (source->vt == (VT_BYREF | VT_BSTR)) url = std::u16string(BstrView(*source->pbstrVal));
  else return Fail(u"The source of a load must be a URL or a path.", E_INVALIDARG);
  url = ResolveForSite(Site(), url);
  std::string bytes;
  std::u16string reason;
  if (HRESULT hr = FetchBytes(SitePage(Site()), url, &bytes, &reason); FAILED(hr)) {
    ParseOutcome failed;
    failed.error.errorCode = hr;
    failed.error.url = url;
    failed.error.reason = reason;
    return Finish(std::move(failed), url, isSuccessful);
  }
  return Finish(ParseDocument(DecodeDocument(bytes), url, m_settings.preserveWhiteSpace), url, isSuccessful);
}

HRESULT DomDocument::LoadBytes(std::string_view bytes, std::u16string url) {
  ParseOutcome outcome = ParseDocument(DecodeDocument(bytes), url, m_settings.preserveWhiteSpace);
  return Finish(std::move(outcome), std::move(url), nullptr);
}

HRESULT DomDocument::loadXML(BSTR xml, VARIANT_BOOL* isSuccessful) {
  return Finish(ParseDocument(DecodeDocumentText(BstrView(xml)), u"", m_settings.preserveWhiteSpace), u"",
                isSuccessful);
}

HRESULT DomDocument::get_readyState(LONG* state) {
  if (!state) return E_POINTER;
  *state = 4;  // loads complete before they return
  return S_OK;
}

HRESULT DomDocument::get_parseError(IXMLDOMParseError** error) { return m_parseError.CopyTo(error); }

HRESULT DomDocument::get_url(BSTR* url) {
  if (!url) return E_POINTER;
  *url = m_url.empty() ? nullptr : SysAllocStringLen(m_url.data(), static_cast<UINT>(m_url.size()));
  return m_url.empty() ? S_FALSE : S_OK;
}

HRESULT DomDocument::save(VARIANT destination) {
  const VARIANT* target = destination.vt == (VT_BYREF | VT_VARIANT) ? destination.pvarVal : &destination;
  std::u16string encoding = DocumentEncoding(m_core.tree->doc());
  std::optional<std::string> bytes = EncodeDocument(DocumentTextForSave(m_core.tree->doc()), encoding);
  if (!bytes) return Fail(u"The document cannot be saved in the encoding " + encoding + u".");
  if (target->vt == VT_BSTR || target->vt == (VT_BYREF | VT_BSTR)) {
    std::u16string path(BstrView(target->vt == VT_BSTR ? target->bstrVal : *target->pbstrVal));
    if (auto local = folio::net::FileUrlToPath(path)) path = *local;
    if (path.empty()) return Fail(u"No file name to save to.", E_INVALIDARG);
    return WriteFile(path, *bytes);
  }
  if (target->vt == VT_UNKNOWN || target->vt == VT_DISPATCH) {
    ComPtr<IStream> stream;
    if (!target->punkVal || FAILED(target->punkVal->QueryInterface(IStream::iid, stream.put_void())))
      return Fail(u"The destination of a save must be a file name or a stream.", E_INVALIDARG);
    ULONG written = 0;
    HRESULT hr = stream->Write(bytes->data(), static_cast<ULONG>(bytes->size()), &written);
    if (FAILED(hr) || written != bytes->size()) return Fail(u"The stream refused the document.", STG_E_WRITEFAULT);
    return S_OK;
  }
  return Fail(u"The destination of a save must be a file name or a stream.", E_INVALIDARG);
}

HRESULT DomDocument::setProperty(BSTR name, VARIANT value) {
  std::u16string_view property = BstrView(name);
  folio::core::Variant text;
  if (FAILED(VariantChangeType(&text, &value, 0, VT_BSTR)))
    return Fail(u"The value of this property is a text.", E_INVALIDARG);
  if (property == u"SelectionLanguage") {
    if (BstrView(text.bstrVal) != u"XPath") return Fail(u"Only XPath is supported as the selection language.");
    return S_OK;
  }
  if (property == u"SelectionNamespaces") {
    std::u16string declarations(BstrView(text.bstrVal));
    if (HRESULT hr = CheckSelectionNamespaces(declarations); FAILED(hr)) return hr;
    m_settings.selectionNamespaces = std::move(declarations);
    return S_OK;
  }
  return Fail(u"Unknown property: " + std::u16string(property), E_INVALIDARG);
}

HRESULT DomDocument::getProperty(BSTR name, VARIANT* value) {
  if (!value) return E_POINTER;
  VariantInit(value);
  std::u16string_view property = BstrView(name);
  std::u16string text;
  if (property == u"SelectionLanguage") text = u"XPath";
  else if (property == u"SelectionNamespaces") text = m_settings.selectionNamespaces;
  else return Fail(u"Unknown property: " + std::u16string(property), E_INVALIDARG);
  value->vt = VT_BSTR;
  return core::Answer(&value->bstrVal, text);
}

}  // namespace folio::xml
