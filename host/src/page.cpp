// Opening a page and serving it: fetching and decoding its text, the
// script engine's set-up, the message loop with the page's timers, the
// time-out, and letting everything go at the end.
#include "page.h"

#include "browser_frame.h"

#include <filesystem>

#include "com/dispatch.h"
#include "browser_frame.h"
#include "com/message_queue.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "download.h"
#include "exit_codes.h"
#include "hresult_text.h"
#include "html/charset.h"
#include "net/file_url.h"
#include "net/url.h"
#include "net/urlmon.h"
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
  m_deadline = folio::core::CurrentClock().Now() + m_options.timeout;
  std::optional<std::u16string> url = TargetUrl(m_options.target);
  if (!url) {
    m_err << "folio: " << m_options.target << " is neither a URL nor a path\n";
    return kExitNotLoaded;
  }
  // The components' message boxes, menus and dialogs are the page's to answer.
  folio::win::SetResponder(m_responder);
  int exitCode = kExitOk;
  std::optional<std::u16string> text = Open(*url, &exitCode);
  if (text) {
    html::HtmlNode root = html::ParsePage(*text);
    ComPtr<html::Element> element = m_document->CreateElement(root.tag, root.attributes);
    m_document->SetRoot(element.get());
    m_building = true;
    BuildChildren(*element, root.children);
    if (html::Element* body = m_document->Body()) FlushWrites(*body);
    m_building = false;
    m_document->SetComplete();
    if (Running()) FireOnload();
    if (Running()) Serve();
    bool pagesFailed = false;
    if (m_options.propertyPages && m_state != State::Failed && m_state != State::TimedOut) {
      pagesFailed = !ShowPropertyPages();
      if (Running()) Serve();
    }
    switch (m_state) {
      case State::Running:
      case State::Closed: exitCode = kExitOk; break;
      case State::Failed: exitCode = kExitFailure; break;
      case State::TimedOut: exitCode = kExitTimedOut; break;
    }
    if (pagesFailed && exitCode == kExitOk) exitCode = kExitFailure;
    if (!m_options.screenshot.empty() && !SaveScreenshot() && exitCode == kExitOk) exitCode = kExitFailure;
  }
  if (m_state == State::TimedOut) ReportTimeout();
  Shutdown();
  return exitCode;
}

std::optional<std::u16string> Page::Open(const std::u16string& url, int* exitCode) {
  Downloaded page;
  if (auto failure = Download(url, m_deadline, [this] { return !Running(); }, &page)) {
    if (folio::core::CurrentClock().Now() >= m_deadline) {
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

  // The code page: the response's charset, else a META tag's, else a UTF-8
  // byte-order mark, else the system's.
  std::optional<std::u16string> declared = html::CharsetOfContentType(page.contentType);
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

  m_document = html::CreateDocument({url, cp, charset}, this);
  m_pageWindow = std::make_unique<PageWindow>(*m_document);
  if (!m_pageWindow->Handle()) m_err << "folio: the page has no window; its controls stay windowless\n";
  ComPtr<IServiceProvider> services = folio::net::CreatePageBindHost(url).As<IServiceProvider>();
  m_document->SetServices(services.get());
  SetUpScripts();
  return folio::core::ToWide(bytes, cp);
}

void Page::SetUpScripts() {
  m_engine = std::make_unique<script::ScriptEngine>();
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
    MSG quit;
    if (queue->Peek(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
      Stop(State::Closed);
      break;
    }
    RunDueTimers();
    if (!Running()) break;
    if (m_timers.Empty() && queue->IsIdle()) break;  // nothing pending: the page is done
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
  if (auto queue = folio::com::MessageQueue::CurrentIfAny())
    for (std::string& item : queue->DescribePending()) pending.push_back(std::move(item));
  for (std::string& item : m_timers.Describe()) pending.push_back(std::move(item));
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

void Page::Stop(State state) {
  if (!Running()) return;
  m_state = state;
}

void Page::Shutdown() {
  for (auto it = m_controls.rbegin(); it != m_controls.rend(); ++it) (*it)->Close();
  m_controls.clear();
  m_pageWindow.reset();
  m_handlers.Clear();
  m_timers.Clear();
  if (m_document) m_document->SetScriptObject(nullptr);
  m_global = nullptr;
  m_window = nullptr;
  m_engine.reset();
  if (m_document) {
    m_document->Close();
    m_document = nullptr;
  }
  m_written.clear();
  if (folio::win::GetResponder() == m_responder) folio::win::SetResponder(nullptr);
}

// --- What the page asks of its host -------------------------------------------

void Page::Alert(std::u16string_view text) {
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
  BuildChildren(*held, html::ParseFragment(text));
  return S_OK;
}

}  // namespace folio::host
