// The test's side of an X display: finding the page's window, reading its
// pixels, resizing and closing it as a user (or window manager) would.
// Kept apart from the platform's headers: Xlib's macros are not theirs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace folio::host::testing {

class XDisplay {
 public:
  // Null when the display cannot be opened.
  static std::unique_ptr<XDisplay> Open(const std::string& name);
  ~XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  // A top-level window whose name is `title`, 0 for none.
  unsigned long FindWindow(const std::string& title);
  // The window's pixels (0x00RRGGBB, row by row); false when it cannot be read.
  bool Capture(unsigned long window, int& width, int& height, std::vector<std::uint32_t>& pixels);
  void Resize(unsigned long window, int width, int height);
  // What a window manager sends when the user closes the window.
  void AskToClose(unsigned long window);

 private:
  explicit XDisplay(void* display) : m_display(display) {}
  void* m_display;
};

}  // namespace folio::host::testing
