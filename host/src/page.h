// A page: one browsing context of a run (page_run.h). Its browser
// (web_browser.h) makes it for each navigation: the page's text is read
// into the page model in document order (each SCRIPT run as it is reached,
// each OBJECT's control created as its element is complete and activated
// in place before the next script), its window's onload run, and its
// timers and events served by the run's loop until the page goes (another
// navigation, its browser closed, the run's end).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <ostream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "com/ptr.h"
#include "core/clock.h"
#include "download.h"
#include "event_sink.h"
#include "hosted_control.h"
#include "input_lines.h"
#include "html/dom.h"
#include "html/parser.h"
#include "page_fields.h"
#include "page_run.h"
#include "page_vbscript.h"
#include "page_window.h"
#include "script/engine.h"
#include "tab_order.h"
#include "timers.h"

namespace folio::host {

// Whether a script's language attribute (or execScript's language) names
// JavaScript: JavaScript, JScript or ECMAScript, any version; empty means
// the page's own, which is JavaScript.
bool IsJavaScriptLanguage(std::u16string_view language);

// `new ActiveXObject(progid)` of a page's script: the object of the class
// the ProgID names, when the class is safe for scripting (as a browser
// allows in its default zone); E_ACCESSDENIED, with the reason as error
// information, when it is not. An object that takes a site is given `site`.
HRESULT CreateScriptableObject(const VARIANT& progId, IUnknown* site, VARIANT* result);

class Page final : public html::PageHost, public EventListener {
 public:
  // The page of `browser`, its window a child of `parent` (null: a window
  // of its own); `services` are what its components may ask for beyond the
  // page's own bind host (the browser application).
  Page(PageRun& run, WebBrowser& browser, HWND parent);
  ~Page() override;
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;

  // Loading (page.cpp). The page's document from a download: false (the
  // reason in `why`) when its type is not a page nor a full-page control's.
  bool Open(const std::u16string& url, const Downloaded& download, std::string* why);
  // A page without content: about:blank, or what a failed fetch shows.
  // A blank page waits for its content to be written (document.write).
  // `origin`: the address whose reach the page has, if not its own.
  void OpenEmpty(const std::u16string& url, bool blank, const std::u16string& origin = {});
  // Builds what Open read; then the document is complete and its onload runs.
  void Build();
  void Complete();
  // Lets everything go: controls, scripts, timers, the window. Once only.
  void Shutdown();
  // The page is about to go (its window closed, another page shown in its
  // place): its window's onbeforeunload runs, and when it gives a text the
  // person is asked in the time's box whether to leave the page, answered
  // as message boxes are (--answer). False when they chose to stay.
  bool MayUnload();

  html::Document* Document() const { return m_document.get(); }
  const std::u16string& Url() const;
  // The address whose reach the page has (net/page_reach.h): its own, or
  // for a blank page in a frame, the one of the page holding the frame.
  const std::u16string& ReachUrl() const;
  HWND Window() const { return m_pageWindow ? m_pageWindow->Handle() : nullptr; }
  PageWindow* PageWindowOf() const { return m_pageWindow.get(); }
  // While a script of the page runs, or its layout waits for a picture or
  // a style sheet (its browser waits before it replaces it).
  bool InUse() const { return m_scriptDepth > 0 || m_layoutDownloads > 0 || m_waitingForFrames > 0; }
  // Follows the size of the browser's window.
  void Resize(const RECT& place);
  // The window.external of the page.
  void SetExternal(IDispatch* external);

  // Timers (the run's timer window runs them).
  std::optional<core::Clock::time_point> NextTimerDue() const { return m_timers.NextDue(); }
  // Runs the first timer due at `now`; false when none is.
  bool RunOneDueTimer(core::Clock::time_point now);
  std::vector<std::string> DescribeTimers() const { return m_timers.Describe(); }
  // Stops the page's scripts (the time is up; any thread, under the run's lock).
  void InterruptScripts();

  // Keys (page_input.cpp): offered to the page's UI-active control first,
  // then to the control they are typed into; a Tab no control keeps moves
  // the focus to the next control of the page. `uiActiveOnly` offers it to
  // the UI-active control alone (its browser's TranslateAccelerator).
  bool OfferKey(MSG& msg, bool uiActiveOnly = false);
  void SetUIActive(HostedControl* control) { m_uiActive = control; }
  // Mouse and key input to the page's own window or its fields' windows
  // (page_input.cpp): the page's elements hear of it as events (the
  // element under the pointer, the element with the focus), which may
  // cancel it; Tab moves the focus through the page's fields and controls.
  // True when the message was consumed. Input to other windows (a
  // control's) is left alone.
  bool OfferElementInput(MSG& msg);
  // Whether `window` is the page's window or one of its fields'.
  bool OwnsInputWindow(HWND window) const;
  // The focus moved (a window of the page took it): blur, change and focus
  // events, the active element, and the control that was UI-active no
  // longer is (page_events.cpp).
  void FocusMoved();
  // A step of `--input`, played on the page (its pixels are the page's).
  void PlayStep(const InputStep& step, int line);
  // `folio proppage` (page.cpp): the element's property frame, driven by
  // the steps; false when it could not be shown or a step failed.
  bool ShowPropertyPages(PageStepDriver& driver);
  // The property frame of the control of the element `id`, over the page,
  // until it is closed; false (with the reason on standard error) when the
  // page has no such control or it shows no frame.
  bool OpenPropertyFrame(const std::string& id);
  // The page's picture as a PNG file: the window's, or with `fullPage` the
  // whole page's.
  bool SaveScreenshot(const std::string& path, bool fullPage = false);

  // html::PageHost
  void Alert(std::u16string_view text) override;
  HRESULT SetTimeout(const VARIANT& expression, LONG msec, LONG* timerId) override;
  HRESULT ClearTimeout(LONG timerId) override;
  HRESULT SetInterval(const VARIANT& expression, LONG msec, LONG* timerId) override;
  HRESULT Confirm(std::u16string_view text, bool* ok) override;
  HRESULT Prompt(std::u16string_view text, std::u16string_view initial,
                 std::optional<std::u16string>* answer) override;
  HRESULT Close() override;
  HRESULT ExecScript(std::u16string_view code, std::u16string_view language, VARIANT* result) override;
  HRESULT Write(std::u16string_view text) override;
  HRESULT OpenDocument() override;
  HRESULT CloseDocument() override;
  std::u16string Referrer() override;
  folio::com::ComPtr<html::Element> FrameElement() override;
  HRESULT Navigate(std::u16string_view url) override;
  // The events of the page's elements (page_events.cpp).
  HRESULT CompileEventHandler(html::Element& element, std::u16string_view attribute, std::u16string_view code,
                              IDispatch** handler) override;
  bool CallEventHandler(IDispatch* handler, IDispatch* self, VARIANT* result) override;
  void ElementIdSet(html::Element& element) override;
  bool SameHandler(IDispatch* a, IDispatch* b) override;
  HRESULT RunScriptUrl(std::u16string_view code) override;
  void Unsupported(std::u16string_view what) override;
  void ElementsAdded(html::Element& element) override;
  void ElementsRemoved(html::Element& element) override;
  void MissingMember(std::u16string_view object, std::u16string_view member) override;
  bool RequestField(html::Element& field, FieldRequest request) override;
  html::PageView* View() override { return m_pageWindow.get(); }
  folio::com::ComPtr<IHTMLWindow2> FrameParent() override;
  HRESULT OpenWindow(std::u16string_view url, std::u16string_view name, std::u16string_view features,
                     IHTMLWindow2** window) override;
  HRESULT ShowDialog(std::u16string_view url, const VARIANT& arguments, std::u16string_view features, bool modal,
                     VARIANT* result) override;
  std::shared_ptr<html::WindowState> SharedWindowState() override;

  // Frames (page_frames.cpp). The page's IFRAME that shows its page in
  // `browser`; null for none.
  html::Element* FrameShowing(WebBrowser& browser) const;

  // EventListener
  HRESULT OnEvent(std::u16string_view target, std::u16string_view event, DISPPARAMS* params, VARIANT* result,
                  EXCEPINFO* excepInfo) override;

 private:
  // The control of the element `id`; null (with the reason on standard
  // error) when the page has none.
  folio::com::ComPtr<IUnknown> ControlOf(const std::string& id);
  // The text of a downloaded page, and the code page and character set it
  // was read in.
  std::u16string PageText(const Downloaded& page, const std::u16string& type, UINT* codePage,
                          std::u16string* charsetName);
  void MakeDocument(const std::u16string& url, UINT codePage, const std::u16string& charset,
                    const std::u16string& origin = {});
  void SetUpScripts();
  // A global of the page's JavaScript, made when it has none.
  void SetGlobal(std::u16string_view name, const VARIANT& value);
  // A whole page built into the document (its text, or what was written
  // into a blank page).
  void BuildPage(std::u16string_view text);
  // What was written into an open blank page, built: the first piece as
  // the whole page, later ones after what the page holds.
  void BuildStreamed(std::u16string_view text);

  // Building (page_builder.cpp).
  void BuildChildren(html::Element& parent, const std::vector<html::HtmlNode>& nodes);
  void BuildElement(html::Element& parent, const html::HtmlNode& node);
  void BuildObject(html::Element& element, const html::HtmlNode& node);
  // An IFRAME: its browser made as an OBJECT's control is, its page loaded
  // once the browser is active (LoadFrames).
  void BuildFrame(html::Element& element, const html::HtmlNode& node);
  void LoadFrames();
  // The page that shows this one in a frame (null: none).
  Page* ParentPage() const;
  // While the page's frames are loading, before its onload.
  bool FramesLoading() const;
  void WaitForFrames();
  void RunScriptElement(html::Element& parent, html::Element& element, const html::HtmlNode& node);
  // The controls made while the page was read and not active yet,
  // activated in place in document order.
  void ActivateControls();
  // The page's `<script for event>` blocks by their target (lower case),
  // gathered before the page is built: an OBJECT's handlers are connected
  // as its control is created, so that what the control fires while it is
  // being made (its window, a download its PARAMs began) is heard even when
  // the handler's block comes later in the page.
  void GatherHandlerScripts(const html::HtmlNode& node);
  void ConnectHandlersAhead(std::u16string_view id);
  // A `<script for event>` block's handler, in the language of its block.
  void ConnectHandler(const std::u16string& target, const std::u16string& event, std::u16string_view code, int line,
                      bool vbscript);
  void AddGlobalName(html::Element& element);
  // The handlers the page's scripts named by an element's id go to the
  // element (page_events.cpp); those of the page's elements with one of
  // `ids` (lower case), as the scripts name more.
  void GiveScriptHandlers(html::Element& element);
  void GiveScriptHandlers(const std::unordered_set<std::u16string>& ids);
  // Builds what scripts wrote while the page was read, after the script at
  // `line` (0: after the page's last element).
  void FlushWrites(html::Element& parent, int line);
  // What was written since the complete page was opened again, built as a
  // new page in its place (document.close, or the end of the script that
  // wrote it): the old page's components go, and the new page's onload
  // runs, if it has one.
  void Rewrite();
  // What a script wrote, built into `parent`, one level deeper in scripts
  // that write scripts; false (a script error told) past the last level.
  bool BuildWritten(html::Element& parent, std::u16string_view text, const std::string& where);
  std::string Where(int line) const;

  // Windows it opens (page_windows.cpp). Whether the page may open `url`
  // in a window: it may fetch it (a blank page is no fetch); told when not.
  bool MayOpen(const std::u16string& url);
  // The window of the page it opened where its scripts may reach it (one
  // origin); null, told, where not.
  folio::com::ComPtr<IHTMLWindow2> ReachableWindow(folio::com::ComPtr<IHTMLWindow2> opened);

  // Scripts (page_scripts.cpp).
  bool RunScript(std::u16string_view code, std::u16string_view source, int line);
  // The page's VBScript, made for its first VBScript block.
  PageVBScript& VBScript();
  bool RunVBScript(std::u16string_view code, std::u16string_view source, int line);
  // The VBScript procedures declared since the last time become global
  // functions of the page's JavaScript (unless it has the name).
  void ShareVBScriptProcedures();
  // Whether the page's JavaScript has a global of that name, by its case.
  bool ScriptHasName(std::u16string_view name) const;
  // A message box with OK and Cancel that takes a text (prompt, InputBox):
  // OK gives the text typed with the answer (--answer text=VALUE), else the
  // proposal; Cancel nothing.
  std::optional<std::u16string> AskForText(const std::u16string& text, const std::u16string& title,
                                           const std::u16string& proposal);
  // `self`: the handler's `this` (an element's handlers run on it).
  bool CallHandler(IDispatch* handler, std::span<const core::Variant> args, VARIANT* result,
                   IDispatch* self = nullptr);
  void ScriptFailed(const script::ScriptError& error);
  void ArmTimeLimit();
  void FireOnload();
  bool Running() { return m_run.Running(); }
  // Once the outermost script is done, the page is laid out again.
  void AfterScript();
  // Tells the browser when the page is no longer in use.
  void LetGo();
  struct ScriptDepth {
    explicit ScriptDepth(Page& page) : m_page(page) { ++m_page.m_scriptDepth; }
    ~ScriptDepth() {
      --m_page.m_scriptDepth;
      m_page.AfterScript();
      m_page.LetGo();
    }
    ScriptDepth(const ScriptDepth&) = delete;
    ScriptDepth& operator=(const ScriptDepth&) = delete;
    Page& m_page;
  };
  // Pictures and style sheets of the page, for its layout.
  bool FetchForLayout(const std::u16string& url, std::string& bytes);

  // User input (page_input.cpp).
  bool OfferMouse(MSG& msg);
  bool OfferKeyToElement(MSG& msg);
  // The element the focus is in: a field's, a control's OBJECT, or null
  // for the page itself (its body).
  html::Element* ElementOfWindow(HWND window) const;

  // Focus and tab order (page_events.cpp).
  // Tab: the next (previous) field or control in tab order takes the focus.
  bool MoveFocus(bool backward);
  void UIDeactivateOthers(HostedControl* keep);
  // A page loaded in a window without a focus takes it, so that keys typed
  // before anything is clicked reach its body and document.
  void TakeFocusWhenNone();

  PageRun& m_run;
  WebBrowser& m_browser;
  HWND m_parent;
  std::ostream& m_err;
  bool m_shutDown = false;
  bool m_tellingScriptError = false;  // `folio open`: a script error's box is up
  bool m_askingToUnload = false;      // MayUnload's box is up

  std::unique_ptr<script::ScriptEngine> m_engine;  // set and reset under the run's lock
  std::unique_ptr<PageVBScript> m_vbscript;        // likewise
  folio::com::ComPtr<html::Document> m_document;
  folio::com::ComPtr<IDispatch> m_window;
  folio::com::ComPtr<IDispatch> m_global;  // the script's global object
  std::u16string m_text;                   // what Open read, until Build
  TimerQueue m_timers;
  EventHandlers m_handlers;
  // The page's VBScript Subs named as an element's event handlers
  // (`Sub btnSave_onclick`), by the id (lower case).
  std::unordered_map<std::u16string, std::vector<html::ScriptHandler>> m_eventSubs;
  std::unique_ptr<PageWindow> m_pageWindow;  // made with the document, gone after the controls
  std::unique_ptr<PageFields> m_fields;      // the form fields' windows in it
  std::vector<std::unique_ptr<HostedControl>> m_controls;
  // The components of a page written over, closed from the loop (the one
  // whose event wrote may still be on the stack); those left at the end go
  // with the page's.
  std::vector<std::unique_ptr<HostedControl>> m_retired;
  // Work the page posts to the loop finds the page gone when this is.
  std::shared_ptr<Page*> m_alive = std::make_shared<Page*>(this);
  // Runs `work` from the loop, unless the page is gone by then.
  void PostToLoop(std::function<void(Page&)> work);
  // The elements the scripts' names are bound to, by name: a name whose
  // element leaves the page is taken away, or bound to the element of the
  // page that has that id now.
  std::unordered_map<std::u16string, folio::com::ComPtr<html::Element>> m_elementNames;
  // The members of the era the page asked for and this host has not, told once each.
  std::unordered_set<std::u16string> m_missingTold;
  TabOrder m_tabOrder;  // of the fields and the controls
  HostedControl* m_uiActive = nullptr;
  // The user at the page: the element with the focus (null: the page
  // itself), the one under the pointer, the one a button went down on.
  folio::com::ComPtr<html::Element> m_focused;
  folio::com::ComPtr<html::Element> m_hover;
  folio::com::ComPtr<html::Element> m_pressed;

  bool m_building = false;
  bool m_blank = false;      // about:blank, its content not written yet
  bool m_streaming = false;  // a blank page written and not yet closed
  bool m_streamBuilt = false;  // its first piece is built
  std::u16string m_streamed;  // what was written to it and is not built yet (past its last script)
  bool m_rewriting = false;  // a complete page opened again: m_written is its new text
  std::u16string m_referrer;  // document.referrer
  std::u16string m_written;  // what scripts wrote while the page was being built
  int m_writeNesting = 0;    // scripts written by scripts, now being built
  // While the page is built: its handler blocks by target, and those
  // already connected (the nodes live as long as the build).
  std::unordered_map<std::u16string, std::vector<const html::HtmlNode*>> m_handlerScripts;
  std::unordered_set<const html::HtmlNode*> m_handlersConnected;
  int m_scriptDepth = 0;
  int m_layoutDownloads = 0;  // downloads the layout waits for, serving the loop meanwhile
  int m_waitingForFrames = 0;  // the onload waits for the frames, serving the loop meanwhile
  // IFRAMEs made and not yet loaded, with the line they are written on.
  std::vector<std::pair<folio::com::ComPtr<html::Element>, int>> m_framesToLoad;
};

}  // namespace folio::host
