// The page's window (the browser's server window, "Internet Explorer_Server",
// inside its browser's window; or a window of its own): the
// parent of the page's windowed controls, which are activated in place at
// their OBJECT's position. It draws the page's positioned elements plainly
// (their text in their box, form fields with a frame); its picture, with
// the controls painted over it, is the page's screenshot.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gdi/surface.h"

#include "html/dom.h"
#include "win/messages.h"

namespace folio::host {

// The page's area in pixels: percentages of a size are taken from it.
inline constexpr LONG kPageWidth = 1024;
inline constexpr LONG kPageHeight = 768;

// The page area of the page window made last (kPageWidth x kPageHeight, or
// the size `folio open --size` gave): percentages of a size are taken from it.
SIZE PageArea();

// An element's box when its style places it (left and top given), in page
// pixels; a size it does not give is that of its text.
std::optional<RECT> PositionedBox(html::Element& element);

class PageWindow {
 public:
  // `document` must outlive the window. It is a child of `parent` (its
  // browser's window) filling it, or, without a parent, a window of its own
  // of `size`. The top page's window is the page area.
  explicit PageWindow(html::Document& document, HWND parent = nullptr, SIZE size = {kPageWidth, kPageHeight},
                      bool top = true);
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
  // The window's picture with the pop-ups it shows (drop-down lists, tool
  // tips, dialogs) drawn over it at their places: after painting everything
  // again (`repaintAll`) or only what waits to be painted. Null without a
  // window.
  std::shared_ptr<gdi::DrawingSurface> Picture(bool repaintAll);
  // Paints what waits to be painted in the window and its pop-ups, and
  // answers a number that changes whenever their picture may have changed
  // (drawn on, pop-ups shown, hidden or moved).
  std::uint64_t Repaint();

 private:
  // A positioned element as the window draws it.
  struct Shown {
    RECT box;
    std::u16string text;
    bool field, button;
    bool operator==(const Shown& o) const {
      return box.left == o.box.left && box.top == o.box.top && box.right == o.box.right &&
             box.bottom == o.box.bottom && text == o.text && field == o.field && button == o.button;
    }
  };

  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void FollowSize();
  std::vector<Shown> ShownElements();
  void Paint(HDC dc);

  html::Document& m_document;
  HWND m_hwnd = nullptr;
  LONG m_flow;  // the top of the next control in the flow
  std::vector<Shown> m_shown;  // what Repaint saw drawn last
  bool m_top;
};

}  // namespace folio::host
