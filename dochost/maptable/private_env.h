// The private environment of the translation tools (line sync and export):
// a mapping table read from the built-in table of the library, and a page
// tree of their own with the fixed folders a translation expects, so that
// the tools never touch the table or the page tree of the document-host
// controls of the process.
#pragma once

#include <string>

#include "dochost/store/page_tree.h"

namespace folio::dochost {

// How building the private table went.
enum class PrivateTableResult { Ok, NoTree, ParseError, NoResource };

// Builds the built-in table (resource RCAURELIN 206 of the module the
// document host is linked into) into `holder`, which is emptied first. On a
// parse error `error` is "VMap Table Error : [line:column] message\r\n";
// on any failure no table remains.
PrivateTableResult BuildPrivateTable(PageTreeHolder& holder, std::u16string* error);

// Creates ROOT with FFWH, __PUBLIC_DATA__, __P-ClientArea,
// __P-FRAME_INDEX__ and the calling thread's RESOURCE[%x] folder in an
// empty tree: 0 or the page tree's code.
int BuildPrivatePageTree(CPTree& tree);

}  // namespace folio::dochost
