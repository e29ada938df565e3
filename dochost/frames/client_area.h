// CClientArea: the host control taking over the document window of the
// browser tab its script runs in. The control's window is made a child of
// the tab's "Internet Explorer_Server" window, covering it, and the pair is
// registered under "__P-ClientArea" so that the control's window hook sends
// the browser window's size changes on to the control.
#pragma once

#include <string>

#include "core/windef.h"

namespace folio::dochost {

class CQuillon;

class CClientArea {
 public:
  CClientArea() = default;
  // Removes the registration of the browser window, when there is one.
  virtual ~CClientArea();
  CClientArea(const CClientArea&) = delete;
  CClientArea& operator=(const CClientArea&) = delete;

  // The owner's window in `parent`, or, without one, in the browser window
  // of the calling thread; 0 when there is none or the window cannot be made.
  HWND Create(CQuillon* owner, HWND parent, const char16_t* title);
  // The browser window's client rectangle now (also kept): 1, or 0 without
  // a browser window or `out`.
  int GetRect(RECT* out);

  HWND BrowserWindow() const { return m_browserWindow; }
  const std::u16string& Title() const { return m_title; }

  // The first "IEFrame" window of the process, and in it the first
  // "Internet Explorer_Server" window of the calling thread; null when none.
  static HWND FindBrowserWindow();

 private:
  RECT m_rect{};
  std::u16string m_title;
  HWND m_browserWindow = nullptr;
  CQuillon* m_owner = nullptr;
};

}  // namespace folio::dochost
