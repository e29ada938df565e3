// The page's scripts: running blocks and handlers under the page's time
// limit, execScript, the events of controls, and what a script error does
// (it is told, with its source and line, and ends a headless page).
#include "com/dispatch.h"
#include "com/dispatchex.h"
#include "com/safety.h"
#include "core/wtext.h"
#include "net/url_zone.h"
#include "page.h"

namespace folio::host {

using folio::com::ComPtr;
using folio::core::Utf16ToUtf8;
using folio::core::Variant;

bool IsJavaScriptLanguage(std::u16string_view language) {
  std::u16string lower = folio::core::ToLowerAscii(language);
  return lower.empty() || lower.starts_with(u"javascript") || lower.starts_with(u"jscript") ||
         lower.starts_with(u"ecmascript");
}

void Page::ArmTimeLimit() {
  if (!m_engine) return;
  auto left = m_run.Deadline() - folio::core::CurrentClock().Now();
  // Past the deadline the run ends; what was pending is told as it is now.
  if (left <= folio::core::Clock::duration::zero()) m_run.TimeUp();
  const auto limit =
      std::max(std::chrono::milliseconds(1), std::chrono::duration_cast<std::chrono::milliseconds>(left));
  m_engine->SetTimeLimit(limit);
  // The VBScript engine's limit is the process's; the page is the only one.
  script::SetVBScriptTimeLimit(limit);
}

PageVBScript& Page::VBScript() {
  if (!m_vbscript) {
    PageVBScript::Dialogs dialogs{
        [this](const std::u16string& text, const std::u16string& title, UINT style) {
          return MessageBoxW(Window(), text.c_str(), title.c_str(), style);
        },
        [this](const std::u16string& text, const std::u16string& title, const std::u16string& proposal) {
          return AskForText(text, title, proposal);
        },
        // CreateObject: classes safe for scripting; any other only for a
        // page of the local machine or a trusted site, as the browser's
        // zones allowed.
        [this](REFCLSID clsid, IUnknown* object) -> HRESULT {
          if (folio::com::SafeForScripting(clsid, object)) return S_OK;
          const DWORD zone = folio::net::UrlZone(ReachUrl());
          return zone == URLZONE_LOCAL_MACHINE || zone == URLZONE_TRUSTED ? S_OK : E_ACCESSDENIED;
        }};
    auto made = std::make_unique<PageVBScript>(
        m_window.get(), std::move(dialogs), [this](const script::ScriptError& error) { ScriptFailed(error); },
        [this] { ShareVBScriptProcedures(); });
    std::lock_guard lock(m_run.TimeLock());
    m_vbscript = std::move(made);
    // The script's global variables, as the page's JavaScript reads and
    // writes them (ShareVBScriptProcedures names them).
    if (m_engine)
      m_engine->DefineFunction(u"__folioVBScriptGlobal", [this](std::span<const Variant> args, VARIANT* result) -> HRESULT {
        if (!m_vbscript || args.empty() || args[0].vt != VT_BSTR) return E_INVALIDARG;
        const std::u16string_view name = folio::core::BstrView(args[0].bstrVal);
        if (args.size() > 1) return m_vbscript->PutGlobal(name, args[1]);
        return m_vbscript->GetGlobal(name, result);
      });
  }
  return *m_vbscript;
}

bool Page::RunVBScript(std::u16string_view code, std::u16string_view source, int line) {
  if (!Running()) return false;
  PageRun::Busy busy(m_run, "a script still running (" + Utf16ToUtf8(source) + ":" + std::to_string(line) + ")");
  ScriptDepth depth(*this);
  ArmTimeLimit();
  script::ScriptError error;
  const bool ran = VBScript().Run(code, source, line, &error);
  // Its procedures are declared even when its code failed.
  ShareVBScriptProcedures();
  if (ran) return true;
  ScriptFailed(error);
  return false;
}

void Page::ShareVBScriptProcedures() {
  if (!m_vbscript || !m_engine) return;
  std::unordered_set<std::u16string> named;  // ids that have new event handlers
  for (auto& [name, procedure] : m_vbscript->NewProcedures()) {
    // A name the JavaScript has (its own function, an element's id) stays its.
    if (!ScriptHasName(name)) m_engine->AddNamedItem(name, procedure.get());
    // `Sub btnSave_onclick` handles the click of the elements with the id
    // btnSave (every "_on" of the name may be where the id ends).
    for (size_t at = name.find(u'_'); at != std::u16string::npos; at = name.find(u'_', at + 1)) {
      const std::u16string_view event = std::u16string_view(name).substr(at + 1);
      if (at == 0 || event.size() <= 2 || !folio::core::WcsIEqualAscii(event.substr(0, 2), u"on")) continue;
      ComPtr<IDispatch> sub = m_vbscript->NamedSub(name);
      if (!sub) continue;
      std::u16string id = folio::core::ToLowerAscii(std::u16string_view(name).substr(0, at));
      m_eventSubs[id].push_back({std::u16string(event), std::move(sub)});
      named.insert(std::move(id));
    }
  }
  GiveScriptHandlers(named);
  // Its global variables are the JavaScript's names too, read and written
  // where they live.
  for (const std::u16string& name : m_vbscript->NewVariables()) {
    if (ScriptHasName(name)) continue;
    std::u16string quoted = u"'";
    for (char16_t c : name) {
      if (c == u'\\' || c == u'\'') quoted += u'\\';
      if (c >= 0x20) quoted += c;
    }
    quoted += u"'";
    m_engine->Run(u"Object.defineProperty(this, " + quoted + u", {get: function () { return __folioVBScriptGlobal(" +
                      quoted + u"); }, set: function (v) { __folioVBScriptGlobal(" + quoted +
                      u", v); }, configurable: true});",
                  u"folio", 1, nullptr, nullptr);
  }
}

bool Page::ScriptHasName(std::u16string_view name) const {
  ComPtr<IDispatchEx> global = m_global.As<IDispatchEx>();
  DISPID existing = DISPID_UNKNOWN;
  return global && SUCCEEDED(global->GetDispID(folio::core::Bstr(name), fdexNameCaseSensitive, &existing));
}

bool Page::RunScript(std::u16string_view code, std::u16string_view source, int line) {
  if (!Running() || !m_engine) return false;
  PageRun::Busy busy(m_run, "a script still running (" + Utf16ToUtf8(source) + ":" + std::to_string(line) + ")");
  ScriptDepth depth(*this);
  ArmTimeLimit();
  script::ScriptError error;
  if (SUCCEEDED(m_engine->Run(code, source, line, nullptr, &error))) return true;
  ScriptFailed(error);
  return false;
}

bool Page::CallHandler(IDispatch* handler, std::span<const Variant> args, VARIANT* result, IDispatch* self) {
  if (!Running() || !m_engine || !handler) return false;
  PageRun::Busy busy(m_run, "a script still running (a handler of an event or a timer)");
  ScriptDepth depth(*this);
  ArmTimeLimit();
  script::ScriptError error;
  if (SUCCEEDED(m_engine->CallMethod(handler, self, args, result, &error))) return true;
  ScriptFailed(error);
  return false;
}

void Page::ScriptFailed(const script::ScriptError& error) {
  // A stop comes through every script that called the one stopped (an
  // execScript, a handler of an event fired inside a script): the
  // innermost names it. The engine is stopped only for the page's time.
  if (error.kind == script::ScriptError::Kind::Timeout || error.kind == script::ScriptError::Kind::Interrupted) {
    m_run.ScriptStopped("a script still running (" + error.Describe() + ")");
    return;
  }
  // A script the failing one called told its own error where it happened.
  if (!Running() || error.kind == script::ScriptError::Kind::Reported) return;
  m_err << "folio: script error: " << error.Describe() << "\n";
  m_err.flush();
  // In a window the person at it is told in a box, and the page goes on,
  // as the browser's does after its script error dialog: what was typed
  // into the page stays there to be saved. Errors while the box is up (a
  // timer's script failing again) are only written.
  if (m_run.Options().window) {
    if (m_tellingScriptError) return;
    m_tellingScriptError = true;
    const std::u16string text = u"A script of the page failed:\n" + folio::core::Utf8ToUtf16(error.Describe());
    MessageBoxW(Window(), text.c_str(), u"Script error", MB_OK | MB_ICONERROR);
    m_tellingScriptError = false;
    return;
  }
  m_run.Stop(PageRun::State::Failed);
}

void Page::FireOnload() {
  Variant onload = m_document->GetWindow().Onload();
  if (onload.vt == VT_DISPATCH && onload.pdispVal) CallHandler(onload.pdispVal, {}, nullptr);
  // VBScript's Sub window_onload.
  if (auto subs = m_eventSubs.find(u"window"); subs != m_eventSubs.end()) {
    const std::vector<html::ScriptHandler> handlers = subs->second;
    for (const html::ScriptHandler& handler : handlers)
      if (folio::core::WcsIEqualAscii(handler.event, u"onload") && Running())
        CallHandler(handler.function.get(), {}, nullptr);
  }
}

HRESULT Page::ExecScript(std::u16string_view code, std::u16string_view language, VARIANT* result) {
  if (PageVBScript::IsVBScript(language)) {
    if (result) VariantInit(result);
    return RunVBScript(code, u"execScript", 1) ? S_OK : E_FAIL;
  }
  if (!IsJavaScriptLanguage(language)) return E_INVALIDARG;
  if (!Running() || !m_engine) return E_UNEXPECTED;
  PageRun::Busy busy(m_run, "a script still running (execScript)");
  ScriptDepth depth(*this);
  ArmTimeLimit();
  script::ScriptError error;
  HRESULT hr = m_engine->Run(code, u"execScript", 1, result, &error);
  if (SUCCEEDED(hr)) return hr;
  ScriptFailed(error);
  return FAILED(error.code) ? error.code : E_FAIL;
}

HRESULT Page::OnEvent(std::u16string_view target, std::u16string_view event, DISPPARAMS* params, VARIANT* result,
                      EXCEPINFO* excepInfo) {
  if (!Running()) return S_OK;
  std::vector<folio::com::ComPtr<IDispatch>> handlers = m_handlers.Find(target, event);
  if (handlers.empty()) return S_OK;
  // The event's arguments, first to last, as values.
  std::vector<Variant> args;
  const UINT count = params ? params->cArgs : 0;
  for (UINT i = count; i-- > 0;) {
    Variant value;
    VariantCopyInd(&value, &params->rgvarg[i]);
    args.push_back(std::move(value));
  }
  for (const auto& handler : handlers) {
    Variant answer;
    if (!CallHandler(handler.get(), args, &answer)) {
      if (excepInfo) {
        *excepInfo = EXCEPINFO{};
        excepInfo->bstrSource = SysAllocString(u"folio");
        excepInfo->bstrDescription = SysAllocString(u"the event's handler failed");
        excepInfo->scode = E_FAIL;
      }
      return DISP_E_EXCEPTION;
    }
    if (result) {
      VariantClear(result);
      answer.Detach(result);
    }
  }
  return S_OK;
}

}  // namespace folio::host
