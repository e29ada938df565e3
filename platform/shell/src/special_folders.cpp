#include "shell/special_folders.h"

#include <cstring>
#include <filesystem>
#include <string>

#include "core/codepage.h"
#include "core/wtext.h"
#include "shell/folders.h"

namespace folio::shell {

namespace {

bool FolderOfCsidl(int csidl, Folder& folder) {
  switch (csidl & ~CSIDL_FLAG_MASK) {
    case CSIDL_DESKTOP: folder = Folder::Desktop; return true;
    case CSIDL_PERSONAL: folder = Folder::Documents; return true;
    case CSIDL_APPDATA: folder = Folder::AppData; return true;
    case CSIDL_LOCAL_APPDATA: folder = Folder::LocalAppData; return true;
    case CSIDL_WINDOWS: folder = Folder::Windows; return true;
    case CSIDL_SYSTEM: folder = Folder::System; return true;
    case CSIDL_PROGRAM_FILES: folder = Folder::ProgramFiles; return true;
    default: return false;
  }
}

}  // namespace

std::string SpecialFolder(int csidl) {
  Folder folder;
  if (!FolderOfCsidl(csidl, folder)) return {};
  const std::filesystem::path path = FolderPath(folder);
  std::error_code ec;
  if (!std::filesystem::is_directory(path, ec)) return {};
  return path.lexically_normal().string();
}

}  // namespace folio::shell

HRESULT SHGetFolderPathW(HWND, int csidl, HANDLE, DWORD, LPWSTR pszPath) {
  if (!pszPath) return E_INVALIDARG;
  pszPath[0] = 0;
  folio::shell::Folder folder;
  if (!folio::shell::FolderOfCsidl(csidl, folder)) return E_INVALIDARG;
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
