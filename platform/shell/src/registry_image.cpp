#include "registry_image.h"

#include "core/hresult.h"

namespace folio::shell {

namespace {

bool Capture(HKEY key, RegistryImage& image) {
  for (DWORD i = 0;; ++i) {
    WCHAR name[16384];
    DWORD nameSize = 16384, type = 0, size = 0;
    LSTATUS status = RegEnumValueW(key, i, name, &nameSize, nullptr, &type, nullptr, &size);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS) return false;
    RegistryImage::Value value{std::u16string(name, nameSize), type, std::vector<BYTE>(size)};
    nameSize = 16384;
    if (RegEnumValueW(key, i, name, &nameSize, nullptr, &type, value.data.data(), &size) != ERROR_SUCCESS)
      return false;
    value.data.resize(size);
    image.values.push_back(std::move(value));
  }
  for (DWORD i = 0;; ++i) {
    WCHAR name[256];
    DWORD nameSize = 256;
    LSTATUS status = RegEnumKeyExW(key, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS) return false;
    HKEY child = nullptr;
    if (RegOpenKeyExW(key, name, 0, KEY_READ, &child) != ERROR_SUCCESS) return false;
    RegistryImage sub;
    bool ok = Capture(child, sub);
    RegCloseKey(child);
    if (!ok) return false;
    image.subkeys.push_back({std::u16string(name, nameSize), std::move(sub)});
  }
  return true;
}

void Write(HKEY key, const RegistryImage& image) {
  for (const auto& v : image.values)
    RegSetValueExW(key, v.name.c_str(), 0, v.type, v.data.data(), static_cast<DWORD>(v.data.size()));
  for (const auto& [name, sub] : image.subkeys) {
    HKEY child = nullptr;
    if (RegCreateKeyExW(key, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child, nullptr) != ERROR_SUCCESS)
      continue;
    Write(child, sub);
    RegCloseKey(child);
  }
}

}  // namespace

bool CaptureKey(HKEY root, const std::u16string& path, RegistryImage& image) {
  image = RegistryImage{};
  HKEY key = nullptr;
  LSTATUS status = RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key);
  if (status == ERROR_FILE_NOT_FOUND) return true;
  if (status != ERROR_SUCCESS) return false;
  bool ok = Capture(key, image);
  RegCloseKey(key);
  return ok;
}

void RestoreKey(HKEY root, const std::u16string& path, const RegistryImage& image) {
  com::RegistryTransaction batch;
  HKEY key = nullptr;
  if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  RegDeleteTreeW(key, nullptr);
  Write(key, image);
  RegCloseKey(key);
  batch.Commit();
}

}  // namespace folio::shell
