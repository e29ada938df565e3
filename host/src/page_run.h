// `folio run`: one run of the page host. The run owns what every page of
// it shares: the page's thread and its message loop, the deadline and the
// watchdog, the responder that answers message boxes and dialogs, the
// state (running, closed, failed, timed out), the top browser that shows
// the page named on the command line in the "IEFrame" window tree, and the
// pages' timers.
//
// Pages (browsing contexts, page.h) come and go with their browsers: the
// top one, and every WebBrowser control a page or a component creates.
// Their timers are work of the thread's queue (a timer window's WM_TIMER),
// so that every loop on the thread - a modal dialog's, a control's own -
// runs every page's timers, downloads and events; the run is idle when no
// page has anything pending. The time-out and the top page's
// window.close() end nested loops too: WM_QUIT is posted, and each modal
// loop ends and posts it again for the one outside it.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "com/message_queue.h"
#include "com/ptr.h"
#include "command_line.h"
#include "core/clock.h"
#include "desktop/desktop_window.h"
#include "message_boxes.h"
#include "page_steps.h"
#include "win/messages.h"

namespace folio::host {

class OpenedWindows;
class Page;
class WebBrowser;

class PageRun {
 public:
  enum class State { Running, Closed, Failed, TimedOut };

  // Alerts go to `out`; errors, notes and the message boxes' log to `err`.
  PageRun(RunOptions options, std::ostream& out, std::ostream& err);
  ~PageRun();
  PageRun(const PageRun&) = delete;
  PageRun& operator=(const PageRun&) = delete;

  // Runs the page to its end; answers the program's exit code. Call once,
  // on a thread in a single-threaded apartment.
  int Run();

  // The run of the calling thread (null outside Run).
  static PageRun* Current();

  const RunOptions& Options() const { return m_options; }
  std::ostream& Out() { return m_out; }
  std::ostream& Err() { return m_err; }
  MessageBoxAnswers& Answers() { return m_answers; }
  PageResponder& Responder() { return *m_responder; }
  core::Clock::time_point Deadline() const { return m_deadline; }
  // Whether the time was up (seen by the watchdog's thread or the page's own)
  // for any reason.
  bool TimeIsUp() const { return m_timeUp.load(); }
  // The run's time is up: what is pending is kept to be told, the scripts
  // are interrupted and every loop of the page's thread ends. The first to
  // see the time up calls it, the watchdog or the page's own thread; later
  // calls do nothing.
  void TimeUp();

  // False once the run has stopped, or its time is up (which stops it).
  bool Running();
  void Stop(State state);
  State CurrentState() const { return m_state; }
  // The top page closed its window: the run ends, nested loops too.
  void CloseTop();
  // A script was stopped by the time-out (named once, the innermost).
  void ScriptStopped(const std::string& what);
  // The time was up while the thread was busy with `what`, unless a
  // stopped script named it already.
  void NoteStoppedWhile(const std::string& what);
  // Something the page's thread was busy with when the time was up.
  void NoteBusyWith(std::string what) { m_busyWith.push_back(std::move(what)); }

  // The top browser (null before it is made and after the run).
  WebBrowser* TopBrowser() const { return m_top.get(); }
  // The windows the pages opened (window.open, showModelessDialog).
  OpenedWindows& Opened() { return *m_opened; }
  // `folio open`: a window of the desktop beside the page's own, showing
  // the page `browser` shows (one a page opened); `close` is what the
  // user's closing it asks, posted. Null for a headless run, and where the
  // display refused it (told on standard error).
  std::unique_ptr<desktop::DesktopWindow> ShowBeside(WebBrowser& browser, std::function<void()> close);

  // Pages tell the run they exist, and when their timers change.
  void AddPage(Page* page);
  void RemovePage(Page* page);
  void TimersChanged();

  // Guards what the watchdog's thread reads: the pages' script engines.
  std::mutex& TimeLock() { return m_timeLock; }

  // The page's thread is busy with something for a while (for the report
  // of a page that does not stop).
  class Busy {
   public:
    Busy(PageRun& run, std::string what);
    ~Busy();
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

   private:
    PageRun& m_run;
    std::string m_previous;
  };

  // Serves the thread's queue until nothing is pending, the run stops, or
  // the time is up.
  void Serve();
  // Serves it for a while (time passing, as for the user).
  void ServeFor(std::chrono::milliseconds time);
  // Serves it until `done` holds, nothing is pending any more, the run
  // stops or the time is up.
  void ServeUntil(const std::function<bool()>& done);
  // The pages of the run, in the order they were made.
  std::vector<Page*> Pages() const { return m_pages; }

 private:
  static LRESULT CALLBACK TimerWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void RunDueTimers();
  // `--input`, played once the page is idle.
  void PlayInput();
  // `folio open`: the top page in its window until the user closes it or a
  // script does.
  void ServeWindow();
  // `folio open`: shows the top page in the window once it has a page
  // window, on the first question asked while it loads or once it has
  // loaded; the page window shown (the top page's now, after the page
  // navigated), null while there is none or when the display refused it.
  HWND ShowWindow();
  bool ReportOfficeBooks();
  bool OfferKey(MSG& msg);
  // Serves what is queued; then the page whose window holds the focus
  // follows it (a press into a control's own window moves it without the
  // control telling its site).
  void PumpMessages();
  Page* TopPage() const;
  void ReportTimeout();
  void Shutdown();
  [[noreturn]] void Stuck();

  RunOptions m_options;
  std::ostream& m_out;
  std::ostream& m_err;
  MessageBoxAnswers m_answers;
  std::shared_ptr<PageResponder> m_responder;
  std::shared_ptr<PageStepDriver> m_driver;  // the responder of `folio proppage`
  core::Clock::time_point m_deadline{};
  State m_state = State::Running;
  std::vector<std::string> m_busyWith;  // what the time-out interrupted, besides the queue and the timers
  bool m_scriptStopNamed = false;

  folio::com::ComPtr<WebBrowser> m_top;
  std::unique_ptr<OpenedWindows> m_opened;
  std::unique_ptr<desktop::DesktopWindow> m_desktop;  // `folio open`: the window on the display
  std::optional<std::string> m_display;               // `folio open`: the display's name
  std::shared_ptr<desktop::DesktopResponder> m_desktopResponder;
  bool m_showTried = false;  // the window was shown, or the display refused it
  bool m_shown = false;      // the window was shown
  std::string m_showError;
  HWND m_timerWindow = nullptr;
  int m_keyFilter = 0;

  // Shared with the watchdog's thread.
  std::atomic<bool> m_timeUp{false};
  std::atomic<bool> m_timeUpSeen{false};
  std::mutex m_timeLock;
  std::vector<Page*> m_pages;  // live pages, in the order they were made
  std::vector<std::string> m_pendingAtTimeUp;
  std::string m_busy;
  std::shared_ptr<folio::com::MessageQueue> m_queue;  // the page's thread's
  // Work the run posts to the loop finds the run gone when this is.
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace folio::host
