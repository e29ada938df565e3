// The input method: each window has an input context holding whether the
// input method is open and its conversion mode (native/Hangul, Katakana,
// full shape...); a thread composes one thing at a time, in its focus
// window. Composition comes from played input (folio::win::Compose) or the
// desktop's input method (ComposeInTurn) and reaches the focus window as
// WM_IME_* messages, as a Korean or Japanese input method would send them.
#pragma once

#include <string_view>

#include "win/messages.h"

inline constexpr DWORD IME_CMODE_ALPHANUMERIC = 0x0000;
inline constexpr DWORD IME_CMODE_NATIVE = 0x0001;
inline constexpr DWORD IME_CMODE_HANGUL = IME_CMODE_NATIVE;
inline constexpr DWORD IME_CMODE_CHINESE = IME_CMODE_NATIVE;
inline constexpr DWORD IME_CMODE_JAPANESE = IME_CMODE_NATIVE;
inline constexpr DWORD IME_CMODE_KATAKANA = 0x0002;
inline constexpr DWORD IME_CMODE_LANGUAGE = 0x0003;
inline constexpr DWORD IME_CMODE_FULLSHAPE = 0x0008;
inline constexpr DWORD IME_CMODE_ROMAN = 0x0010;
inline constexpr DWORD IME_CMODE_CHARCODE = 0x0020;
inline constexpr DWORD IME_CMODE_HANJACONVERT = 0x0040;
inline constexpr DWORD IME_CMODE_SOFTKBD = 0x0080;
inline constexpr DWORD IME_CMODE_NOCONVERSION = 0x0100;
inline constexpr DWORD IME_CMODE_EUDC = 0x0200;
inline constexpr DWORD IME_CMODE_SYMBOL = 0x0400;
inline constexpr DWORD IME_CMODE_FIXED = 0x0800;
inline constexpr DWORD IME_SMODE_NONE = 0x0000;
inline constexpr DWORD IME_SMODE_PLAURALCLAUSE = 0x0001;
inline constexpr DWORD IME_SMODE_SINGLECONVERT = 0x0002;
inline constexpr DWORD IME_SMODE_AUTOMATIC = 0x0004;
inline constexpr DWORD IME_SMODE_PHRASEPREDICT = 0x0008;

// WM_IME_COMPOSITION lParam / ImmGetCompositionString
inline constexpr DWORD GCS_COMPREADSTR = 0x0001;
inline constexpr DWORD GCS_COMPSTR = 0x0008;
inline constexpr DWORD GCS_COMPATTR = 0x0010;
inline constexpr DWORD GCS_CURSORPOS = 0x0080;
inline constexpr DWORD GCS_DELTASTART = 0x0100;
inline constexpr DWORD GCS_RESULTREADSTR = 0x0200;
inline constexpr DWORD GCS_RESULTSTR = 0x0800;
inline constexpr DWORD GCS_RESULTCLAUSE = 0x1000;
inline constexpr DWORD CS_INSERTCHAR = 0x2000;
inline constexpr DWORD CS_NOMOVECARET = 0x4000;
inline constexpr LONG IMM_ERROR_NODATA = -1;
inline constexpr LONG IMM_ERROR_GENERAL = -2;

// ImmNotifyIME
inline constexpr DWORD NI_OPENCANDIDATE = 0x0010;
inline constexpr DWORD NI_CLOSECANDIDATE = 0x0011;
inline constexpr DWORD NI_COMPOSITIONSTR = 0x0015;
inline constexpr DWORD CPS_COMPLETE = 0x0001;
inline constexpr DWORD CPS_CONVERT = 0x0002;
inline constexpr DWORD CPS_REVERT = 0x0003;
inline constexpr DWORD CPS_CANCEL = 0x0004;
// ImmSetCompositionString
inline constexpr DWORD SCS_SETSTR = GCS_COMPREADSTR | GCS_COMPSTR;

// WM_IME_SETCONTEXT lParam
inline constexpr DWORD ISC_SHOWUICANDIDATEWINDOW = 0x00000001;
inline constexpr DWORD ISC_SHOWUICOMPOSITIONWINDOW = 0x80000000;
inline constexpr DWORD ISC_SHOWUIGUIDELINE = 0x40000000;
inline constexpr DWORD ISC_SHOWUIALLCANDIDATEWINDOW = 0x0000000F;
inline constexpr DWORD ISC_SHOWUIALL = 0xC000000F;
// WM_IME_NOTIFY wParam
inline constexpr WPARAM IMN_SETCONVERSIONMODE = 0x0006;
inline constexpr WPARAM IMN_SETSENTENCEMODE = 0x0007;
inline constexpr WPARAM IMN_SETOPENSTATUS = 0x0008;
inline constexpr WPARAM IMN_SETCOMPOSITIONWINDOW = 0x000B;

// Composition window placement
inline constexpr DWORD CFS_DEFAULT = 0x0000;
inline constexpr DWORD CFS_RECT = 0x0001;
inline constexpr DWORD CFS_POINT = 0x0002;
inline constexpr DWORD CFS_FORCE_POSITION = 0x0020;
struct COMPOSITIONFORM {
  DWORD dwStyle;
  POINT ptCurrentPos;
  RECT rcArea;
};
using LPCOMPOSITIONFORM = COMPOSITIONFORM*;

// The window's input context (made on first use); ImmReleaseContext is
// paired with it as on Windows.
HIMC ImmGetContext(HWND hWnd);
BOOL ImmReleaseContext(HWND hWnd, HIMC hIMC);
HIMC ImmCreateContext();
BOOL ImmDestroyContext(HIMC hIMC);
// Gives the window another context (null: none, so the input method stays
// off in it); answers the one it had.
HIMC ImmAssociateContext(HWND hWnd, HIMC hIMC);
BOOL ImmGetConversionStatus(HIMC hIMC, LPDWORD lpfdwConversion, LPDWORD lpfdwSentence);
BOOL ImmSetConversionStatus(HIMC hIMC, DWORD fdwConversion, DWORD fdwSentence);
BOOL ImmGetOpenStatus(HIMC hIMC);
BOOL ImmSetOpenStatus(HIMC hIMC, BOOL fOpen);
// Bytes copied (or needed when dwBufLen is 0); the text is UTF-16.
LONG ImmGetCompositionStringW(HIMC hIMC, DWORD dwIndex, LPVOID lpBuf, DWORD dwBufLen);
inline LONG ImmGetCompositionString(HIMC h, DWORD i, LPVOID b, DWORD n) { return ImmGetCompositionStringW(h, i, b, n); }
BOOL ImmSetCompositionStringW(HIMC hIMC, DWORD dwIndex, LPVOID lpComp, DWORD dwCompLen, LPVOID lpRead,
                              DWORD dwReadLen);
// NI_COMPOSITIONSTR with CPS_COMPLETE turns the composition into a result,
// CPS_CANCEL drops it.
BOOL ImmNotifyIME(HIMC hIMC, DWORD dwAction, DWORD dwIndex, DWORD dwValue);
BOOL ImmGetCompositionWindow(HIMC hIMC, LPCOMPOSITIONFORM lpCompForm);
BOOL ImmSetCompositionWindow(HIMC hIMC, LPCOMPOSITIONFORM lpCompForm);

namespace folio::win {

// Input-method typing into the focus window of the calling thread: sets the
// composition to `text` (WM_IME_STARTCOMPOSITION when it starts, then
// WM_IME_COMPOSITION with GCS_COMPSTR), or, with `finish`, makes it the
// result (WM_IME_COMPOSITION with GCS_RESULTSTR, WM_IME_ENDCOMPOSITION);
// DefWindowProc turns a result into WM_IME_CHAR and then WM_CHAR. A
// finish with no text ends the composition with nothing typed. `caret` is
// where in the composition its caret is (GCS_CURSORPOS; past the end: at
// its end).
void Compose(std::u16string_view text, bool finish, size_t caret = std::u16string_view::npos);

// As Compose, in turn with the keys sent before it (SendInput): the step
// waits in the keyboard's queue of the thread whose window has the keys, and
// is made when that thread takes its input there, after the keys before it
// were taken (and the characters they made, which wait ahead of input). A
// desktop's input method composes so: the keys it let through and the text
// it composed reach the windows in the order the user typed them.
void ComposeInTurn(std::u16string_view text, bool finish, size_t caret = std::u16string_view::npos);

// The desktop's input method, where the program's windows are shown on one:
// told what the program's controls ask of the input method while one of its
// windows has the keys, on that window's thread.
class DesktopInputMethod {
 public:
  virtual ~DesktopInputMethod() = default;
  // A control completed or cancelled the composition under way in `window`
  // itself (ImmNotifyIME): the input method lets go of what it composed.
  virtual void CompositionEnded(HWND window) = 0;
  // A control switched the input method of `window`'s context to native
  // text (Hangul, kana) or off it: its conversion mode's native bit, or
  // its open status closed.
  virtual void NativeInput(HWND window, bool native) = 0;
};

// Null: none (the process is headless). Set and used on one thread.
void SetDesktopInputMethod(DesktopInputMethod* method);

}  // namespace folio::win
