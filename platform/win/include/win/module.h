// Modules: the program and the shared libraries loaded into it. A module
// handle is the address its image is loaded at, as on Windows.
#pragma once

#include "core/types.h"

// Null: the program itself. Otherwise a loaded library named by file name,
// with or without directory, ".so" or "lib"; a name given as "X.dll" also
// finds "libX.so".
HMODULE GetModuleHandleW(LPCWSTR lpModuleName);
inline HMODULE GetModuleHandle(LPCWSTR n) { return GetModuleHandleW(n); }
// The full path of the module's file (null: the program).
DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize);
DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);
inline DWORD GetModuleFileName(HMODULE m, LPWSTR f, DWORD n) { return GetModuleFileNameW(m, f, n); }

// Loads a module by name and counts the load. The system's modules whose
// work the window layer does itself ("RICHED32.DLL", "RICHED20.DLL" and
// "MSFTEDIT.DLL": the rich edit window classes) give a handle of their own;
// a library already in the process gives its handle. Anything else is not
// loaded (null, ERROR_MOD_NOT_FOUND).
HMODULE LoadLibraryW(LPCWSTR lpLibFileName);
// Gives back one load; FALSE (ERROR_INVALID_HANDLE) for a handle
// LoadLibraryW did not hand out or whose loads were all given back.
BOOL FreeLibrary(HMODULE hLibModule);

namespace folio::win {

// The module whose image holds the address (null when none does).
HMODULE ModuleFromAddress(const void* address);

namespace {
// Each translation unit has its own marker, so ThisModule() names the module
// the calling code was linked into (a component library, or the program).
[[maybe_unused]] const char kThisModuleMarker = 0;
[[maybe_unused]] HMODULE ThisModule() { return ModuleFromAddress(&kThisModuleMarker); }
}  // namespace

}  // namespace folio::win
