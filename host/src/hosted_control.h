// A control of the page, made from its OBJECT element the way the browser
// does it: created from the registry by the element's class id, given its
// client site first (quick activation when it offers it), its PARAMs
// through a property bag in the order they are written, its events advised
// to the page; then, before the page's next script runs or once the page
// is read (Activate), activated in place with the OBJECT's size at the
// place the page has given the OBJECT by then.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "com/connection_point.h"
#include "com/ptr.h"
#include "control_site.h"
#include "event_sink.h"
#include "html/dom.h"
#include "page_window.h"

namespace folio::host {

class HostedControl final : public PlacedControl {
 public:
  // The control of an OBJECT element, or null when it cannot be made: then
  // the element keeps no object and the reason goes to `err`, tagged with
  // `where` (the page and line of the tag). Made, given its PARAMs and
  // heard, it is not active yet: the page's scripts may call it.
  // `made`: the control, made already by the page (an IFRAME's browser);
  // without it, the control is created from the registry.
  static std::unique_ptr<HostedControl> Create(html::Document& document, html::Element& element, PageWindow* window,
                                               EventListener& listener, const std::string& where, std::ostream& err,
                                               IUnknown* made = nullptr);
  // Activates the control in place, once: a windowed control gets its
  // window as a child of the page's window (none: the page has none) at the
  // place the window gives the OBJECT now.
  void Activate();
  ~HostedControl();
  HostedControl(const HostedControl&) = delete;
  HostedControl& operator=(const HostedControl&) = delete;

  // Lets the control go: events unadvised, the control closed and its site
  // taken away, the element without an object.
  void Close();

  // Told when the control becomes UI-active.
  void OnUIActivate(std::function<void()> handler) {
    if (m_site) m_site->SetOnUIActivate(std::move(handler));
  }
  // Told when the control took the focus.
  void OnFocus(std::function<void()> handler) {
    if (m_site) m_site->SetOnFocus(std::move(handler));
  }
  // The control is no longer UI-active (another has the focus).
  void UIDeactivate();
  // The control's window while it is active in place (null otherwise).
  HWND Window() const;
  // The key offered to the control before it is dispatched: S_OK when the
  // control took it (the message may have been changed either way).
  HRESULT TranslateAccelerator(MSG& msg) const;

  // PlacedControl
  html::Element& ElementOf() override { return *m_element; }
  void MoveTo(const RECT* place) override;
  void DrawInto(HDC dc, const RECT& box) override;

 private:
  HostedControl() = default;
  // The control asks for `asked` itself: the page takes its size for the
  // OBJECT's box and is laid out again, and the control goes to the box
  // the layout gives it.
  void TakeAskedSize(const RECT& asked);

  PageWindow* m_pageWindow = nullptr;  // the window it is (or will be) placed in
  SIZE m_size{};                       // the size the OBJECT asks for
  bool m_activated = false;
  bool m_answering = false;  // in TakeAskedSize
  // The last size the control asked for while it was being answered.
  std::optional<RECT> m_pending;
  // How many of its requests in a row are answered at most.
  static constexpr int kAnswerRounds = 4;
  folio::com::ComPtr<html::Element> m_element;
  folio::com::ComPtr<IUnknown> m_control;
  folio::com::ComPtr<ControlSite> m_site;
  folio::com::ComPtr<EventSink> m_sink;
  folio::com::ComPtr<IConnectionPoint> m_events;  // when advised outside quick activation
  DWORD m_cookie = 0;
  IID m_source{};
  bool m_closed = false;
};

// The class an OBJECT's classid names: "clsid:" and the class identifier,
// with or without braces, ASCII case ignored. Nothing for anything else.
std::optional<CLSID> ClassIdOf(std::u16string_view classid);

}  // namespace folio::host
