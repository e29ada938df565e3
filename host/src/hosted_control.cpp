#include "hosted_control.h"

#include "com/activation.h"
#include "com/control.h"
#include "com/persist.h"
#include "com/property_bag.h"
#include "core/wtext.h"
#include "gdi/gdi.h"
#include "hresult_text.h"
#include "net/urlmon.h"
#include "win/win.h"

namespace folio::host {

using folio::com::ComPtr;
using folio::core::Variant;

namespace {

// The OBJECT's width or height: its attribute, else its style; nothing when
// it gives none.
std::optional<LONG> SizeOf(html::Element& element, std::u16string_view name, LONG whole) {
  if (std::optional<std::u16string> attribute = element.GetAttribute(name))
    if (auto pixels = html::PixelsOf(*attribute, whole)) return pixels;
  ComPtr<IHTMLStyle> style;
  if (FAILED(element.Html()->get_style(style.put())) || !style) return std::nullopt;
  Variant value;
  HRESULT hr = name == u"width" ? style->get_width(&value) : style->get_height(&value);
  if (FAILED(hr) || value.vt != VT_BSTR) return std::nullopt;
  return html::PixelsOf(folio::core::BstrView(value.bstrVal), whole);
}

// The PARAMs of the OBJECT in the order they are written.
ComPtr<folio::com::PropertyBag> ParamBag(html::Element& element, bool* any) {
  auto bag = folio::com::Make<folio::com::PropertyBag>();
  *any = false;
  for (const html::Element::Child& child : element.Children()) {
    if (!child.element || child.element->Tag() != u"param") continue;
    std::optional<std::u16string> name = child.element->GetAttribute(u"name");
    if (!name || name->empty()) continue;
    bag->Set(*name, Variant(std::u16string_view(child.element->GetAttribute(u"value").value_or(u""))));
    *any = true;
  }
  return bag;
}

std::string Narrow(std::u16string_view text) { return folio::core::Utf16ToUtf8(text); }

}  // namespace

std::optional<CLSID> ClassIdOf(std::u16string_view classid) {
  constexpr std::u16string_view kPrefix = u"clsid:";
  while (!classid.empty() && classid.front() == u' ') classid.remove_prefix(1);
  while (!classid.empty() && classid.back() == u' ') classid.remove_suffix(1);
  if (classid.size() <= kPrefix.size() || !folio::core::WcsIEqualAscii(classid.substr(0, kPrefix.size()), kPrefix))
    return std::nullopt;
  return folio::core::ParseGuid(classid.substr(kPrefix.size()));
}

std::unique_ptr<HostedControl> HostedControl::Create(html::Document& document, html::Element& element,
                                                     PageWindow* window, EventListener& listener, const std::string& where,
                                                     std::ostream& err, IUnknown* made) {
  html::ObjectElement* object = element.AsObject();
  if (!object) return nullptr;
  const std::u16string id = element.Id();
  const std::string label = where + ": the OBJECT" + (id.empty() ? std::string() : " \"" + Narrow(id) + "\"");
  std::optional<CLSID> clsid = ClassIdOf(object->ClassId());
  if (!clsid) {
    err << "folio: " << label << " names no class (classid \"" << Narrow(object->ClassId()) << "\")\n";
    return nullptr;
  }
  std::unique_ptr<HostedControl> hosted(new HostedControl());
  HRESULT hr = made ? made->QueryInterface(IID_IUnknown, hosted->m_control.put_void())
                    : ::CoCreateInstance(*clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, hosted->m_control.put_void());
  if (hr == REGDB_E_CLASSNOTREG) {
    err << "folio: " << label << ": class not registered: " << folio::core::GuidToString(*clsid)
        << " (register the library that serves it with: folio regsvr LIBRARY)\n";
    return nullptr;
  }
  if (FAILED(hr)) {
    err << "folio: " << label << " could not be created (" << folio::core::GuidToString(*clsid)
        << "): " << HresultText(hr) << "\n";
    return nullptr;
  }
  hosted->m_element = &element;

  // Its place: the OBJECT's size, else the control's own extent.
  ComPtr<IOleObject> ole = hosted->m_control.As<IOleObject>();
  SIZEL extent{};
  std::optional<LONG> width = SizeOf(element, u"width", PageArea().cx);
  std::optional<LONG> height = SizeOf(element, u"height", PageArea().cy);
  if (ole && (!width || !height) && SUCCEEDED(ole->GetExtent(DVASPECT_CONTENT, &extent))) {
    if (!width) width = folio::com::HimetricToPixels(extent.cx);
    if (!height) height = folio::com::HimetricToPixels(extent.cy);
  }
  const SIZE size{width.value_or(0), height.value_or(0)};
  // The page keeps room for it from here on; it goes in when it is activated.
  const RECT place = window ? window->Place(element, size) : RECT{0, 0, size.cx, size.cy};
  hosted->m_pageWindow = window;
  hosted->m_size = size;
  const HWND parent = window ? window->Handle() : nullptr;
  hosted->m_site = folio::com::Make<ControlSite>(ComPtr<html::Document>(&document), ComPtr<html::Element>(&element),
                                                 parent, place);
  hosted->m_site->SetOnPosRectChange([self = hosted.get()](const RECT& asked) { self->TakeAskedSize(asked); });

  // Its events, on its default source interface.
  ComPtr<ITypeInfo> events;
  if (FindDefaultSource(hosted->m_control.get(), &hosted->m_source, std::addressof(events)))
    hosted->m_sink = folio::com::Make<EventSink>(&listener, id, hosted->m_source, std::move(events));

  DWORD misc = 0;
  if (ole) ole->GetMiscStatus(DVASPECT_CONTENT, &misc);
  IOleClientSite* site = hosted->m_site.get();
  bool quick = false;
  if (ComPtr<IQuickActivate> activate = hosted->m_control.As<IQuickActivate>()) {
    QACONTAINER container{};
    container.cbSize = sizeof container;
    container.pClientSite = site;
    container.pUnkEventSink = hosted->m_sink ? static_cast<IDispatch*>(hosted->m_sink.get()) : nullptr;
    container.dwAmbientFlags = QACONTAINER_USERMODE | QACONTAINER_AUTOCLIP | QACONTAINER_SUPPORTSMNEMONICS;
    const html::PageView::Colors colors = hosted->m_site->AmbientColors();
    container.colorFore = colors.text;
    container.colorBack = colors.back;
    container.lcid = LOCALE_USER_DEFAULT;
    ComPtr<IBindHost> bindHost;
    document.QueryService(SID_SBindHost, IBindHost::iid, bindHost.put_void());
    container.pBindHost = bindHost.get();
    container.pOleControlSite = hosted->m_site.get();
    container.pServiceProvider = hosted->m_site.get();
    QACONTROL control{};
    control.cbSize = sizeof control;
    quick = SUCCEEDED(activate->QuickActivate(&container, &control));
    if (quick) hosted->m_cookie = control.dwEventCookie;
  }
  if (!quick && ole && (misc & OLEMISC_SETCLIENTSITEFIRST)) ole->SetClientSite(site);

  // The element answers for its control from here on: handlers of what the
  // control fires while it is being made reach it through the element.
  object->SetControl(hosted->m_control.get());

  // Its PARAMs.
  bool anyParam = false;
  ComPtr<folio::com::PropertyBag> bag = ParamBag(element, &anyParam);
  if (ComPtr<IPersistPropertyBag> persist = hosted->m_control.As<IPersistPropertyBag>()) {
    hr = anyParam ? persist->Load(bag.get(), nullptr) : persist->InitNew();
    if (FAILED(hr)) err << "folio: " << label << " did not take its PARAMs: " << HresultText(hr) << "\n";
  } else if (ComPtr<IPersistStreamInit> stream = hosted->m_control.As<IPersistStreamInit>()) {
    stream->InitNew();
  }
  if (!quick && ole && !(misc & OLEMISC_SETCLIENTSITEFIRST)) ole->SetClientSite(site);

  if (!quick && hosted->m_sink) {
    if (ComPtr<IConnectionPointContainer> points = hosted->m_control.As<IConnectionPointContainer>())
      if (SUCCEEDED(points->FindConnectionPoint(hosted->m_source, hosted->m_events.put())) &&
          FAILED(hosted->m_events->Advise(static_cast<IDispatch*>(hosted->m_sink.get()), &hosted->m_cookie)))
        hosted->m_events = nullptr;
  }

  return hosted;
}

void HostedControl::Activate() {
  if (m_closed || m_activated) return;
  m_activated = true;
  // Where the page has put the OBJECT by now.
  const RECT place = m_pageWindow ? m_pageWindow->Place(*m_element, m_size) : RECT{0, 0, m_size.cx, m_size.cy};
  m_site->PlaceAt(place);
  // Held: what the control runs while it becomes active may close the page.
  const ComPtr<IUnknown> control = m_control;
  const ComPtr<ControlSite> site = m_site;
  if (ComPtr<IOleObject> ole = control.As<IOleObject>()) {
    SIZEL extent{folio::com::PixelsToHimetric(m_size.cx), folio::com::PixelsToHimetric(m_size.cy)};
    ole->SetExtent(DVASPECT_CONTENT, &extent);
    ole->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site.get(), 0, m_pageWindow ? m_pageWindow->Handle() : nullptr,
                &place);
    if (m_closed) return;
    if (ComPtr<IOleInPlaceObject> inPlace = control.As<IOleInPlaceObject>()) {
      site->SetInPlaceObject(inPlace.get());
      // It asked for another size as it went in: it is told the box the
      // page gave it for that.
      if (!EqualRect(&site->Place(), &place)) site->PlaceAt(site->Place());
      if (m_closed) return;
    }
  }
  if (m_pageWindow) m_pageWindow->AddControl(this);
}

HostedControl::~HostedControl() { Close(); }

void HostedControl::Close() {
  if (m_closed) return;
  m_closed = true;
  // Placed (active or not): the window forgets it and the size it asked for.
  if (m_pageWindow) m_pageWindow->RemoveControl(this);
  m_pageWindow = nullptr;
  if (m_sink) {
    m_sink->Detach();
    if (m_cookie) {
      ComPtr<IConnectionPoint> point = m_events;
      if (!point)
        if (ComPtr<IConnectionPointContainer> points = m_control.As<IConnectionPointContainer>())
          points->FindConnectionPoint(m_source, point.put());
      if (point) point->Unadvise(m_cookie);
    }
  }
  if (ComPtr<IOleObject> ole = m_control.As<IOleObject>()) {
    ole->Close(OLECLOSE_NOSAVE);
    ole->SetClientSite(nullptr);
  }
  if (m_element)
    if (html::ObjectElement* object = m_element->AsObject()) object->SetControl(nullptr);
  if (m_site) m_site->Detach();
  m_events = nullptr;
  m_sink = nullptr;
  m_site = nullptr;
  m_control = nullptr;
  m_element = nullptr;
}

HWND HostedControl::Window() const {
  if (m_closed || !m_control) return nullptr;
  ComPtr<IOleWindow> window = m_control.As<IOleInPlaceObject>();
  if (!window) window = m_control.As<IOleInPlaceActiveObject>();
  HWND hwnd = nullptr;
  if (!window || FAILED(window->GetWindow(&hwnd))) return nullptr;
  return hwnd;
}

void HostedControl::MoveTo(const RECT* place) {
  if (m_closed || !m_site) return;
  HWND window = Window();
  if (!place) {
    // Hidden by the page's style: its window goes with it.
    if (window) ShowWindow(window, SW_HIDE);
    return;
  }
  m_site->PlaceAt(*place);
  if (window && !IsWindowVisible(window)) ShowWindow(window, SW_SHOWNA);
}

void HostedControl::TakeAskedSize(const RECT& asked) {
  if (m_closed) return;
  // Asked again while it is told the answer (as it is moved): the last of
  // those requests is answered once this one is done.
  if (m_answering) {
    m_pending = asked;
    return;
  }
  m_answering = true;
  // Held: what the control runs as it is moved may close the page.
  const ComPtr<ControlSite> site = m_site;
  std::optional<RECT> next = asked;
  // A control that never takes what it is given stops being answered.
  for (int round = 0; next && round < kAnswerRounds && !m_closed; ++round) {
    const RECT request = *next;
    m_pending.reset();
    const RECT before = site->Place();
    if (!m_pageWindow) {
      if (!EqualRect(&request, &before)) site->PlaceAt(request);
    } else if (m_pageWindow->Resize(*m_element, SIZE{before.right - before.left, before.bottom - before.top},
                                    SIZE{request.right - request.left, request.bottom - request.top}) &&
               !m_closed && EqualRect(&site->Place(), &before)) {
      // Not moved by the new layout: it is told where it stays.
      if (std::optional<RECT> place = m_pageWindow->PlaceOf(*m_element)) site->PlaceAt(*place);
    }
    next = m_pending;
  }
  m_pending.reset();
  m_answering = false;
}

void HostedControl::DrawInto(HDC dc, const RECT& box) {
  if (m_closed || !m_control || Window()) return;
  ComPtr<IViewObject> view = m_control.As<IViewObject>();
  if (!view) return;
  const RECTL bounds{box.left, box.top, box.right, box.bottom};
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, box.left, box.top, box.right, box.bottom);
  view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, &bounds, nullptr, nullptr, 0);
  RestoreDC(dc, saved);
}

void HostedControl::UIDeactivate() {
  if (m_closed || !m_control) return;
  const ComPtr<IUnknown> control = m_control;
  if (ComPtr<IOleInPlaceObject> inPlace = control.As<IOleInPlaceObject>()) inPlace->UIDeactivate();
}

HRESULT HostedControl::TranslateAccelerator(MSG& msg) const {
  if (m_closed || !m_control) return S_FALSE;
  ComPtr<IOleInPlaceActiveObject> active = m_control.As<IOleInPlaceActiveObject>();
  return active ? active->TranslateAccelerator(&msg) : S_FALSE;
}

}  // namespace folio::host
