// IFRAME elements and the window's frames. An IFRAME shows a page of its
// own in a browser (the WebBrowser control) the host makes for it, as it
// makes an OBJECT's control: the element answers for the browser to the
// host (ObjectElement), and to scripts with its own members only (src,
// name, contentWindow, ...), never the browser's.
//
// A script reaches the frame's window (contentWindow, window.frames) only
// when the frame's page is of its own page's origin, as the browser allows.
#include "com/object.h"
#include "core/wtext.h"
#include "dispids.h"
#include "document_impl.h"
#include "element_impl.h"
#include "elements.h"
#include "html/exdisp.h"
#include "net/page_reach.h"
#include "net/security_id.h"
#include "net/url.h"
#include "util.h"

namespace folio::html {

using folio::com::ComPtr;
using folio::core::BstrView;
using folio::core::Variant;

namespace {

struct IHTMLFrameScript : IDispatch {
  FOLIO_IID("2B8F6E14-7C3A-4D95-B0E1-93A4D6C21F87");
  // The page's address; setting it shows that page in the frame.
  virtual HRESULT put_src(BSTR v) = 0;
  virtual HRESULT get_src(BSTR* p) = 0;
  virtual HRESULT put_name(BSTR v) = 0;
  virtual HRESULT get_name(BSTR* p) = 0;
  virtual HRESULT put_width(VARIANT v) = 0;
  virtual HRESULT get_width(VARIANT* p) = 0;
  virtual HRESULT put_height(VARIANT v) = 0;
  virtual HRESULT get_height(VARIANT* p) = 0;
  virtual HRESULT put_frameBorder(BSTR v) = 0;
  virtual HRESULT get_frameBorder(BSTR* p) = 0;
  virtual HRESULT put_scrolling(BSTR v) = 0;
  virtual HRESULT get_scrolling(BSTR* p) = 0;
  // The window of the page the frame shows (null before it has one).
  virtual HRESULT get_contentWindow(IHTMLWindow2** p) = 0;

 protected:
  ~IHTMLFrameScript() = default;
};

const folio::com::DispatchTable& FrameTable() {
  using namespace folio::com;
  namespace id = dispid::element;
  using F = IHTMLFrameScript;
  static const DispatchTable table(IHTMLFrameScript::iid, u"IHTMLFrameScript",
                                   {
                                       Prop(u"src", id::frameSrc, &F::get_src, &F::put_src),
                                       Prop(u"name", id::frameName, &F::get_name, &F::put_name),
                                       Prop(u"width", id::frameWidth, &F::get_width, &F::put_width),
                                       Prop(u"height", id::frameHeight, &F::get_height, &F::put_height),
                                       Prop(u"frameBorder", id::frameBorder, &F::get_frameBorder,
                                            &F::put_frameBorder),
                                       Prop(u"scrolling", id::scrolling, &F::get_scrolling, &F::put_scrolling),
                                       PropGet(u"contentWindow", id::contentWindow, &F::get_contentWindow),
                                   });
  return table;
}

// "clsid:" and the browser's class, as an OBJECT would name it.
std::u16string BrowserClassId() {
  std::u16string id = folio::core::GuidToWString(CLSID_WebBrowser);
  return u"clsid:" + id.substr(1, id.size() - 2);
}

class FrameElement final : public folio::com::Object<ElementOf<IHTMLFrameScript>>, public ObjectElement {
 public:
  FrameElement(Document* document, std::vector<Attribute> attributes) {
    Init(document, u"iframe", std::move(attributes));
    SetTables(TablesWith({{&FrameTable(), static_cast<IHTMLFrameScript*>(this)}}));
  }

  ObjectElement* AsObject() override { return this; }

  // ObjectElement: the browser that shows the frame's page.
  std::u16string ClassId() const override { return BrowserClassId(); }
  ComPtr<IUnknown> Control() const override { return m_browser; }
  void SetControl(IUnknown* control) override { m_browser = control; }

  HRESULT put_src(BSTR v) override {
    SetAttribute(u"src", BstrView(v));
    ComPtr<IWebBrowser2> browser = m_browser.As<IWebBrowser2>();
    if (!browser) return S_OK;  // shown when the browser is made
    Document* document = OwnerDocument();
    std::optional<std::u16string> url =
        document ? folio::net::ResolveUrl(document->Info().url, std::u16string(BstrView(v))) : std::nullopt;
    if (!url) return E_INVALIDARG;
    Variant address{std::u16string_view(*url)};
    return browser->Navigate2(&address, nullptr, nullptr, nullptr, nullptr);
  }
  HRESULT get_src(BSTR* p) override { return GetReflected(u"src", p); }
  HRESULT put_name(BSTR v) override { return PutReflected(u"name", v); }
  HRESULT get_name(BSTR* p) override { return GetReflected(u"name", p); }
  HRESULT put_width(VARIANT v) override { return PutSize(u"width", v); }
  HRESULT get_width(VARIANT* p) override { return GetSize(u"width", p); }
  HRESULT put_height(VARIANT v) override { return PutSize(u"height", v); }
  HRESULT get_height(VARIANT* p) override { return GetSize(u"height", p); }
  HRESULT put_frameBorder(BSTR v) override { return PutReflected(u"frameborder", v); }
  HRESULT get_frameBorder(BSTR* p) override { return GetReflected(u"frameborder", p); }
  HRESULT put_scrolling(BSTR v) override { return PutReflected(u"scrolling", v); }
  HRESULT get_scrolling(BSTR* p) override { return GetReflected(u"scrolling", p); }
  HRESULT get_contentWindow(IHTMLWindow2** p) override { return FrameWindow(*this, p); }

 private:
  HRESULT PutSize(std::u16string_view name, const VARIANT& value) {
    SetAttribute(name, TextOfValue(value));
    return S_OK;
  }
  HRESULT GetSize(std::u16string_view name, VARIANT* p) {
    if (!p) return E_POINTER;
    Variant(std::u16string_view(GetAttribute(name).value_or(u""))).Detach(p);
    return S_OK;
  }

  ComPtr<IUnknown> m_browser;
};

// The frames of the page, in its order.
std::vector<Element*> FramesOf(HtmlDocument& document) {
  std::vector<Element*> frames;
  for (const ComPtr<Element>& element : document.AllElements())
    if (element->Tag() == u"iframe") frames.push_back(element.get());
  return frames;
}

const folio::com::DispatchTable& FramesTable();

struct IHTMLFramesCollection : IDispatch {
  FOLIO_IID("6A1C93F2-58E4-4B07-8D2E-14F7C0A9B365");
  virtual HRESULT get_length(LONG* p) = 0;
  // By index, or by the frame's name (else its id): the frame's window.
  virtual HRESULT item(VARIANT index, IHTMLWindow2** window) = 0;

 protected:
  ~IHTMLFramesCollection() = default;
};

const folio::com::DispatchTable& FramesTable() {
  using namespace folio::com;
  using C = IHTMLFramesCollection;
  static const DispatchTable table(IHTMLFramesCollection::iid, u"IHTMLFramesCollection",
                                   {
                                       PropGet(u"length", dispid::collection::length, &C::get_length),
                                       Method(u"item", DISPID_VALUE, &C::item, {u"index"}),
                                   });
  return table;
}

class Frames final : public folio::com::Object<folio::com::DispatchImpl<IHTMLFramesCollection, FramesTable>> {
 public:
  explicit Frames(ComPtr<HtmlDocument> document) : m_document(std::move(document)) {}

  HRESULT get_length(LONG* p) override {
    if (!p) return E_POINTER;
    *p = static_cast<LONG>(FramesOf(*m_document).size());
    return S_OK;
  }
  HRESULT item(VARIANT index, IHTMLWindow2** window) override {
    if (!window) return E_POINTER;
    *window = nullptr;
    Variant key;
    if (FAILED(VariantCopyInd(&key, &index))) return E_INVALIDARG;
    const std::vector<Element*> frames = FramesOf(*m_document);
    if (key.vt == VT_BSTR) {
      for (Element* frame : frames)
        if (frame->GetAttribute(u"name") == std::u16string(BstrView(key.bstrVal))) return FrameWindow(*frame, window);
      for (Element* frame : frames)
        if (folio::core::WcsIEqualAscii(frame->Id(), BstrView(key.bstrVal))) return FrameWindow(*frame, window);
      return S_OK;
    }
    if (FAILED(key.ChangeType(VT_I4))) return DISP_E_TYPEMISMATCH;
    if (key.lVal < 0 || static_cast<size_t>(key.lVal) >= frames.size()) return S_OK;
    return FrameWindow(*frames[static_cast<size_t>(key.lVal)], window);
  }

 private:
  ComPtr<HtmlDocument> m_document;
};

}  // namespace

bool SameOrigin(std::u16string_view a, std::u16string_view b) {
  return folio::net::ScriptsReachEachOther(a, b);
}

HRESULT FrameWindow(Element& frame, IHTMLWindow2** window) {
  if (!window) return E_POINTER;
  *window = nullptr;
  ObjectElement* object = frame.AsObject();
  ComPtr<IWebBrowser2> browser = object ? object->Control().As<IWebBrowser2>() : nullptr;
  ComPtr<IDispatch> shown;
  if (!browser || FAILED(browser->get_Document(shown.put())) || !shown) return S_OK;
  ComPtr<IHTMLDocument2> document = shown.As<IHTMLDocument2>();
  if (!document) return S_OK;
  folio::core::Bstr url;
  document->get_URL(&url);
  if (frame.OwnerDocument() && !SameOrigin(frame.OwnerDocument()->Info().url, url.view())) return E_ACCESSDENIED;
  return document->get_parentWindow(window);
}

HRESULT MakeFrames(HtmlDocument* document, IDispatch** frames) {
  if (!frames) return E_POINTER;
  *frames = nullptr;
  if (!document) return E_UNEXPECTED;
  *frames = folio::com::Make<Frames>(ComPtr<HtmlDocument>(document)).Detach();
  return *frames ? S_OK : E_OUTOFMEMORY;
}

ComPtr<Element> MakeFrameElement(Document* document, std::vector<Attribute> attributes) {
  return folio::com::Make<FrameElement>(document, std::move(attributes));
}

}  // namespace folio::html
