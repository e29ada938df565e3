// The values kept with a window (GetWindowLong / SetWindowLong), subclassing
// through CallWindowProc, and window text.
#include <algorithm>
#include <cstring>

#include "core/codepage.h"
#include "core/hresult.h"
#include "user.h"
#include "win/send.h"

namespace folio::win::detail {

namespace {

// Reads the T kept in the window's extra bytes at `index` into `old` and,
// when a replacement is given, stores that in its place.
template <typename T>
bool ExchangeExtra(Window& w, int index, T& old, const T* replacement) {
  if (index < 0 || static_cast<size_t>(index) + sizeof(T) > w.extra.size()) return false;
  BYTE* slot = w.extra.data() + index;
  std::memcpy(&old, slot, sizeof(T));
  if (replacement) std::memcpy(slot, replacement, sizeof(T));
  return true;
}

template <typename T>
bool ExchangeExtra(HWND hwnd, int index, T& old, const T* replacement) {
  auto lock = LockUser();
  Window* w = FindWindowLocked(hwnd);
  if (!w || !ExchangeExtra(*w, index, old, replacement)) {
    SetLastError(w ? ERROR_INVALID_INDEX : ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  return true;
}

}  // namespace

}  // namespace folio::win::detail

using namespace folio::win::detail;

LONG_PTR GetWindowLongPtrW(HWND hWnd, int nIndex) {
  auto lock = LockUser();
  Window* w = FindWindowLocked(hWnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (nIndex) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
      // A child's parent, a top-level window's owner.
      return reinterpret_cast<LONG_PTR>((w->style & WS_CHILD) ? w->parent : w->owner);
    case GWLP_ID: return w->id;
    case GWL_STYLE: return static_cast<LONG>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
    case GWLP_USERDATA: return w->userData;
    default: {
      LONG_PTR value = 0;
      if (!ExchangeExtra<LONG_PTR>(*w, nIndex, value, nullptr)) SetLastError(ERROR_INVALID_INDEX);
      return value;
    }
  }
}

LONG_PTR SetWindowLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
  if (nIndex == GWL_STYLE || nIndex == GWL_EXSTYLE) {
    STYLESTRUCT change{};
    {
      auto lock = LockUser();
      Window* w = FindWindowLocked(hWnd);
      if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
      }
      change.styleOld = nIndex == GWL_STYLE ? w->style : w->exStyle;
    }
    change.styleNew = static_cast<DWORD>(dwNewLong);
    Send(hWnd, WM_STYLECHANGING, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&change));
    {
      auto lock = LockUser();
      Window* w = FindWindowLocked(hWnd);
      if (!w) return 0;
      (nIndex == GWL_STYLE ? w->style : w->exStyle) = change.styleNew;
    }
    Send(hWnd, WM_STYLECHANGED, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&change));
    return static_cast<LONG>(change.styleOld);
  }
  auto lock = LockUser();
  Window* w = FindWindowLocked(hWnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  LONG_PTR old = 0;
  switch (nIndex) {
    case GWLP_WNDPROC:
      if (!dwNewLong) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      old = reinterpret_cast<LONG_PTR>(w->proc);
      w->proc = reinterpret_cast<WNDPROC>(dwNewLong);
      return old;
    case GWLP_HINSTANCE:
      old = reinterpret_cast<LONG_PTR>(w->instance);
      w->instance = reinterpret_cast<HINSTANCE>(dwNewLong);
      return old;
    case GWLP_HWNDPARENT: {
      if (w->style & WS_CHILD) {
        SetLastError(ERROR_INVALID_PARAMETER);  // SetParent moves children
        return 0;
      }
      old = reinterpret_cast<LONG_PTR>(w->owner);
      HWND owner = reinterpret_cast<HWND>(dwNewLong);
      if (owner && !FindWindowLocked(owner)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
      }
      w->owner = owner ? RootOf(owner) : nullptr;
      if (Window* root = FindWindowLocked(w->owner)) root->owns = true;
      return old;
    }
    case GWLP_ID:
      old = w->id;
      w->id = dwNewLong;
      return old;
    case GWLP_USERDATA:
      old = w->userData;
      w->userData = dwNewLong;
      return old;
    default:
      if (!ExchangeExtra(*w, nIndex, old, &dwNewLong)) SetLastError(ERROR_INVALID_INDEX);
      return old;
  }
}

LONG GetWindowLongW(HWND hWnd, int nIndex) {
  if (nIndex < 0) return static_cast<LONG>(GetWindowLongPtrW(hWnd, nIndex));
  LONG value = 0;
  ExchangeExtra<LONG>(hWnd, nIndex, value, nullptr);
  return value;
}

LONG SetWindowLongW(HWND hWnd, int nIndex, LONG dwNewLong) {
  if (nIndex < 0) return static_cast<LONG>(SetWindowLongPtrW(hWnd, nIndex, dwNewLong));
  LONG old = 0;
  ExchangeExtra(hWnd, nIndex, old, &dwNewLong);
  return old;
}

WORD GetWindowWord(HWND hWnd, int nIndex) {
  WORD value = 0;
  ExchangeExtra<WORD>(hWnd, nIndex, value, nullptr);
  return value;
}

WORD SetWindowWord(HWND hWnd, int nIndex, WORD wNewWord) {
  WORD old = 0;
  ExchangeExtra(hWnd, nIndex, old, &wNewWord);
  return old;
}

LRESULT CallWindowProcW(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (!lpPrevWndFunc) return 0;
  return lpPrevWndFunc(hWnd, Msg, wParam, lParam);
}

BOOL SetWindowTextW(HWND hWnd, LPCWSTR lpString) {
  if (!IsWindow(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return SendMessageW(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString)) ? TRUE : FALSE;
}

int GetWindowTextW(HWND hWnd, LPWSTR lpString, int nMaxCount) {
  if (!lpString || nMaxCount <= 0) return 0;
  lpString[0] = 0;
  if (!IsWindow(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return static_cast<int>(
      SendMessageW(hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount), reinterpret_cast<LPARAM>(lpString)));
}

int GetWindowTextLengthW(HWND hWnd) {
  if (!IsWindow(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return static_cast<int>(SendMessageW(hWnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SetWindowTextA(HWND hWnd, LPCSTR lpString) {
  std::u16string text = lpString ? folio::core::ToWide(lpString, CP_THREAD_ACP) : u"";
  return SetWindowTextW(hWnd, lpString ? text.c_str() : nullptr);
}

int GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount) {
  if (!lpString || nMaxCount <= 0) return 0;
  return static_cast<int>(SendMessageA(hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount), reinterpret_cast<LPARAM>(lpString)));
}

int GetWindowTextLengthA(HWND hWnd) { return static_cast<int>(SendMessageA(hWnd, WM_GETTEXTLENGTH, 0, 0)); }
