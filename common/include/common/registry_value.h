// Reading one setting of the registry.
#pragma once

#include <string>

#include "com/registry.h"

namespace folio::common {

// The first four bytes of the value `name` of the key `subKey` under
// `root`, whatever its type (the key is made when it is missing);
// `fallback` when the value is missing or longer than four bytes; 0 when
// the key cannot be opened.
DWORD ReadRegistryDword(HKEY root, LPCWSTR subKey, LPCWSTR name, DWORD fallback);

// The text value `name` (REG_SZ) of the key, read within `maxBytes`; empty
// when the key or the value is missing, is no text or is longer.
std::u16string ReadRegistryText(HKEY root, LPCWSTR subKey, LPCWSTR name, DWORD maxBytes);

}  // namespace folio::common
