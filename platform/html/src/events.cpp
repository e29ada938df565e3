// The events of the page's elements as the browser of the era delivers them:
// window.event (the event object) for as long as the handlers run, the
// handlers of the element and of every element above it up to the document
// (until one sets cancelBubble), a handler's false result or returnValue
// cancelling the default action, and a click's default actions.
#include "com/object.h"
#include "core/ascii_text.h"
#include "core/wtext.h"
#include "dispids.h"
#include "element_impl.h"
#include "forms.h"
#include "util.h"

namespace folio::html {

using folio::com::ComPtr;
using folio::core::Variant;

namespace {

const folio::com::DispatchTable& EventObjectTable() {
  using namespace folio::com;
  namespace id = dispid::eventobj;
  using E = IHTMLEventObj;
  static const DispatchTable table(IHTMLEventObj::iid, u"IHTMLEventObj",
                                   {
                                       PropGet(u"srcElement", id::srcElement, &E::get_srcElement),
                                       PropGet(u"altKey", id::altKey, &E::get_altKey).Type(VT_BOOL),
                                       PropGet(u"ctrlKey", id::ctrlKey, &E::get_ctrlKey).Type(VT_BOOL),
                                       PropGet(u"shiftKey", id::shiftKey, &E::get_shiftKey).Type(VT_BOOL),
                                       Prop(u"returnValue", id::returnValue, &E::get_returnValue,
                                            &E::put_returnValue),
                                       Prop(u"cancelBubble", id::cancelBubble, &E::get_cancelBubble,
                                            &E::put_cancelBubble)
                                           .Type(VT_BOOL),
                                       PropGet(u"fromElement", id::fromElement, &E::get_fromElement),
                                       PropGet(u"toElement", id::toElement, &E::get_toElement),
                                       Prop(u"keyCode", id::keyCode, &E::get_keyCode, &E::put_keyCode),
                                       PropGet(u"button", id::button, &E::get_button),
                                       PropGet(u"type", id::type, &E::get_type),
                                       PropGet(u"x", id::x, &E::get_x),
                                       PropGet(u"y", id::y, &E::get_y),
                                       PropGet(u"clientX", id::clientX, &E::get_clientX),
                                       PropGet(u"clientY", id::clientY, &E::get_clientY),
                                   });
  return table;
}

HRESULT ReturnElement(const ComPtr<Element>& element, IHTMLElement** p) {
  if (!p) return E_POINTER;
  *p = nullptr;
  if (element) return ComPtr<IHTMLElement>(element->Html()).CopyTo(p);
  return S_OK;
}

class EventObject final : public folio::com::Object<folio::com::DispatchImpl<IHTMLEventObj, EventObjectTable>> {
 public:
  explicit EventObject(EventInfo info) : m_info(std::move(info)) {}

  bool Cancelled() const {
    Variant value;
    if (m_returnValue.vt == VT_EMPTY || FAILED(VariantChangeType(&value, &m_returnValue, 0, VT_BOOL))) return false;
    return value.boolVal == VARIANT_FALSE;
  }
  bool BubbleCancelled() const { return m_cancelBubble; }
  LONG KeyCode() const { return m_info.keyCode; }
  void Cancel() { m_returnValue = Variant(false); }

  HRESULT get_srcElement(IHTMLElement** p) override { return ReturnElement(m_info.source, p); }
  HRESULT get_altKey(VARIANT_BOOL* p) override { return Answer(p, m_info.altKey); }
  HRESULT get_ctrlKey(VARIANT_BOOL* p) override { return Answer(p, m_info.ctrlKey); }
  HRESULT get_shiftKey(VARIANT_BOOL* p) override { return Answer(p, m_info.shiftKey); }
  HRESULT put_returnValue(VARIANT v) override { return VariantCopyInd(&m_returnValue, &v); }
  HRESULT get_returnValue(VARIANT* p) override {
    if (!p) return E_POINTER;
    VariantInit(p);
    return VariantCopy(p, &m_returnValue);
  }
  HRESULT put_cancelBubble(VARIANT_BOOL v) override {
    m_cancelBubble = v != VARIANT_FALSE;
    return S_OK;
  }
  HRESULT get_cancelBubble(VARIANT_BOOL* p) override { return Answer(p, m_cancelBubble); }
  HRESULT get_fromElement(IHTMLElement** p) override { return ReturnElement(m_info.fromElement, p); }
  HRESULT get_toElement(IHTMLElement** p) override { return ReturnElement(m_info.toElement, p); }
  HRESULT put_keyCode(LONG v) override {
    m_info.keyCode = v;
    return S_OK;
  }
  HRESULT get_keyCode(LONG* p) override { return Answer(p, m_info.keyCode); }
  HRESULT get_button(LONG* p) override { return Answer(p, m_info.button); }
  HRESULT get_type(BSTR* p) override { return Answer(p, m_info.type); }
  HRESULT get_x(LONG* p) override { return Answer(p, m_info.clientX); }
  HRESULT get_y(LONG* p) override { return Answer(p, m_info.clientY); }
  HRESULT get_clientX(LONG* p) override { return Answer(p, m_info.clientX); }
  HRESULT get_clientY(LONG* p) override { return Answer(p, m_info.clientY); }

 private:
  EventInfo m_info;
  Variant m_returnValue;
  bool m_cancelBubble = false;
};

// Runs the handlers; a handler that answers false cancels the event, as
// `return false` does in an event attribute.
void RunHandlers(PageHost& host, const std::vector<ComPtr<IDispatch>>& handlers, IDispatch* self, EventObject& event) {
  for (const ComPtr<IDispatch>& handler : handlers) {
    Variant result;
    if (!host.CallEventHandler(handler.get(), self, &result)) continue;
    if (result.vt == VT_BOOL && result.boolVal == VARIANT_FALSE) event.Cancel();
  }
}

ComPtr<IDispatch> DispatchOf(IUnknown* object) {
  ComPtr<IDispatch> dispatch;
  if (object) object->QueryInterface(IID_IDispatch, dispatch.put_void());
  return dispatch;
}

// The link an element lies in (an A with an href), or null.
Element* LinkOf(Element& element) {
  for (Element* e = &element; e; e = e->Parent())
    if (e->Tag() == u"a" && e->GetAttribute(u"href")) return e;
  return nullptr;
}

void FollowLink(Element& link) {
  Document* document = link.OwnerDocument();
  PageHost* host = document ? document->Host() : nullptr;
  if (!host) return;
  const std::u16string href(core::TrimHtmlSpace(link.GetAttribute(u"href").value_or(u"")));
  constexpr std::u16string_view kScript = u"javascript:";
  if (href.size() >= kScript.size() && folio::core::WcsIEqualAscii(href.substr(0, kScript.size()), kScript)) {
    host->RunScriptUrl(std::u16string_view(href).substr(kScript.size()));
    return;
  }
  const std::u16string target(core::TrimHtmlSpace(link.GetAttribute(u"target").value_or(u"")));
  const std::u16string lowered = folio::core::ToLowerAscii(target);
  if (!target.empty() && lowered != u"_self" && lowered != u"_top" && lowered != u"_parent") {
    // A named window (or "_blank", a new one) shows the linked page, as
    // window.open would.
    ComPtr<IHTMLWindow2> opened;
    if (FAILED(host->OpenWindow(href, lowered == u"_blank" ? u"_blank" : target, u"", opened.put())))
      host->Unsupported(u"the link " + href + u" names the target \"" + target +
                        u"\": its window could not be opened, and it was not followed");
    return;
  }
  if (href.empty() || href[0] == u'#') return;  // a place in the page itself
  host->Navigate(href);
}

}  // namespace

EventOutcome FireEvent(Element& target, EventInfo info) {
  EventOutcome outcome;
  outcome.keyCode = info.keyCode;
  ComPtr<Document> document(target.OwnerDocument());
  PageHost* host = document ? document->Host() : nullptr;
  if (!host) return outcome;
  if (!info.source) info.source = &target;
  const std::u16string type = info.type;
  // The way up is taken as the event starts: handlers that move elements
  // do not change where it goes.
  std::vector<ComPtr<Element>> path;
  for (Element* e = &target; e; e = e->Parent()) path.emplace_back(e);
  ComPtr<EventObject> event = folio::com::Make<EventObject>(std::move(info));
  if (!event) return outcome;
  Window& window = document->GetWindow();
  ComPtr<IDispatch> outer = window.Event();
  window.SetEvent(static_cast<IHTMLEventObj*>(event.get()));
  for (const ComPtr<Element>& element : path) {
    if (const std::vector<ComPtr<IDispatch>> handlers = element->EventHandlers(type); !handlers.empty()) {
      ComPtr<IDispatch> self = DispatchOf(element->Html());
      RunHandlers(*host, handlers, self.get(), *event);
    }
    if (event->BubbleCancelled() || !document->Host()) break;
  }
  if (!event->BubbleCancelled() && document->Host()) {
    ComPtr<IDispatch> self = DispatchOf(document->Html());
    RunHandlers(*host, document->EventHandlers(type), self.get(), *event);
  }
  window.SetEvent(outer.get());
  outcome.cancelled = event->Cancelled();
  outcome.keyCode = event->KeyCode();
  return outcome;
}

std::optional<std::u16string> FireBeforeUnload(Document& document) {
  ComPtr<Document> held(&document);
  PageHost* host = document.Host();
  Window& window = document.GetWindow();
  const Variant handler = window.OnBeforeUnload();
  if (!host || handler.vt != VT_DISPATCH || !handler.pdispVal) return std::nullopt;
  EventInfo info;
  info.type = u"beforeunload";
  ComPtr<EventObject> event = folio::com::Make<EventObject>(std::move(info));
  if (!event) return std::nullopt;
  ComPtr<IDispatch> outer = window.Event();
  window.SetEvent(static_cast<IHTMLEventObj*>(event.get()));
  // The handler's `this` is the window, as the browser's was.
  ComPtr<IDispatch> self = DispatchOf(window.Html());
  Variant result;
  const bool ran = host->CallEventHandler(handler.pdispVal, self.get(), &result);
  window.SetEvent(outer.get());
  if (!ran) return std::nullopt;
  // What it answers is its event's returnValue, as any handler's is.
  if (result.vt == VT_EMPTY) event->get_returnValue(&result);
  if (result.vt == VT_EMPTY) return std::nullopt;
  return TextOfValue(result);
}

EventOutcome Click(Element& target, EventInfo info) {
  ComPtr<Element> held(&target);
  info.type = u"click";
  FormControl* field = target.AsFormControl();
  if (field && field->Disabled()) return {};
  const std::u16string type = field ? field->Type() : std::u16string();
  // A check box changes before its handlers see it, a radio button is
  // checked; both go back when a handler cancels the click.
  const bool check = type == u"checkbox" || type == u"radio";
  const bool wasChecked = check && field->Checked();
  ComPtr<Element> groupChecked = type == u"radio" ? CheckedRadioOfGroup(target) : nullptr;
  if (type == u"checkbox") field->TakeChecked(!wasChecked);
  else if (type == u"radio") field->TakeChecked(true);
  const EventOutcome outcome = FireEvent(target, std::move(info));
  if (outcome.cancelled) {
    if (check && field->Checked() != wasChecked) field->TakeChecked(wasChecked);
    if (groupChecked && groupChecked.get() != &target)
      if (FormControl* other = groupChecked->AsFormControl(); other && !other->Checked()) other->TakeChecked(true);
    return outcome;
  }
  if (check) {
    if (field->Checked() != wasChecked) {
      EventInfo change;
      change.type = u"change";
      FireEvent(target, std::move(change));
    }
    return outcome;
  }
  if (type == u"submit" || type == u"image") {
    if (Element* form = FormOf(target)) SubmitForm(*form, true);
    return outcome;
  }
  if (type == u"reset") {
    if (Element* form = FormOf(target)) ResetForm(*form, true);
    return outcome;
  }
  if (Element* link = LinkOf(target)) {
    FollowLink(*link);
    return outcome;
  }
  // A label's click is its field's: a check box changes, a field takes the
  // focus.
  for (Element* e = &target; e; e = e->Parent()) {
    if (e->Tag() != u"label") continue;
    const std::optional<std::u16string> forId = e->GetAttribute(u"for");
    Document* document = e->OwnerDocument();
    Element* labelled = forId && document ? document->FindElementById(*forId) : nullptr;
    FormControl* control = labelled ? labelled->AsFormControl() : nullptr;
    if (!control || labelled == &target) break;
    ComPtr<Element> held(labelled);
    const std::u16string kind = control->Type();
    if (kind == u"checkbox" || kind == u"radio") Click(*labelled, EventInfo{});
    else if (PageHost* host = document->Host()) host->RequestField(*labelled, PageHost::FieldRequest::Focus);
    break;
  }
  return outcome;
}

}  // namespace folio::html
