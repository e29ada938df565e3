// `folio run`: one page, headless. The page is fetched, read into the page
// model in document order (each SCRIPT run as it is reached, each OBJECT's
// control created as its element is complete), its window's onload run,
// and its message loop served until nothing is pending, a script closes the
// window, a script fails, or the time is up.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <ostream>
#include <string>
#include <vector>

#include "com/message_queue.h"
#include "com/ptr.h"
#include "command_line.h"
#include "core/clock.h"
#include "desktop_window.h"
#include "download.h"
#include "event_sink.h"
#include "hosted_control.h"
#include "input_lines.h"
#include "html/dom.h"
#include "html/parser.h"
#include "message_boxes.h"
#include "page_steps.h"
#include "page_vbscript.h"
#include "page_window.h"
#include "script/engine.h"
#include "timers.h"
#include "watchdog.h"

namespace folio::host {

// Whether a script's language attribute (or execScript's language) names
// JavaScript: JavaScript, JScript or ECMAScript, any version; empty means
// the page's own, which is JavaScript.
bool IsJavaScriptLanguage(std::u16string_view language);

class Page final : public html::PageHost, public EventListener {
 public:
  // Alerts go to `out`; errors, notes and the message boxes' log to `err`.
  Page(RunOptions options, std::ostream& out, std::ostream& err);
  ~Page() override;
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;

  // Runs the page to its end; answers the program's exit code. Call once,
  // on a thread in a single-threaded apartment.
  int Run();

  // The answers of the page's message boxes (the window layer's responder
  // asks them).
  MessageBoxAnswers& Answers() { return m_answers; }

  // html::PageHost
  void Alert(std::u16string_view text) override;
  HRESULT SetTimeout(const VARIANT& expression, LONG msec, LONG* timerId) override;
  HRESULT ClearTimeout(LONG timerId) override;
  HRESULT Close() override;
  HRESULT ExecScript(std::u16string_view code, std::u16string_view language, VARIANT* result) override;
  HRESULT Write(std::u16string_view text) override;

  // EventListener
  HRESULT OnEvent(std::u16string_view target, std::u16string_view event, DISPPARAMS* params, VARIANT* result,
                  EXCEPINFO* excepInfo) override;

 private:
  enum class State { Running, Closed, Failed, TimedOut };

  // Loading (page.cpp): the page's text, or nothing when it could not be
  // had (the reason told, *exitCode set).
  std::optional<std::u16string> Open(const std::u16string& url, int* exitCode);
  // The text of a downloaded page, and the code page and character set it
  // was read in.
  std::u16string PageText(const Downloaded& page, const std::u16string& type, UINT* codePage,
                          std::u16string* charsetName);
  void SetUpScripts();

  // Building (page_builder.cpp).
  void BuildChildren(html::Element& parent, const std::vector<html::HtmlNode>& nodes);
  void BuildElement(html::Element& parent, const html::HtmlNode& node);
  void BuildObject(html::Element& element, const html::HtmlNode& node);
  void RunScriptElement(html::Element& parent, html::Element& element, const html::HtmlNode& node);
  void AddGlobalName(html::Element& element);
  // Builds what scripts wrote while the page was read, after the script at
  // `line` (0: after the page's last element).
  void FlushWrites(html::Element& parent, int line);
  // What a script wrote, built into `parent`, one level deeper in scripts
  // that write scripts; false (a script error told) past the last level.
  bool BuildWritten(html::Element& parent, std::u16string_view text, const std::string& where);
  std::string Where(int line) const;

  // Scripts (page_scripts.cpp).
  bool RunScript(std::u16string_view code, std::u16string_view source, int line);
  // The page's VBScript, made for its first VBScript block.
  PageVBScript& VBScript();
  bool RunVBScript(std::u16string_view code, std::u16string_view source, int line);
  bool CallHandler(IDispatch* handler, std::span<const core::Variant> args, VARIANT* result);
  void ScriptFailed(const script::ScriptError& error);
  void ArmTimeLimit();
  void FireOnload();

  // `folio proppage` (page.cpp): the element's property frame, driven by
  // the steps; false when it could not be shown or a step failed.
  bool ShowPropertyPages();

  // User input (page_input.cpp): keys offered to the control they are for
  // before they are dispatched, Tab between the page's controls, and the
  // lines of --input played once the page is idle.
  bool OfferKey(MSG& msg);
  bool MoveFocusAcrossControls(bool backward);
  void PlayInput();
  void PlayStep(const InputStep& step, int line);
  void ServeFor(std::chrono::milliseconds time);

  // The loop (page.cpp).
  void Serve();
  void ServeWindow();
  void RunDueTimers();
  void ReportTimeout();
  bool SaveScreenshot();
  // Lists the books the spreadsheet programs still running have open, and
  // saves them under --office-out; false when a book could not be saved.
  bool ReportOfficeBooks();
  void Shutdown();
  // False once the page has stopped, or its time is up (which stops it).
  bool Running();
  void Stop(State state);

  // The time-out (page.cpp), kept by the watchdog's thread: at the deadline
  // what was pending is noted, the script engine interrupted and the
  // downloads and other work of the page's queue ended; a page's thread
  // that still has not come back after the grace ends the process.
  void TimeUp();
  [[noreturn]] void Stuck();
  // What the page's thread is busy with, for the report of a page that
  // does not stop: set for the time of a script, a download, the building.
  class Busy {
   public:
    Busy(Page& page, std::string what);
    ~Busy();
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

   private:
    Page& m_page;
    std::string m_previous;
  };

  RunOptions m_options;
  std::ostream& m_out;
  std::ostream& m_err;
  MessageBoxAnswers m_answers;
  std::shared_ptr<PageResponder> m_responder;
  std::shared_ptr<PageStepDriver> m_driver;  // the responder of `folio proppage`
  core::Clock::time_point m_deadline{};
  State m_state = State::Running;
  std::vector<std::string> m_busyWith;  // what the time-out interrupted, besides the queue and the timers
  bool m_scriptStopNamed = false;       // a script stopped by the time-out is among them

  std::unique_ptr<script::ScriptEngine> m_engine;  // set and reset under m_timeLock
  std::unique_ptr<PageVBScript> m_vbscript;        // likewise
  folio::com::ComPtr<html::Document> m_document;
  folio::com::ComPtr<IDispatch> m_window;
  folio::com::ComPtr<IDispatch> m_global;  // the script's global object
  TimerQueue m_timers;
  EventHandlers m_handlers;
  std::unique_ptr<PageWindow> m_pageWindow;  // made with the document, gone after the controls
  std::unique_ptr<DesktopWindow> m_desktop;  // `folio open`: the window on the display
  std::vector<std::unique_ptr<HostedControl>> m_controls;
  int m_keyFilter = 0;  // the message filter that offers keys to the controls

  bool m_building = false;
  std::u16string m_written;  // what scripts wrote while the page was being built
  int m_writeNesting = 0;    // scripts written by scripts, now being built

  // Shared with the watchdog's thread.
  std::atomic<bool> m_timeUp{false};
  std::mutex m_timeLock;
  std::vector<std::string> m_pendingAtTimeUp;
  std::string m_busy;
  std::shared_ptr<folio::com::MessageQueue> m_queue;  // the page's thread's
};

}  // namespace folio::host
