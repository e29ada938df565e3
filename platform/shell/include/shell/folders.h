// The folders of the Windows layout, laid out under $FOLIO_HOME:
//
//   drive paths      "X:\dir\file"  ->  $FOLIO_HOME/drive_x/dir/file
//   Windows folder   $FOLIO_HOME/drive_c/windows            (C:\WINDOWS)
//   system folder    $FOLIO_HOME/drive_c/windows/system32   (C:\WINDOWS\system32)
//   Program Files    $FOLIO_HOME/drive_c/Program Files
//   AppData          $FOLIO_HOME/AppData/Roaming
//   Local AppData    $FOLIO_HOME/AppData/Local
//   temporary folder $FOLIO_HOME/AppData/Local/Temp/
//   Desktop          $FOLIO_HOME/Desktop
//   Documents        $FOLIO_HOME/Documents
//
// Paths handed out use "/" between names; paths taken in may use "/" or "\"
// and a drive letter (LocalPath). A folder is made the first time it is asked for, and
// the registry values that name folders ("Shell Folders" "AppData" of the
// current user, "ProgramFilesDir" of the machine) are written when missing.
#pragma once

#include <string>
#include <string_view>

#include "core/hresult.h"
#include "core/types.h"
#include "core/windef.h"
#include "shell/special_folders.h"

namespace folio::shell {

enum class Folder { Windows, System, ProgramFiles, AppData, LocalAppData, Temp, Desktop, Documents };

// The folder's file-system path (UTF-8, no trailing "/"), made when missing.
std::string FolderPath(Folder folder);

// The file-system path (UTF-8) of a path in the thread's ANSI code page, as
// LocalPath (shell/script_files.h) reads paths.
std::string FileSystemPathA(std::string_view path);
// A file-system path as a text in the thread's ANSI code page.
std::string AnsiPath(std::string_view fileSystemPath);

}  // namespace folio::shell

UINT GetWindowsDirectoryA(LPSTR lpBuffer, UINT uSize);
UINT GetWindowsDirectoryW(LPWSTR lpBuffer, UINT uSize);
UINT GetSystemDirectoryA(LPSTR lpBuffer, UINT uSize);
UINT GetSystemDirectoryW(LPWSTR lpBuffer, UINT uSize);
// The temporary folder, ending with "/".
DWORD GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer);
DWORD GetTempPathW(DWORD nBufferLength, LPWSTR lpBuffer);
// The process's working folder (in the thread's ANSI code page), and
// changing it.
DWORD GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer);
BOOL SetCurrentDirectoryA(LPCSTR lpPathName);
