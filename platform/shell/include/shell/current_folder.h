// The process's current folder.
#pragma once

#include "core/types.h"

// Its length without the terminator when it fits nBufferLength characters,
// else the room it needs (terminator counted) and the buffer untouched; 0
// on failure.
DWORD GetCurrentDirectoryW(DWORD nBufferLength, LPWSTR lpBuffer);
// Paths are read as the file calls read them (shell/files.h).
BOOL SetCurrentDirectoryW(LPCWSTR lpPathName);
