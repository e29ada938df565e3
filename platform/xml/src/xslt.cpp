// transformNode and transformNodeToObject through libxslt. The style sheet
// may not reach outside itself: xsl:import, xsl:include and document() are
// refused, as are writing files and every network access.
#include "com/stream.h"
#include "core/wtext.h"
#include "document.h"
#include "encoding.h"
#include "libxml.h"
#include "node_ops.h"
#include "parse.h"
#include "xslt_library.h"

namespace folio::xml {

namespace {

struct StylesheetDeleter {
  void operator()(xsltStylesheetPtr p) const { Xslt()->freeStylesheet(p); }
};
struct DocDeleter {
  void operator()(xmlDocPtr p) const { xmlFreeDoc(p); }
};
struct TransformContextDeleter {
  void operator()(xsltTransformContextPtr p) const { Xslt()->freeTransformContext(p); }
};
struct SecurityDeleter {
  void operator()(xsltSecurityPrefsPtr p) const { Xslt()->freeSecurityPrefs(p); }
};
using DocOwner = std::unique_ptr<xmlDoc, DocDeleter>;
using StylesheetOwner = std::unique_ptr<xsltStylesheet, StylesheetDeleter>;

// A document of its own holding a copy of the node (a whole document is
// copied without its declaration).
DocOwner CopyAsDocument(xmlNodePtr node) {
  if (node->type == XML_DOCUMENT_NODE) {
    DocOwner copy(xmlCopyDoc(reinterpret_cast<xmlDocPtr>(node), 1));
    if (copy)
      for (xmlNodePtr child = copy->children; child; child = child->next)
        if (IsDeclaration(child)) {
          xmlUnlinkNode(child);
          xmlFreeNode(child);
          break;
        }
    return copy;
  }
  DocOwner copy(xmlNewDoc(BAD_CAST "1.0"));
  if (!copy) return copy;
  xmlNodePtr root = xmlDocCopyNode(node, copy.get(), 1);
  if (root) xmlDocSetRootElement(copy.get(), root);
  return copy;
}

std::u16string Reason(const ErrorCollector& errors, std::u16string_view what) {
  std::u16string reason(what);
  if (errors.First().any) reason += u": " + folio::core::Utf8ToUtf16(errors.First().message);
  return reason;
}

// The result of applying the style sheet to the node, and the compiled
// style sheet (its output settings say how the result is written).
HRESULT Apply(const NodeCore& core, IXMLDOMNode* stylesheet, StylesheetOwner* style, DocOwner* result) {
  NodeCore* styleCore = CoreOf(stylesheet);
  if (!styleCore) return Fail(u"The style sheet is not a node of this DOM.", E_INVALIDARG);
  const XsltLibrary* xslt = Xslt();
  if (!xslt) return Fail(u"The XSLT processor is not available.");
  ErrorCollector errors;
  NoExternalLoads noLoads;
  DocOwner styleDoc = CopyAsDocument(styleCore->node);
  if (!styleDoc) return E_OUTOFMEMORY;
  style->reset(xslt->parseStylesheetDoc(styleDoc.get()));
  if (!*style) return Fail(Reason(errors, u"The style sheet cannot be compiled"));
  styleDoc.release();  // the style sheet owns it now
  DocOwner source = CopyAsDocument(core.node);
  if (!source) return E_OUTOFMEMORY;
  std::unique_ptr<xsltSecurityPrefs, SecurityDeleter> security(xslt->newSecurityPrefs());
  for (xsltSecurityOption option : {XSLT_SECPREF_READ_FILE, XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY,
                                    XSLT_SECPREF_READ_NETWORK, XSLT_SECPREF_WRITE_NETWORK})
    xslt->setSecurityPrefs(security.get(), option, xslt->securityForbid);
  std::unique_ptr<xsltTransformContext, TransformContextDeleter> context(
      xslt->newTransformContext(style->get(), source.get()));
  if (!context) return E_OUTOFMEMORY;
  xslt->setCtxtSecurityPrefs(security.get(), context.get());
  result->reset(xslt->applyStylesheetUser(style->get(), source.get(), nullptr, nullptr, nullptr, context.get()));
  if (!*result || context->state == XSLT_STATE_ERROR || context->state == XSLT_STATE_STOPPED)
    return Fail(Reason(errors, u"The transformation failed"));
  return S_OK;
}

// The result as text; a declaration at its start names `encoding`.
std::u16string ResultText(xsltStylesheetPtr style, xmlDocPtr result, std::u16string_view encoding) {
  xmlOutputBufferPtr buffer = xmlAllocOutputBuffer(nullptr);
  Xslt()->saveResultTo(buffer, result, style);
  const xmlChar* content = xmlOutputBufferGetContent(buffer);
  std::u16string text = folio::core::Utf8ToUtf16(
      std::string_view(reinterpret_cast<const char*>(content), xmlOutputBufferGetSize(buffer)));
  xmlOutputBufferClose(buffer);
  if (text.compare(0, 6, u"<?xml ") == 0) {
    size_t end = text.find(u"?>");
    if (end != std::u16string::npos) {
      std::u16string data = WithoutEncoding(text.substr(6, end - 6));
      text = u"<?xml " + data + u" encoding=\"" + std::u16string(encoding) + u"\"" + text.substr(end);
    }
  }
  return text;
}

}  // namespace

namespace node_ops {

HRESULT TransformNode(const NodeCore& core, IXMLDOMNode* stylesheet, BSTR* output) {
  if (!output) return E_POINTER;
  *output = nullptr;
  StylesheetOwner style;
  DocOwner result;
  if (HRESULT hr = Apply(core, stylesheet, &style, &result); FAILED(hr)) return hr;
  std::u16string text = ResultText(style.get(), result.get(), u"UTF-16");
  *output = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return S_OK;
}

HRESULT TransformNodeToObject(const NodeCore& core, IXMLDOMNode* stylesheet, const VARIANT& output) {
  const VARIANT* target = output.vt == (VT_BYREF | VT_VARIANT) ? output.pvarVal : &output;
  IUnknown* object = target->vt == VT_UNKNOWN || target->vt == VT_DISPATCH ? target->punkVal : nullptr;
  if (!object) return Fail(u"The output must be a DOM document or a stream.", E_INVALIDARG);
  folio::com::ComPtr<IStream> stream;
  NodeCore* targetCore = CoreOf(object);
  bool toDocument = targetCore && targetCore->node->type == XML_DOCUMENT_NODE;
  if (!toDocument && FAILED(object->QueryInterface(IStream::iid, stream.put_void())))
    return Fail(u"The output must be a DOM document or a stream.", E_INVALIDARG);
  StylesheetOwner style;
  DocOwner result;
  if (HRESULT hr = Apply(core, stylesheet, &style, &result); FAILED(hr)) return hr;
  if (toDocument) {
    targetCore->owner->ReplaceTree(Tree::Adopt(result.release()));
    return S_OK;
  }
  std::u16string encoding = style->encoding ? Wide(style->encoding) : u"UTF-8";
  std::optional<std::string> bytes = EncodeDocument(ResultText(style.get(), result.get(), encoding), encoding);
  if (!bytes) return Fail(u"The result cannot be written in the encoding " + encoding + u".");
  ULONG written = 0;
  HRESULT hr = stream->Write(bytes->data(), static_cast<ULONG>(bytes->size()), &written);
  if (FAILED(hr) || written != bytes->size()) return Fail(u"The stream refused the result.", STG_E_WRITEFAULT);
  return S_OK;
}

}  // namespace node_ops

}  // namespace folio::xml
