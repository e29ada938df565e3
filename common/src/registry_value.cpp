#include "common/registry_value.h"

namespace folio::common {

DWORD ReadRegistryDword(HKEY root, LPCWSTR subKey, LPCWSTR name, DWORD fallback) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(root, subKey, 0, nullptr, 0, KEY_READ, nullptr, &key, nullptr) != ERROR_SUCCESS) return 0;
  DWORD value = 0, size = sizeof value;
  const LSTATUS read = RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  return read == ERROR_SUCCESS ? value : fallback;
}

}  // namespace folio::common
