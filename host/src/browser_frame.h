// What the page host shows of itself as the browser: the version its
// registry key records, and the browser's window tree (frame, document
// view, and the server window that shows the page), hidden while the page
// runs headless. Components find the window that shows the page through
// that tree, and capture the mouse to it while they download.
#pragma once

#include "core/windef.h"

namespace folio::host {

// The browser version the host answers for (its user agent's).
inline constexpr char16_t kBrowserVersion[] = u"8.0.7601.17514";

class BrowserFrame {
 public:
  // Writes the version into the registry and builds the windows on the
  // calling thread.
  BrowserFrame();
  ~BrowserFrame();
  BrowserFrame(const BrowserFrame&) = delete;
  BrowserFrame& operator=(const BrowserFrame&) = delete;

  HWND Frame() const { return m_frame; }
  HWND Server() const { return m_server; }

 private:
  HWND m_frame = nullptr;
  HWND m_server = nullptr;
};

}  // namespace folio::host
