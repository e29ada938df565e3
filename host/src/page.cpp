// Opening a page and serving it: fetching and decoding its text, the
// script engine's set-up, the message loop with the page's timers, the
// time-out, and letting everything go at the end.
#include "page.h"

#include <unistd.h>

#include <filesystem>

#include "browser_frame.h"
#include "com/dispatch.h"
#include "com/message_queue.h"
#include "com/registry.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "desktop_window.h"
#include "download.h"
#include "exit_codes.h"
#include "hresult_text.h"
#include "html/charset.h"
#include "net/file_url.h"
#include "net/url.h"
#include "net/urlmon.h"
#include "office/excel_automation.h"
#include "win/input.h"
#include "win/responder.h"

namespace folio::host {

using folio::com::ComPtr;
using folio::core::Utf16ToUtf8;
using folio::core::Variant;

namespace {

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

// A name for the code page when the page declared none.
std::u16string CharsetName(UINT codePage) {
  switch (codePage) {
    case 949: return u"euc-kr";
    case 932: return u"shift_jis";
    case 1252: return u"windows-1252";
    case CP_UTF8: return u"utf-8";
    default: return u"windows-" + folio::core::FormatUInt(codePage);
  }
}

// The media type of a Content-Type value: before its parameters, in lower case.
std::u16string MediaTypeOf(std::u16string_view contentType) {
  std::u16string_view type = contentType.substr(0, contentType.find(u';'));
  while (!type.empty() && (type.back() == u' ' || type.back() == u'\t')) type.remove_suffix(1);
  return folio::core::ToLowerAscii(type);
}

// Types a browser reads as a page when what they hold looks like one: the
// answers of servers and files that say nothing more specific.
bool ReadAsPage(std::u16string_view type) {
  return type.empty() || type == u"text/html" || type == u"text/plain" || type == u"application/octet-stream";
}

// The class the registry names to show documents of this type full page.
std::optional<CLSID> FullPageClass(std::u16string_view type) {
  if (type.empty()) return std::nullopt;
  std::u16string text;
  if (folio::com::RegGetString(HKEY_CLASSES_ROOT, u"MIME\\Database\\Content Type\\" + std::u16string(type), u"CLSID",
                               &text) != ERROR_SUCCESS)
    return std::nullopt;
  return folio::core::ParseGuid(text);
}

std::u16string AttributeText(std::u16string_view text) {
  std::u16string out;
  for (char16_t c : text) {
    switch (c) {
      case u'&': out += u"&amp;"; break;
      case u'"': out += u"&quot;"; break;
      case u'<': out += u"&lt;"; break;
      case u'>': out += u"&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

// The page a full-page control makes of a document: the control alone,
// the whole size of the page, given the document's address as "src".
std::u16string FullPageText(const CLSID& clsid, std::u16string_view url) {
  std::u16string id = folio::core::GuidToWString(clsid);
  if (id.size() > 2) id = id.substr(1, id.size() - 2);  // without its braces
  return u"<html><body style=\"margin:0\"><object classid=\"clsid:" + id +
         u"\" width=\"100%\" height=\"100%\"><param name=\"src\" value=\"" + AttributeText(url) +
         u"\"></object></body></html>";
}

}  // namespace

Page::Page(RunOptions options, std::ostream& out, std::ostream& err)
    : m_options(std::move(options)),
      m_out(out),
      m_err(err),
      m_answers(m_options.answers, err) {
  if (m_options.propertyPages) {
    m_driver = std::make_shared<PageStepDriver>(m_answers, out, err);
    m_responder = m_driver;
  } else {
    m_responder = std::make_shared<PageResponder>(m_answers, err);
  }
}

Page::~Page() { Shutdown(); }

int Page::Run() {
  // The browser's version and windows, for the components that look for them.
  BrowserFrame frame;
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
    return kExitNotLoaded;
  }
  // `folio open` needs a display before anything of the page is done.
  if (m_options.window) {
    std::string error;
    m_desktop = DesktopWindow::Connect(error);
    if (!m_desktop) {
      m_err << "folio: " << error << "; folio run " << m_options.target << " runs the page headless\n";
      return kExitNoDisplay;
    }
  }
  // The components' message boxes, menus and dialogs are the page's to answer.
  folio::win::SetResponder(m_responder);
  int exitCode = kExitOk;
  std::optional<std::u16string> text = Open(*url, &exitCode);
  if (text) {
    {
      Busy busy(*this, "the building of the page");
      m_building = true;
      html::HtmlNode root = html::ParsePage(*text, [this](const std::string& problem) {
        m_err << "folio: " << Utf16ToUtf8(m_document->Info().url) << ": " << problem << "\n";
      });
      ComPtr<html::Element> element = m_document->CreateElement(root.tag, root.attributes);
      m_document->SetRoot(element.get());
      BuildChildren(*element, root.children);
      if (html::Element* body = m_document->Body()) FlushWrites(*body, 0);
      if (!Running() && m_state == State::TimedOut && !m_scriptStopNamed)
        m_busyWith.push_back("the building of the page");
      m_building = false;
    }
    m_document->SetComplete();
    m_keyFilter = folio::win::AddMessageFilter([this](MSG& msg) { return OfferKey(msg); });
    if (Running()) FireOnload();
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
      pagesFailed = !ShowPropertyPages();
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
    if (!m_options.screenshot.empty() && !SaveScreenshot() && exitCode == kExitOk) exitCode = kExitFailure;
    if (!ReportOfficeBooks() && exitCode == kExitOk) exitCode = kExitFailure;
  }
  watchdog.Disarm();
  if (m_state == State::TimedOut) ReportTimeout();
  Shutdown();
  return exitCode;
}

bool Page::ReportOfficeBooks() {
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

std::optional<std::u16string> Page::Open(const std::u16string& url, int* exitCode) {
  Busy busy(*this, "the download of the page " + Utf16ToUtf8(url));
  Downloaded page;
  std::optional<DownloadFailure> failure = Download(url, m_deadline, [this] { return !Running(); }, &page);
  if (failure) {
    if (m_timeUp || folio::core::CurrentClock().Now() >= m_deadline) {
      m_busyWith.push_back("the download of the page " + Utf16ToUtf8(url));
      m_state = State::TimedOut;
      *exitCode = kExitTimedOut;
    } else {
      m_err << "folio: cannot open " << Utf16ToUtf8(url) << ": " << Utf16ToUtf8(failure->text) << ", "
            << HresultText(failure->code) << "\n";
      *exitCode = kExitNotLoaded;
    }
    return std::nullopt;
  }

  // The type after the MIME filters on the way: a page, a document of a
  // full-page control, or nothing a page can show.
  const std::u16string type = page.mimeType;
  std::optional<CLSID> fullPage;
  if (type != u"text/html") fullPage = FullPageClass(type);
  if (!fullPage && !ReadAsPage(type)) {
    m_err << "folio: cannot show " << Utf16ToUtf8(url) << ": its type \"" << Utf16ToUtf8(type)
          << "\" is not a page, and no control is registered to show it full page\n";
    *exitCode = kExitNotLoaded;
    return std::nullopt;
  }
  UINT cp = CP_UTF8;
  std::u16string charset = u"utf-8";
  std::u16string text;
  if (fullPage) {
    text = FullPageText(*fullPage, url);
  } else {
    text = PageText(page, type, &cp, &charset);
  }

  m_document = html::CreateDocument({url, cp, charset}, this);
  const SIZE area{m_options.width > 0 ? m_options.width : kPageWidth,
                  m_options.height > 0 ? m_options.height : kPageHeight};
  m_pageWindow = std::make_unique<PageWindow>(*m_document, area);
  if (!m_pageWindow->Handle()) m_err << "folio: the page has no window; its controls stay windowless\n";
  ComPtr<IServiceProvider> services = folio::net::CreatePageBindHost(url).As<IServiceProvider>();
  m_document->SetServices(services.get());
  SetUpScripts();
  return text;
}

std::u16string Page::PageText(const Downloaded& page, const std::u16string& type, UINT* codePage,
                              std::u16string* charsetName) {
  std::optional<std::u16string> declared;
  if (type.empty() || MediaTypeOf(page.contentType) == type) declared = html::CharsetOfContentType(page.contentType);
  if (!declared) declared = html::FindMetaCharset(page.bytes);
  const bool bom = page.bytes.starts_with("\xEF\xBB\xBF");
  UINT cp = GetACP();
  std::u16string charset;
  if (std::optional<UINT> known = declared ? html::CodePageOfCharset(*declared) : std::nullopt) {
    cp = *known;
    charset = *declared;
  } else {
    if (bom) cp = CP_UTF8;
    if (declared)
      m_err << "folio: the page's character set \"" << Utf16ToUtf8(*declared) << "\" is not known; it is read in code page "
            << cp << "\n";
    charset = CharsetName(cp);
  }
  std::string_view bytes = page.bytes;
  if (cp == CP_UTF8 && bom) bytes.remove_prefix(3);
  *codePage = cp;
  *charsetName = charset;
  return folio::core::ToWide(bytes, cp);
}

void Page::SetUpScripts() {
  {
    auto engine = std::make_unique<script::ScriptEngine>();
    std::lock_guard lock(m_timeLock);
    m_engine = std::move(engine);
  }
  m_engine->SetErrorSink([this](const script::ScriptError& error) { ScriptFailed(error); });
  m_window = m_document->GetWindow().Html();
  ComPtr<IDispatch> document = ComPtr<IHTMLDocument2>(m_document->Html()).As<IDispatch>();
  for (const char16_t* name : {u"window", u"self", u"top", u"parent"}) m_engine->AddNamedItem(name, m_window.get());
  m_engine->AddNamedItem(u"document", document.get());
  for (const char16_t* name : {u"navigator", u"location"}) {
    Variant value;
    folio::com::DispArgs none;
    if (SUCCEEDED(folio::com::InvokeByName(m_window.get(), name, DISPATCH_PROPERTYGET, none, &value)) &&
        value.vt == VT_DISPATCH && value.pdispVal)
      m_engine->AddNamedItem(name, value.pdispVal);
  }
  // The window's methods are global functions too, as in the browser.
  for (const char16_t* name : {u"alert", u"setTimeout", u"clearTimeout", u"close", u"execScript"}) {
    std::u16string member = name;
    m_engine->DefineFunction(member, [this, member](std::span<const Variant> args, VARIANT* result) -> HRESULT {
      if (!m_window) return E_UNEXPECTED;
      folio::com::DispArgs list(std::vector<Variant>(args.begin(), args.end()));
      return folio::com::InvokeByName(m_window.get(), member, DISPATCH_METHOD, list, result);
    });
  }
  m_engine->GetScriptDispatch(m_global.put());
  m_document->SetScriptObject(m_global.get());
}

void Page::Serve() {
  auto queue = folio::com::MessageQueue::Current();
  while (Running()) {
    folio::com::PumpMessages();
    // Not a Peek for WM_QUIT alone: that would count as having looked at
    // what was posted after the pump, and the Wait below would sleep on it.
    if (queue->QuitPosted()) {
      MSG quit;
      queue->Peek(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
      Stop(State::Closed);
      break;
    }
    RunDueTimers();
    if (!Running()) break;
    if (m_desktop) {
      // A page in a window runs until the window is closed.
      m_desktop->Update();
      if (m_desktop->Closed()) {
        Stop(State::Closed);
        break;
      }
    } else if (m_timers.Empty() && queue->IsIdle()) {
      break;  // nothing pending: the page is done
    }
    const auto now = folio::core::CurrentClock().Now();
    if (now >= m_deadline) {
      Stop(State::TimedOut);
      break;
    }
    auto wake = m_deadline;
    if (auto due = m_timers.NextDue()) wake = std::min(wake, *due);
    if (wake > now) queue->Wait(wake);
  }
}

// `folio open`: the page in its window until the user closes it or a
// script does, served as the user acts and as its timers come due.
void Page::ServeWindow() {
  std::string error;
  HWND window = m_pageWindow ? m_pageWindow->Handle() : nullptr;
  std::u16string title = m_document->Info().url;
  BSTR named = nullptr;
  if (IHTMLDocument2* html = m_document->Html(); html && SUCCEEDED(html->get_title(&named)) && named && *named)
    title = named;
  SysFreeString(named);
  DesktopWindow::PictureSource picture{
      [this] { return m_pageWindow ? m_pageWindow->Repaint() : 0; },
      [this] { return m_pageWindow ? m_pageWindow->Picture(false) : nullptr; }};
  if (!window || !m_desktop->Show(window, title, std::move(picture), error)) {
    m_err << "folio: the page cannot be shown: " << (window ? error : "it has no window") << "\n";
    Stop(State::Failed);
    return;
  }
  auto responder = std::make_shared<DesktopResponder>(*m_desktop, window, m_responder, m_answers);
  folio::win::SetResponder(responder);
  Serve();
  if (folio::win::GetResponder() == responder) folio::win::SetResponder(m_responder);
}

void Page::RunDueTimers() {
  while (Running()) {
    std::optional<TimerQueue::Timer> timer = m_timers.TakeDue(folio::core::CurrentClock().Now());
    if (!timer) break;
    if (timer->expression.vt == VT_DISPATCH) CallHandler(timer->expression.pdispVal, {}, nullptr);
    else RunScript(folio::core::BstrView(timer->expression.bstrVal), u"setTimeout", 1);
  }
}

bool Page::ShowPropertyPages() {
  const std::string& id = m_options.element;
  html::Element* element = m_document ? m_document->FindElementById(folio::core::Utf8ToUtf16(id)) : nullptr;
  ComPtr<IUnknown> control = element && element->AsObject() ? element->AsObject()->Control() : nullptr;
  auto object = control.As<IOleObject>();
  if (!object) {
    m_err << "folio: the page has no control with the id \"" << id << "\"\n";
    return false;
  }
  m_driver->Start(m_options.steps, control.As<IDispatch>().get());
  HWND window = m_pageWindow ? m_pageWindow->Handle() : nullptr;
  do {
    m_driver->ForgetFrame();
    RECT place{};
    HRESULT hr = object->DoVerb(OLEIVERB_PROPERTIES, nullptr, nullptr, 0, window, &place);
    if (FAILED(hr)) {
      m_err << "folio: the property pages of \"" << id << "\" cannot be shown: " << HresultText(hr) << "\n";
      return false;
    }
    if (!m_driver->FrameSeen()) {
      m_err << "folio: \"" << id << "\" showed no property frame\n";
      return false;
    }
  } while (m_driver->TakeReopen() && !m_driver->Failed());
  return !m_driver->Failed();
}

void Page::ReportTimeout() {
  std::vector<std::string> pending = m_busyWith;
  {
    // What was pending when the time was up: what it was then ended since.
    std::lock_guard lock(m_timeLock);
    pending.insert(pending.end(), m_pendingAtTimeUp.begin(), m_pendingAtTimeUp.end());
  }
  if (auto queue = folio::com::MessageQueue::CurrentIfAny())
    for (std::string& item : queue->DescribePending()) pending.push_back(std::move(item));
  for (std::string& item : m_timers.Describe()) pending.push_back(std::move(item));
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

bool Page::SaveScreenshot() {
  HRESULT hr = m_pageWindow ? m_pageWindow->SaveScreenshot(m_options.screenshot) : E_FAIL;
  if (SUCCEEDED(hr)) return true;
  m_err << "folio: cannot write the screenshot " << m_options.screenshot << ": " << HresultText(hr) << "\n";
  return false;
}

bool Page::Running() {
  if (m_state == State::Running && m_timeUp.load()) m_state = State::TimedOut;
  return m_state == State::Running;
}

void Page::Stop(State state) {
  if (!Running()) return;
  m_state = state;
}

void Page::TimeUp() {
  std::vector<std::string> pending = m_queue ? m_queue->DescribePending() : std::vector<std::string>{};
  {
    std::lock_guard lock(m_timeLock);
    m_pendingAtTimeUp = std::move(pending);
    m_timeUp = true;
    if (m_engine) m_engine->Interrupt();
    if (m_vbscript) m_vbscript->Interrupt();
  }
  if (m_queue) {
    // A synchronous download the page's thread waits in ends now too.
    m_queue->CancelOperations();
    m_queue->Wake();
  }
}

void Page::Stuck() {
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

Page::Busy::Busy(Page& page, std::string what) : m_page(page) {
  std::lock_guard lock(m_page.m_timeLock);
  m_previous = std::exchange(m_page.m_busy, std::move(what));
}

Page::Busy::~Busy() {
  std::lock_guard lock(m_page.m_timeLock);
  m_page.m_busy = std::move(m_previous);
}

void Page::Shutdown() {
  if (m_keyFilter) folio::win::RemoveMessageFilter(m_keyFilter);
  m_keyFilter = 0;
  for (auto it = m_controls.rbegin(); it != m_controls.rend(); ++it) (*it)->Close();
  m_controls.clear();
  m_desktop.reset();
  m_pageWindow.reset();
  m_handlers.Clear();
  m_timers.Clear();
  if (m_document) m_document->SetScriptObject(nullptr);
  {
    std::unique_ptr<PageVBScript> vbscript;
    {
      std::lock_guard lock(m_timeLock);
      vbscript = std::move(m_vbscript);
    }
  }
  m_global = nullptr;
  m_window = nullptr;
  {
    std::unique_ptr<script::ScriptEngine> engine;
    {
      std::lock_guard lock(m_timeLock);
      engine = std::move(m_engine);
    }
  }
  if (m_document) {
    m_document->Close();
    m_document = nullptr;
  }
  m_written.clear();
  if (folio::win::GetResponder() == m_responder) folio::win::SetResponder(nullptr);
}

// --- What the page asks of its host -------------------------------------------

void Page::Alert(std::u16string_view text) {
  // A script still running when the time was up says nothing more.
  if (m_timeUp) return;
  m_out << Utf16ToUtf8(text) << "\n";
  m_out.flush();
}

HRESULT Page::SetTimeout(const VARIANT& expression, LONG msec, LONG* timerId) {
  if (!timerId) return E_POINTER;
  *timerId = m_timers.Set(Variant(expression), msec);
  return S_OK;
}

HRESULT Page::ClearTimeout(LONG timerId) {
  m_timers.Clear(timerId);
  return S_OK;
}

HRESULT Page::Close() {
  Stop(State::Closed);
  return S_OK;
}

HRESULT Page::Write(std::u16string_view text) {
  if (m_building) {
    m_written += text;
    return S_OK;
  }
  // After the page was built, what is written goes at the end of the body.
  html::Element* parent = m_document ? m_document->Body() : nullptr;
  if (!parent && m_document) parent = m_document->Root();
  if (!parent) return E_UNEXPECTED;
  ComPtr<html::Element> held(parent);
  BuildWritten(*held, text, Utf16ToUtf8(m_document->Info().url));
  return S_OK;
}

}  // namespace folio::host
