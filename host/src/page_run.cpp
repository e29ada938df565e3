// The run: its top browser in the browser's window tree, the loop with the
// pages' timers, the time-out, and letting everything go at the end.
#include "page_run.h"

#include "page_windows.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "browser_frame.h"
#include "core/wtext.h"
#include "desktop/inherited_display.h"
#include "exit_codes.h"
#include "hresult_text.h"
#include "input_lines.h"
#include "html/axhost.h"
#include "net/file_url.h"
#include "net/url.h"
#include "office/excel_automation.h"
#include "page.h"
#include "page_window.h"
#include "page_windows.h"
#include "watchdog.h"
#include "web_browser.h"
#include "win/dialog.h"
#include "win/drag_drop.h"
#include "win/input.h"
#include "win/position.h"
#include "win/responder.h"
#include "win/timer.h"
#include "win/window.h"

namespace folio::host {

using folio::com::ComPtr;
using folio::core::Utf16ToUtf8;

namespace {

thread_local PageRun* t_current = nullptr;

constexpr char16_t kTimerClass[] = u"FolioPageTimers";
constexpr UINT_PTR kTimerId = 1;

// The URL of what `folio run` was given: a URL as it is, a path as its
// file: URL.
std::optional<std::u16string> TargetUrl(const std::string& target) {
  std::u16string wide = folio::core::Utf8ToUtf16(target);
  if (std::optional<std::u16string> scheme = folio::net::UrlScheme(wide); scheme && scheme->size() > 1) return wide;
  std::error_code ec;
  std::filesystem::path path = std::filesystem::absolute(target, ec);
  if (ec) return std::nullopt;
  return folio::net::PathToFileUrl(folio::core::Utf8ToUtf16(path.lexically_normal().string()));
}

// How long after its time a page's thread may take to come back before the
// process ends without it: a script busy in one long built-in call, a
// control's call that does not return.
constexpr core::Clock::duration kGrace = std::chrono::seconds(2);

// Whether `window` is `ancestor` or one of its children.
bool InWindow(HWND window, HWND ancestor) { return window == ancestor || IsChild(ancestor, window); }

// The dialogs of the thread still open: "the modal dialog "caption"".
std::vector<std::string> OpenDialogs(DWORD thread) {
  struct Search {
    DWORD thread;
    std::vector<std::string> found;
  } search{thread, {}};
  EnumWindows(
      [](HWND w, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        WCHAR name[64] = {};
        GetClassNameW(w, name, 64);
        if (GetWindowThreadProcessId(w, nullptr) != s->thread || std::u16string_view(name) != u"#32770" ||
            !IsWindowVisible(w))
          return TRUE;
        WCHAR caption[256] = {};
        GetWindowTextW(w, caption, 256);
        s->found.push_back("the modal dialog \"" + Utf16ToUtf8(caption) + "\"");
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace

PageRun::PageRun(RunOptions options, std::ostream& out, std::ostream& err)
    : m_options(std::move(options)),
      m_out(out),
      m_err(err),
      m_answers(m_options.answers, err, m_options.answerTexts),
      m_opened(std::make_unique<OpenedWindows>(*this)) {
  if (m_options.propertyPages) {
    m_driver = std::make_shared<PageStepDriver>(m_answers, out, err);
    m_responder = m_driver;
  } else {
    m_responder = std::make_shared<PageResponder>(m_answers, err);
  }
}

PageRun::~PageRun() { Shutdown(); }

PageRun* PageRun::Current() { return t_current; }

int PageRun::Run() {
  t_current = this;
  // The browser's version and windows, for the components that look for them.
  BrowserFrame frame(SIZE{m_options.width > 0 ? m_options.width : kPageWidth,
                          m_options.height > 0 ? m_options.height : kPageHeight});
  m_queue = folio::com::MessageQueue::Current();
  // An open window without a time-out waits for its user (ten years).
  const std::chrono::milliseconds limit = m_options.window && m_options.timeout.count() == 0
                                              ? std::chrono::hours(24 * 365 * 10)
                                              : m_options.timeout;
  m_deadline = folio::core::CurrentClock().Now() + limit;
  Watchdog watchdog(m_deadline, kGrace, [this] { TimeUp(); }, [this] { Stuck(); });
  std::optional<std::u16string> url = TargetUrl(m_options.target);
  if (!url) {
    m_err << "folio: " << m_options.target << " is neither a URL nor a path\n";
    t_current = nullptr;
    return kExitNotLoaded;
  }
  // `folio open` needs a display before anything of the page is done.
  std::optional<std::string> display;
  if (m_options.window) {
    const char* named = std::getenv("DISPLAY");
    display = named ? named : "";
    m_display = *display;
    std::string error;
    m_desktop = desktop::DesktopWindow::Connect(*display, error);
    if (!m_desktop) {
      m_err << "folio: " << error << "; folio run " << m_options.target << " runs the page headless\n";
      t_current = nullptr;
      return kExitNoDisplay;
    }
  }
  // The programs the page starts (the installer) show their windows where
  // the page's are: on this display, or nowhere for a headless run.
  desktop::ShowStartedProgramsOn(display);
  // The components' message boxes, menus and dialogs are the page's to
  // answer; in a window the user's, there from the page's loading on.
  if (m_desktop) {
    m_desktopResponder = std::make_shared<desktop::DesktopResponder>(
        *m_desktop,
        [this](HWND owner) {
          // A window a page opened asks over its own page.
          if (HWND opened = m_opened->PageWindowOf(owner)) return opened;
          return ShowWindow();
        },
        m_responder, [this] { return m_answers.Left() > 0; });
    folio::win::SetResponder(m_desktopResponder);
  } else {
    folio::win::SetResponder(m_responder);
  }
  static std::once_flag registered;
  std::call_once(registered, [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &PageRun::TimerWindowProc;
    wc.lpszClassName = kTimerClass;
    RegisterClassW(&wc);
  });
  m_timerWindow = CreateWindowExW(0, kTimerClass, u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  m_keyFilter = folio::win::AddMessageFilter([this](MSG& msg) { return OfferKey(msg); });

  m_top = folio::com::Make<WebBrowser>(*this);
  if (frame.View()) AtlAxAttachControl(static_cast<IWebBrowser2*>(m_top.get()), frame.View(), nullptr);
  int exitCode = m_top->OpenTop(*url);
  if (exitCode == kExitOk) {
    if (m_desktop) {
      if (Running()) ServeWindow();
    } else if (Running()) {
      Serve();
    }
    if (Running() && !m_options.input.empty()) {
      PlayInput();
      if (Running()) Serve();
    }
    bool pagesFailed = false;
    if (m_options.propertyPages && m_state != State::Failed && m_state != State::TimedOut) {
      Page* page = TopPage();
      pagesFailed = !page || !page->ShowPropertyPages(*m_driver);
      if (Running()) Serve();
    }
    // The page's thread is back for good: the watchdog has nothing more to do.
    watchdog.Disarm();
    if (m_timeUp && m_state == State::Running) m_state = State::TimedOut;
    switch (m_state) {
      case State::Running:
      case State::Closed: exitCode = kExitOk; break;
      case State::Failed: exitCode = kExitFailure; break;
      case State::TimedOut: exitCode = kExitTimedOut; break;
    }
    if (pagesFailed && exitCode == kExitOk) exitCode = kExitFailure;
    if (!m_options.screenshot.empty()) {
      Page* page = TopPage();
      if ((!page || !page->SaveScreenshot(m_options.screenshot, m_options.fullPage)) && exitCode == kExitOk) exitCode = kExitFailure;
    }
    if (!ReportOfficeBooks() && exitCode == kExitOk) exitCode = kExitFailure;
  }
  watchdog.Disarm();
  if (m_state == State::TimedOut) ReportTimeout();
  Shutdown();
  t_current = nullptr;
  return exitCode;
}

Page* PageRun::TopPage() const { return m_top ? m_top->CurrentPage() : nullptr; }

bool PageRun::Running() {
  if (m_state == State::Running && m_timeUp.load()) m_state = State::TimedOut;
  return m_state == State::Running;
}

void PageRun::Stop(State state) {
  // The page's thread has seen the deadline pass, perhaps before the
  // watchdog did: what is pending now is what is told.
  if (state == State::TimedOut) TimeUp();
  if (!Running()) return;
  m_state = state;
}

void PageRun::CloseTop() {
  Stop(State::Closed);
  // Loops nested in the page's scripts (modal dialogs, controls' own) end too.
  PostQuitMessage(0);
}

void PageRun::ScriptStopped(const std::string& what) {
  if (m_state != State::Running && m_state != State::TimedOut) return;
  if (!m_scriptStopNamed) m_busyWith.push_back(what);
  m_scriptStopNamed = true;
  m_state = State::TimedOut;
}

void PageRun::NoteStoppedWhile(const std::string& what) {
  if (m_state == State::TimedOut && !m_scriptStopNamed) m_busyWith.push_back(what);
}

void PageRun::AddPage(Page* page) {
  std::lock_guard lock(m_timeLock);
  m_pages.push_back(page);
}

void PageRun::RemovePage(Page* page) {
  {
    std::lock_guard lock(m_timeLock);
    std::erase(m_pages, page);
  }
  TimersChanged();
}

void PageRun::TimersChanged() {
  if (!m_timerWindow) return;
  std::optional<core::Clock::time_point> next;
  for (Page* page : m_pages)
    if (auto due = page->NextTimerDue(); due && (!next || *due < *next)) next = due;
  if (!next) {
    KillTimer(m_timerWindow, kTimerId);
    return;
  }
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*next - folio::core::CurrentClock().Now());
  const UINT elapse = static_cast<UINT>(std::clamp<long long>(left.count(), 0, USER_TIMER_MAXIMUM));
  SetTimer(m_timerWindow, kTimerId, elapse, nullptr);
}

LRESULT CALLBACK PageRun::TimerWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == kTimerId) {
    if (PageRun* run = t_current; run && run->m_timerWindow == hwnd) run->RunDueTimers();
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Every timer that is due, the earliest first, whatever page it is of.
void PageRun::RunDueTimers() {
  while (Running()) {
    const auto now = folio::core::CurrentClock().Now();
    Page* first = nullptr;
    std::optional<core::Clock::time_point> firstDue;
    for (Page* page : m_pages)
      if (auto due = page->NextTimerDue(); due && *due <= now && (!firstDue || *due < *firstDue)) {
        first = page;
        firstDue = due;
      }
    if (!first || !first->RunOneDueTimer(now)) break;
  }
  TimersChanged();
}

// The lines of --input, each played on the page shown when it comes (a
// step may have navigated), the page's events served after each.
void PageRun::PlayInput() {
  const std::string& input = m_options.input;
  std::ifstream in(input, std::ios::binary);
  if (!in) {
    m_err << "folio: cannot read the input " << input << "\n";
    Stop(State::Failed);
    return;
  }
  int number = 0;
  bool failed = false;
  // The next line that does something, played; false at the end, on a
  // line that cannot be read, or once the run is over.
  auto playNext = [&](InputStep::Kind* kind) {
    std::string line;
    while (!failed && Running() && std::getline(in, line)) {
      ++number;
      std::string error;
      std::optional<InputStep> step = ParseInputLine(line, error);
      if (!step) {
        m_err << "folio: " << input << ":" << number << ": " << error << "\n";
        Stop(State::Failed);
        failed = true;
        return false;
      }
      if (step->kind == InputStep::Kind::Nothing) continue;
      if (Page* page = TopPage()) page->PlayStep(*step, number);
      *kind = step->kind;
      return true;
    }
    return false;
  };
  // A modal loop that follows the mouse (a drag) takes the lines it waits
  // for itself, as a person's hand goes on moving while it runs.
  struct ModalSource {
    explicit ModalSource(folio::win::ModalInputSource source) { folio::win::SetModalInputSource(std::move(source)); }
    ~ModalSource() { folio::win::SetModalInputSource(nullptr); }
  } modal([&] {
    InputStep::Kind kind{};
    return playNext(&kind);
  });
  InputStep::Kind kind{};
  while (playNext(&kind))
    if (Running() && kind != InputStep::Kind::Wait) Serve();
}

// Mouse and keys on a page's own window or its fields' windows reach that
// page's elements first; then keys go to the outermost page whose window
// they are typed in.
bool PageRun::OfferKey(MSG& msg) {
  std::vector<Page*> pages = m_pages;
  for (Page* page : pages)
    if (page->OwnsInputWindow(msg.hwnd)) {
      if (page->OfferElementInput(msg)) return true;
      break;
    }
  if (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP && msg.message != WM_SYSKEYDOWN &&
      msg.message != WM_SYSKEYUP)
    return false;
  pages = m_pages;
  for (Page* page : pages) {
    HWND window = page->Window();
    if (!window || !InWindow(msg.hwnd, window)) continue;
    bool outermost = true;
    for (Page* other : pages)
      if (other != page && other->Window() && IsChild(other->Window(), window)) outermost = false;
    if (outermost) return page->OfferKey(msg);
  }
  return false;
}

void PageRun::PumpMessages() {
  folio::com::PumpMessages();
  const HWND focus = GetFocus();
  if (!focus) return;
  // The innermost page around it: a frame's page lies in its parent's window.
  Page* holder = nullptr;
  for (Page* page : m_pages) {
    const HWND window = page->Window();
    if (window && InWindow(focus, window) && (!holder || IsChild(holder->Window(), window))) holder = page;
  }
  if (holder) holder->FocusMoved();
}

void PageRun::Serve() {
  auto queue = folio::com::MessageQueue::Current();
  while (Running()) {
    PumpMessages();
    // Not a Peek for WM_QUIT alone: that would count as having looked at
    // what was posted after the pump, and the Wait below would sleep on it.
    if (queue->QuitPosted()) {
      MSG quit;
      queue->Peek(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
      Stop(State::Closed);
      break;
    }
    if (!Running()) break;
    if (m_desktop) {
      // A page in a window runs until the window is closed.
      m_desktop->Update();
      if (m_desktop->Closed()) {
        Stop(State::Closed);
        break;
      }
    } else if (queue->IsIdle()) {
      break;  // nothing pending: the page is done
    }
    const auto now = folio::core::CurrentClock().Now();
    if (now >= m_deadline) {
      Stop(State::TimedOut);
      break;
    }
    queue->Wait(m_deadline);
  }
}

// The spreadsheet programs' books still open at the end are told, and
// written to --office-out when given.
bool PageRun::ReportOfficeBooks() {
  for (const folio::office::RunningBook& book : folio::office::ListRunningBooks())
    m_err << "folio: Excel " << book.program << (book.visible ? " (visible)" : " (hidden)") << " has "
          << Utf16ToUtf8(book.fullName.empty() ? book.name : book.fullName) << " open\n";
  if (m_options.officeOut.empty()) return true;
  std::vector<std::string> written;
  std::string error;
  std::error_code made;
  std::filesystem::create_directories(m_options.officeOut, made);
  const bool ok = folio::office::SaveRunningBooks(m_options.officeOut, &written, &error);
  for (const std::string& path : written) m_err << "folio: wrote " << path << "\n";
  if (!ok) m_err << "folio: cannot write the books to " << m_options.officeOut << ": " << error << "\n";
  return ok;
}

namespace {

// The window's title: the page's title, or its URL while it has none.
std::u16string TitleOf(Page* page) {
  std::u16string title = page ? page->Url() : std::u16string();
  BSTR named = nullptr;
  if (IHTMLDocument2* html = page && page->Document() ? page->Document()->Html() : nullptr;
      html && SUCCEEDED(html->get_title(&named)) && named && *named)
    title = named;
  SysFreeString(named);
  return title;
}

// What a desktop window shows of a browser: the page it shows now
// (`page`), whichever that is after navigations; `close` is what closing
// the window asks (null: the run ends).
desktop::DesktopWindow::PageSource SourceOf(std::function<Page*()> page, std::function<void()> close) {
  auto shown = [page]() -> PageWindow* {
    Page* now = page();
    return now ? now->PageWindowOf() : nullptr;
  };
  return desktop::DesktopWindow::PageSource{
      [shown] { return shown() ? shown()->Handle() : nullptr; },
      [page] { return TitleOf(page()); },
      [shown] { return shown() ? shown()->Repaint() : 0; },
      [shown] { return shown() ? shown()->Picture(false, PageWindow::CaretShown::Blinking) : nullptr; },
      std::move(close)};
}

}  // namespace

HWND PageRun::ShowWindow() {
  if (m_showTried) return m_shown ? m_desktop->Page() : nullptr;
  Page* page = TopPage();
  // Nothing to show before the page is read: asked again later.
  if (!page || !page->Window()) return nullptr;
  m_showTried = true;
  // The page shown is the top browser's, whichever page that is now;
  // closing the window ends the run, once the page lets it go (its
  // onbeforeunload may ask the person to stay). A window another program
  // destroyed is gone: nobody is left to ask.
  m_shown = m_desktop->Show(SourceOf([this] { return TopPage(); },
                                     [this] {
                                       // Gone: the loop sees it closed and ends.
                                       if (m_desktop->Closed()) return;
                                       m_queue->PostWork([this, alive = std::weak_ptr<bool>(m_alive)] {
                                         if (alive.expired() || !m_desktop || m_desktop->Closed()) return;
                                         if (Page* page = TopPage(); page && !page->MayUnload()) return;
                                         CloseTop();
                                       });
                                     }),
                            m_showError);
  return m_shown ? m_desktop->Page() : nullptr;
}

std::unique_ptr<desktop::DesktopWindow> PageRun::ShowBeside(WebBrowser& browser, std::function<void()> close) {
  if (!m_desktop || !m_display) return nullptr;
  std::string error;
  std::unique_ptr<desktop::DesktopWindow> window = desktop::DesktopWindow::Connect(*m_display, error);
  ComPtr<WebBrowser> held(&browser);
  if (!window || !window->Show(SourceOf([held] { return held->CurrentPage(); }, std::move(close)), error)) {
    m_err << "folio: the window " << Utf16ToUtf8(browser.CurrentPage() ? browser.CurrentPage()->Url() : u"")
          << " opened cannot be shown: " << error << "\n";
    return nullptr;
  }
  return window;
}

void PageRun::ServeWindow() {
  if (!ShowWindow()) {
    m_err << "folio: the page cannot be shown: " << (m_showTried ? m_showError : "it has no window") << "\n";
    Stop(State::Failed);
    return;
  }
  // `--properties`: the frame opens over the page once it is shown; the
  // page is served meanwhile by the frame's own loop.
  if (!m_options.element.empty())
    m_queue->PostWork([this] {
      if (Page* shown = TopPage()) shown->OpenPropertyFrame(m_options.element);
    });
  Serve();
  if (folio::win::GetResponder() == m_desktopResponder) folio::win::SetResponder(m_responder);
}

void PageRun::ServeFor(std::chrono::milliseconds time) {
  auto queue = folio::com::MessageQueue::Current();
  const auto until = folio::core::CurrentClock().Now() + time;
  while (Running()) {
    PumpMessages();
    const auto now = folio::core::CurrentClock().Now();
    if (now >= until || !Running()) break;
    if (now >= m_deadline) {
      Stop(State::TimedOut);
      break;
    }
    queue->Wait(std::min(until, m_deadline));
  }
}

void PageRun::ServeUntil(const std::function<bool()>& done) {
  auto queue = folio::com::MessageQueue::Current();
  while (Running() && !done()) {
    PumpMessages();
    if (!Running() || done() || queue->QuitPosted() || queue->IsIdle()) break;
    if (folio::core::CurrentClock().Now() >= m_deadline) {
      Stop(State::TimedOut);
      break;
    }
    queue->Wait(m_deadline);
  }
}

void PageRun::ReportTimeout() {
  // The timers are told as the pages' own, not as the window layer's.
  if (m_timerWindow) KillTimer(m_timerWindow, kTimerId);
  std::vector<std::string> pending = m_busyWith;
  {
    // What was pending when the time was up: what it was then ended since.
    std::lock_guard lock(m_timeLock);
    pending.insert(pending.end(), m_pendingAtTimeUp.begin(), m_pendingAtTimeUp.end());
  }
  if (auto queue = folio::com::MessageQueue::CurrentIfAny())
    for (std::string& item : queue->DescribePending()) pending.push_back(std::move(item));
  for (Page* page : m_pages)
    for (std::string& item : page->DescribeTimers()) pending.push_back(std::move(item));
  // Each once, in the order first named.
  for (size_t i = 0; i < pending.size(); ++i)
    for (size_t j = i + 1; j < pending.size();)
      if (pending[j] == pending[i]) pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(j));
      else ++j;
  const double seconds = std::chrono::duration<double>(m_options.timeout).count();
  m_err << "folio: the page was still busy after " << Utf16ToUtf8(folio::core::FormatDouble(seconds))
        << " s; pending:\n";
  if (pending.empty()) m_err << "  (nothing that can be named)\n";
  for (const std::string& item : pending) m_err << "  " << item << "\n";
}

void PageRun::TimeUp() {
  // On a loaded machine the watchdog may wake well after the deadline, when
  // the page's thread has already seen it pass and gone on (a dialog answered
  // and closed, a script stopped at once): what was pending is what the first
  // to see the time up found.
  if (m_timeUpSeen.exchange(true)) return;
  std::vector<std::string> pending = m_queue ? m_queue->DescribePending() : std::vector<std::string>{};
  // The window layer's count of timers is the pages' timers, told by them.
  std::erase_if(pending, [](const std::string& item) { return item.ends_with(" timer(s)"); });
  if (m_queue)
    for (std::string& dialog : OpenDialogs(m_queue->ThreadId())) pending.push_back(std::move(dialog));
  {
    std::lock_guard lock(m_timeLock);
    m_pendingAtTimeUp = std::move(pending);
    m_timeUp = true;
    for (Page* page : m_pages) page->InterruptScripts();
  }
  if (m_queue) {
    // A synchronous download the page's thread waits in ends now too, and
    // so does every loop nested in the page's scripts.
    m_queue->CancelOperations();
    m_queue->Quit(0);
    m_queue->Wake();
  }
}

void PageRun::Stuck() {
  const double seconds = std::chrono::duration<double>(m_options.timeout).count();
  std::string report = "folio: the page was still busy after " +
                       Utf16ToUtf8(folio::core::FormatDouble(seconds)) + " s and did not stop; pending:\n";
  {
    std::lock_guard lock(m_timeLock);
    for (const std::string& item : m_pendingAtTimeUp) report += "  " + item + "\n";
    report += "  " + (m_busy.empty() ? std::string("the page's own work") : m_busy) + ", which did not stop\n";
  }
  // Standard output has been flushed after every line; the page's thread
  // is left as it is.
  for (size_t done = 0; done < report.size();) {
    const ssize_t n = ::write(2, report.data() + done, report.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::_exit(kExitTimedOut);
}

PageRun::Busy::Busy(PageRun& run, std::string what) : m_run(run) {
  std::lock_guard lock(m_run.m_timeLock);
  m_previous = std::exchange(m_run.m_busy, std::move(what));
}

PageRun::Busy::~Busy() {
  std::lock_guard lock(m_run.m_timeLock);
  m_run.m_busy = std::move(m_previous);
}

void PageRun::Shutdown() {
  if (m_keyFilter) folio::win::RemoveMessageFilter(m_keyFilter);
  m_keyFilter = 0;
  // What is asked from here on is answered headless: the window goes.
  if (m_desktopResponder && folio::win::GetResponder() == m_desktopResponder) folio::win::SetResponder(m_responder);
  m_desktopResponder.reset();
  m_desktop.reset();
  m_opened->CloseAll();
  if (ComPtr<WebBrowser> top = std::move(m_top)) {
    top->ClosePage();
    top->Close(OLECLOSE_NOSAVE);
  }
  // Pages of browsers that components still hold: their scripts and
  // controls go now, while the run is there for them.
  while (true) {
    Page* page = nullptr;
    {
      std::lock_guard lock(m_timeLock);
      for (Page* p : m_pages) page = p;
    }
    if (!page) break;
    page->Shutdown();
    std::lock_guard lock(m_timeLock);
    std::erase(m_pages, page);
  }
  if (m_timerWindow) {
    DestroyWindow(m_timerWindow);
    m_timerWindow = nullptr;
  }
  if (folio::win::GetResponder() == m_responder) folio::win::SetResponder(nullptr);
}

}  // namespace folio::host
