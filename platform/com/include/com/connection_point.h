// Events: connection points. A source object offers one connection point per
// outgoing interface (its event dispinterface, IPropertyNotifySink); sinks
// connect with Advise and get a cookie; the source fires an event to every
// connected sink in the order they connected.
//
//   class CThing : public folio::com::Object<..., folio::com::ConnectionPointContainerImpl> {
//     folio::com::ConnectionPoint m_events{this, DIID__IThingEvents, &ThingEventsTable()};
//     ... m_events.Fire(2, {folio::core::Variant(columns)});
//   };
#pragma once

#include <functional>
#include <initializer_list>
#include <mutex>
#include <vector>

#include "com/dispatch.h"
#include "com/object.h"
#include "com/ptr.h"
#include "core/unknown.h"
#include "core/variant.h"

struct IConnectionPointContainer;

struct CONNECTDATA {
  IUnknown* pUnk;
  DWORD dwCookie;
};
using LPCONNECTDATA = CONNECTDATA*;

struct IEnumConnections : IUnknown {
  FOLIO_IID("B196B287-BAB4-101A-B69C-00AA00341D07");
  virtual HRESULT Next(ULONG cConnections, LPCONNECTDATA rgcd, ULONG* pcFetched) = 0;
  virtual HRESULT Skip(ULONG cConnections) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumConnections** ppEnum) = 0;

 protected:
  ~IEnumConnections() = default;
};

struct IConnectionPoint : IUnknown {
  FOLIO_IID("B196B286-BAB4-101A-B69C-00AA00341D07");
  virtual HRESULT GetConnectionInterface(IID* pIID) = 0;
  virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** ppCPC) = 0;
  virtual HRESULT Advise(IUnknown* pUnkSink, DWORD* pdwCookie) = 0;
  virtual HRESULT Unadvise(DWORD dwCookie) = 0;
  virtual HRESULT EnumConnections(IEnumConnections** ppEnum) = 0;

 protected:
  ~IConnectionPoint() = default;
};

struct IEnumConnectionPoints : IUnknown {
  FOLIO_IID("B196B285-BAB4-101A-B69C-00AA00341D07");
  virtual HRESULT Next(ULONG cConnections, IConnectionPoint** ppCP, ULONG* pcFetched) = 0;
  virtual HRESULT Skip(ULONG cConnections) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumConnectionPoints** ppEnum) = 0;

 protected:
  ~IEnumConnectionPoints() = default;
};

struct IConnectionPointContainer : IUnknown {
  FOLIO_IID("B196B284-BAB4-101A-B69C-00AA00341D07");
  virtual HRESULT EnumConnectionPoints(IEnumConnectionPoints** ppEnum) = 0;
  virtual HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) = 0;

 protected:
  ~IConnectionPointContainer() = default;
};

struct IPropertyNotifySink : IUnknown {
  FOLIO_IID("9BFBBC02-EFF1-101A-84ED-00AA00341D07");
  virtual HRESULT OnChanged(DISPID dispID) = 0;
  // S_FALSE refuses the change.
  virtual HRESULT OnRequestEdit(DISPID dispID) = 0;

 protected:
  ~IPropertyNotifySink() = default;
};

inline constexpr IID IID_IPropertyNotifySink = IPropertyNotifySink::iid;

namespace folio::com {

class ConnectionPoint;

// IConnectionPointContainer over the object's ConnectionPoint members, which
// register themselves here.
class ConnectionPointContainerImpl : public IConnectionPointContainer {
 public:
  using folio_interfaces = Interfaces<IConnectionPointContainer>;
  HRESULT EnumConnectionPoints(IEnumConnectionPoints** ppEnum) override;
  HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override;
  ConnectionPoint* Find(REFIID riid) const;

 protected:
  ~ConnectionPointContainerImpl() = default;

 private:
  friend class ConnectionPoint;
  std::vector<ConnectionPoint*> m_points;
};

// One outgoing interface of an object: a member of the object, sharing its
// reference count.
class ConnectionPoint final : public IConnectionPoint {
 public:
  // How sinks are kept: as plain references, called on the object's thread;
  // or in the global interface table, so that any thread of the process can
  // fire to them (each call then runs on the sink's own apartment thread).
  enum class Holding { Direct, GlobalTable };

  // `events` describes an event dispinterface: fired arguments are converted
  // to the types it declares.
  ConnectionPoint(ConnectionPointContainerImpl* container, const IID& iid, const DispatchTable* events = nullptr,
                  Holding holding = Holding::Direct);
  ~ConnectionPoint();
  ConnectionPoint(const ConnectionPoint&) = delete;
  ConnectionPoint& operator=(const ConnectionPoint&) = delete;

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetConnectionInterface(IID* pIID) override;
  HRESULT GetConnectionPointContainer(IConnectionPointContainer** ppCPC) override;
  // CONNECT_E_CANNOTCONNECT when the sink does not answer the interface.
  HRESULT Advise(IUnknown* pUnkSink, DWORD* pdwCookie) override;
  HRESULT Unadvise(DWORD dwCookie) override;
  HRESULT EnumConnections(IEnumConnections** ppEnum) override;

  const IID& iid() const { return m_iid; }
  size_t Count() const;
  // The connected sinks as interface `as`, in connection order, usable on
  // the calling thread (through proxies when held in the global interface
  // table). Sinks that cannot be reached or do not answer are left out.
  std::vector<ComPtr<IUnknown>> Sinks(REFIID as) const;

  // Calls `id` as a method on every sink (IDispatch::Invoke), in connection
  // order. `result` gets the answer of the last sink called; the return
  // value is that sink's HRESULT (S_OK when none is connected). A sink that
  // cannot be reached is skipped.
  HRESULT Fire(DISPID id, std::initializer_list<core::Variant> args = {}, VARIANT* result = nullptr);
  HRESULT Fire(DISPID id, std::vector<core::Variant> args, VARIANT* result = nullptr);

  // Calls f on every sink as interface I, in connection order; stops when f
  // returns false.
  template <class I, class F>
  void ForEach(F&& f) const {
    for (auto& sink : Sinks(I::iid))
      if (!f(static_cast<I*>(sink.get()))) break;
  }

 private:
  struct Connection {
    DWORD cookie;
    ComPtr<IUnknown> sink;  // Holding::Direct
    DWORD tableCookie;      // Holding::GlobalTable
  };
  IConnectionPointContainer* m_container;
  const IID m_iid;
  const DispatchTable* m_events;
  const Holding m_holding;
  mutable std::mutex m_lock;
  std::vector<Connection> m_connections;
  DWORD m_nextCookie = 1;
};

}  // namespace folio::com
