// Reading one setting of the registry.
#pragma once

#include <string>

#include "com/registry.h"

namespace folio::common {

// The DWORD value `name` of the key `subKey` under `root`; `fallback` when
// the key or the value is missing or the value is no DWORD.
DWORD ReadRegistryDword(HKEY root, LPCWSTR subKey, LPCWSTR name, DWORD fallback);

// The text value `name` (REG_SZ) of the key, read within `maxBytes`; empty
// when the key or the value is missing, is no text or is longer.
std::u16string ReadRegistryText(HKEY root, LPCWSTR subKey, LPCWSTR name, DWORD maxBytes);

}  // namespace folio::common
