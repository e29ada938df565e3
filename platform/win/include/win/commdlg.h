// The common Save As and Open dialogs, as far as components use them.
// Headless, the dialog is a question to the responder (kind Dialog) whose
// text is the proposed path: confirming (IDOK, "Save" or "Open") keeps that
// path, anything else cancels. The default answer, as for every dialog, is
// Cancel.
//
// Once a path is confirmed, the Save As dialog asks as the real one does
// (message boxes through the responder; "No" goes back to the dialog):
// with OFN_OVERWRITEPROMPT whether to replace a file that exists ("Confirm
// Save As"), with OFN_CREATEPROMPT whether to create one that does not.
// nFilterIndex comes back as the filter chosen: the one asked for, or the
// first when it names none.
//
// A responder that answers that the user acts on the dialog (kActedOnDialog,
// a person at a window) gets a dialog of the question's caption to act on:
// the file's name in an edit (kFileDialogEdit) that holds the proposed path,
// the kinds of file of the filters by their descriptions (kFileDialogType,
// the filter asked for chosen; the one chosen comes back in nFilterIndex),
// the dialog's button ("Open" or "Save") and Cancel. A relative name is
// taken from the current folder; several names, where several may be
// picked, are each put in quotes ("a.txt" "b.txt").
#pragma once

#include <string>

#include "core/types.h"
#include "core/windef.h"

inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr DWORD OFN_CREATEPROMPT = 0x00002000;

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

struct OPENFILENAMEA {
  DWORD lStructSize;
  HWND hwndOwner;
  LPCSTR lpstrFilter;
  DWORD nFilterIndex;
  LPSTR lpstrFile;  // bytes in the thread's ANSI code page
  DWORD nMaxFile;   // bytes in lpstrFile, with its terminator
  LPCSTR lpstrInitialDir;
  LPCSTR lpstrTitle;
  DWORD Flags;
  LPCSTR lpstrDefExt;
};

// TRUE when the user confirmed a path (in lpstrFile); FALSE when they
// cancelled, the structure is unusable or the chosen path does not fit.
BOOL GetSaveFileNameW(OPENFILENAMEW* ofn);
BOOL GetOpenFileNameW(OPENFILENAMEW* ofn);
BOOL GetSaveFileNameA(OPENFILENAMEA* ofn);

namespace folio::win {
inline constexpr int kFileDialogEdit = 0x480;
inline constexpr int kFileDialogType = 0x470;
// How the dialogs tell whether a path (as the user gave it) names an
// existing file: the file layer installs its test when it loads. Without
// one every path counts as new.
void SetFileDialogExistence(bool (*exists)(const char16_t* path));
}  // namespace folio::win

// The colour chooser. It is a modal dialog of its own ("Color"): an edit
// (kChooseColorEdit) holding the colour as "#RRGGBB" and OK and Cancel.
// Headless, the responder is asked when it waits, as for every dialog; one
// that acts on it types a colour into the edit and presses OK. OK takes the
// edit's colour when it reads as "#RRGGBB" (or "RRGGBB"), else the starting
// one. The custom colours are kept as the caller gave them.
inline constexpr DWORD CC_RGBINIT = 0x00000001;
inline constexpr DWORD CC_FULLOPEN = 0x00000002;
inline constexpr DWORD CC_PREVENTFULLOPEN = 0x00000004;
inline constexpr DWORD CC_SHOWHELP = 0x00000008;
inline constexpr DWORD CC_SOLIDCOLOR = 0x00000080;
inline constexpr DWORD CC_ANYCOLOR = 0x00000100;

struct CHOOSECOLORW {
  DWORD lStructSize;
  HWND hwndOwner;
  HWND hInstance;
  COLORREF rgbResult;      // in with CC_RGBINIT: the starting colour; out: the chosen one
  COLORREF* lpCustColors;  // 16 colours, kept by the caller
  DWORD Flags;
  LPARAM lCustData;
  void* lpfnHook;
  LPCWSTR lpTemplateName;
};

// TRUE when the user chose a colour (in rgbResult); FALSE when they
// cancelled or the structure is unusable.
BOOL ChooseColorW(CHOOSECOLORW* cc);

namespace folio::win {
inline constexpr int kChooseColorEdit = 0x2C5;
inline constexpr char16_t kChooseColorCaption[] = u"Color";
// A colour as the chooser shows it: "#RRGGBB", upper-case hexadecimal.
std::u16string ColorChooserText(COLORREF color);
// Whether the window is an open colour chooser.
bool IsColorChooser(HWND hwnd);
}  // namespace folio::win
