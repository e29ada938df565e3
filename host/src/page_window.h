// The page's window: the browser's server window ("Internet Explorer_Server"),
// a child of its browser's window that fills it (or, without one, a
// top-level window the size of the page area), and the parent of the
// page's windowed controls, which are activated in place at their OBJECT's
// position. It draws the page's positioned elements plainly
// (their text in their box, form fields with a frame); its picture, with
// the controls painted over it, is the page's screenshot.
#pragma once

#include <optional>
#include <string>

#include "html/dom.h"
#include "win/messages.h"

namespace folio::host {

// The page's area in pixels: percentages of a size are taken from it.
inline constexpr LONG kPageWidth = 1024;
inline constexpr LONG kPageHeight = 768;

// An element's box when its style places it (left and top given), in page
// pixels; a size it does not give is that of its text.
std::optional<RECT> PositionedBox(html::Element& element);

class PageWindow {
 public:
  // `document` must outlive the window. `parent`: the browser's window, or
  // null for a window of its own.
  explicit PageWindow(html::Document& document, HWND parent = nullptr);
  ~PageWindow();
  PageWindow(const PageWindow&) = delete;
  PageWindow& operator=(const PageWindow&) = delete;

  // Null when the window could not be made (the page runs on, windowless).
  HWND Handle() const { return m_hwnd; }

  // Where an OBJECT of the given size goes: at its style's left and top,
  // else in the flow of the page, below the controls placed before it.
  RECT Place(html::Element& element, SIZE size);

  // Paints everything now and writes the window's picture as a PNG file.
  HRESULT SaveScreenshot(const std::string& path);

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void Paint(HDC dc);

  html::Document& m_document;
  HWND m_hwnd = nullptr;
  LONG m_flow;  // the top of the next control in the flow
};

}  // namespace folio::host
