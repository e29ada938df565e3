// Reading one setting of the registry.
#pragma once

#include "com/registry.h"

namespace folio::common {

// The first four bytes of the value `name` of the key `subKey` under
// `root`, whatever its type (the key is made when it is missing);
// `fallback` when the value is missing or longer than four bytes; 0 when
// the key cannot be opened.
DWORD ReadRegistryDword(HKEY root, LPCWSTR subKey, LPCWSTR name, DWORD fallback);

}  // namespace folio::common
