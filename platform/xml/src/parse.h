// Parsing a document into a libxml2 tree the DOM can serve: the XML
// declaration kept as the processing instruction "xml" in front, white-space
// text dropped unless asked to keep it, and the first error reported by line,
// column and character position. External entities and DTDs are never
// loaded.
#pragma once

#include <libxml/tree.h>

#include <string>

#include "core/hresult.h"
#include "core/types.h"
#include "encoding.h"

namespace folio::xml {

// What IXMLDOMParseError reports; errorCode 0 means no error.
struct ParseErrorInfo {
  LONG errorCode = 0;
  std::u16string url;
  std::u16string reason;
  std::u16string srcText;
  LONG line = 0;
  LONG linepos = 0;
  LONG filepos = 0;
};

// Parse errors carry codes in the parser's range: this base plus the kind of
// error. A source that cannot be read carries the transport's HRESULT.
inline constexpr LONG kParseErrorBase = static_cast<LONG>(0xC00CE000);

struct ParseOutcome {
  xmlDocPtr doc = nullptr;  // owned by the caller when set
  ParseErrorInfo error;
};

ParseOutcome ParseDocument(const DecodedDocument& source, std::u16string_view url, bool preserveWhiteSpace);

// The declaration node of a document: a processing instruction "xml" that is
// a child of the document node.
bool IsDeclaration(const xmlNode* node);

}  // namespace folio::xml
