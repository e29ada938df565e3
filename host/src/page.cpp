// A page's life: its document from a download (or empty), the script
// engine's set-up, building and completing it, what it asks of its host,
// and letting everything go at the end.
#include "page.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "com/activation.h"
#include "com/categories.h"
#include "com/dispatch.h"
#include "com/dispatchex.h"
#include "com/errorinfo.h"
#include "com/message_queue.h"
#include "com/object_with_site.h"
#include "com/registry.h"
#include "com/safety.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "hresult_text.h"
#include "html/charset.h"
#include "net/file_url.h"
#include "net/page_reach.h"
#include "net/url.h"
#include "net/urlmon.h"
#include "web_browser.h"
#include "win/position.h"

namespace folio::host {

using folio::com::ComPtr;
using folio::core::Utf16ToUtf8;
using folio::core::Variant;

namespace {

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
// the whole size of the page, given the document's address as "src". The
// control is the window's content, as the browser shows it: a block (no
// line's descent below it) on a page without scroll bars, so that it
// fills the window exactly and only the control's own pages scroll.
std::u16string FullPageText(const CLSID& clsid, std::u16string_view url) {
  std::u16string id = folio::core::GuidToWString(clsid);
  if (id.size() > 2) id = id.substr(1, id.size() - 2);  // without its braces
  return u"<html><body style=\"margin:0\" scroll=\"no\"><object classid=\"clsid:" + id +
         u"\" width=\"100%\" height=\"100%\" style=\"display:block\"><param name=\"src\" value=\"" +
         AttributeText(url) + u"\"></object></body></html>";
}

}  // namespace

Page::Page(PageRun& run, WebBrowser& browser, HWND parent)
    : m_run(run), m_browser(browser), m_parent(parent), m_err(run.Err()) {
  m_run.AddPage(this);
}

Page::~Page() {
  Shutdown();
  m_run.RemovePage(this);
}

const std::u16string& Page::Url() const {
  static const std::u16string none;
  return m_document ? m_document->Info().url : none;
}

const std::u16string& Page::ReachUrl() const {
  return m_document && !m_document->Info().origin.empty() ? m_document->Info().origin : Url();
}

bool Page::Open(const std::u16string& url, const Downloaded& page, std::string* why) {
  // The type after the MIME filters on the way: a page, a document of a
  // full-page control, or nothing a page can show.
  const std::u16string type = page.mimeType;
  std::optional<CLSID> fullPage;
  if (type != u"text/html") fullPage = FullPageClass(type);
  if (!fullPage && !ReadAsPage(type)) {
    *why = "its type \"" + Utf16ToUtf8(type) + "\" is not a page, and no control is registered to show it full page";
    return false;
  }
  UINT cp = CP_UTF8;
  std::u16string charset = u"utf-8";
  if (fullPage) {
    m_text = FullPageText(*fullPage, url);
  } else {
    m_text = PageText(page, type, &cp, &charset);
  }
  MakeDocument(url, cp, charset);
  return true;
}

void Page::OpenEmpty(const std::u16string& url, bool blank, const std::u16string& origin) {
  m_blank = blank;
  m_text.clear();
  MakeDocument(url, CP_UTF8, u"utf-8", origin);
  // An empty page has its body, as the browser's blank page has.
  ComPtr<html::Element> root = m_document->CreateElement(u"html", {});
  for (const char16_t* tag : {u"head", u"body"}) root->AppendChild(m_document->CreateElement(tag, {}).get());
  m_document->SetRoot(root.get());
}

void Page::MakeDocument(const std::u16string& url, UINT codePage, const std::u16string& charset,
                        const std::u16string& origin) {
  m_document = html::CreateDocument({url, codePage, charset, origin}, this);
  m_referrer = m_browser.Referrer();
  const RunOptions& options = m_run.Options();
  const SIZE area{options.width > 0 ? options.width : kPageWidth, options.height > 0 ? options.height : kPageHeight};
  m_pageWindow = std::make_unique<PageWindow>(*m_document, m_parent, area, &m_browser == m_run.TopBrowser(),
                                              [this](const std::u16string& url, std::string& bytes) {
                                                return FetchForLayout(url, bytes);
                                              },
                                              [this](const std::string& what) {
                                                m_err << "folio: " << Utf16ToUtf8(Url()) << ": " << what << "\n";
                                              });
  if (!m_pageWindow->Handle()) m_err << "folio: the page has no window; its controls stay windowless\n";
  else m_fields = std::make_unique<PageFields>(*m_pageWindow, [this] { FocusMoved(); });
  ComPtr<IServiceProvider> bindHost = folio::net::CreatePageBindHost(ReachUrl()).As<IServiceProvider>();
  m_document->SetServices(MakePageServices(bindHost.get()).get());
  SetUpScripts();
  if (ComPtr<IDispatch> external = m_browser.External()) m_document->GetWindow().SetExternal(external.get());
}

namespace {

// The caption of the page's own message boxes (confirm, prompt).
constexpr char16_t kDialogTitle[] = u"Message from the page";

// Whether a page may script an object of the class: the class says so in
// the registry, or the object, asked, takes untrusted callers.
bool SafeForScripting(REFCLSID clsid, IUnknown* object) {
  if (folio::com::ClassImplementsCategory(clsid, CATID_SafeForScripting)) return true;
  ComPtr<IObjectSafety> safety;
  if (!object || FAILED(object->QueryInterface(IObjectSafety::iid, safety.put_void()))) return false;
  return SUCCEEDED(safety->SetInterfaceSafetyOptions(IID_IDispatch, INTERFACESAFE_FOR_UNTRUSTED_CALLER,
                                                     INTERFACESAFE_FOR_UNTRUSTED_CALLER));
}

}  // namespace

HRESULT CreateScriptableObject(const VARIANT& progId, IUnknown* site, VARIANT* result) {
  if (progId.vt != VT_BSTR || !progId.bstrVal || !*progId.bstrVal) return E_INVALIDARG;
  const std::u16string name(folio::core::BstrView(progId.bstrVal));
  CLSID clsid{};
  HRESULT hr = CLSIDFromProgID(name.c_str(), &clsid);
  if (FAILED(hr))
    return folio::com::ReportError(CLSID_NULL, IID_IDispatch,
                                   u"ActiveXObject: no class is registered as \"" + name + u"\"", hr);
  ComPtr<IDispatch> object;
  hr = ::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, object.put_void());
  if (FAILED(hr))
    return folio::com::ReportError(CLSID_NULL, IID_IDispatch,
                                   u"ActiveXObject: \"" + name + u"\" could not be created", hr);
  if (!SafeForScripting(clsid, object.get()))
    return folio::com::ReportError(CLSID_NULL, IID_IDispatch,
                                   u"ActiveXObject: \"" + name + u"\" is not marked safe for scripting",
                                   E_ACCESSDENIED);
  if (ComPtr<IObjectWithSite> sited = object.As<IObjectWithSite>(); sited && site) sited->SetSite(site);
  if (result) {
    result->vt = VT_DISPATCH;
    result->pdispVal = object.Detach();
  }
  return S_OK;
}

bool Page::FetchForLayout(const std::u16string& url, std::string& bytes) {
  // What the page may not reach is not shown.
  if (folio::net::PageReachOf(ReachUrl(), url) != folio::net::PageReach::kAllowed) {
    m_err << "folio: " << Utf16ToUtf8(Url()) << ": " << Utf16ToUtf8(folio::net::AccessDeniedText(url)) << "\n";
    return false;
  }
  // Files are read at once; anything else is downloaded while the page's
  // loop serves what else is pending.
  if (std::optional<std::u16string> path = folio::net::FileUrlToPath(url)) {
    std::ifstream in(std::filesystem::path(Utf16ToUtf8(*path)), std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
  }
  if (!Running()) return false;
  // What the loop runs meanwhile may navigate away: the page stays until
  // the layout has what it waits for.
  ++m_layoutDownloads;
  Downloaded file;
  const bool failed = Download(
                          url, m_run.Deadline(), [this] { return !Running(); }, &file, ReachUrl())
                          .has_value();
  --m_layoutDownloads;
  LetGo();
  if (failed) return false;
  bytes = std::move(file.bytes);
  return true;
}

void Page::AfterScript() {
  // A page written over is built once the script that wrote it is done,
  // if it did not close it.
  if (m_scriptDepth == 0 && m_rewriting && !m_shutDown) Rewrite();
  // What the script changed is laid out and shown.
  if (m_scriptDepth == 0 && !m_building && !m_shutDown && m_pageWindow) m_pageWindow->Relayout();
}

void Page::LetGo() {
  if (!InUse()) m_browser.PageReleased();
}

void Page::SetExternal(IDispatch* external) {
  if (m_document) m_document->GetWindow().SetExternal(external);
}

void Page::Resize(const RECT& place) {
  if (HWND window = Window())
    MoveWindow(window, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
}

void Page::Build() {
  if (m_blank || !m_document) return;
  BuildPage(m_text);
  m_text.clear();
}

void Page::BuildPage(std::u16string_view text) {
  PageRun::Busy busy(m_run, "the building of the page " + Utf16ToUtf8(Url()));
  m_building = true;
  html::HtmlNode root = html::ParsePage(text, [this](const std::string& problem) {
    m_err << "folio: " << Utf16ToUtf8(Url()) << ": " << problem << "\n";
  });
  m_document->SetCompatMode(html::CompatModeOf(root.doctype));
  ComPtr<html::Element> element = m_document->CreateElement(root.tag, root.attributes);
  m_document->SetRoot(element.get());
  GatherHandlerScripts(root);
  BuildChildren(*element, root.children);
  m_handlerScripts.clear();
  m_handlersConnected.clear();
  if (html::Element* body = m_document->Body()) FlushWrites(*body, 0);
  m_building = false;
  // The controls read after the last script go in now the page is read.
  ActivateControls();
  if (!Running()) m_run.NoteStoppedWhile("the building of the page");
  AfterScript();
}

void Page::Complete() {
  if (!m_document) return;
  // The page is complete once its frames are.
  WaitForFrames();
  if (!m_document || m_shutDown) return;
  m_document->SetComplete();
  TakeFocusWhenNone();
  if (Running()) FireOnload();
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
    std::lock_guard lock(m_run.TimeLock());
    m_engine = std::move(engine);
  }
  m_engine->SetErrorSink([this](const script::ScriptError& error) { ScriptFailed(error); });
  m_window = m_document->GetWindow().Html();
  ComPtr<IDispatch> document = ComPtr<IHTMLDocument2>(m_document->Html()).As<IDispatch>();
  for (const char16_t* name : {u"window", u"self"}) m_engine->AddNamedItem(name, m_window.get());
  // A page in a frame has the window above it (none of another origin).
  for (const char16_t* name : {u"parent", u"top"}) {
    Variant value;
    folio::com::DispArgs none;
    if (SUCCEEDED(folio::com::InvokeByName(m_window.get(), name, DISPATCH_PROPERTYGET, none, &value)) &&
        value.vt == VT_DISPATCH && value.pdispVal)
      m_engine->AddNamedItem(name, value.pdispVal);
  }
  m_engine->AddNamedItem(u"document", document.get());
  for (const char16_t* name : {u"navigator", u"location", u"screen", u"frames"}) {
    Variant value;
    folio::com::DispArgs none;
    if (SUCCEEDED(folio::com::InvokeByName(m_window.get(), name, DISPATCH_PROPERTYGET, none, &value)) &&
        value.vt == VT_DISPATCH && value.pdispVal)
      m_engine->AddNamedItem(name, value.pdispVal);
  }
  // The window's methods are global functions too, as in the browser.
  for (const char16_t* name : {u"alert", u"setTimeout", u"clearTimeout", u"setInterval", u"clearInterval", u"confirm",
                                u"prompt", u"close", u"execScript", u"navigate", u"open", u"showModalDialog",
                                u"showModelessDialog"}) {
    std::u16string member = name;
    m_engine->DefineFunction(member, [this, member](std::span<const Variant> args, VARIANT* result) -> HRESULT {
      if (!m_window) return E_UNEXPECTED;
      folio::com::DispArgs list(std::vector<Variant>(args.begin(), args.end()));
      return folio::com::InvokeByName(m_window.get(), member, DISPATCH_METHOD, list, result);
    });
  }
  // `new ActiveXObject(progid)`: classes safe for scripting only.
  m_engine->DefineFunction(u"ActiveXObject", [this](std::span<const Variant> args, VARIANT* result) -> HRESULT {
    // The object's site is the page's bind host: what it fetches by a
    // relative address is taken from the page.
    ComPtr<IServiceProvider> services;
    if (m_document) m_document->QueryService(SID_SBindHost, IServiceProvider::iid, services.put_void());
    return CreateScriptableObject(args.empty() ? Variant() : args[0], services.get(), result);
  });
  // console.log and console.error: to standard error, marked as the page's.
  m_engine->DefineFunction(u"__folioConsole", [this](std::span<const Variant> args, VARIANT*) -> HRESULT {
    if (args.size() != 2 || m_run.TimeIsUp()) return S_OK;
    m_err << "folio: console." << Utf16ToUtf8(html::TextOfValue(args[0])) << ": "
          << Utf16ToUtf8(html::TextOfValue(args[1])) << "\n";
    m_err.flush();
    return S_OK;
  });
  m_engine->Run(
      u"var console = (function (write) {\n"
      u"  function writer(kind) {\n"
      u"    return function () { write(kind, Array.prototype.join.call(arguments, ' ')); };\n"
      u"  }\n"
      u"  return { log: writer('log'), info: writer('info'), warn: writer('warn'), error: writer('error') };\n"
      u"})(__folioConsole);",
      u"folio", 1, nullptr, nullptr);
  // The page's opener: a global of the script, which window.opener reads
  // and writes too.
  m_engine->Run(u"var opener = null;", u"folio", 1, nullptr, nullptr);
  // `event` is window.event in handlers, and `frameElement` the window's,
  // as in the browser; `new Option(text,
  // value)` makes an OPTION for a SELECT's options.
  m_engine->Run(
      u"Object.defineProperty(this, 'event', { get: function () { return window.event; } });\n"
      u"Object.defineProperty(this, 'frameElement', { get: function () { return window.frameElement; } });\n"
      u"function Option(text, value, defaultSelected, selected) {\n"
      u"  var option = document.createElement('option');\n"
      u"  if (text !== undefined) option.text = text;\n"
      u"  if (value !== undefined) option.value = value;\n"
      u"  if (defaultSelected) option.defaultSelected = true;\n"
      u"  if (selected) option.selected = true;\n"
      u"  return option;\n"
      u"}",
      u"folio", 1, nullptr, nullptr);
  m_engine->GetScriptDispatch(m_global.put());
  m_document->SetScriptObject(m_global.get());
  // A page another page opened has its opener, a dialog's page its
  // arguments: where their scripts may reach each other.
  if (const std::u16string& from = m_browser.OpenedFrom(); !from.empty() && !folio::net::ScriptsReachEachOther(from, ReachUrl())) {
    m_err << "folio: " << Utf16ToUtf8(Url()) << ": the page that opened it (" << Utf16ToUtf8(from)
          << ") is of another origin: its scripts get no opener nor dialogArguments\n";
    return;
  }
  if (ComPtr<IDispatch> opener = m_browser.Opener()) SetGlobal(u"opener", Variant(opener.get()));
  if (const std::optional<Variant>& arguments = m_browser.DialogArguments()) SetGlobal(u"dialogArguments", *arguments);
}

void Page::SetGlobal(std::u16string_view name, const VARIANT& value) {
  ComPtr<IDispatchEx> global = m_global.As<IDispatchEx>();
  DISPID id = DISPID_UNKNOWN;
  if (global && SUCCEEDED(global->GetDispID(folio::core::Bstr(name), fdexNameEnsure | fdexNameCaseSensitive, &id)))
    folio::com::PutProperty(global.get(), id, value);
}

bool Page::RunOneDueTimer(core::Clock::time_point now) {
  if (!Running()) return false;
  std::optional<TimerQueue::Timer> timer = m_timers.TakeDue(now);
  if (!timer) return false;
  const char16_t* source = timer->repeat ? u"setInterval" : u"setTimeout";
  if (timer->expression.vt == VT_DISPATCH) CallHandler(timer->expression.pdispVal, {}, nullptr);
  else RunScript(folio::core::BstrView(timer->expression.bstrVal), source, 1);
  if (timer->repeat && !m_shutDown) {
    m_timers.Rearm(std::move(*timer), now);
    m_run.TimersChanged();
  }
  return true;
}

void Page::InterruptScripts() {
  if (m_engine) m_engine->Interrupt();
  if (m_vbscript) m_vbscript->Interrupt();
}

bool Page::ShowPropertyPages(PageStepDriver& driver) {
  const std::string& id = m_run.Options().element;
  ComPtr<IUnknown> control = ControlOf(id);
  if (!control) return false;
  driver.Start(m_run.Options().steps, control.As<IDispatch>().get());
  do {
    driver.ForgetFrame();
    if (!OpenPropertyFrame(id)) return false;
    if (!driver.FrameSeen()) {
      m_err << "folio: \"" << id << "\" showed no property frame\n";
      return false;
    }
  } while (driver.TakeReopen() && !driver.Failed());
  return !driver.Failed();
}

ComPtr<IUnknown> Page::ControlOf(const std::string& id) {
  html::Element* element = m_document ? m_document->FindElementById(folio::core::Utf8ToUtf16(id)) : nullptr;
  ComPtr<IUnknown> control = element && element->AsObject() ? element->AsObject()->Control() : nullptr;
  if (!control.As<IOleObject>()) {
    m_err << "folio: the page has no control with the id \"" << id << "\"\n";
    return nullptr;
  }
  return control;
}

bool Page::OpenPropertyFrame(const std::string& id) {
  auto object = ControlOf(id).As<IOleObject>();
  if (!object) return false;
  HWND window = m_pageWindow ? m_pageWindow->Handle() : nullptr;
  RECT place{};
  HRESULT hr = object->DoVerb(OLEIVERB_PROPERTIES, nullptr, nullptr, 0, window, &place);
  if (FAILED(hr)) {
    m_err << "folio: the property pages of \"" << id << "\" cannot be shown: " << HresultText(hr) << "\n";
    return false;
  }
  return true;
}

bool Page::SaveScreenshot(const std::string& path, bool fullPage) {
  HRESULT hr = m_pageWindow ? m_pageWindow->SaveScreenshot(path, fullPage) : E_FAIL;
  if (SUCCEEDED(hr)) return true;
  m_err << "folio: cannot write the screenshot " << path << ": " << HresultText(hr) << "\n";
  return false;
}

void Page::Shutdown() {
  if (m_shutDown) return;
  m_shutDown = true;
  m_uiActive = nullptr;
  for (auto it = m_controls.rbegin(); it != m_controls.rend(); ++it) (*it)->Close();
  m_controls.clear();
  for (auto& control : m_retired) control->Close();
  m_retired.clear();
  m_elementNames.clear();
  m_focused = m_hover = m_pressed = nullptr;
  m_fields.reset();
  m_pageWindow.reset();
  m_handlers.Clear();
  m_eventSubs.clear();
  m_timers.Clear();
  m_run.TimersChanged();
  if (m_document) m_document->SetScriptObject(nullptr);
  {
    std::unique_ptr<PageVBScript> vbscript;
    {
      std::lock_guard lock(m_run.TimeLock());
      vbscript = std::move(m_vbscript);
    }
  }
  m_global = nullptr;
  m_window = nullptr;
  {
    std::unique_ptr<script::ScriptEngine> engine;
    {
      std::lock_guard lock(m_run.TimeLock());
      engine = std::move(m_engine);
    }
  }
  if (m_document) {
    m_document->Close();
    m_document = nullptr;
  }
  m_written.clear();
}

// --- What the page asks of its host -------------------------------------------

void Page::Alert(std::u16string_view text) {
  // A script still running when the time was up says nothing more.
  if (m_run.TimeIsUp()) return;
  m_run.Out() << Utf16ToUtf8(text) << "\n";
  m_run.Out().flush();
  // In a window the person at it reads it in a message box, which the
  // script waits for.
  if (m_run.Options().window) {
    const std::u16string message(text);
    MessageBoxW(Window(), message.c_str(), kDialogTitle, MB_OK | MB_ICONEXCLAMATION);
  }
}

HRESULT Page::SetTimeout(const VARIANT& expression, LONG msec, LONG* timerId) {
  if (!timerId) return E_POINTER;
  *timerId = m_timers.Set(Variant(expression), msec);
  m_run.TimersChanged();
  return S_OK;
}

HRESULT Page::SetInterval(const VARIANT& expression, LONG msec, LONG* timerId) {
  if (!timerId) return E_POINTER;
  *timerId = m_timers.Set(Variant(expression), msec, true);
  m_run.TimersChanged();
  return S_OK;
}

HRESULT Page::Confirm(std::u16string_view text, bool* ok) {
  if (!ok) return E_POINTER;
  // As the page's message box, answered as message boxes are.
  const std::u16string message(text);
  *ok = MessageBoxW(Window(), message.c_str(), kDialogTitle, MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
  return S_OK;
}

bool Page::MayUnload() {
  // Asked again while the box is up (the window closed once more), the
  // page stays until the person answers the box.
  if (m_askingToUnload) return false;
  if (!m_document || m_shutDown || !Running()) return true;
  ComPtr<html::Document> held = m_document;
  const std::optional<std::u16string> text = html::FireBeforeUnload(*m_document);
  if (!text || m_shutDown || !Running()) return true;
  const std::u16string message = u"Are you sure you want to navigate away from this page?\n\n" + *text +
                                 u"\n\nPress OK to continue, or Cancel to stay on the current page.";
  m_askingToUnload = true;
  const bool leave = MessageBoxW(Window(), message.c_str(), kDialogTitle, MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK;
  m_askingToUnload = false;
  return leave;
}

HRESULT Page::Prompt(std::u16string_view text, std::u16string_view initial, std::optional<std::u16string>* answer) {
  if (!answer) return E_POINTER;
  *answer = AskForText(std::u16string(text), kDialogTitle, std::u16string(initial));
  return S_OK;
}

std::optional<std::u16string> Page::AskForText(const std::u16string& text, const std::u16string& title,
                                               const std::u16string& proposal) {
  m_run.Answers().TakeTyped();
  if (MessageBoxW(Window(), text.c_str(), title.c_str(), MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return std::nullopt;
  return m_run.Answers().TakeTyped().value_or(proposal);
}

HRESULT Page::ClearTimeout(LONG timerId) {
  m_timers.Clear(timerId);
  m_run.TimersChanged();
  return S_OK;
}

HRESULT Page::Close() {
  // The page may ask the person to stay first. Then the top page ends the
  // run; a page in another browser tells its host, whose matter closing is.
  if (!MayUnload()) return S_OK;
  if (&m_browser == m_run.TopBrowser()) m_run.CloseTop();
  else m_browser.FireWindowClosing();
  return S_OK;
}

HRESULT Page::Navigate(std::u16string_view url) {
  if (!m_document) return E_UNEXPECTED;
  std::optional<std::u16string> target = folio::net::ResolveUrl(Url(), std::u16string(url));
  if (!target) return E_INVALIDARG;
  // A page that may not reach the files of this machine does not put one
  // in its place either: the file would be shown with the rights of this
  // machine's pages.
  if (folio::net::PageReachOf(ReachUrl(), *target) == folio::net::PageReach::kLocalFile) return E_ACCESSDENIED;
  return m_browser.NavigateFromPage(*target);
}

namespace {

// How much of what was written to an open page is built now: up to the
// end of the last script written whole, which runs as it is written. What
// follows waits for the next script or document.close(), so that an
// element written in several pieces is built whole.
size_t ReadyToBuild(std::u16string_view text) {
  const std::u16string lower = folio::core::ToLowerAscii(text);
  size_t ready = 0;
  for (size_t end = lower.find(u"</script"); end != std::u16string::npos; end = lower.find(u"</script", end + 1))
    if (const size_t close = lower.find(u'>', end); close != std::u16string::npos) ready = close + 1;
  return ready;
}

}  // namespace

HRESULT Page::Write(std::u16string_view text) {
  // A blank page's first writing opens it: what is written is built as it
  // comes, its scripts run as they are written, until document.close()
  // completes the page (its onload runs).
  if ((m_blank || m_streaming) && !m_building && m_document) {
    m_blank = false;
    m_streaming = true;
    m_streamed += text;
    const size_t ready = ReadyToBuild(m_streamed);
    if (ready == 0) return S_OK;
    const std::u16string built = m_streamed.substr(0, ready);
    m_streamed.erase(0, ready);
    BuildStreamed(built);
    return S_OK;
  }
  if (!m_document) return E_UNEXPECTED;
  // While the page is read, what is written goes in after the script;
  // once it is complete, it is a new page (opened again if it was not),
  // built at document.close() or once the script is done: when the
  // script is another page's (a window this page opened), from the loop.
  if (!m_building) {
    if (!m_rewriting && m_scriptDepth == 0)
      PostToLoop([](Page& page) {
        if (page.m_rewriting) page.Rewrite();
      });
    m_rewriting = true;
  }
  m_written += text;
  return S_OK;
}

void Page::PostToLoop(std::function<void(Page&)> work) {
  folio::com::MessageQueue::Current()->PostWork([alive = std::weak_ptr<Page*>(m_alive), work = std::move(work)] {
    if (std::shared_ptr<Page*> page = alive.lock()) work(**page);
  });
}

HRESULT Page::OpenDocument() {
  if (!m_document) return E_UNEXPECTED;
  if (m_building) return S_OK;  // the page being read goes on
  // A blank page is opened by its first writing; an open one stays open.
  if (m_blank || m_streaming) return S_OK;
  m_rewriting = true;
  m_written.clear();
  return S_OK;
}

HRESULT Page::CloseDocument() {
  if (m_streaming && !m_building) {
    // What is left is built as it is, and the page is complete.
    m_streaming = false;
    BuildStreamed(std::exchange(m_streamed, {}));
    m_streamBuilt = false;
    if (m_document && Running()) FireOnload();
    return S_OK;
  }
  if (m_rewriting) Rewrite();
  return S_OK;
}

void Page::BuildStreamed(std::u16string_view text) {
  if (!m_document || !Running()) return;
  ComPtr<html::Document> held = m_document;
  if (!m_streamBuilt) {
    m_streamBuilt = true;
    BuildPage(text);
    return;
  }
  if (text.empty()) return;
  html::Element* parent = m_document->Body() ? m_document->Body() : m_document->Root();
  if (!parent) return;
  PageRun::Busy busy(m_run, "the building of the page " + Utf16ToUtf8(Url()));
  ComPtr<html::Element> heldParent(parent);
  m_building = true;
  if (BuildWritten(*parent, text, Utf16ToUtf8(Url()))) FlushWrites(*parent, 0);
  m_building = false;
  ActivateControls();
  AfterScript();
}

void Page::Rewrite() {
  m_rewriting = false;
  if (!m_document || !Running()) return;
  ComPtr<html::Document> held = m_document;
  // The old page's components are closed from the loop: the one whose
  // event wrote this may still be on the stack.
  m_uiActive = nullptr;
  m_focused = m_hover = m_pressed = nullptr;
  for (auto& control : m_controls) m_retired.push_back(std::move(control));
  m_controls.clear();
  PostToLoop([](Page& page) {
    for (auto& control : std::exchange(page.m_retired, {})) control->Close();
  });
  // The new page's onload is its own, and so is its onbeforeunload.
  m_document->GetWindow().SetOnload(nullptr);
  m_document->GetWindow().SetOnBeforeUnload(nullptr);
  BuildPage(std::exchange(m_written, {}));
  if (m_document == held && Running()) FireOnload();
}

std::u16string Page::Referrer() { return m_referrer; }

}  // namespace folio::host
