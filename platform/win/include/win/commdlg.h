// The common Save As and Open dialogs, as far as components use them.
// Headless, the dialog is a question to the responder (kind Dialog) whose
// text is the proposed path: confirming (IDOK, "Save" or "Open") keeps that
// path, anything else cancels. The default answer, as for every dialog, is
// Cancel.
#pragma once

#include "core/types.h"
#include "core/windef.h"

inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;

struct OPENFILENAMEW {
  DWORD lStructSize;
  HWND hwndOwner;
  LPCWSTR lpstrFilter;  // pairs of description and pattern, each ended by NUL, the list by a second NUL
  DWORD nFilterIndex;
  LPWSTR lpstrFile;  // in: the proposed path; out: the chosen one
  DWORD nMaxFile;    // characters in lpstrFile, with its terminator
  LPCWSTR lpstrInitialDir;
  LPCWSTR lpstrTitle;  // null: "Save As" or "Open"
  DWORD Flags;
  LPCWSTR lpstrDefExt;
};

// TRUE when the user confirmed a path (in lpstrFile); FALSE when they
// cancelled or the structure is unusable.
BOOL GetSaveFileNameW(OPENFILENAMEW* ofn);
BOOL GetOpenFileNameW(OPENFILENAMEW* ofn);
