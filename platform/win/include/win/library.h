// Libraries loaded by name, as a component loads a system module it needs.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "core/types.h"

// An entry point as GetProcAddress hands it out; the caller casts it to the
// function's own type.
using FARPROC = INT_PTR (*)();

// Loads a module by name and counts the load. The system's modules whose
// work the platform does itself give a handle of their own: "RICHED32.DLL",
// "RICHED20.DLL" and "MSFTEDIT.DLL" (the rich edit window classes) and those
// a layer registers (folio::win::RegisterSystemModule); a library already in
// the process gives its handle. Anything else is not loaded (null,
// ERROR_MOD_NOT_FOUND).
HMODULE LoadLibraryW(LPCWSTR lpLibFileName);
// Gives back one load; FALSE (ERROR_INVALID_HANDLE) for a handle
// LoadLibraryW did not hand out or whose loads were all given back.
BOOL FreeLibrary(HMODULE hLibModule);
// An entry point by name: of a system module, the ones its layer
// registered; of a library in the process, its exported symbol. Null
// (ERROR_PROC_NOT_FOUND) when there is none; ERROR_MOD_NOT_FOUND for a
// handle that names no module.
FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);

namespace folio::win {

// A system module's entry points, by name.
using SystemModuleEntries = std::vector<std::pair<const char*, FARPROC>>;
// Makes a system module loadable by name ("uxtheme": "UxTheme.dll",
// "uxtheme", ...), with the entries GetProcAddress gives. A name registered
// again replaces the entries and keeps its handle.
void RegisterSystemModule(std::string_view name, SystemModuleEntries entries);
// The module can no longer be loaded nor its entries found (the layer that
// registered it is going); the handles handed out stay unknown to
// FreeLibrary.
void UnregisterSystemModule(std::string_view name);

}  // namespace folio::win
