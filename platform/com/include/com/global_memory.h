// Global memory blocks (the HGLOBAL family): fixed blocks whose handle is
// their address, and moveable ones reached through GlobalLock. Clipboard
// data, POST bodies and memory streams travel in them.
#pragma once

#include "core/types.h"

inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
inline constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// Null on failure (last error ERROR_NOT_ENOUGH_MEMORY). A zero-byte block is
// allowed.
HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
// Null on failure, with the old block untouched. A moveable block keeps its
// handle; a fixed block may get a new one.
HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags);
// Null when freed; the handle back (last error ERROR_INVALID_HANDLE) when it
// is not a live block.
HGLOBAL GlobalFree(HGLOBAL hMem);
LPVOID GlobalLock(HGLOBAL hMem);
// TRUE while the block stays locked; FALSE with last error NO_ERROR once the
// count reaches zero, or with ERROR_NOT_LOCKED when it was not locked.
BOOL GlobalUnlock(HGLOBAL hMem);
SIZE_T GlobalSize(HGLOBAL hMem);
// The handle of the block whose data is at pMem (the same for fixed blocks).
HGLOBAL GlobalHandle(LPCVOID pMem);

inline constexpr DWORD ERROR_NOT_LOCKED = 158;
