// The handlers of the events of an element or of the document as scripts
// give them: the on... properties (a function; an event attribute's text
// is made into one on first use), attachEvent and detachEvent, and
// addEventListener and removeEventListener. An element also answers
// click() and fireEvent(). Who runs the handlers is html/events.cpp.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "com/dispatch.h"
#include "core/variant.h"
#include "html/dom.h"

namespace folio::html {

// The events a page handles on its elements, by name without "on".
inline constexpr std::array<std::u16string_view, 16> kEventNames{
    u"click",   u"dblclick", u"mousedown", u"mouseup", u"mouseover", u"mouseout", u"mousemove", u"keydown",
    u"keypress", u"keyup",   u"change",    u"focus",   u"blur",      u"submit",   u"reset",     u"selectstart"};

class EventTarget {
 public:
  // The handlers of `type`, in the order they run.
  std::vector<folio::com::ComPtr<IDispatch>> HandlersOf(std::u16string_view type);
  // The handlers the page's scripts give by the element's id, after the
  // others (those without "on" name no event, and are left out).
  void SetGivenHandlers(std::vector<ScriptHandler> handlers);

  // Script members (EventTargetTable, ElementEventsTable).
  template <size_t N>
  HRESULT GetOn(VARIANT* p) {
    return GetProperty(N, p);
  }
  template <size_t N>
  HRESULT PutOn(VARIANT v) {
    return PutProperty(N, v);
  }
  // `event` with "on" ("onclick"); true when the handler was added.
  HRESULT attachEvent(BSTR event, IDispatch* handler, VARIANT_BOOL* result);
  HRESULT detachEvent(BSTR event, IDispatch* handler);
  // `type` without "on" ("click"); the capture phase is not told apart.
  HRESULT addEventListener(BSTR type, IDispatch* listener, VARIANT useCapture);
  HRESULT removeEventListener(BSTR type, IDispatch* listener, VARIANT useCapture);
  // The element's click, with its default action (html::Click).
  HRESULT click();
  // Fires `event` ("onclick") at the element, with the members of
  // `eventObject` (an event a handler got) where given; answers whether no
  // handler cancelled it. No default action follows.
  HRESULT fireEvent(BSTR event, VARIANT eventObject, VARIANT_BOOL* result);

 protected:
  EventTarget() = default;
  ~EventTarget() = default;
  EventTarget(const EventTarget&) = delete;
  EventTarget& operator=(const EventTarget&) = delete;

  // The element the target is (null for the document): its event
  // attributes are the first handlers.
  virtual Element* TargetElement() = 0;
  virtual PageHost* TargetHost() = 0;
  // The element's attribute `name` changed: an event attribute's handler
  // is made anew from its text.
  void EventAttributeChanged(std::u16string_view name);

 private:
  struct Property {
    folio::core::Variant value;  // what a script set (VT_EMPTY: nothing)
    // The handler made of the event attribute, and the text it was made of.
    std::u16string source;
    folio::com::ComPtr<IDispatch> compiled;
    // The attribute's handler is made, or there is no attribute: nothing to
    // read until the attribute changes.
    bool settled = false;
  };
  struct Attached {
    std::u16string type;
    folio::com::ComPtr<IDispatch> handler;
  };

  HRESULT GetProperty(size_t index, VARIANT* p);
  HRESULT PutProperty(size_t index, const VARIANT& v);
  // The on... property's handler: a script's function, else the event
  // attribute's; null for neither.
  folio::com::ComPtr<IDispatch> PropertyHandler(size_t index);
  bool Same(IDispatch* a, IDispatch* b);
  // An event no input of the host fires: the page is told.
  void TellNeverFired(std::u16string_view type, std::u16string_view member);

  std::array<Property, kEventNames.size()> m_properties;
  std::vector<Attached> m_attached;
  std::vector<Attached> m_given;
};

// The members every event target answers (document and elements), and those
// of an element (with click and fireEvent).
const folio::com::DispatchTable& EventTargetTable();
const folio::com::DispatchTable& ElementEventsTable();

}  // namespace folio::html
