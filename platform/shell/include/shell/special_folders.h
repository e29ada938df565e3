// The special folders, as components ask for them by CSIDL: they are the
// folders of the Windows layout (shell/folders.h), made the first time they
// are asked for.
//
//   CSIDL_DESKTOP        $FOLIO_HOME/Desktop
//   CSIDL_PERSONAL       $FOLIO_HOME/Documents
//   CSIDL_APPDATA        $FOLIO_HOME/AppData/Roaming
//   CSIDL_LOCAL_APPDATA  $FOLIO_HOME/AppData/Local
//   CSIDL_WINDOWS        $FOLIO_HOME/drive_c/windows
//   CSIDL_SYSTEM         $FOLIO_HOME/drive_c/windows/system32
//   CSIDL_PROGRAM_FILES  $FOLIO_HOME/drive_c/Program Files
//
// The paths are this machine's (absolute, "/" separated). A component may
// add "\" and a file name to one, as on Windows: the path of a file is then
// read as pages' paths are (shell::LocalPath).
#pragma once

#include <string>

#include "core/hresult.h"
#include "core/types.h"
#include "core/windef.h"

inline constexpr int CSIDL_DESKTOP = 0x0000;
inline constexpr int CSIDL_PERSONAL = 0x0005;
inline constexpr int CSIDL_APPDATA = 0x001a;
inline constexpr int CSIDL_LOCAL_APPDATA = 0x001c;
inline constexpr int CSIDL_WINDOWS = 0x0024;
inline constexpr int CSIDL_SYSTEM = 0x0025;
inline constexpr int CSIDL_PROGRAM_FILES = 0x0026;
inline constexpr int CSIDL_FLAG_CREATE = 0x8000;
inline constexpr int CSIDL_FLAG_MASK = 0xFF00;
inline constexpr DWORD SHGFP_TYPE_CURRENT = 0;
inline constexpr DWORD SHGFP_TYPE_DEFAULT = 1;

// `path` takes MAX_PATH characters. E_INVALIDARG for a folder this platform
// does not have; E_FAIL when the folder cannot be made or its path does
// not fit (the path is then empty).
HRESULT SHGetFolderPathW(HWND hwnd, int csidl, HANDLE hToken, DWORD dwFlags, LPWSTR pszPath);
// The same in the system ANSI code page (MAX_PATH bytes).
HRESULT SHGetFolderPathA(HWND hwnd, int csidl, HANDLE hToken, DWORD dwFlags, LPSTR pszPath);

namespace folio::shell {

// The folder of a CSIDL as a path of this machine (UTF-8), made when
// missing; empty for a folder the platform does not have or cannot make.
std::string SpecialFolder(int csidl);

}  // namespace folio::shell
