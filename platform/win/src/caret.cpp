#include "win/caret.h"

#include "com/apartment.h"
#include "core/hresult.h"
#include "user.h"
#include "win/metrics.h"

using namespace folio::win::detail;

BOOL CreateCaret(HWND hWnd, HBITMAP hBitmap, int nWidth, int nHeight) {
  auto lock = LockUser();
  Window* w = FindWindowLocked(hWnd);
  if (!w || w->threadId != folio::win::detail::ThisThread()) {
    SetLastError(w ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  Caret& caret = ThreadState(w->threadId).caret;
  caret = Caret{};
  caret.hwnd = hWnd;
  caret.bitmap = hBitmap;
  caret.width = nWidth ? nWidth : 1;  // SM_CXBORDER
  caret.height = nHeight ? nHeight : 1;
  return TRUE;
}

BOOL DestroyCaret() {
  auto lock = LockUser();
  ThreadInput* t = ThreadStateIfAny(folio::win::detail::ThisThread());
  if (!t || !t->caret.hwnd) return FALSE;
  t->caret = Caret{};
  return TRUE;
}

namespace {
Caret* OwnCaret(HWND hWnd) {
  ThreadInput* t = ThreadStateIfAny(folio::win::detail::ThisThread());
  if (!t || !t->caret.hwnd || (hWnd && t->caret.hwnd != hWnd)) return nullptr;
  return &t->caret;
}
}  // namespace

BOOL ShowCaret(HWND hWnd) {
  auto lock = LockUser();
  Caret* caret = OwnCaret(hWnd);
  if (!caret || caret->hideCount == 0) return FALSE;
  --caret->hideCount;
  return TRUE;
}

BOOL HideCaret(HWND hWnd) {
  auto lock = LockUser();
  Caret* caret = OwnCaret(hWnd);
  if (!caret) return FALSE;
  ++caret->hideCount;
  return TRUE;
}

BOOL SetCaretPos(int X, int Y) {
  auto lock = LockUser();
  Caret* caret = OwnCaret(nullptr);
  if (!caret) return FALSE;
  caret->pos = {X, Y};
  return TRUE;
}

BOOL GetCaretPos(LPPOINT lpPoint) {
  auto lock = LockUser();
  Caret* caret = OwnCaret(nullptr);
  if (!caret || !lpPoint) return FALSE;
  *lpPoint = caret->pos;
  return TRUE;
}

UINT GetCaretBlinkTime() {
  auto lock = LockUser();
  return U().caretBlinkTime;
}

BOOL SetCaretBlinkTime(UINT uMSeconds) {
  auto lock = LockUser();
  U().caretBlinkTime = uMSeconds;
  return TRUE;
}
