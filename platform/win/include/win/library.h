// Libraries loaded by name, as a component loads a system module it needs.
#pragma once

#include "core/types.h"

// Loads a module by name and counts the load. The system's modules whose
// work the window layer does itself ("RICHED32.DLL", "RICHED20.DLL" and
// "MSFTEDIT.DLL": the rich edit window classes) give a handle of their own;
// a library already in the process gives its handle. Anything else is not
// loaded (null, ERROR_MOD_NOT_FOUND).
HMODULE LoadLibraryW(LPCWSTR lpLibFileName);
// Gives back one load; FALSE (ERROR_INVALID_HANDLE) for a handle
// LoadLibraryW did not hand out or whose loads were all given back.
BOOL FreeLibrary(HMODULE hLibModule);
