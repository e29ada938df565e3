#include "common/registry_value.h"

#include <algorithm>

namespace folio::common {

DWORD ReadRegistryDword(HKEY root, LPCWSTR subKey, LPCWSTR name, DWORD fallback) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(root, subKey, 0, nullptr, 0, KEY_READ, nullptr, &key, nullptr) != ERROR_SUCCESS) return 0;
  DWORD value = 0, size = sizeof value;
  const LSTATUS read = RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  return read == ERROR_SUCCESS ? value : fallback;
}

std::u16string ReadRegistryText(HKEY root, LPCWSTR subKey, LPCWSTR name, DWORD maxBytes) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, subKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return {};
  std::u16string text(maxBytes / sizeof(char16_t) + 1, u'\0');
  DWORD type = REG_NONE, size = maxBytes;
  const LSTATUS read = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size);
  RegCloseKey(key);
  if (read != ERROR_SUCCESS || type != REG_SZ) return {};
  text.resize(std::min<size_t>(size / sizeof(char16_t), text.size()));
  return text.substr(0, text.find(u'\0'));
}

}  // namespace folio::common
