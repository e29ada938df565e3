// Reading one setting of the registry.
#pragma once

#include "com/registry.h"

namespace folio::common {

// The DWORD value `name` of the key `subKey` under `root`; `fallback` when
// the key or the value is missing or the value is no DWORD.
DWORD ReadRegistryDword(HKEY root, LPCWSTR subKey, LPCWSTR name, DWORD fallback);

}  // namespace folio::common
