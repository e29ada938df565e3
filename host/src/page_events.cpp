// The events of the page's elements as the page's host answers for them:
// event attributes made into handlers in the page's languages, handlers
// run with their element as `this`, the handlers of `<script for event>`
// blocks and VBScript's `Sub id_event` given to the elements of that id,
// `javascript:` links, what the page asks that this host cannot do; and the
// one focus of the page (fields, controls, the page itself) with its tab
// order.
#include <algorithm>

#include "core/wtext.h"
#include "page.h"
#include "win/win.h"

namespace folio::host {

using folio::com::ComPtr;
using folio::core::Utf16ToUtf8;

namespace {

bool StartsWithAscii(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && folio::core::WcsIEqualAscii(text.substr(0, prefix.size()), prefix);
}

}  // namespace

HRESULT Page::CompileEventHandler(html::Element& element, std::u16string_view attribute, std::u16string_view code,
                                  IDispatch** handler) {
  if (!handler) return E_POINTER;
  *handler = nullptr;
  if (!Running() || !m_engine) return E_UNEXPECTED;
  // The language: a prefix of the text, else the element's language
  // attribute, else the page's (JavaScript).
  std::u16string_view text = code;
  bool vbscript = false;
  if (StartsWithAscii(text, u"javascript:")) {
    text.remove_prefix(11);
  } else if (StartsWithAscii(text, u"vbscript:")) {
    text.remove_prefix(9);
    vbscript = true;
  } else if (std::optional<std::u16string> language = element.GetAttribute(u"language")) {
    vbscript = PageVBScript::IsVBScript(*language);
  }
  const std::u16string source = Url() + u" (" + std::u16string(attribute) + u" of " + html::DescribeElement(element) + u")";
  const std::u16string signature = std::u16string(attribute) + u"()";
  script::ScriptError error;
  const HRESULT hr = vbscript ? VBScript().CreateEventHandler(signature, text, source, 1, handler, &error)
                              : m_engine->CreateEventHandler(signature, text, source, 1, handler, &error);
  if (FAILED(hr)) ScriptFailed(error);
  return hr;
}

bool Page::CallEventHandler(IDispatch* handler, IDispatch* self, VARIANT* result) {
  return CallHandler(handler, {}, result, self);
}

void Page::ElementIdSet(html::Element& element) {
  if (!m_shutDown) GiveScriptHandlers(element);
}

void Page::GiveScriptHandlers(html::Element& element) {
  std::vector<html::ScriptHandler> given;
  const std::u16string id = element.Id();
  // An OBJECT's blocks are its control's events (the page connected them
  // to the control), not its element's.
  if (!id.empty() && !element.AsObject()) {
    for (auto& [event, handler] : m_handlers.OfTarget(id)) given.push_back({std::move(event), std::move(handler)});
    if (auto subs = m_eventSubs.find(folio::core::ToLowerAscii(id)); subs != m_eventSubs.end())
      given.insert(given.end(), subs->second.begin(), subs->second.end());
  }
  element.SetScriptHandlers(std::move(given));
}

void Page::GiveScriptHandlers(const std::unordered_set<std::u16string>& ids) {
  if (ids.empty() || !m_document || m_shutDown) return;
  for (const ComPtr<html::Element>& element : m_document->Elements())
    if (const std::u16string id = element->Id(); !id.empty() && ids.count(folio::core::ToLowerAscii(id)))
      GiveScriptHandlers(*element);
}

bool Page::SameHandler(IDispatch* a, IDispatch* b) { return m_engine && m_engine->SameValue(a, b); }

HRESULT Page::RunScriptUrl(std::u16string_view code) {
  return RunScript(code, u"javascript:", 1) ? S_OK : E_FAIL;
}

void Page::Unsupported(std::u16string_view what) {
  if (m_run.TimeIsUp()) return;
  m_err << "folio: " << Utf16ToUtf8(Url()) << ": " << Utf16ToUtf8(what) << "\n";
  m_err.flush();
}

void Page::MissingMember(std::u16string_view object, std::u16string_view member) {
  const std::u16string told = std::u16string(object) + u"." + folio::core::ToLowerAscii(member);
  if (!m_missingTold.insert(told).second) return;
  Unsupported(u"the page uses " + std::u16string(object) + u"." + std::u16string(member) +
              u", which this host does not have");
}

bool Page::RequestField(html::Element& field, FieldRequest request) {
  // A field a script has just put into the page has its window once the
  // page is laid out.
  if (m_pageWindow) m_pageWindow->Relayout();
  FieldWindow* window = m_fields ? m_fields->Of(field) : nullptr;
  if (!window || !window->Handle()) return false;
  switch (request) {
    case FieldRequest::Focus:
      if (IsWindowVisible(window->Handle()) && IsWindowEnabled(window->Handle())) SetFocus(window->Handle());
      else Unsupported(u"focus(): " + html::DescribeElement(field) + u" is hidden or disabled and cannot take the focus");
      return true;
    case FieldRequest::Blur:
      if (WindowWithin(GetFocus(), window->Handle())) SetFocus(m_pageWindow->Handle());
      return true;
    case FieldRequest::SelectAll: window->SelectAll(); return true;
  }
  return false;
}

// --- Focus ------------------------------------------------------------------------

html::Element* Page::ElementOfWindow(HWND window) const {
  if (m_fields)
    if (FieldWindow* field = m_fields->Of(window)) return &field->ElementOf();
  for (const auto& control : m_controls)
    if (HWND own = control->Window(); own && WindowWithin(window, own)) return &control->ElementOf();
  return nullptr;
}

void Page::UIDeactivateOthers(HostedControl* keep) {
  if (!m_uiActive || m_uiActive == keep) return;
  HostedControl* before = m_uiActive;
  m_uiActive = nullptr;
  before->UIDeactivate();
}

void Page::FocusMoved() {
  if (!m_document || m_shutDown || !m_pageWindow) return;
  const HWND focus = GetFocus();
  // The focus went elsewhere (a dialog, another page): the page keeps its
  // active element for when it comes back.
  if (!focus || !WindowWithin(focus, m_pageWindow->Handle())) return;
  ComPtr<html::Element> now(ElementOfWindow(focus));
  if (now == m_focused) return;
  const ComPtr<html::Element> before = std::exchange(m_focused, now);
  // Keys go to the focused element or control alone: the control that was
  // UI-active stops being it unless it took the focus.
  HostedControl* control = nullptr;
  for (const auto& hosted : m_controls)
    if (now && &hosted->ElementOf() == now.get()) control = hosted.get();
  UIDeactivateOthers(control);
  if (before) {
    if (FieldWindow* field = m_fields ? m_fields->Of(*before) : nullptr) field->FocusLeft();
    html::EventInfo blur;
    blur.type = u"blur";
    html::FireEvent(*before, std::move(blur));
    // A handler that moved the focus again has told its own events.
    if (m_focused != now) return;
  }
  m_document->SetActiveElement(now.get());
  if (now) {
    if (FieldWindow* field = m_fields ? m_fields->Of(*now) : nullptr) field->FocusTaken();
    html::EventInfo focusEvent;
    focusEvent.type = u"focus";
    html::FireEvent(*now, std::move(focusEvent));
  }
}

void Page::TakeFocusWhenNone() {
  // A frame's page leaves the focus to the page around it.
  if (!m_pageWindow || !m_pageWindow->Handle() || ParentPage()) return;
  const HWND focus = GetFocus();
  // The window the page lies in (the browser's frame) holding it counts as
  // none: the page is what it shows.
  if (focus && !IsChild(focus, m_pageWindow->Handle())) return;
  SetFocus(m_pageWindow->Handle());
}

bool Page::MoveFocus(bool backward) {
  if (!m_document || !m_pageWindow) return false;
  // A field a script has just put into the page has its window once the
  // page is laid out (which does nothing when nothing changed).
  m_pageWindow->Relayout();
  // The window of a field or a control.
  auto windowOf = [this](html::Element& element) -> HWND {
    if (FieldWindow* field = m_fields ? m_fields->Of(element) : nullptr) return field->Handle();
    if (element.AsObject())
      for (const auto& control : m_controls)
        if (&control->ElementOf() == &element) return control->Window();
    return nullptr;
  };
  m_tabOrder.Follow({m_document->Changes(), m_fields ? m_fields->Generation() : 0, m_controls.size()}, *m_document,
                    [&](html::Element& element) { return windowOf(element) != nullptr; });
  const HWND focus = GetFocus();
  html::Element* next = m_tabOrder.Next(focus ? ElementOfWindow(focus) : nullptr, backward, [&](html::Element& element) {
    const HWND window = windowOf(element);
    return window && IsWindowVisible(window) && IsWindowEnabled(window);
  });
  if (!next) return false;
  const HWND chosen = windowOf(*next);
  SetFocus(chosen);
  // A text field reached from the keyboard has its whole text chosen, so
  // that what is typed next replaces it (its handlers may have moved the
  // focus on, or taken the field away).
  if (FieldWindow* field = m_fields && GetFocus() == chosen ? m_fields->Of(chosen) : nullptr) field->SelectAll();
  // A control whose window does not tell its site is followed all the same.
  FocusMoved();
  return true;
}

}  // namespace folio::host
