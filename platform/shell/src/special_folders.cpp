#include "shell/special_folders.h"

#include <cstring>
#include <filesystem>
#include <string>

#include "com/registry.h"
#include "core/codepage.h"
#include "core/wtext.h"

namespace folio::shell {

std::string SpecialFolder(int csidl) {
  const char* below = nullptr;
  switch (csidl & ~CSIDL_FLAG_MASK) {
    case CSIDL_DESKTOP: below = "Desktop"; break;
    case CSIDL_PERSONAL: below = "Documents"; break;
    case CSIDL_LOCAL_APPDATA: below = "AppData/Local"; break;
    default: return {};
  }
  const std::filesystem::path folder = std::filesystem::path(com::FolioHome()) / below;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (!std::filesystem::is_directory(folder, ec)) return {};
  return folder.lexically_normal().string();
}

}  // namespace folio::shell

HRESULT SHGetFolderPathW(HWND, int csidl, HANDLE, DWORD, LPWSTR pszPath) {
  if (!pszPath) return E_INVALIDARG;
  pszPath[0] = 0;
  const int folder = csidl & ~CSIDL_FLAG_MASK;
  if (folder != CSIDL_DESKTOP && folder != CSIDL_PERSONAL && folder != CSIDL_LOCAL_APPDATA) return E_INVALIDARG;
  const std::u16string path = folio::core::Utf8ToUtf16(folio::shell::SpecialFolder(csidl));
  if (path.empty() || path.size() >= static_cast<size_t>(MAX_PATH)) return E_FAIL;
  std::memcpy(pszPath, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
  return S_OK;
}

HRESULT SHGetFolderPathA(HWND hwnd, int csidl, HANDLE hToken, DWORD dwFlags, LPSTR pszPath) {
  if (!pszPath) return E_INVALIDARG;
  pszPath[0] = 0;
  WCHAR wide[MAX_PATH];
  HRESULT hr = SHGetFolderPathW(hwnd, csidl, hToken, dwFlags, wide);
  if (FAILED(hr)) return hr;
  const std::string narrow = folio::core::ToNarrow(wide, CP_ACP);
  if (narrow.size() >= static_cast<size_t>(MAX_PATH)) return E_FAIL;
  std::memcpy(pszPath, narrow.c_str(), narrow.size() + 1);
  return S_OK;
}
