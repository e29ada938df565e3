#include "event_target.h"

#include <utility>

#include "core/wtext.h"
#include "dispids.h"
#include "util.h"

namespace folio::html {

using folio::com::ComPtr;
using folio::core::BstrView;
using folio::core::Variant;

namespace {

std::optional<size_t> EventIndex(std::u16string_view type) {
  for (size_t i = 0; i < kEventNames.size(); ++i)
    if (folio::core::WcsIEqualAscii(kEventNames[i], type)) return i;
  return std::nullopt;
}

// "onclick" -> "click"; nothing for a name without "on".
std::optional<std::u16string> TypeOfOnName(std::u16string_view name) {
  if (name.size() <= 2 || !folio::core::WcsIEqualAscii(name.substr(0, 2), u"on")) return std::nullopt;
  return folio::core::ToLowerAscii(name.substr(2));
}

bool IsFunction(const VARIANT& v) { return v.vt == VT_DISPATCH && v.pdispVal; }

template <size_t... I>
std::vector<folio::com::MemberDecl> OnProperties(std::index_sequence<I...>) {
  using folio::com::Prop;
  return {Prop(u"on" + std::u16string(kEventNames[I]), dispid::element::onEvent + static_cast<DISPID>(I),
               &EventTarget::GetOn<I>, &EventTarget::PutOn<I>)...};
}

std::vector<folio::com::MemberDecl> CommonMembers() {
  using namespace folio::com;
  namespace id = dispid::element;
  using T = EventTarget;
  std::vector<MemberDecl> members = OnProperties(std::make_index_sequence<kEventNames.size()>());
  members.push_back(Method(u"attachEvent", id::attachEvent, &T::attachEvent, {u"event", u"pDisp"}).Type(VT_BOOL));
  members.push_back(Method(u"detachEvent", id::detachEvent, &T::detachEvent, {u"event", u"pDisp"}));
  members.push_back(Method(u"addEventListener", id::addEventListener, &T::addEventListener,
                           {u"type", u"listener", Optional(u"useCapture")}));
  members.push_back(Method(u"removeEventListener", id::removeEventListener, &T::removeEventListener,
                           {u"type", u"listener", Optional(u"useCapture")}));
  return members;
}

// Our own interface ids for the tables (the members are the event
// interfaces' of the browser, spread over several of its interfaces).
constexpr IID kEventTargetIid = {0x6C0B3F21, 0x8D4E, 0x4A57, {0x9B, 0x12, 0x3E, 0x77, 0xC1, 0x0D, 0x5A, 0x21}};
constexpr IID kElementEventsIid = {0x6C0B3F22, 0x8D4E, 0x4A57, {0x9B, 0x12, 0x3E, 0x77, 0xC1, 0x0D, 0x5A, 0x21}};

}  // namespace

const folio::com::DispatchTable& EventTargetTable() {
  static const folio::com::DispatchTable table(kEventTargetIid, u"IHTMLEventTarget", CommonMembers());
  return table;
}

const folio::com::DispatchTable& ElementEventsTable() {
  static const folio::com::DispatchTable table = [] {
    using namespace folio::com;
    namespace id = dispid::element;
    std::vector<MemberDecl> members = CommonMembers();
    members.push_back(Method(u"click", id::click, &EventTarget::click));
    members.push_back(Method(u"fireEvent", id::fireEvent, &EventTarget::fireEvent,
                             {u"bstrEventName", Optional(u"pvarEventObject")})
                          .Type(VT_BOOL));
    return DispatchTable(kElementEventsIid, u"IHTMLElementEvents", std::move(members));
  }();
  return table;
}

ComPtr<IDispatch> EventTarget::PropertyHandler(size_t index) {
  Property& property = m_properties[index];
  if (property.value.vt != VT_EMPTY) return IsFunction(property.value) ? ComPtr<IDispatch>(property.value.pdispVal) : nullptr;
  if (property.settled) return property.compiled;
  Element* element = TargetElement();
  const std::optional<std::u16string> code =
      element ? element->GetAttribute(u"on" + std::u16string(kEventNames[index])) : std::nullopt;
  if (!code) {
    property.compiled = nullptr;
    property.source.clear();
    property.settled = true;
    return nullptr;
  }
  // Made once for each text the attribute holds.
  if (!property.compiled || property.source != *code) {
    property.compiled = nullptr;
    property.source = *code;
    PageHost* host = TargetHost();
    if (host)
      host->CompileEventHandler(*element, u"on" + std::u16string(kEventNames[index]), *code,
                                property.compiled.put());
  }
  // A text that did not make a handler is tried again (the page runs by
  // then, or tells its error again).
  property.settled = property.compiled != nullptr;
  return property.compiled;
}

void EventTarget::EventAttributeChanged(std::u16string_view name) {
  if (std::optional<std::u16string> type = TypeOfOnName(name))
    if (std::optional<size_t> index = EventIndex(*type)) m_properties[*index].settled = false;
}

void EventTarget::SetGivenHandlers(std::vector<ScriptHandler> handlers) {
  m_given.clear();
  for (ScriptHandler& handler : handlers)
    if (std::optional<std::u16string> type = TypeOfOnName(handler.event); type && handler.function)
      m_given.push_back({std::move(*type), std::move(handler.function)});
}

std::vector<ComPtr<IDispatch>> EventTarget::HandlersOf(std::u16string_view type) {
  std::vector<ComPtr<IDispatch>> out;
  if (std::optional<size_t> index = EventIndex(type))
    if (ComPtr<IDispatch> handler = PropertyHandler(*index)) out.push_back(std::move(handler));
  for (const Attached& attached : m_attached)
    if (folio::core::WcsIEqualAscii(attached.type, type)) out.push_back(attached.handler);
  for (const Attached& given : m_given)
    if (folio::core::WcsIEqualAscii(given.type, type)) out.push_back(given.handler);
  return out;
}

HRESULT EventTarget::GetProperty(size_t index, VARIANT* p) {
  if (!p) return E_POINTER;
  VariantInit(p);
  if (ComPtr<IDispatch> handler = PropertyHandler(index)) {
    p->vt = VT_DISPATCH;
    p->pdispVal = handler.Detach();
    return S_OK;
  }
  p->vt = VT_NULL;
  return S_OK;
}

HRESULT EventTarget::PutProperty(size_t index, const VARIANT& v) {
  Variant value;
  HRESULT hr = VariantCopyInd(&value, &v);
  if (FAILED(hr)) return hr;
  // A function, or null to take the handler away; script text is not a
  // handler (as in the browser, where it is kept and never runs).
  if (!IsFunction(value)) {
    if (value.vt == VT_BSTR && TargetHost()) {
      Element* element = TargetElement();
      TargetHost()->Unsupported(u"the property on" + std::u16string(kEventNames[index]) + u" of " +
                                (element ? DescribeElement(*element) : std::u16string(u"the document")) +
                                u" was given script text, not a function: it runs nothing");
    }
    value.Clear();
    value.vt = VT_NULL;
  }
  m_properties[index].value = std::move(value);
  return S_OK;
}

bool EventTarget::Same(IDispatch* a, IDispatch* b) {
  if (a == b) return true;
  PageHost* host = TargetHost();
  return host && a && b && host->SameHandler(a, b);
}

HRESULT EventTarget::attachEvent(BSTR event, IDispatch* handler, VARIANT_BOOL* result) {
  std::optional<std::u16string> type = TypeOfOnName(BstrView(event));
  const bool added = type && handler;
  if (added) {
    m_attached.push_back({*type, ComPtr<IDispatch>(handler)});
    TellNeverFired(*type, u"attachEvent");
  }
  return Answer(result, added);
}

void EventTarget::TellNeverFired(std::u16string_view type, std::u16string_view member) {
  if (EventIndex(type)) return;
  PageHost* host = TargetHost();
  if (!host) return;
  Element* element = TargetElement();
  host->Unsupported(std::u16string(member) + u": the event on" + std::u16string(type) + u" of " +
                    (element ? DescribeElement(*element) : std::u16string(u"the document")) +
                    u" is never fired here (only fireEvent fires it)");
}

HRESULT EventTarget::detachEvent(BSTR event, IDispatch* handler) {
  std::optional<std::u16string> type = TypeOfOnName(BstrView(event));
  if (!type || !handler) return S_OK;
  for (auto it = m_attached.begin(); it != m_attached.end(); ++it)
    if (it->type == *type && Same(it->handler.get(), handler)) {
      m_attached.erase(it);
      break;
    }
  return S_OK;
}

HRESULT EventTarget::addEventListener(BSTR type, IDispatch* listener, VARIANT) {
  const std::u16string name = folio::core::ToLowerAscii(BstrView(type));
  if (name.empty() || !listener) return S_OK;
  // A listener is added once for its event.
  for (const Attached& attached : m_attached)
    if (attached.type == name && Same(attached.handler.get(), listener)) return S_OK;
  m_attached.push_back({name, ComPtr<IDispatch>(listener)});
  TellNeverFired(name, u"addEventListener");
  return S_OK;
}

HRESULT EventTarget::removeEventListener(BSTR type, IDispatch* listener, VARIANT) {
  const std::u16string name = folio::core::ToLowerAscii(BstrView(type));
  for (auto it = m_attached.begin(); it != m_attached.end(); ++it)
    if (it->type == name && Same(it->handler.get(), listener)) {
      m_attached.erase(it);
      break;
    }
  return S_OK;
}

HRESULT EventTarget::click() {
  Element* element = TargetElement();
  if (!element) return E_UNEXPECTED;
  ComPtr<Element> held(element);
  EventInfo info;
  info.type = u"click";
  Click(*element, std::move(info));
  return S_OK;
}

HRESULT EventTarget::fireEvent(BSTR event, VARIANT eventObject, VARIANT_BOOL* result) {
  Element* element = TargetElement();
  if (!element) return E_UNEXPECTED;
  std::optional<std::u16string> type = TypeOfOnName(BstrView(event));
  if (!type) return E_INVALIDARG;
  ComPtr<Element> held(element);
  EventInfo info;
  // The members of the event given, as a template.
  Variant given;
  VariantCopyInd(&given, &eventObject);
  if (given.vt == VT_DISPATCH && given.pdispVal) {
    ComPtr<IHTMLEventObj> from;
    if (SUCCEEDED(given.pdispVal->QueryInterface(IHTMLEventObj::iid, from.put_void())) && from) {
      VARIANT_BOOL flag = VARIANT_FALSE;
      if (SUCCEEDED(from->get_shiftKey(&flag))) info.shiftKey = flag != VARIANT_FALSE;
      if (SUCCEEDED(from->get_ctrlKey(&flag))) info.ctrlKey = flag != VARIANT_FALSE;
      if (SUCCEEDED(from->get_altKey(&flag))) info.altKey = flag != VARIANT_FALSE;
      from->get_keyCode(&info.keyCode);
      from->get_button(&info.button);
      from->get_clientX(&info.clientX);
      from->get_clientY(&info.clientY);
    }
  }
  info.type = *type;
  const EventOutcome outcome = FireEvent(*element, std::move(info));
  return Answer(result, !outcome.cancelled);
}

}  // namespace folio::html
