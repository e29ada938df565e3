// MessageBox, MessageBeep, Beep and FlashWindowEx through the responder.
#include "win/msgbox.h"

#include "core/codepage.h"
#include "core/hresult.h"
#include "win/input.h"
#include "win/responder.h"
#include "win/window.h"

using folio::win::Choice;
using folio::win::Question;
using folio::win::QuestionKind;

int MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType) {
  static const std::vector<std::vector<Choice>> kButtons = {
      {{IDOK, u"OK"}},
      {{IDOK, u"OK"}, {IDCANCEL, u"Cancel"}},
      {{IDABORT, u"&Abort"}, {IDRETRY, u"&Retry"}, {IDIGNORE, u"&Ignore"}},
      {{IDYES, u"&Yes"}, {IDNO, u"&No"}, {IDCANCEL, u"Cancel"}},
      {{IDYES, u"&Yes"}, {IDNO, u"&No"}},
      {{IDRETRY, u"&Retry"}, {IDCANCEL, u"Cancel"}},
      {{IDCANCEL, u"Cancel"}, {IDTRYAGAIN, u"&Try Again"}, {IDCONTINUE, u"&Continue"}},
  };
  UINT kind = uType & MB_TYPEMASK;
  if (kind >= kButtons.size()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (hWnd && !IsWindow(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  Question q;
  q.kind = QuestionKind::MessageBox;
  q.owner = hWnd;
  q.caption = lpCaption ? lpCaption : u"Error";
  q.text = lpText ? lpText : u"";
  q.choices = kButtons[kind];
  q.style = uType;
  size_t def = (uType & MB_DEFMASK) >> 8;
  q.defaultAnswer = q.choices[def < q.choices.size() ? def : 0].value;
  return folio::win::GetResponder()->Answer(q);
}

int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  std::u16string text = lpText ? folio::core::ToWide(lpText, CP_THREAD_ACP) : u"";
  std::u16string caption = lpCaption ? folio::core::ToWide(lpCaption, CP_THREAD_ACP) : u"";
  return MessageBoxW(hWnd, text.c_str(), lpCaption ? caption.c_str() : nullptr, uType);
}

int MessageBoxExW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType, WORD) {
  return MessageBoxW(hWnd, lpText, lpCaption, uType);
}

BOOL MessageBeep(UINT uType) {
  folio::win::Notice n;
  n.kind = folio::win::Notice::Kind::Beep;
  n.beepType = uType;
  folio::win::GetResponder()->Notify(n);
  return TRUE;
}

BOOL Beep(DWORD dwFreq, DWORD dwDuration) {
  if (dwFreq < 0x25 || dwFreq > 0x7FFF) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  folio::win::Notice n;
  n.kind = folio::win::Notice::Kind::Beep;
  n.beepType = 0xFFFFFFFF;
  n.frequency = dwFreq;
  n.duration = dwDuration;
  folio::win::GetResponder()->Notify(n);
  return TRUE;
}

BOOL FlashWindowEx(PFLASHWINFO pfwi) {
  if (!pfwi || pfwi->cbSize != sizeof(FLASHWINFO) || !IsWindow(pfwi->hwnd)) {
    SetLastError(pfwi && pfwi->cbSize == sizeof(FLASHWINFO) ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  BOOL wasActive = GetForegroundWindow() == GetAncestor(pfwi->hwnd, GA_ROOT);
  folio::win::Notice n;
  n.kind = folio::win::Notice::Kind::Flash;
  n.hwnd = pfwi->hwnd;
  n.flashFlags = pfwi->dwFlags;
  n.flashCount = pfwi->uCount;
  folio::win::GetResponder()->Notify(n);
  return wasActive;
}

BOOL FlashWindow(HWND hWnd, BOOL bInvert) {
  FLASHWINFO info{sizeof(FLASHWINFO), hWnd, bInvert ? FLASHW_CAPTION : FLASHW_STOP, 1, 0};
  return FlashWindowEx(&info);
}

BOOL WinHelpW(HWND hWndMain, LPCWSTR lpszHelp, UINT uCommand, ULONG_PTR dwData) {
  // Closing the viewer needs no file; everything else shows one.
  if (!lpszHelp && uCommand != HELP_QUIT) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  folio::win::Notice n;
  n.kind = folio::win::Notice::Kind::Help;
  n.hwnd = hWndMain;
  if (lpszHelp) n.helpFile = lpszHelp;
  n.helpCommand = uCommand;
  n.helpData = dwData;
  folio::win::GetResponder()->Notify(n);
  return TRUE;
}

BOOL WinHelpA(HWND hWndMain, LPCSTR lpszHelp, UINT uCommand, ULONG_PTR dwData) {
  std::u16string file = lpszHelp ? folio::core::ToWide(lpszHelp, CP_THREAD_ACP) : u"";
  return WinHelpW(hWndMain, lpszHelp ? file.c_str() : nullptr, uCommand, dwData);
}
