// The XML text of nodes: `xml` of any node, and the text `save` encodes.
// Elements and their content are written by libxml2 as they are, with no
// white space added; a document writes each of its top-level nodes followed
// by CR LF, its declaration from the "xml" processing instruction.
#pragma once

#include <libxml/tree.h>

#include <string>

namespace folio::xml {

// `xml` of a node. The declaration of a document loses its encoding: the
// text is UTF-16, whatever the document will be saved in.
std::u16string NodeXml(xmlNodePtr node);
// The text `save` writes, declaration as it stands.
std::u16string DocumentTextForSave(xmlDocPtr doc);
// The encoding a document declares (empty when it has no declaration or the
// declaration names none).
std::u16string DocumentEncoding(xmlDocPtr doc);

}  // namespace folio::xml
