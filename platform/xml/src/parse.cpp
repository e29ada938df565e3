#include "parse.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <vector>

#include "core/wtext.h"
#include "libxml.h"

namespace folio::xml {

namespace {

bool IsBlankText(const xmlChar* s) {
  if (!s) return true;
  for (; *s; ++s)
    if (*s != ' ' && *s != '\t' && *s != '\r' && *s != '\n') return false;
  return true;
}

// Drops the text nodes that hold only white space, except under
// xml:space="preserve". The tree is fresh: nothing is wrapped yet.
void DropBlankText(xmlNodePtr parent) {
  std::vector<xmlNodePtr> pending{parent};
  while (!pending.empty()) {
    xmlNodePtr node = pending.back();
    pending.pop_back();
    for (xmlNodePtr child = node->children; child;) {
      xmlNodePtr next = child->next;
      if (child->type == XML_TEXT_NODE && IsBlankText(child->content) && xmlNodeGetSpacePreserve(node) != 1) {
        xmlUnlinkNode(child);
        xmlFreeNode(child);
      } else if (child->type == XML_ELEMENT_NODE) {
        pending.push_back(child);
      }
      child = next;
    }
  }
}

// The source line `line` (1-based) and the count of UTF-16 units before it.
void LocateLine(std::string_view utf8, int line, std::u16string* text, LONG* lineStart) {
  size_t begin = 0;
  for (int l = 1; l < line; ++l) {
    size_t nl = utf8.find('\n', begin);
    if (nl == std::string_view::npos) break;
    begin = nl + 1;
  }
  size_t end = utf8.find('\n', begin);
  if (end == std::string_view::npos) end = utf8.size();
  std::string_view lineText = utf8.substr(begin, end - begin);
  if (!lineText.empty() && lineText.back() == '\r') lineText.remove_suffix(1);
  *text = folio::core::Utf8ToUtf16(lineText);
  *lineStart = static_cast<LONG>(folio::core::Utf8ToUtf16(utf8.substr(0, begin)).size());
}

}  // namespace

bool IsDeclaration(const xmlNode* node) {
  return node && node->type == XML_PI_NODE && node->parent && node->parent->type == XML_DOCUMENT_NODE &&
         xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>("xml")) == 0;
}

ParseOutcome ParseDocument(const DecodedDocument& source, std::u16string_view url, bool preserveWhiteSpace) {
  ParseOutcome out;
  out.error.url = std::u16string(url);
  if (!source.ok) {
    out.error.errorCode = kParseErrorBase + XML_ERR_UNSUPPORTED_ENCODING;
    out.error.reason = source.error;
    return out;
  }
  ErrorCollector errors;
  NoExternalLoads noLoads;
  xmlParserCtxtPtr ctxt =
      xmlCreateMemoryParserCtxt(source.utf8.data(), static_cast<int>(std::min<size_t>(source.utf8.size(), INT32_MAX)));
  if (!ctxt) {
    out.error.errorCode = E_OUTOFMEMORY;
    out.error.reason = u"Not enough memory to parse the document.";
    return out;
  }
  // The text is UTF-8 by now, whatever the declaration says.
  xmlCtxtUseOptions(ctxt, XML_PARSE_NONET | XML_PARSE_IGNORE_ENC | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  xmlSwitchEncoding(ctxt, XML_CHAR_ENCODING_UTF8);
  xmlParseDocument(ctxt);
  xmlDocPtr doc = ctxt->myDoc;
  bool wellFormed = ctxt->wellFormed != 0 && doc && xmlDocGetRootElement(doc);
  ctxt->myDoc = nullptr;
  xmlFreeParserCtxt(ctxt);
  if (!wellFormed) {
    if (doc) xmlFreeDoc(doc);
    const ErrorReport& report = errors.Worst();
    out.error.errorCode = kParseErrorBase + (report.any ? report.code : XML_ERR_DOCUMENT_EMPTY);
    out.error.reason = report.any ? folio::core::Utf8ToUtf16(report.message) : u"The document has no root element.";
    out.error.line = report.line;
    out.error.linepos = report.column;
    if (report.line > 0) {
      LONG lineStart = 0;
      LocateLine(source.utf8, report.line, &out.error.srcText, &lineStart);
      out.error.filepos = lineStart + (report.column > 0 ? report.column - 1 : 0);
    }
    return out;
  }
  if (!preserveWhiteSpace) DropBlankText(reinterpret_cast<xmlNodePtr>(doc));
  if (source.hasDeclaration) {
    xmlNodePtr decl = xmlNewDocPI(doc, reinterpret_cast<const xmlChar*>("xml"), X(Utf8(source.declaration)));
    xmlNodePtr docNode = reinterpret_cast<xmlNodePtr>(doc);
    decl->parent = docNode;
    decl->next = docNode->children;
    if (docNode->children) docNode->children->prev = decl;
    else docNode->last = decl;
    docNode->children = decl;
  }
  out.doc = doc;
  return out;
}

}  // namespace folio::xml
