// The grid's link to the shared message catalogue: its error texts, the
// default face of its font (text 903) and the character set of its fonts
// follow the page's code page.
#pragma once

#include "common/data_messages.h"

namespace folio::grid {

inline const common::MessageCatalog& GridMessageCatalog() { return common::DataMessageCatalog(); }

// 1252 -> 1 (DEFAULT_CHARSET), 949 -> 129 (Hangul), 932 -> 128 (Japanese),
// any other code page -> 1.
inline int GetCatalogCharset(int codePage) {
  return common::GetCatalogCharset(GridMessageCatalog(), static_cast<UINT>(codePage));
}

// Catalogue numbers the grid reads.
inline constexpr int kTextDefaultFace = 903;
inline constexpr int kErrorDataSetColumnCount = 50051;

}  // namespace folio::grid
