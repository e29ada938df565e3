// A window of the window layer on the X desktop: `folio open`'s page, and
// the window of a program a page in such a window started (the installer).
// The window layer's windows stay its own; the X window shows the shown
// window's picture (its controls and the pop-ups it owns drawn over it, as
// in a screenshot) and hands the user's mouse and keys to the window layer
// as device input, so they are routed as the program's own input is. Only
// what changed of the picture since it was last shown is sent to the
// display.
//
// A program may show several windows so (a page and the windows it
// opened): the window layer has one screen for all of them, where the
// window the user works in comes to the front, so that the points of its
// input find its own windows; the first one shown is the desktop's
// clipboard for the program.
//
// Everything but the watcher runs on the shown window's thread. The watcher
// waits on the display's connection and, when events come (or a frame's
// time has passed, for what timers and downloads redrew), posts that
// thread a call to Update() and waits until it has run.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "gdi/surface.h"
#include "win/clipboard.h"
#include "win/messages.h"
#include "win/responder.h"

namespace folio::com {
class MessageQueue;
}

namespace folio::desktop {

// The display's part, kept out of this header (Xlib's names are not ours).
struct DesktopDisplay;
class InputMethod;

// A frame's time: how often the window shows what timers and downloads
// redrew, and how long a loop that waits for the user sleeps at most.
inline constexpr std::chrono::milliseconds kDesktopFrame{40};

class DesktopWindow final : public win::DesktopClipboard {
 public:
  // The page the window shows, whichever it is now (a page that navigates
  // is followed by the one it went to): `window` its page window (null
  // while there is none) and `title` the window's title; `repaint` paints
  // what waits and answers a number that changes whenever the picture may
  // have; `picture` gives it as it is now (what a screenshot shows), the
  // size of the page window's whole rectangle. `close`, when given, is what
  // the user's closing the X window asks of the program (the window stays
  // until the program lets it go; called inside Update, it posts what it
  // asks); without it the window is closed and the thread's loop ends.
  struct PageSource {
    std::function<HWND()> window;
    std::function<std::u16string()> title;
    std::function<std::uint64_t()> repaint;
    std::function<std::shared_ptr<gdi::DrawingSurface>()> picture;
    std::function<void()> close;
  };

  // Opens the display `name` (as DISPLAY names one); null, with the reason
  // in `error`, when there is none or it refuses.
  static std::unique_ptr<DesktopWindow> Connect(const std::string& name, std::string& error);
  ~DesktopWindow() override;
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // Shows the source's page window (its whole rectangle the size of the X
  // window, which follows its size) and starts watching for the user's
  // input.
  bool Show(PageSource page, std::string& error);
  // The page window shown: the source's now (null before Show, and while a
  // navigation has closed the old page and not yet made the new one's).
  HWND Page();
  // The user closed the window (or another program destroyed it).
  bool Closed() const { return m_closed; }
  // Takes the display's events (input, exposure, resizing, closing) and
  // shows what changed of the page's picture. On the page's thread.
  void Update();
  // The X window (0 before Show), for tests.
  unsigned long XWindow() const;

  // The input method of the desktop window whose page `window` is in
  // (null: none, or no such window).
  static InputMethod* InputMethodOf(HWND window);

  // win::DesktopClipboard: while the window is shown the page's clipboard
  // text is the desktop's CLIPBOARD selection (UTF-8), and another
  // program's selection is the page's clipboard.
  void Changed(const std::optional<std::u16string>& text) override;
  std::optional<std::u16string> Take() override;

 private:
  explicit DesktopWindow(std::unique_ptr<DesktopDisplay> display);
  void Watch();
  // Takes the source's page window when it changed, and its title then;
  // the X window takes the size the page window was given.
  void FollowPage();
  // Reads the source's title and retitles the window when it changed.
  void FollowTitle();
  void SetTitle(std::u16string_view title);
  void TakeEvents();
  void Gone();
  void FitWorkArea();
  // The user works in this window: where another desktop window's
  // windows cover its page's, they come to the window layer's front (with
  // `activate`, they take the activation from that one's, and so the keys).
  void ComeToFront(bool activate);
  // Whether `window` is of another desktop window's page (its tree, or a
  // window that tree owns).
  bool OfAnotherWindow(HWND window) const;
  POINT ScreenPoint(int x, int y) const;
  void Present();
  void FollowCursor();
  void StopWatching();
  void AnswerSelectionRequest(const void* request);
  // A key event of the display (an XKeyEvent) handed to the window layer.
  void DeliverKey(const void* key);
  // The input method follows the keyboard, the focus window and its caret.
  void FollowInputMethod();

  std::unique_ptr<DesktopDisplay> m_display;
  HWND m_page = nullptr;
  PageSource m_source;
  std::u16string m_title;
  std::chrono::steady_clock::time_point m_titleRead;  // when the title was last read
  std::shared_ptr<com::MessageQueue> m_queue;
  bool m_closed = false;
  int m_width = 0, m_height = 0;
  std::vector<std::uint32_t> m_shown;  // what the X window shows, 0x00RRGGBB
  bool m_exposed = true;               // the whole picture must be sent again
  std::uint64_t m_version = 0;         // the picture's version last shown
  int m_framesUnchecked = 0;           // frames skipped since the picture was last read
  std::uintptr_t m_cursor = 0;         // the window layer's cursor last shown
  std::string m_clipboardText;         // UTF-8, while the window holds CLIPBOARD
  bool m_ownsClipboard = false;
  bool m_keyboard = false;  // the X window has the keyboard

  std::thread m_watcher;
  std::mutex m_lock;
  std::condition_variable m_updated;
  bool m_posted = false;  // an Update is on its way to the page's thread
  bool m_stopping = false;
  int m_wake[2] = {-1, -1};  // a pipe that wakes the watcher to stop
  // False once the window is gone: an Update posted before then does nothing.
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The responder of a window on the desktop: dialogs and popup menus wait
// for the user at the window (the window's events go on being served while
// they do); message boxes are asked in windows over the shown one. `shown`
// gives the window a question of `owner` is asked over: the one the
// desktop window shows (showing it first when there is one to show), or
// one another desktop window of the program shows; while there is none (a
// page not yet read), once the window is closed, and for a message box
// whose answer was given in advance (`answeredAhead`, as `folio open
// --answer` gives them), the question goes to `headless`.
class DesktopResponder final : public win::Responder {
 public:
  DesktopResponder(DesktopWindow& window, std::function<HWND(HWND owner)> shown,
                   std::shared_ptr<win::Responder> headless, std::function<bool()> answeredAhead)
      : m_window(window),
        m_shown(std::move(shown)),
        m_headless(std::move(headless)),
        m_answeredAhead(std::move(answeredAhead)) {}
  int Answer(const win::Question& question) override;
  void Notify(const win::Notice& notice) override { m_headless->Notify(notice); }

 private:
  DesktopWindow& m_window;
  std::function<HWND(HWND owner)> m_shown;
  std::shared_ptr<win::Responder> m_headless;
  std::function<bool()> m_answeredAhead;
};

}  // namespace folio::desktop
