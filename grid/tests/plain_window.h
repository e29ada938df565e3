// A window of a class of its own with the default procedure, at the
// screen's corner, for the view's tests that need a real window (its scroll
// bars, its DC, its client coordinates) but no grid behind it.
#pragma once

#include "win/win.h"

namespace folio::grid::testing {

class PlainWindow {
 public:
  PlainWindow(const char16_t* className, DWORD style, int width, int height) : m_className(className) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = className;
    RegisterClassExW(&wc);
    hwnd = CreateWindowExW(0, className, u"", style, 0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
  }
  ~PlainWindow() {
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    UnregisterClassW(m_className, nullptr);
  }
  PlainWindow(const PlainWindow&) = delete;
  PlainWindow& operator=(const PlainWindow&) = delete;

  HWND hwnd = nullptr;

 private:
  const char16_t* m_className;
};

}  // namespace folio::grid::testing
