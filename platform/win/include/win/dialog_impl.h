// A dialog whose procedure is a member of its object:
//
//   class CMyDlg : public folio::win::DialogImpl<CMyDlg> {
//    public:
//     INT_PTR DoModal(HWND owner) { return RunModal(win::ThisModule(), MAKEINTRESOURCEW(IDD_MY), owner); }
//     INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam);  // as a dialog procedure answers
//   };
//
// The object is the dialog's creation parameter. WM_INITDIALOG keeps it in
// the dialog's DWLP_USER value and the window in m_hWnd before the object
// sees the message; every later message of the window goes to DialogProc,
// WM_NCDESTROY last, after which m_hWnd is null again. An object that goes
// away while its window is still there cuts the link first, so that the
// window's last messages reach no object.
#pragma once

#include <utility>

#include "win/dialog.h"
#include "win/window.h"

namespace folio::win {

template <class T>
class DialogImpl {
 public:
  DialogImpl(const DialogImpl&) = delete;
  DialogImpl& operator=(const DialogImpl&) = delete;

 protected:
  DialogImpl() = default;
  ~DialogImpl() {
    if (m_hWnd && IsWindow(m_hWnd)) SetWindowLongPtrW(m_hWnd, DWLP_USER, 0);
  }

  // The dialog of the module's template or of one in memory, modal (what
  // EndDialog was given, -1 when it could not be made) or modeless (its
  // window).
  INT_PTR RunModal(HINSTANCE instance, LPCWSTR templateName, HWND owner) {
    return DialogBoxParamW(instance, templateName, owner, &StaticDialogProc, Parameter());
  }
  INT_PTR RunModal(LPCDLGTEMPLATEW dialogTemplate, HWND owner) {
    return DialogBoxIndirectParamW(nullptr, dialogTemplate, owner, &StaticDialogProc, Parameter());
  }
  HWND CreateModeless(HINSTANCE instance, LPCWSTR templateName, HWND owner) {
    return CreateDialogParamW(instance, templateName, owner, &StaticDialogProc, Parameter());
  }
  HWND CreateModeless(LPCDLGTEMPLATEW dialogTemplate, HWND owner) {
    return CreateDialogIndirectParamW(nullptr, dialogTemplate, owner, &StaticDialogProc, Parameter());
  }

  // The window destroyed without its last messages reaching the object,
  // for an object that is going away.
  void DestroyUnheard() {
    HWND window = std::exchange(m_hWnd, nullptr);
    if (!window || !IsWindow(window)) return;
    SetWindowLongPtrW(window, DWLP_USER, 0);
    DestroyWindow(window);
  }

  static INT_PTR CALLBACK StaticDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
      SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
      static_cast<DialogImpl*>(reinterpret_cast<T*>(lParam))->m_hWnd = hwnd;
    }
    T* self = reinterpret_cast<T*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    if (!self) return FALSE;
    const INT_PTR answer = self->DialogProc(message, wParam, lParam);
    if (message == WM_NCDESTROY) {
      SetWindowLongPtrW(hwnd, DWLP_USER, 0);
      auto* base = static_cast<DialogImpl*>(self);
      if (base->m_hWnd == hwnd) base->m_hWnd = nullptr;
    }
    return answer;
  }

  HWND m_hWnd = nullptr;

 private:
  LPARAM Parameter() { return reinterpret_cast<LPARAM>(static_cast<T*>(this)); }
};

}  // namespace folio::win
