// Input contexts: open status, conversion mode and composition per window.
#include "win/imm.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "com/apartment.h"
#include "core/hresult.h"
#include "imm_internal.h"
#include "user.h"
#include "win/input.h"
#include "win/send.h"

namespace folio::win::detail {

namespace {

struct InputContext {
  bool open = false;
  DWORD conversion = IME_CMODE_ALPHANUMERIC;
  DWORD sentence = IME_SMODE_NONE;
  COMPOSITIONFORM form{};
  HWND defaultOf = nullptr;  // the window whose own context this is
};

// What the input method composes: one composition at a time on a thread,
// in its focus window, whichever context that window has. The focus may
// move while it goes on (a grid hands it to the editor it opens on the
// composition's first message, and passes that message on to it): what
// follows reaches the new focus, and every window of the thread reads the
// same composition, as the windows of a thread do that share its context.
struct Composition {
  std::u16string text;
  std::u16string result;
  size_t caret = 0;
  bool composing = false;
};

Composition& ThreadComposition() {
  thread_local Composition composition;
  return composition;
}

folio::win::DesktopInputMethod* g_desktopInputMethod = nullptr;

struct Contexts {
  std::mutex lock;
  std::unordered_map<HIMC, InputContext> contexts;
  std::uintptr_t next = 0x70000;
};

Contexts& X() {
  static auto* contexts = new Contexts;
  return *contexts;
}

HIMC NewContextLocked(HWND owner) {
  HIMC h = reinterpret_cast<HIMC>(X().next);
  X().next += 4;
  X().contexts[h].defaultOf = owner;
  return h;
}

InputContext* Find(HIMC h) {
  auto it = X().contexts.find(h);
  return it == X().contexts.end() ? nullptr : &it->second;
}

// The focus window of the calling thread when it uses the context: the one
// the input method talks to.
HWND ActiveWindowOf(HIMC imc) {
  HWND focus = GetFocus();
  if (!focus) return nullptr;
  auto lock = LockUser();
  Window* w = FindWindowLocked(focus);
  return w && w->imc == imc ? focus : nullptr;
}

}  // namespace

void ImmWindowGoing(HWND hwnd) {
  HIMC own = nullptr;
  {
    auto lock = LockUser();
    Window* w = FindWindowLocked(hwnd);
    if (!w) return;
    own = w->imc;
    w->imc = nullptr;
  }
  std::lock_guard guard(X().lock);
  if (InputContext* c = Find(own); c && c->defaultOf == hwnd) X().contexts.erase(own);
}

}  // namespace folio::win::detail

using namespace folio::win::detail;

HIMC ImmGetContext(HWND hWnd) {
  auto lock = LockUser();
  Window* w = FindWindowLocked(hWnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (w->imcNone) return nullptr;
  if (!w->imc) {
    std::lock_guard guard(X().lock);
    w->imc = NewContextLocked(hWnd);
  }
  return w->imc;
}

BOOL ImmReleaseContext(HWND hWnd, HIMC hIMC) { return IsWindow(hWnd) && hIMC ? TRUE : FALSE; }

HIMC ImmCreateContext() {
  std::lock_guard guard(X().lock);
  return NewContextLocked(nullptr);
}

BOOL ImmDestroyContext(HIMC hIMC) {
  std::lock_guard guard(X().lock);
  return X().contexts.erase(hIMC) ? TRUE : FALSE;
}

HIMC ImmAssociateContext(HWND hWnd, HIMC hIMC) {
  auto lock = LockUser();
  Window* w = FindWindowLocked(hWnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  HIMC old = w->imcNone ? nullptr : w->imc;
  w->imc = hIMC;
  w->imcNone = hIMC == nullptr;
  return old;
}

BOOL ImmGetConversionStatus(HIMC hIMC, LPDWORD lpfdwConversion, LPDWORD lpfdwSentence) {
  std::lock_guard guard(X().lock);
  InputContext* c = Find(hIMC);
  if (!c) return FALSE;
  if (lpfdwConversion) *lpfdwConversion = c->conversion;
  if (lpfdwSentence) *lpfdwSentence = c->sentence;
  return TRUE;
}

BOOL ImmSetConversionStatus(HIMC hIMC, DWORD fdwConversion, DWORD fdwSentence) {
  bool convChanged, sentChanged, nativeChanged;
  {
    std::lock_guard guard(X().lock);
    InputContext* c = Find(hIMC);
    if (!c) return FALSE;
    convChanged = c->conversion != fdwConversion;
    sentChanged = c->sentence != fdwSentence;
    nativeChanged = ((c->conversion ^ fdwConversion) & IME_CMODE_NATIVE) != 0;
    c->conversion = fdwConversion;
    c->sentence = fdwSentence;
  }
  if (HWND target = ActiveWindowOf(hIMC)) {
    if (nativeChanged && g_desktopInputMethod)
      g_desktopInputMethod->NativeInput(target, (fdwConversion & IME_CMODE_NATIVE) != 0);
    if (convChanged) SendMessageW(target, WM_IME_NOTIFY, IMN_SETCONVERSIONMODE, 0);
    if (sentChanged) SendMessageW(target, WM_IME_NOTIFY, IMN_SETSENTENCEMODE, 0);
  }
  return TRUE;
}

BOOL ImmGetOpenStatus(HIMC hIMC) {
  std::lock_guard guard(X().lock);
  InputContext* c = Find(hIMC);
  return c && c->open;
}

BOOL ImmSetOpenStatus(HIMC hIMC, BOOL fOpen) {
  bool changed, native;
  {
    std::lock_guard guard(X().lock);
    InputContext* c = Find(hIMC);
    if (!c) return FALSE;
    changed = c->open != static_cast<bool>(fOpen);
    c->open = fOpen;
    native = (c->conversion & IME_CMODE_NATIVE) != 0;
  }
  if (changed)
    if (HWND target = ActiveWindowOf(hIMC)) {
      // Closed, it composes nothing; opened, as its conversion mode says.
      if (g_desktopInputMethod && (!fOpen || native)) g_desktopInputMethod->NativeInput(target, fOpen && native);
      SendMessageW(target, WM_IME_NOTIFY, IMN_SETOPENSTATUS, 0);
    }
  return TRUE;
}

LONG ImmGetCompositionStringW(HIMC hIMC, DWORD dwIndex, LPVOID lpBuf, DWORD dwBufLen) {
  {
    std::lock_guard guard(X().lock);
    if (!Find(hIMC)) return IMM_ERROR_GENERAL;
  }
  const Composition& composition = ThreadComposition();
  std::u16string_view text;
  switch (dwIndex) {
    case GCS_COMPSTR:
    case GCS_COMPREADSTR: text = composition.text; break;
    case GCS_RESULTSTR:
    case GCS_RESULTREADSTR: text = composition.result; break;
    case GCS_CURSORPOS: return static_cast<LONG>(composition.caret);
    case GCS_DELTASTART: return 0;
    default: return IMM_ERROR_NODATA;
  }
  LONG bytes = static_cast<LONG>(text.size() * sizeof(WCHAR));
  if (!lpBuf || dwBufLen == 0) return bytes;
  LONG n = std::min<LONG>(bytes, static_cast<LONG>(dwBufLen) & ~1);
  std::memcpy(lpBuf, text.data(), static_cast<size_t>(n));
  return n;
}

namespace {

// Sends the composition messages of a change to the window composing.
void Deliver(HWND target, std::u16string_view text, bool finish, size_t caret) {
  Composition& composition = ThreadComposition();
  const bool starting = !composition.composing;
  composition.composing = !finish;
  if (finish) {
    composition.result = text;
    composition.text.clear();
    composition.caret = 0;
  } else {
    composition.text = text;
    composition.caret = std::min(caret, text.size());
  }
  if (starting) SendMessageW(target, WM_IME_STARTCOMPOSITION, 0, 0);
  WPARAM last = text.empty() ? 0 : text.back();
  if (finish) {
    if (!text.empty()) SendMessageW(target, WM_IME_COMPOSITION, last, GCS_RESULTSTR);
    SendMessageW(target, WM_IME_ENDCOMPOSITION, 0, 0);
  } else {
    SendMessageW(target, WM_IME_COMPOSITION, last, GCS_COMPSTR | GCS_COMPATTR | GCS_CURSORPOS | GCS_DELTASTART);
  }
}

}  // namespace

BOOL ImmSetCompositionStringW(HIMC hIMC, DWORD dwIndex, LPVOID lpComp, DWORD dwCompLen, LPVOID, DWORD) {
  if (dwIndex != SCS_SETSTR && dwIndex != GCS_COMPSTR) return FALSE;
  std::u16string text;
  if (lpComp) text.assign(static_cast<const char16_t*>(lpComp), dwCompLen / sizeof(WCHAR));
  {
    std::lock_guard guard(X().lock);
    if (!Find(hIMC)) return FALSE;
  }
  HWND target = ActiveWindowOf(hIMC);
  if (!target) {
    ThreadComposition().text = text;
    ThreadComposition().caret = text.size();
    return TRUE;
  }
  Deliver(target, text, false, text.size());
  return TRUE;
}

BOOL ImmNotifyIME(HIMC hIMC, DWORD dwAction, DWORD dwIndex, DWORD) {
  if (dwAction != NI_COMPOSITIONSTR) return dwAction == NI_OPENCANDIDATE || dwAction == NI_CLOSECANDIDATE;
  {
    std::lock_guard guard(X().lock);
    if (!Find(hIMC)) return FALSE;
  }
  Composition& composition = ThreadComposition();
  if (dwIndex != CPS_COMPLETE && dwIndex != CPS_CONVERT && dwIndex != CPS_CANCEL && dwIndex != CPS_REVERT)
    return FALSE;
  if (!composition.composing) return TRUE;
  // The composition is in the focus window, where its messages went.
  HWND target = GetFocus();
  // The desktop's input method composes no further on what was ended here.
  if (g_desktopInputMethod && target) g_desktopInputMethod->CompositionEnded(target);
  if (dwIndex == CPS_COMPLETE || dwIndex == CPS_CONVERT) {
    const std::u16string text = composition.text;
    if (target) Deliver(target, text, true, 0);
    else composition = Composition{};
    return TRUE;
  }
  composition = Composition{};
  if (target) {
    SendMessageW(target, WM_IME_COMPOSITION, 0, 0);
    SendMessageW(target, WM_IME_ENDCOMPOSITION, 0, 0);
  }
  return TRUE;
}

BOOL ImmGetCompositionWindow(HIMC hIMC, LPCOMPOSITIONFORM lpCompForm) {
  std::lock_guard guard(X().lock);
  InputContext* c = Find(hIMC);
  if (!c || !lpCompForm) return FALSE;
  *lpCompForm = c->form;
  return TRUE;
}

BOOL ImmSetCompositionWindow(HIMC hIMC, LPCOMPOSITIONFORM lpCompForm) {
  {
    std::lock_guard guard(X().lock);
    InputContext* c = Find(hIMC);
    if (!c || !lpCompForm) return FALSE;
    c->form = *lpCompForm;
  }
  if (HWND target = ActiveWindowOf(hIMC)) SendMessageW(target, WM_IME_NOTIFY, IMN_SETCOMPOSITIONWINDOW, 0);
  return TRUE;
}

namespace folio::win {

void Compose(std::u16string_view text, bool finish, size_t caret) {
  HWND focus = GetFocus();
  if (!focus) return;
  // Nothing composed, nothing to end.
  if (finish && text.empty() && !ThreadComposition().composing) return;
  HIMC imc = ImmGetContext(focus);
  if (!imc) {
    // No input method in this window: the text arrives as plain characters.
    if (finish)
      for (char16_t ch : text) PostMessageW(focus, WM_CHAR, ch, 1);
    return;
  }
  Deliver(focus, text, finish, caret);
  ImmReleaseContext(focus, imc);
}

void SetDesktopInputMethod(DesktopInputMethod* method) { g_desktopInputMethod = method; }

}  // namespace folio::win
