// The page's window: alert, timers, close and execScript go to the host;
// names the window does not know are the page script's (its functions and
// variables), as in the browser, where the window is the script's global
// object.
#include <memory>

#include "com/object.h"
#include "core/property_answer.h"
#include "core/wtext.h"
#include "dispatch_over.h"
#include "dispids.h"
#include "document_impl.h"
#include "elements.h"
#include "era_members.h"
#include "location.h"
#include "util.h"
#include "window_impl.h"

namespace folio::html {

using folio::com::ComPtr;
using folio::core::BstrView;
using folio::core::Variant;

namespace {

// Script forms of the window's methods: any value is accepted where the
// browser accepts one (a function for setTimeout, a number to alert).
struct IHTMLWindowScript : IDispatch {
  FOLIO_IID("A3C21F58-60D4-4B9E-9E37-51F8D20C6B14");
  virtual HRESULT alertValue(VARIANT message) = 0;
  virtual HRESULT setTimeoutValue(VARIANT expression, VARIANT msec, VARIANT language, LONG* timerID) = 0;
  virtual HRESULT execScriptValue(VARIANT code, VARIANT language, VARIANT* pvarRet) = 0;
  virtual HRESULT get_window(IHTMLWindow2** p) = 0;
  virtual HRESULT get_locationValue(VARIANT* p) = 0;
  virtual HRESULT put_location(VARIANT url) = 0;
  virtual HRESULT get_opener(VARIANT* p) = 0;
  virtual HRESULT put_opener(VARIANT v) = 0;
  virtual HRESULT open(VARIANT url, VARIANT name, VARIANT features, VARIANT replace, IDispatch** window) = 0;
  virtual HRESULT navigate(BSTR url) = 0;
  virtual HRESULT setIntervalValue(VARIANT expression, VARIANT msec, VARIANT language, LONG* timerID) = 0;
  virtual HRESULT clearInterval(LONG timerID) = 0;
  virtual HRESULT confirm(VARIANT message, VARIANT_BOOL* ok) = 0;
  virtual HRESULT prompt(VARIANT message, VARIANT defstr, VARIANT* textdata) = 0;
  virtual HRESULT get_screen(IHTMLScreen** p) = 0;
  // The page's frames (IFRAMEs), by index or name.
  virtual HRESULT get_frames(IDispatch** p) = 0;
  virtual HRESULT showModalDialog(VARIANT url, VARIANT arguments, VARIANT features, VARIANT* result) = 0;
  virtual HRESULT showModelessDialog(VARIANT url, VARIANT arguments, VARIANT features, IDispatch** window) = 0;
  // The handler the page's going asks first (FireBeforeUnload).
  virtual HRESULT put_onbeforeunload(VARIANT v) = 0;
  virtual HRESULT get_onbeforeunload(VARIANT* p) = 0;

 protected:
  ~IHTMLWindowScript() = default;
};

const folio::com::DispatchTable& WindowTable() {
  using namespace folio::com;
  namespace id = dispid::window;
  using W = IHTMLWindow2;
  static const DispatchTable table(IHTMLWindow2::iid, u"IHTMLWindow2",
                                   {
                                       PropGet(u"document", id::document, &W::get_document),
                                       PropGet(u"navigator", id::navigator, &W::get_navigator),
                                       Method(u"clearTimeout", id::clearTimeout, &W::clearTimeout, {u"timerID"}),
                                       Method(u"close", id::close, &W::close),
                                       PropGet(u"external", id::external, &W::get_external),
                                       Prop(u"onload", id::onload, &W::get_onload, &W::put_onload),
                                       PropGet(u"parent", id::parent, &W::get_parent),
                                       PropGet(u"top", id::top, &W::get_top),
                                       PropGet(u"self", id::self, &W::get_self),
                                       PropGet(u"closed", id::closed, &W::get_closed).Type(VT_BOOL),
                                       Prop(u"name", id::name, &W::get_name, &W::put_name),
                                   });
  return table;
}

const folio::com::DispatchTable& WindowScriptTable() {
  using namespace folio::com;
  namespace id = dispid::window;
  using S = IHTMLWindowScript;
  static const DispatchTable table(IHTMLWindowScript::iid, u"IHTMLWindowScript",
                                   {
                                       Method(u"alert", id::alert, &S::alertValue, {Optional(u"message")}),
                                       Method(u"setTimeout", id::setTimeout, &S::setTimeoutValue,
                                              {u"expression", Optional(u"msec"), Optional(u"language")}),
                                       Method(u"execScript", id::execScript, &S::execScriptValue,
                                              {u"code", Optional(u"language")}),
                                       PropGet(u"window", id::window, &S::get_window),
                                       Prop(u"location", id::location, &S::get_locationValue, &S::put_location),
                                       Prop(u"opener", id::opener, &S::get_opener, &S::put_opener),
                                       Method(u"open", id::open, &S::open,
                                              {Optional(u"url"), Optional(u"name"), Optional(u"features"),
                                               Optional(u"replace")}),
                                       Method(u"navigate", id::navigate, &S::navigate, {u"url"}),
                                       Method(u"setInterval", id::setInterval, &S::setIntervalValue,
                                              {u"expression", Optional(u"msec"), Optional(u"language")}),
                                       Method(u"clearInterval", id::clearInterval, &S::clearInterval, {u"timerID"}),
                                       Method(u"confirm", id::confirm, &S::confirm, {Optional(u"message")})
                                           .Type(VT_BOOL),
                                       Method(u"prompt", id::prompt, &S::prompt,
                                              {Optional(u"message"), Optional(u"defstr")}),
                                       PropGet(u"screen", id::screen, &S::get_screen),
                                       PropGet(u"frames", id::frames, &S::get_frames),
                                       Method(u"showModalDialog", id::showModalDialog, &S::showModalDialog,
                                              {u"url", Optional(u"arguments"), Optional(u"features")}),
                                       Method(u"showModelessDialog", id::showModelessDialog,
                                              &S::showModelessDialog,
                                              {u"url", Optional(u"arguments"), Optional(u"features")}),
                                       Prop(u"onbeforeunload", id::onbeforeunload, &S::get_onbeforeunload,
                                            &S::put_onbeforeunload),
                                   });
  return table;
}

// window.event, the event whose handlers run.
struct IHTMLWindowEvent : IDispatch {
  FOLIO_IID("A3C21F59-60D4-4B9E-9E37-51F8D20C6B14");
  virtual HRESULT get_event(IHTMLEventObj** p) = 0;

 protected:
  ~IHTMLWindowEvent() = default;
};

const folio::com::DispatchTable& WindowEventTable() {
  using namespace folio::com;
  static const DispatchTable table(IHTMLWindowEvent::iid, u"IHTMLWindowEvent",
                                   {PropGet(u"event", dispid::window::event, &IHTMLWindowEvent::get_event)});
  return table;
}

// window.frameElement: the IFRAME that shows the page, in the page that
// holds it (null for a top window; refused to a page of another origin).
struct IHTMLWindowFrame : IDispatch {
  FOLIO_IID("A3C21F5A-60D4-4B9E-9E37-51F8D20C6B14");
  virtual HRESULT get_frameElement(IHTMLElement** p) = 0;

 protected:
  ~IHTMLWindowFrame() = default;
};

const folio::com::DispatchTable& WindowFrameTable() {
  using namespace folio::com;
  static const DispatchTable table(IHTMLWindowFrame::iid, u"IHTMLWindowFrame",
                                   {PropGet(u"frameElement", dispid::window::frameElement,
                                            &IHTMLWindowFrame::get_frameElement)});
  return table;
}

bool Missing(const VARIANT& v) { return v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND; }

class HtmlWindow final
    : public folio::com::Object<DispatchOver<IHTMLWindow2, IHTMLWindowScript, IHTMLWindowEvent, IHTMLWindowFrame>,
                                Window> {
 public:
  explicit HtmlWindow(HtmlDocument* document) : m_document(document) {
    SetTables({{&WindowTable(), static_cast<IHTMLWindow2*>(this)},
               {&WindowScriptTable(), static_cast<IHTMLWindowScript*>(this)},
               {&WindowEventTable(), static_cast<IHTMLWindowEvent*>(this)},
               {&WindowFrameTable(), static_cast<IHTMLWindowFrame*>(this)}});
  }

  HRESULT get_frameElement(IHTMLElement** p) override {
    if (!p) return E_POINTER;
    *p = nullptr;
    ComPtr<Element> frame = Host() ? Host()->FrameElement() : nullptr;
    if (!frame) return S_OK;
    const Document* holder = frame->OwnerDocument();
    if (!holder || !m_document || !SameOrigin(holder->Info().url, m_document->Info().url)) return E_ACCESSDENIED;
    return ComPtr<IHTMLElement>(frame->Html()).CopyTo(p);
  }

  void Forget() {
    ForgetExpandos();
    m_document = nullptr;
    m_external = nullptr;
    m_onload.Clear();
    m_onbeforeunload.Clear();
    m_opener.Clear();
    m_event = nullptr;
  }

  void SetEvent(IDispatch* event) override { m_event = event; }
  ComPtr<IDispatch> Event() const override { return m_event; }
  HRESULT get_event(IHTMLEventObj** p) override {
    if (!p) return E_POINTER;
    *p = nullptr;
    if (m_event) return m_event->QueryInterface(IHTMLEventObj::iid, reinterpret_cast<void**>(p));
    return S_OK;
  }

  // Window
  IHTMLWindow2* Html() override { return this; }
  void SetExternal(IDispatch* external) override { m_external = external; }
  Variant Onload() const override { return m_onload; }
  void SetOnload(IDispatch* handler) override { m_onload = Variant(handler); }
  Variant OnBeforeUnload() const override { return m_onbeforeunload; }
  void SetOnBeforeUnload(IDispatch* handler) override { m_onbeforeunload = Variant(handler); }

  // IHTMLWindow2
  HRESULT get_document(IHTMLDocument2** p) override {
    if (!p) return E_POINTER;
    *p = nullptr;
    return m_document ? ComPtr<IHTMLDocument2>(m_document->Html()).CopyTo(p) : S_OK;
  }
  HRESULT get_location(IHTMLLocation** p) override {
    if (!p) return E_POINTER;
    *p = nullptr;
    return m_document ? MakeLocation(m_document, p) : S_OK;
  }
  HRESULT get_navigator(IOmNavigator** p) override { return MakeNavigator(p); }
  HRESULT alert(BSTR message) override { return alertValue(Variant(BstrView(message))); }
  HRESULT setTimeout(BSTR expression, LONG msec, VARIANT* language, LONG* timerID) override {
    Variant lang;
    if (language) VariantCopy(&lang, language);
    return setTimeoutValue(Variant(BstrView(expression)), Variant(static_cast<int>(msec)), lang, timerID);
  }
  HRESULT clearTimeout(LONG timerID) override {
    PageHost* host = Host();
    return host ? host->ClearTimeout(timerID) : E_UNEXPECTED;
  }
  HRESULT close() override {
    PageHost* host = Host();
    return host ? host->Close() : E_UNEXPECTED;
  }
  HRESULT execScript(BSTR code, BSTR language, VARIANT* pvarRet) override {
    return execScriptValue(Variant(BstrView(code)), Variant(BstrView(language)), pvarRet);
  }
  HRESULT get_external(IDispatch** p) override {
    if (!p) return E_POINTER;
    return m_external.CopyTo(p);
  }
  HRESULT put_onload(VARIANT v) override { return PutHandler(v, m_onload); }
  HRESULT get_onload(VARIANT* p) override { return GetHandler(p, m_onload); }
  HRESULT put_onbeforeunload(VARIANT v) override { return PutHandler(v, m_onbeforeunload); }
  HRESULT get_onbeforeunload(VARIANT* p) override { return GetHandler(p, m_onbeforeunload); }
  // A page in a frame has the window of the page that holds the frame
  // above it, when it is of the same origin.
  HRESULT get_parent(IHTMLWindow2** p) override {
    if (!p) return E_POINTER;
    *p = nullptr;
    ComPtr<IHTMLWindow2> parent = Host() ? Host()->FrameParent() : nullptr;
    if (!parent) return Self(p);
    ComPtr<IHTMLDocument2> document;
    folio::core::Bstr url;
    if (SUCCEEDED(parent->get_document(document.put())) && document) document->get_URL(&url);
    return SameOrigin(url.view(), m_document->Info().url) ? parent.CopyTo(p) : E_ACCESSDENIED;
  }
  HRESULT get_top(IHTMLWindow2** p) override {
    if (!p) return E_POINTER;
    *p = nullptr;
    ComPtr<IHTMLWindow2> parent;
    HRESULT hr = get_parent(parent.put());
    if (FAILED(hr)) return hr;
    if (parent.get() == static_cast<IHTMLWindow2*>(this)) return Self(p);
    return parent->get_top(p);
  }
  HRESULT get_self(IHTMLWindow2** p) override { return Self(p); }
  HRESULT get_closed(VARIANT_BOOL* p) override {
    if (!p) return E_POINTER;
    *p = m_state->closed ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  HRESULT put_name(BSTR v) override {
    m_state->name = BstrView(v);
    return S_OK;
  }
  HRESULT get_name(BSTR* p) override { return folio::core::Answer(p, m_state->name); }

  // IHTMLWindowScript
  HRESULT alertValue(VARIANT message) override {
    PageHost* host = Host();
    if (!host) return E_UNEXPECTED;
    host->Alert(Missing(message) ? std::u16string() : TextOfValue(message));
    return S_OK;
  }
  HRESULT setTimeoutValue(VARIANT expression, VARIANT msec, VARIANT, LONG* timerID) override {
    return SetTimer(expression, msec, false, timerID);
  }
  HRESULT setIntervalValue(VARIANT expression, VARIANT msec, VARIANT, LONG* timerID) override {
    return SetTimer(expression, msec, true, timerID);
  }
  HRESULT clearInterval(LONG timerID) override { return clearTimeout(timerID); }
  HRESULT confirm(VARIANT message, VARIANT_BOOL* ok) override {
    if (!ok) return E_POINTER;
    *ok = VARIANT_FALSE;
    PageHost* host = Host();
    if (!host) return E_UNEXPECTED;
    bool chosen = false;
    HRESULT hr = host->Confirm(Missing(message) ? std::u16string() : TextOfValue(message), &chosen);
    if (SUCCEEDED(hr)) *ok = chosen ? VARIANT_TRUE : VARIANT_FALSE;
    return hr;
  }
  HRESULT prompt(VARIANT message, VARIANT defstr, VARIANT* textdata) override {
    if (!textdata) return E_POINTER;
    VariantInit(textdata);
    PageHost* host = Host();
    if (!host) return E_UNEXPECTED;
    std::optional<std::u16string> answer;
    HRESULT hr = host->Prompt(Missing(message) ? std::u16string() : TextOfValue(message),
                              Missing(defstr) ? std::u16string() : TextOfValue(defstr), &answer);
    if (FAILED(hr)) return hr;
    if (answer) Variant(std::u16string_view(*answer)).Detach(textdata);
    else textdata->vt = VT_NULL;
    return S_OK;
  }

 private:
  HRESULT SetTimer(const VARIANT& expression, const VARIANT& msec, bool repeat, LONG* timerID) {
    if (!timerID) return E_POINTER;
    *timerID = 0;
    PageHost* host = Host();
    if (!host) return E_UNEXPECTED;
    Variant what;
    HRESULT hr = VariantCopyInd(&what, &expression);
    if (FAILED(hr)) return hr;
    if (what.vt != VT_DISPATCH && FAILED(what.ChangeType(VT_BSTR))) return DISP_E_TYPEMISMATCH;
    Variant delay;
    if (!Missing(msec)) {
      hr = VariantChangeType(&delay, &msec, 0, VT_I4);
      if (FAILED(hr)) return hr;
    }
    const LONG period = delay.vt == VT_I4 && delay.lVal > 0 ? delay.lVal : 0;
    return repeat ? host->SetInterval(what, period, timerID) : host->SetTimeout(what, period, timerID);
  }

 public:
  HRESULT execScriptValue(VARIANT code, VARIANT language, VARIANT* pvarRet) override {
    PageHost* host = Host();
    if (!host) return E_UNEXPECTED;
    Variant text, lang;
    HRESULT hr = VariantChangeType(&text, &code, 0, VT_BSTR);
    if (FAILED(hr)) return hr;
    if (!Missing(language) && FAILED(VariantChangeType(&lang, &language, 0, VT_BSTR))) return DISP_E_TYPEMISMATCH;
    if (pvarRet) VariantInit(pvarRet);
    return host->ExecScript(BstrView(text.bstrVal), lang.vt == VT_BSTR ? BstrView(lang.bstrVal) : u"", pvarRet);
  }
  HRESULT get_window(IHTMLWindow2** p) override { return Self(p); }
  HRESULT get_screen(IHTMLScreen** p) override { return MakeScreen(p); }
  HRESULT get_frames(IDispatch** p) override { return MakeFrames(m_document, p); }
  HRESULT get_locationValue(VARIANT* p) override {
    if (!p) return E_POINTER;
    VariantInit(p);
    ComPtr<IHTMLLocation> location;
    HRESULT hr = get_location(location.put());
    if (FAILED(hr) || !location) return hr;
    p->vt = VT_DISPATCH;
    p->pdispVal = location.Detach();
    return S_OK;
  }
  HRESULT put_location(VARIANT url) override {
    Variant text;
    if (FAILED(VariantChangeType(&text, &url, 0, VT_BSTR))) return DISP_E_TYPEMISMATCH;
    return navigate(text.bstrVal);
  }
  HRESULT navigate(BSTR url) override {
    PageHost* host = Host();
    return host ? host->Navigate(BstrView(url)) : E_UNEXPECTED;
  }
  // The opener is the page script's global `opener`, so that a script that
  // assigns the global (as a registering page does) and one that reads
  // window.opener see one value; null until it is set.
  HRESULT get_opener(VARIANT* p) override {
    if (!p) return E_POINTER;
    VariantInit(p);
    DISPID id = DISPID_UNKNOWN;
    IDispatch* script = ScriptWithOpener(&id);
    if (!script) {
      if (m_opener.vt == VT_EMPTY) {
        p->vt = VT_NULL;
        return S_OK;
      }
      return VariantCopy(p, &m_opener);
    }
    DISPPARAMS none{};
    HRESULT hr = script->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, p, nullptr, nullptr);
    if (SUCCEEDED(hr) && p->vt == VT_EMPTY) p->vt = VT_NULL;
    return hr;
  }
  HRESULT put_opener(VARIANT v) override {
    Variant value;
    HRESULT hr = VariantCopyInd(&value, &v);
    if (FAILED(hr)) return hr;
    DISPID id = DISPID_UNKNOWN;
    IDispatch* script = ScriptWithOpener(&id);
    if (!script) {
      m_opener = std::move(value);
      return S_OK;
    }
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{&value, &named, 1, 1};
    return script->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr,
                          nullptr);
  }
  // "_self", "_parent" and "_top" name the windows there are (pages use
  // the first to close themselves without being asked); any other name a
  // window of its own.
  HRESULT open(VARIANT url, VARIANT name, VARIANT features, VARIANT, IDispatch** window) override {
    if (!window) return E_POINTER;
    *window = nullptr;
    Variant where, target, asked;
    if (!Missing(url) && FAILED(VariantChangeType(&where, &url, 0, VT_BSTR))) return DISP_E_TYPEMISMATCH;
    if (!Missing(name) && FAILED(VariantChangeType(&target, &name, 0, VT_BSTR))) return DISP_E_TYPEMISMATCH;
    if (!Missing(features) && FAILED(VariantChangeType(&asked, &features, 0, VT_BSTR))) return DISP_E_TYPEMISMATCH;
    const std::u16string_view address = where.vt == VT_BSTR ? BstrView(where.bstrVal) : u"";
    const std::u16string_view frame = target.vt == VT_BSTR ? BstrView(target.bstrVal) : u"";
    ComPtr<IHTMLWindow2> shown;
    HRESULT hr = S_OK;
    if (folio::core::WcsIEqualAscii(frame, u"_self")) shown = this;
    else if (folio::core::WcsIEqualAscii(frame, u"_parent")) hr = get_parent(shown.put());
    else if (folio::core::WcsIEqualAscii(frame, u"_top")) hr = get_top(shown.put());
    if (FAILED(hr)) return hr;
    if (shown) {
      if (!address.empty()) {
        folio::com::DispArgs args{Variant(address)};
        hr = folio::com::InvokeByName(shown.get(), u"navigate", DISPATCH_METHOD, args, nullptr);
        if (FAILED(hr)) return hr;
      }
      return shown.As<IDispatch>().CopyTo(window);
    }
    PageHost* host = Host();
    if (!host) return E_UNEXPECTED;
    hr = host->OpenWindow(address, frame, asked.vt == VT_BSTR ? BstrView(asked.bstrVal) : u"", shown.put());
    if (FAILED(hr)) return hr;
    return shown ? shown.As<IDispatch>().CopyTo(window) : S_OK;
  }
  HRESULT showModalDialog(VARIANT url, VARIANT arguments, VARIANT features, VARIANT* result) override {
    if (!result) return E_POINTER;
    VariantInit(result);
    return ShowDialog(url, arguments, features, true, result);
  }
  HRESULT showModelessDialog(VARIANT url, VARIANT arguments, VARIANT features, IDispatch** window) override {
    if (!window) return E_POINTER;
    *window = nullptr;
    Variant shown;
    HRESULT hr = ShowDialog(url, arguments, features, false, &shown);
    if (SUCCEEDED(hr) && shown.vt == VT_DISPATCH && shown.pdispVal) {
      *window = shown.pdispVal;
      (*window)->AddRef();
    }
    return hr;
  }

 protected:
  HRESULT FindOtherName(LPOLESTR* names, UINT count, DWORD grfdex, DISPID* ids) override {
    IDispatch* script = m_document ? m_document->ScriptObject() : nullptr;
    if (!script) return DISP_E_UNKNOWNNAME;
    ComPtr<IDispatchEx> named;
    HRESULT hr;
    if (grfdex && count == 1 && SUCCEEDED(script->QueryInterface(IDispatchEx::iid, named.put_void())))
      hr = named->GetDispID(folio::core::Bstr(names[0]), grfdex, ids);
    else
      hr = script->GetIDsOfNames(IID_NULL, names, count, LOCALE_USER_DEFAULT, ids);
    return ScriptName(hr, ids);
  }
  // A name a script gives the window is a global of the page's script, as
  // the window is the script's global object in the browser.
  HRESULT MakeOtherName(BSTR name, DWORD grfdex, DISPID* id) override {
    IDispatch* script = m_document ? m_document->ScriptObject() : nullptr;
    ComPtr<IDispatchEx> named;
    if (!script || FAILED(script->QueryInterface(IDispatchEx::iid, named.put_void()))) return DISP_E_UNKNOWNNAME;
    return ScriptName(named->GetDispID(name, grfdex, id), id);
  }
  void NameNotFound(std::u16string_view name) override {
    if (Host() && IsMissingEraMember(EraObject::Window, name)) Host()->MissingMember(u"window", name);
  }
  HRESULT InvokeOther(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo,
                      UINT* argErr) override {
    IDispatch* script = m_document ? m_document->ScriptObject() : nullptr;
    if (!script) return DISP_E_MEMBERNOTFOUND;
    ComPtr<IDispatch> held(script);
    return held->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, params, result, excepInfo, argErr);
  }

 private:
  PageHost* Host() const { return m_document ? m_document->Host() : nullptr; }
  // A handler property of the window: a function, or null to have none.
  static HRESULT PutHandler(const VARIANT& v, Variant& handler) {
    Variant value;
    HRESULT hr = VariantCopyInd(&value, &v);
    if (FAILED(hr)) return hr;
    if (value.vt != VT_DISPATCH && value.vt != VT_NULL && value.vt != VT_EMPTY) return DISP_E_TYPEMISMATCH;
    handler = std::move(value);
    return S_OK;
  }
  static HRESULT GetHandler(VARIANT* p, const Variant& handler) {
    if (!p) return E_POINTER;
    VariantInit(p);
    if (handler.vt == VT_EMPTY) {
      p->vt = VT_NULL;
      return S_OK;
    }
    return VariantCopy(p, &handler);
  }
  // The script's names must not be taken for the window's own, nor for
  // its expandos.
  static HRESULT ScriptName(HRESULT hr, DISPID* ids) {
    if (SUCCEEDED(hr) && ((ids[0] >= dispid::kWindowBase && ids[0] < dispid::kWindowBase + 0x1000) ||
                          static_cast<uint32_t>(ids[0]) >= static_cast<uint32_t>(dispid::kExpandoBase))) {
      ids[0] = DISPID_UNKNOWN;
      return DISP_E_UNKNOWNNAME;
    }
    return hr;
  }
  // The page script's object when it has a global `opener`.
  IDispatch* ScriptWithOpener(DISPID* id) const {
    IDispatch* script = m_document ? m_document->ScriptObject() : nullptr;
    if (!script) return nullptr;
    LPOLESTR name = const_cast<LPOLESTR>(u"opener");
    if (FAILED(script->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, id))) return nullptr;
    return script;
  }
  HRESULT ShowDialog(const VARIANT& url, const VARIANT& arguments, const VARIANT& features, bool modal,
                     VARIANT* result) {
    PageHost* host = Host();
    if (!host) return E_UNEXPECTED;
    Variant where, asked;
    if (FAILED(VariantChangeType(&where, &url, 0, VT_BSTR))) return DISP_E_TYPEMISMATCH;
    if (!Missing(features) && FAILED(VariantChangeType(&asked, &features, 0, VT_BSTR))) return DISP_E_TYPEMISMATCH;
    return host->ShowDialog(BstrView(where.bstrVal), Missing(arguments) ? Variant() : arguments,
                            asked.vt == VT_BSTR ? BstrView(asked.bstrVal) : u"", modal, result);
  }
  static std::shared_ptr<WindowState> StateOf(HtmlDocument* document) {
    std::shared_ptr<WindowState> state = document && document->Host() ? document->Host()->SharedWindowState() : nullptr;
    return state ? state : std::make_shared<WindowState>();
  }
  HRESULT Self(IHTMLWindow2** p) {
    if (!p) return E_POINTER;
    return ComPtr<IHTMLWindow2>(this).CopyTo(p);
  }

  HtmlDocument* m_document;
  ComPtr<IDispatch> m_event;
  ComPtr<IDispatch> m_external;
  Variant m_onload;
  Variant m_onbeforeunload;
  Variant m_opener;  // while the page has no script
  // The window's own state, which outlives the page: the host's window's.
  std::shared_ptr<WindowState> m_state = StateOf(m_document);
};

}  // namespace

ComPtr<Window> MakeWindow(HtmlDocument* document) { return folio::com::Make<HtmlWindow>(document); }

void ForgetDocument(Window& window) { static_cast<HtmlWindow&>(window).Forget(); }

}  // namespace folio::html
