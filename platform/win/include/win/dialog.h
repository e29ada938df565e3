// Dialogs from templates (resources or memory): modeless and modal, the
// dialog manager's keyboard handling (IsDialogMessage), and the helpers for
// their controls. A modal dialog runs its own message loop; whenever that
// loop has nothing left to do (the dialog waits for the user), the responder
// chooses which of its buttons the user presses (headless: Cancel).
#pragma once

#include <string_view>
#include <vector>

#include "win/messages.h"

inline constexpr DWORD DS_ABSALIGN = 0x0001;
inline constexpr DWORD DS_SYSMODAL = 0x0002;
inline constexpr DWORD DS_3DLOOK = 0x0004;
inline constexpr DWORD DS_FIXEDSYS = 0x0008;
inline constexpr DWORD DS_NOFAILCREATE = 0x0010;
inline constexpr DWORD DS_LOCALEDIT = 0x0020;
inline constexpr DWORD DS_SETFONT = 0x0040;
inline constexpr DWORD DS_MODALFRAME = 0x0080;
inline constexpr DWORD DS_NOIDLEMSG = 0x0100;
inline constexpr DWORD DS_SETFOREGROUND = 0x0200;
inline constexpr DWORD DS_CONTROL = 0x0400;
inline constexpr DWORD DS_CENTER = 0x0800;
inline constexpr DWORD DS_CENTERMOUSE = 0x1000;
inline constexpr DWORD DS_CONTEXTHELP = 0x2000;
inline constexpr DWORD DS_SHELLFONT = DS_SETFONT | DS_FIXEDSYS;

inline constexpr UINT DM_GETDEFID = WM_USER + 0;
inline constexpr UINT DM_SETDEFID = WM_USER + 1;
inline constexpr UINT DM_REPOSITION = WM_USER + 2;
inline constexpr WORD DC_HASDEFID = 0x534B;

inline constexpr LRESULT DLGC_WANTARROWS = 0x0001;
inline constexpr LRESULT DLGC_WANTTAB = 0x0002;
inline constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
inline constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
inline constexpr LRESULT DLGC_HASSETSEL = 0x0008;
inline constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
inline constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
inline constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
inline constexpr LRESULT DLGC_WANTCHARS = 0x0080;
inline constexpr LRESULT DLGC_STATIC = 0x0100;
inline constexpr LRESULT DLGC_BUTTON = 0x2000;

// WM_ENTERIDLE
inline constexpr WPARAM MSGF_DIALOGBOX = 0;
inline constexpr WPARAM MSGF_MENU = 2;

// Dialog window values (the dialog class keeps DLGWINDOWEXTRA bytes).
inline constexpr int DWLP_MSGRESULT = 0;
inline constexpr int DWLP_DLGPROC = DWLP_MSGRESULT + static_cast<int>(sizeof(LRESULT));
inline constexpr int DWLP_USER = DWLP_DLGPROC + static_cast<int>(sizeof(void*));
inline constexpr int DLGWINDOWEXTRA = 30;

inline constexpr DWORD ERROR_CONTROL_ID_NOT_FOUND = 1421;

// The dialog class.
#define WC_DIALOG MAKEINTATOM(0x8002)

#pragma pack(push, 2)
struct DLGTEMPLATE {
  DWORD style;
  DWORD dwExtendedStyle;
  WORD cdit;
  short x;
  short y;
  short cx;
  short cy;
};
struct DLGITEMTEMPLATE {
  DWORD style;
  DWORD dwExtendedStyle;
  short x;
  short y;
  short cx;
  short cy;
  WORD id;
};
#pragma pack(pop)
using LPCDLGTEMPLATEW = const DLGTEMPLATE*;
using LPCDLGTEMPLATE = const DLGTEMPLATE*;

using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

HWND CreateDialogParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                        LPARAM dwInitParam);
HWND CreateDialogIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW lpTemplate, HWND hWndParent,
                                DLGPROC lpDialogFunc, LPARAM dwInitParam);
inline HWND CreateDialogParam(HINSTANCE h, LPCWSTR t, HWND p, DLGPROC f, LPARAM l) {
  return CreateDialogParamW(h, t, p, f, l);
}
inline HWND CreateDialog(HINSTANCE h, LPCWSTR t, HWND p, DLGPROC f) { return CreateDialogParamW(h, t, p, f, 0); }
inline HWND CreateDialogIndirectParam(HINSTANCE h, LPCDLGTEMPLATEW t, HWND p, DLGPROC f, LPARAM l) {
  return CreateDialogIndirectParamW(h, t, p, f, l);
}
// The owner is disabled while the dialog runs; answers what EndDialog was
// given, or -1 when the dialog could not be made.
INT_PTR DialogBoxParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                        LPARAM dwInitParam);
INT_PTR DialogBoxIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW hDialogTemplate, HWND hWndParent,
                                DLGPROC lpDialogFunc, LPARAM dwInitParam);
inline INT_PTR DialogBoxParam(HINSTANCE h, LPCWSTR t, HWND p, DLGPROC f, LPARAM l) {
  return DialogBoxParamW(h, t, p, f, l);
}
inline INT_PTR DialogBox(HINSTANCE h, LPCWSTR t, HWND p, DLGPROC f) { return DialogBoxParamW(h, t, p, f, 0); }
inline INT_PTR DialogBoxIndirectParam(HINSTANCE h, LPCDLGTEMPLATEW t, HWND p, DLGPROC f, LPARAM l) {
  return DialogBoxIndirectParamW(h, t, p, f, l);
}
BOOL EndDialog(HWND hDlg, INT_PTR nResult);
LRESULT DefDlgProcW(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam);
inline LRESULT DefDlgProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefDlgProcW(h, m, w, l); }
// Tab and Shift+Tab between tab stops, arrows within a group, Enter for the
// default button, Escape for Cancel; TRUE when the message was the dialog's.
BOOL IsDialogMessageW(HWND hDlg, LPMSG lpMsg);
inline BOOL IsDialogMessage(HWND h, LPMSG m) { return IsDialogMessageW(h, m); }

HWND GetDlgItem(HWND hDlg, int nIDDlgItem);
int GetDlgCtrlID(HWND hWnd);
LRESULT SendDlgItemMessageW(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam);
inline LRESULT SendDlgItemMessage(HWND h, int id, UINT m, WPARAM w, LPARAM l) { return SendDlgItemMessageW(h, id, m, w, l); }
BOOL SetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPCWSTR lpString);
UINT GetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPWSTR lpString, int cchMax);
inline BOOL SetDlgItemText(HWND h, int id, LPCWSTR s) { return SetDlgItemTextW(h, id, s); }
inline UINT GetDlgItemText(HWND h, int id, LPWSTR s, int n) { return GetDlgItemTextW(h, id, s, n); }
BOOL SetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPCSTR lpString);
UINT GetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax);
BOOL SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned);
UINT GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned);
BOOL CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck);
UINT IsDlgButtonChecked(HWND hDlg, int nIDButton);
BOOL CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
HWND GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious);
HWND GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious);
// Dialog units to pixels with the dialog's font.
BOOL MapDialogRect(HWND hDlg, LPRECT lpRect);
LONG GetDialogBaseUnits();

namespace folio::win {

// The client size, in pixels, of a dialog made from the module's template
// (its own font's base units), without making the dialog.
BOOL DialogTemplateSize(HINSTANCE instance, LPCWSTR name, SIZE* size);

// The common controls' property sheet template ("comctl32" dialog 1006),
// whose font a property sheet lays its pages out by.
inline constexpr WORD kPropertySheetTemplate = 1006;
// The size in pixels a property sheet gives a page of the module's
// template: the template's dialog units at the property sheet template's
// font, or at the page's own font when the common controls have no such
// template. The page's dialog itself keeps its own font.
BOOL PropertyPageTemplateSize(HINSTANCE instance, LPCWSTR name, SIZE* size);

// The template of an empty modal dialog (caption, font 8 "MS Shell Dlg",
// cx x cy dialog units), for the platform's own dialogs that make their
// controls when they start (DialogBoxIndirectParam).
std::vector<WORD> EmptyDialogTemplate(std::u16string_view caption, short cx, short cy);
// One control of such a dialog, shown, at `at` in its client area.
HWND AddDialogControl(HWND dialog, const char16_t* cls, const char16_t* text, DWORD style, RECT at, int id);

}  // namespace folio::win
