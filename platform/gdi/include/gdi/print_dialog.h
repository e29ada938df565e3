// The print dialog: which printer, which pages, how many copies, collated
// or not. It is a modal dialog of its own ("Print"): a combo box listing the
// printers (the folder printers and the print service's queues) whose text
// is the printer's name (kPrintDlgPrinter), edits for the first and last
// page (kPrintDlgFrom, kPrintDlgTo) and the copies (kPrintDlgCopies), a
// Collate check box (kPrintDlgCollate), OK and Cancel. Headless, the
// responder is asked when it waits, as for every dialog (the default answer
// is Cancel); one that acts on it types into the edits and presses OK. OK
// takes a printer that exists (else the default one), a page range within
// the allowed pages (else all of them), at least one copy. With
// PD_USEDEVMODECOPIESANDCOLLATE, a printer that makes the copies itself
// (collated or not, as chosen) gets them in the DEVMODE, and nCopies is 1.
//
// With PD_RETURNDEFAULT no dialog runs: the default printer's DEVMODE and
// DEVNAMES come back at once. It lives with the printers, which it opens.
#pragma once

#include <string>

#include "core/types.h"
#include "core/windef.h"
#include "gdi/gdi_types.h"

inline constexpr DWORD PD_ALLPAGES = 0x00000000;
inline constexpr DWORD PD_SELECTION = 0x00000001;
inline constexpr DWORD PD_PAGENUMS = 0x00000002;
inline constexpr DWORD PD_NOSELECTION = 0x00000004;
inline constexpr DWORD PD_NOPAGENUMS = 0x00000008;
inline constexpr DWORD PD_COLLATE = 0x00000010;
inline constexpr DWORD PD_PRINTTOFILE = 0x00000020;
inline constexpr DWORD PD_PRINTSETUP = 0x00000040;
inline constexpr DWORD PD_NOWARNING = 0x00000080;
inline constexpr DWORD PD_RETURNDC = 0x00000100;
inline constexpr DWORD PD_RETURNIC = 0x00000200;
inline constexpr DWORD PD_RETURNDEFAULT = 0x00000400;
inline constexpr DWORD PD_HIDEPRINTTOFILE = 0x00100000;
inline constexpr DWORD PD_USEDEVMODECOPIESANDCOLLATE = 0x00040000;

// CommDlgExtendedError's answers.
inline constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
inline constexpr DWORD CDERR_MEMALLOCFAILURE = 0x0009;
inline constexpr DWORD CDERR_DIALOGFAILURE = 0xFFFF;
inline constexpr DWORD PDERR_CREATEICFAILURE = 0x100A;
inline constexpr DWORD PDERR_NODEFAULTPRN = 0x1008;

struct DEVNAMES {
  WORD wDriverOffset;  // in characters from the start of the block
  WORD wDeviceOffset;
  WORD wOutputOffset;
  WORD wDefault;
};
inline constexpr WORD DN_DEFAULTPRN = 0x0001;

struct PRINTDLGW {
  DWORD lStructSize;
  HWND hwndOwner;
  HGLOBAL hDevMode;   // in: the settings to start from; out: the chosen printer's (caller frees)
  HGLOBAL hDevNames;  // out: the chosen printer's names (caller frees)
  HDC hDC;            // out with PD_RETURNDC
  DWORD Flags;
  WORD nFromPage;
  WORD nToPage;
  WORD nMinPage;
  WORD nMaxPage;
  WORD nCopies;
  HINSTANCE hInstance;
  LPARAM lCustData;
  void* lpfnPrintHook;
  void* lpfnSetupHook;
  LPCWSTR lpPrintTemplateName;
  LPCWSTR lpSetupTemplateName;
  HGLOBAL hPrintTemplate;
  HGLOBAL hSetupTemplate;
};

// TRUE when the user chose (or, with PD_RETURNDEFAULT, when there is a
// default printer); FALSE otherwise, CommDlgExtendedError telling why (0
// when the user cancelled).
BOOL PrintDlgW(PRINTDLGW* pd);
DWORD CommDlgExtendedError();

namespace folio::gdi {
inline constexpr int kPrintDlgPrinter = 0x480;
inline constexpr int kPrintDlgFrom = 0x481;
inline constexpr int kPrintDlgTo = 0x482;
inline constexpr int kPrintDlgCopies = 0x483;
inline constexpr int kPrintDlgCollate = 0x484;
inline constexpr char16_t kPrintDialogCaption[] = u"Print";
}  // namespace folio::gdi
