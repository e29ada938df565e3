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
