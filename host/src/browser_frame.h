// What the page host shows of itself as the browser: the version its
// registry key records, and the browser's window tree: the frame
// ("IEFrame") and its document view, in which the top browser shows the
// page (its server window, "Internet Explorer_Server", is the page's
// window). Components find the window that shows the page through that
// tree, and capture the mouse to it while they download.
#pragma once

#include "core/windef.h"

namespace folio::host {

// The browser version the host answers for (its user agent's).
inline constexpr char16_t kBrowserVersion[] = u"8.0.7601.17514";

class BrowserFrame {
 public:
  // Writes the version into the registry and builds the windows on the
  // calling thread, the view of the page area's size.
  explicit BrowserFrame(SIZE area);
  ~BrowserFrame();
  BrowserFrame(const BrowserFrame&) = delete;
  BrowserFrame& operator=(const BrowserFrame&) = delete;

  HWND Frame() const { return m_frame; }
  // The document view, the size of the page area.
  HWND View() const { return m_view; }

 private:
  HWND m_frame = nullptr;
  HWND m_view = nullptr;
};

}  // namespace folio::host
