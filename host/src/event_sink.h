// Events of the page's controls: each control's default source interface is
// advised to a sink that knows the control's element id and the names of
// the interface's events, and hands every event to the page's handlers
// (`<script for="id" event="Name(args)">`).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "com/object.h"
#include "com/ptr.h"
#include "com/typeinfo.h"

namespace folio::host {

// Who runs the handlers of an event.
class EventListener {
 public:
  virtual ~EventListener() = default;
  // The handlers' result goes to `result` (the last handler's, when there
  // are several); a handler's script error fails the call with
  // DISP_E_EXCEPTION.
  virtual HRESULT OnEvent(std::u16string_view target, std::u16string_view event, DISPPARAMS* params,
                          VARIANT* result, EXCEPINFO* excepInfo) = 0;
};

// The handlers of `<script for event>` blocks, by element id and event name
// (both with ASCII case ignored), in the order the page gave them.
class EventHandlers {
 public:
  void Add(std::u16string target, std::u16string event, folio::com::ComPtr<IDispatch> handler);
  std::vector<folio::com::ComPtr<IDispatch>> Find(std::u16string_view target, std::u16string_view event) const;
  // Those of every event of `target`, each with its event's name.
  std::vector<std::pair<std::u16string, folio::com::ComPtr<IDispatch>>> OfTarget(std::u16string_view target) const;
  void Clear() { m_handlers.clear(); }

 private:
  struct Handler {
    std::u16string target;
    std::u16string event;
    folio::com::ComPtr<IDispatch> function;
  };
  std::vector<Handler> m_handlers;
};

// The source interface a control fires its events on, from its class
// information: the IID and the type information that names the events.
// False when the control has none.
bool FindDefaultSource(IUnknown* control, IID* iid, folio::com::ComPtr<ITypeInfo>* events);

class EventSink final : public folio::com::Object<IDispatch> {
 public:
  EventSink(EventListener* listener, std::u16string target, const IID& source,
            folio::com::ComPtr<ITypeInfo> events)
      : m_listener(listener), m_target(std::move(target)), m_source(source), m_events(std::move(events)) {}

  // The page went: events are no longer delivered.
  void Detach() { m_listener = nullptr; }

  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
  HRESULT Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo,
                 UINT* argErr) override;

 protected:
  // The sink is connected as the source interface itself.
  HRESULT QueryExtraInterface(REFIID riid, void** ppv) override;

 private:
  EventListener* m_listener;
  const std::u16string m_target;
  const IID m_source;
  folio::com::ComPtr<ITypeInfo> m_events;
};

}  // namespace folio::host
