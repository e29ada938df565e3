#include "installer/installed_module.h"

#include "com/registry.h"
#include "core/hresult.h"
#include "installer/deploy_utils.h"
#include "shell/version.h"
#include "core/wtext.h"
#include "shell/folders.h"
#include "text_util.h"

#include <cstdio>

namespace folio::installer {

int GetFileVersionText(const std::string& path, std::string& version) {
  const std::u16string file = core::Utf8ToUtf16(shell::FileSystemPathA(path));
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeW(file.c_str(), &handle);
  if (!size) return 0;
  std::string block(size, '\0');
  LPVOID value = nullptr;
  UINT length = 0;
  if (!GetFileVersionInfoW(file.c_str(), handle, size, block.data()) ||
      !VerQueryValueW(block.data(), u"\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO))
    return 0;
  const auto* info = static_cast<const VS_FIXEDFILEINFO*>(value);
  char text[64];
  std::snprintf(text, sizeof text, "%d,%d,%d,%d", static_cast<int>(info->dwFileVersionMS >> 16),
                static_cast<int>(info->dwFileVersionMS & 0xFFFF), static_cast<int>(info->dwFileVersionLS >> 16),
                static_cast<int>(info->dwFileVersionLS & 0xFFFF));
  version = text;
  return 1;
}

int GetInstalledModule(const std::string& clsid, InstalledModule& module) {
  HKEY key = nullptr;
  const std::u16string path = u"CLSID\\" + Wide(clsid) + u"\\InprocServer32";
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
  WCHAR value[129] = {};
  DWORD size = 256, type = 0;
  LSTATUS status = RegQueryValueExW(key, u"", nullptr, &type, reinterpret_cast<LPBYTE>(value), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return 0;
  const std::string stored = Narrow(value);
  std::string longPath;
  GetLongPathText(shell::AnsiPath(shell::FileSystemPathA(stored)), longPath);
  const size_t slash = longPath.find_last_of('/');
  module.folder = slash == std::string::npos ? std::string() : longPath.substr(0, slash);
  module.fileName = slash == std::string::npos ? longPath : longPath.substr(slash + 1);
  return GetFileVersionText(stored, module.version);
}

}  // namespace folio::installer
