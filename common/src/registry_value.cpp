#include "common/registry_value.h"

namespace folio::common {

DWORD ReadRegistryDword(HKEY root, LPCWSTR subKey, LPCWSTR name, DWORD fallback) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, subKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return fallback;
  DWORD type = REG_NONE, value = 0, size = sizeof value;
  const LSTATUS read = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  return read == ERROR_SUCCESS && type == REG_DWORD && size == sizeof value ? value : fallback;
}

}  // namespace folio::common
