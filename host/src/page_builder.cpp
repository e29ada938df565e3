// Building the page in document order, as the browser reads it: elements
// join the page (and `all`) as they are reached, an element with an id
// becomes a global name of the scripts, a SCRIPT runs when it is reached
// (what it writes goes in right after it), an OBJECT's control is created
// once its PARAMs are read and activated in place before the next script
// runs (or once the page is read), and `<script for event>` blocks become
// event handlers.
#include "core/codepage.h"
#include "core/wtext.h"
#include "download.h"
#include "hresult_text.h"
#include "html/charset.h"
#include "net/url.h"
#include "page.h"
#include "script/event.h"

namespace folio::host {

using folio::com::ComPtr;
using folio::core::Utf16ToUtf8;
using folio::core::WcsIEqualAscii;

namespace {

// Scripts that write scripts that write...: as in browsers, the nesting
// stops a few levels down.
constexpr int kMaxWriteNesting = 20;

// Whether a SCRIPT of this type and language attribute is JavaScript.
bool IsJavaScript(const std::optional<std::u16string>& type, const std::optional<std::u16string>& language) {
  if (type && !type->empty()) {
    std::u16string lower = folio::core::ToLowerAscii(*type);
    for (const char16_t* known : {u"text/javascript", u"application/javascript", u"text/jscript",
                                  u"application/x-javascript", u"text/ecmascript", u"application/ecmascript"})
      if (lower == known) return true;
    return false;
  }
  return IsJavaScriptLanguage(language.value_or(u""));
}

// The language a SCRIPT names: its type, else its language attribute.
std::u16string ScriptLanguage(const std::optional<std::u16string>& type, const std::optional<std::u16string>& language) {
  if (type && !type->empty()) return *type;
  return language.value_or(u"");
}

std::optional<std::u16string> NodeAttribute(const html::HtmlNode& node, std::u16string_view name) {
  for (const html::Attribute& attribute : node.attributes)
    if (attribute.name == name) return attribute.value;
  return std::nullopt;
}

// The line the SCRIPT's text starts on.
int ScriptLine(const html::HtmlNode& node) {
  for (const html::HtmlNode& child : node.children)
    if (child.kind == html::HtmlNode::Kind::Text && child.line > 0) return child.line;
  return node.line;
}

}  // namespace

std::string Page::Where(int line) const {
  return Utf16ToUtf8(Url()) + ":" + std::to_string(line);
}

void Page::BuildChildren(html::Element& parent, const std::vector<html::HtmlNode>& nodes) {
  for (const html::HtmlNode& node : nodes) {
    if (!Running()) return;
    if (node.kind == html::HtmlNode::Kind::Text) parent.AppendText(node.text);
    else if (node.kind == html::HtmlNode::Kind::Comment) parent.AppendComment(node.text);
    else BuildElement(parent, node);
  }
}

void Page::BuildElement(html::Element& parent, const html::HtmlNode& node) {
  ComPtr<html::Element> element = m_document->CreateElement(node.tag, node.attributes);
  parent.AppendChild(element.get());
  AddGlobalName(*element);
  if (element->Tag() == u"script") {
    for (const html::HtmlNode& child : node.children)
      if (child.kind == html::HtmlNode::Kind::Text) element->AppendText(child.text);
    RunScriptElement(parent, *element, node);
    return;
  }
  if (element->Tag() == u"object") {
    BuildObject(*element, node);
    return;
  }
  if (element->Tag() == u"iframe") {
    BuildFrame(*element, node);
    return;
  }
  if (element->Tag() == u"body") {
    // The body's window handlers are the window's.
    for (const char16_t* event : {u"onload", u"onbeforeunload"}) {
      std::optional<std::u16string> code = element->GetAttribute(event);
      if (!code || code->empty()) continue;
      ComPtr<IDispatch> handler;
      script::ScriptError error;
      if (FAILED(m_engine->CreateEventHandler(std::u16string(event) + u"()", *code, m_document->Info().url, node.line,
                                              handler.put(), &error))) {
        ScriptFailed(error);
        continue;
      }
      if (std::u16string_view(event) == u"onload") m_document->GetWindow().SetOnload(handler.get());
      else m_document->GetWindow().SetOnBeforeUnload(handler.get());
    }
  }
  BuildChildren(*element, node.children);
}

void Page::BuildObject(html::Element& element, const html::HtmlNode& node) {
  for (const html::HtmlNode& child : node.children) {
    if (!Running()) return;
    if (child.kind == html::HtmlNode::Kind::Element && child.tag == u"param") BuildElement(element, child);
  }
  ConnectHandlersAhead(element.Id());
  if (!Running()) return;
  if (auto control = HostedControl::Create(*m_document, element, m_pageWindow.get(), *this, Where(node.line), m_err)) {
    HostedControl* made = control.get();
    made->OnUIActivate([this, made] {
      // One control is UI-active: the one before stops showing the focus.
      UIDeactivateOthers(made);
      m_uiActive = made;
    });
    made->OnFocus([this] { FocusMoved(); });
    m_controls.push_back(std::move(control));
    // While the page is read its controls wait for the next script or the
    // page's end (ActivateControls); one written later goes in at once.
    if (!m_building) made->Activate();
    return;
  }
  // Without its control the OBJECT shows what it holds besides its PARAMs.
  for (const html::HtmlNode& child : node.children) {
    if (!Running()) return;
    if (child.kind == html::HtmlNode::Kind::Text) element.AppendText(child.text);
    else if (child.kind == html::HtmlNode::Kind::Comment) element.AppendComment(child.text);
    else if (child.tag != u"param") BuildElement(element, child);
  }
}

void Page::ActivateControls() {
  // By index: what a control runs as it becomes active may make more.
  for (size_t i = 0; i < m_controls.size(); ++i) {
    if (!Running() || m_shutDown) return;
    m_controls[i]->Activate();
  }
  LoadFrames();
}

void Page::RunScriptElement(html::Element& parent, html::Element& element, const html::HtmlNode& node) {
  const int line = ScriptLine(node);
  const std::u16string& url = m_document->Info().url;
  const std::optional<std::u16string> type = element.GetAttribute(u"type");
  const std::optional<std::u16string> languageAttribute = element.GetAttribute(u"language");
  const std::u16string language = ScriptLanguage(type, languageAttribute);
  const bool vbscript = PageVBScript::IsVBScript(language);
  if (!vbscript && !IsJavaScript(type, languageAttribute)) {
    m_err << "folio: " << Where(line) << ": a script in " << Utf16ToUtf8(language)
          << " was passed over (pages run JavaScript and VBScript)\n";
    return;
  }
  std::optional<std::u16string> target = element.GetAttribute(u"for");
  std::optional<std::u16string> event = element.GetAttribute(u"event");
  if (target && event) {
    // A block of the page's own text is connected once: here, or already
    // when its OBJECT was created (what scripts wrote is never looked ahead).
    if (m_writeNesting == 0 && !m_handlersConnected.insert(&node).second) return;
    ConnectHandler(*target, *event, element.TextContent(), line, vbscript);
    return;
  }
  // As a browser lays out what it has read before it runs a script, the
  // controls read since the last script go in together, and the script
  // finds them active: what one runs as it goes in (its page script, say)
  // finds the OBJECTs read with it.
  ActivateControls();
  if (!Running()) return;
  if (std::optional<std::u16string> src = element.GetAttribute(u"src"); src && !src->empty()) {
    std::optional<std::u16string> scriptUrl = folio::net::ResolveUrl(url, *src);
    Downloaded file;
    std::optional<DownloadFailure> failure;
    if (!scriptUrl) failure = DownloadFailure{INET_E_INVALID_URL, u"not a URL"};
    else
      failure = Download(
          *scriptUrl, m_run.Deadline(), [this] { return !Running(); }, &file, ReachUrl());
    if (failure) {
      if (!Running()) return;
      if (folio::core::CurrentClock().Now() >= m_run.Deadline()) {
        m_run.NoteBusyWith("the download of the script " + Utf16ToUtf8(scriptUrl.value_or(*src)));
        m_run.Stop(PageRun::State::TimedOut);
        return;
      }
      m_err << "folio: " << Where(line) << ": the script " << Utf16ToUtf8(*src)
            << " could not be loaded: " << Utf16ToUtf8(failure->text) << ", " << HresultText(failure->code) << "\n";
    } else {
      std::optional<std::u16string> charset = element.GetAttribute(u"charset");
      std::optional<UINT> codePage = charset ? html::CodePageOfCharset(*charset) : std::nullopt;
      const std::u16string code = folio::core::ToWide(file.bytes, codePage.value_or(m_document->Info().codePage));
      if (vbscript) RunVBScript(code, *scriptUrl, 1);
      else RunScript(code, *scriptUrl, 1);
    }
  } else if (vbscript) {
    RunVBScript(element.TextContent(), url, line);
  } else {
    RunScript(element.TextContent(), url, line);
  }
  FlushWrites(parent, line);
}

void Page::ConnectHandler(const std::u16string& target, const std::u16string& event, std::u16string_view code,
                          int line, bool vbscript) {
  const std::u16string& url = m_document->Info().url;
  ComPtr<IDispatch> handler;
  script::ScriptError error;
  const HRESULT made = vbscript ? VBScript().CreateEventHandler(event, code, url, line, handler.put(), &error)
                                : m_engine->CreateEventHandler(event, code, url, line, handler.put(), &error);
  if (vbscript) ShareVBScriptProcedures();
  if (FAILED(made)) {
    ScriptFailed(error);
    return;
  }
  script::EventSignature signature;
  script::ParseEventSignature(event, &signature);
  if (WcsIEqualAscii(target, u"window") && WcsIEqualAscii(signature.name, u"onload"))
    m_document->GetWindow().SetOnload(handler.get());
  else if (WcsIEqualAscii(target, u"window") && WcsIEqualAscii(signature.name, u"onbeforeunload"))
    m_document->GetWindow().SetOnBeforeUnload(handler.get());
  else {
    m_handlers.Add(target, signature.name, std::move(handler));
    GiveScriptHandlers({folio::core::ToLowerAscii(target)});
  }
}

void Page::GatherHandlerScripts(const html::HtmlNode& node) {
  for (const html::HtmlNode& child : node.children) {
    if (child.kind != html::HtmlNode::Kind::Element) continue;
    if (child.tag == u"script") {
      std::optional<std::u16string> target = NodeAttribute(child, u"for");
      if (target && NodeAttribute(child, u"event"))
        m_handlerScripts[folio::core::ToLowerAscii(*target)].push_back(&child);
      continue;
    }
    // What an OBJECT holds besides its PARAMs is built only when it gets no
    // control; its blocks are connected when (and if) they are reached.
    if (child.tag != u"object") GatherHandlerScripts(child);
  }
}

void Page::ConnectHandlersAhead(std::u16string_view id) {
  if (id.empty()) return;
  auto found = m_handlerScripts.find(folio::core::ToLowerAscii(id));
  if (found == m_handlerScripts.end()) return;
  for (const html::HtmlNode* node : found->second) {
    if (!Running()) return;
    if (!m_handlersConnected.insert(node).second) continue;
    const std::optional<std::u16string> type = NodeAttribute(*node, u"type");
    const std::optional<std::u16string> language = NodeAttribute(*node, u"language");
    const bool vbscript = PageVBScript::IsVBScript(ScriptLanguage(type, language));
    // Blocks in other languages are passed over, with a word, where they stand.
    if (!vbscript && !IsJavaScript(type, language)) continue;
    std::u16string code;
    for (const html::HtmlNode& text : node->children)
      if (text.kind == html::HtmlNode::Kind::Text) code += text.text;
    ConnectHandler(*NodeAttribute(*node, u"for"), *NodeAttribute(*node, u"event"), code, ScriptLine(*node), vbscript);
  }
}

void Page::AddGlobalName(html::Element& element) {
  std::u16string id = element.Id();
  if (id.empty() || !m_global) return;
  // A name the scripts already have (a variable, an element of the page)
  // stays theirs; one an element that left the page had is this one's.
  auto named = m_elementNames.find(id);
  if (named != m_elementNames.end() ? named->second->OwnerDocument() == m_document.get() : ScriptHasName(id)) return;
  ComPtr<IDispatch> dispatch;
  if (FAILED(element.QueryInterface(IID_IDispatch, dispatch.put_void()))) return;
  m_engine->AddNamedItem(id, dispatch.get());
  m_elementNames[id] = ComPtr<html::Element>(&element);
}

void Page::ElementsAdded(html::Element& element) {
  AddGlobalName(element);
  // The handlers named by its id while it was out of the page.
  if (!element.Id().empty()) GiveScriptHandlers(element);
  for (const html::Element::Child& child : element.Children())
    if (child.element) ElementsAdded(*child.element);
}

void Page::ElementsRemoved(html::Element& element) {
  if (!m_engine || !m_document || m_elementNames.empty()) return;
  // The names the elements that left held.
  std::unordered_set<std::u16string> freed;
  std::vector<html::Element*> below{&element};
  while (!below.empty()) {
    html::Element& left = *below.back();
    below.pop_back();
    for (const html::Element::Child& child : left.Children())
      if (child.element) below.push_back(child.element.get());
    auto named = m_elementNames.find(left.Id());
    if (named == m_elementNames.end() || named->second.get() != &left) continue;
    ComPtr<IDispatch> dispatch;
    if (SUCCEEDED(left.QueryInterface(IID_IDispatch, dispatch.put_void())))
      m_engine->RemoveNamedItem(named->first, dispatch.get());
    freed.insert(named->first);
    m_elementNames.erase(named);
  }
  if (freed.empty()) return;
  // The first element of the page that has one of those ids now takes it.
  for (const ComPtr<html::Element>& other : m_document->Elements())
    if (freed.count(other->Id())) AddGlobalName(*other);
}

void Page::FlushWrites(html::Element& parent, int line) {
  const std::string where = line > 0 ? Where(line) : Utf16ToUtf8(m_document->Info().url);
  while (Running() && !m_written.empty()) {
    std::u16string text = std::exchange(m_written, {});
    if (!BuildWritten(parent, text, where)) m_written.clear();
  }
}

bool Page::BuildWritten(html::Element& parent, std::u16string_view text, const std::string& where) {
  if (m_writeNesting >= kMaxWriteNesting) {
    if (Running()) {
      m_err << "folio: script error: " << where << ": scripts written by scripts nest more than " << kMaxWriteNesting
            << " levels deep; what the last of them wrote is not read\n";
      m_err.flush();
      m_run.Stop(PageRun::State::Failed);
    }
    return false;
  }
  ++m_writeNesting;
  BuildChildren(parent, html::ParseFragment(text));
  --m_writeNesting;
  return true;
}

}  // namespace folio::host
