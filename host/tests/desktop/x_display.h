// The test's side of an X display: finding the page's window, reading its
// pixels, resizing and closing it as a user (or window manager) would.
// Kept apart from the platform's headers: Xlib's macros are not theirs.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <string>
#include <vector>

namespace folio::host::testing {

// Another program holding the CLIPBOARD selection with a text, answering
// requests for it on a thread of its own until it is destroyed.
class ClipboardHolder {
 public:
  // Null when the display cannot be opened or the selection not taken.
  static std::unique_ptr<ClipboardHolder> Hold(const std::string& display, const std::string& text);
  ~ClipboardHolder();
  ClipboardHolder(const ClipboardHolder&) = delete;
  ClipboardHolder& operator=(const ClipboardHolder&) = delete;
  int Requests() const { return m_requests.load(); }

 private:
  ClipboardHolder() = default;
  void Serve();
  void* m_display = nullptr;
  unsigned long m_window = 0;
  std::string m_text;
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_requests{0};
  std::thread m_thread;
};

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
  // The window destroyed by this program, as a tool that closes windows by
  // force does, without asking its own.
  void Destroy(unsigned long window);
  // Another program's window, shown at the screen's far corner.
  unsigned long MakeWindow();
  // The keyboard given to a window, as a window manager gives it to the
  // window the user picks. A window takes it only once it is shown, and a
  // program may show its window a moment after naming it: this waits for
  // the window to be shown, up to `patience`, and says whether the display
  // then holds the keyboard in it.
  bool Focus(unsigned long window, std::chrono::milliseconds patience);
  // Whether the input method server `name` (as XMODIFIERS names it:
  // "uim" for @im=uim) has told the display it serves (XIM_SERVERS).
  bool ServesInputMethod(const std::string& name);
  // The CLIPBOARD selection as UTF-8 text, asked as another program would;
  // nothing when no one holds it or the holder gives no text in time.
  std::optional<std::string> ReadClipboard();

 private:
  explicit XDisplay(void* display) : m_display(display) {}
  void* m_display;
};

}  // namespace folio::host::testing
