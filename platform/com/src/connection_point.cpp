#include "com/connection_point.h"

#include <algorithm>

#include "com/git.h"
#include "com/snapshot_enum.h"

namespace folio::com {

namespace {

struct ConnectDataTraits {
  static void AddRef(CONNECTDATA& d) {
    if (d.pUnk) d.pUnk->AddRef();
  }
  static void Release(CONNECTDATA& d) {
    if (d.pUnk) d.pUnk->Release();
  }
};
using ConnectionsEnum = SnapshotEnum<IEnumConnections, CONNECTDATA, ConnectDataTraits>;
using PointsEnum = SnapshotEnum<IEnumConnectionPoints, IConnectionPoint*, InterfaceItemTraits<IConnectionPoint>>;

}  // namespace

HRESULT ConnectionPointContainerImpl::EnumConnectionPoints(IEnumConnectionPoints** ppEnum) {
  if (!ppEnum) return E_POINTER;
  std::vector<IConnectionPoint*> points(m_points.begin(), m_points.end());
  for (IConnectionPoint* p : points) p->AddRef();
  *ppEnum = Make<PointsEnum>(std::move(points)).Detach();
  return S_OK;
}

HRESULT ConnectionPointContainerImpl::FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) {
  if (!ppCP) return E_POINTER;
  *ppCP = Find(riid);
  if (!*ppCP) return CONNECT_E_NOCONNECTION;
  (*ppCP)->AddRef();
  return S_OK;
}

ConnectionPoint* ConnectionPointContainerImpl::Find(REFIID riid) const {
  for (ConnectionPoint* p : m_points)
    if (p->iid() == riid) return p;
  return nullptr;
}

ConnectionPoint::ConnectionPoint(ConnectionPointContainerImpl* container, const IID& iid,
                                 const DispatchTable* events, Holding holding)
    : m_container(container), m_iid(iid), m_events(events), m_holding(holding) {
  container->m_points.push_back(this);
}

ConnectionPoint::~ConnectionPoint() {
  if (m_holding == Holding::GlobalTable)
    for (const Connection& c : m_connections) GlobalInterfaceTable()->RevokeInterfaceFromGlobal(c.tableCookie);
}

HRESULT ConnectionPoint::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IUnknown || riid == IConnectionPoint::iid) {
    *ppv = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG ConnectionPoint::AddRef() { return m_container->AddRef(); }
ULONG ConnectionPoint::Release() { return m_container->Release(); }

HRESULT ConnectionPoint::GetConnectionInterface(IID* pIID) {
  if (!pIID) return E_POINTER;
  *pIID = m_iid;
  return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** ppCPC) {
  if (!ppCPC) return E_POINTER;
  *ppCPC = m_container;
  m_container->AddRef();
  return S_OK;
}

HRESULT ConnectionPoint::Advise(IUnknown* pUnkSink, DWORD* pdwCookie) {
  if (!pdwCookie) return E_POINTER;
  *pdwCookie = 0;
  if (!pUnkSink) return E_POINTER;
  ComPtr<IUnknown> sink;
  if (FAILED(pUnkSink->QueryInterface(m_iid, sink.put_void())) || !sink) return CONNECT_E_CANNOTCONNECT;
  Connection c{0, nullptr, 0};
  if (m_holding == Holding::GlobalTable) {
    HRESULT hr = GlobalInterfaceTable()->RegisterInterfaceInGlobal(sink.get(), m_iid, &c.tableCookie);
    if (FAILED(hr)) return hr;
  } else {
    c.sink = std::move(sink);
  }
  std::lock_guard lock(m_lock);
  c.cookie = m_nextCookie++;
  m_connections.push_back(std::move(c));
  *pdwCookie = m_connections.back().cookie;
  return S_OK;
}

HRESULT ConnectionPoint::Unadvise(DWORD dwCookie) {
  Connection gone{0, nullptr, 0};
  {
    std::lock_guard lock(m_lock);
    auto it = std::find_if(m_connections.begin(), m_connections.end(),
                           [&](const Connection& c) { return c.cookie == dwCookie; });
    if (it == m_connections.end()) return CONNECT_E_NOCONNECTION;
    gone = std::move(*it);
    m_connections.erase(it);
  }
  if (m_holding == Holding::GlobalTable) GlobalInterfaceTable()->RevokeInterfaceFromGlobal(gone.tableCookie);
  return S_OK;  // a direct sink is released as `gone` goes
}

size_t ConnectionPoint::Count() const {
  std::lock_guard lock(m_lock);
  return m_connections.size();
}

std::vector<ComPtr<IUnknown>> ConnectionPoint::Sinks(REFIID as) const {
  std::vector<Connection> snapshot;
  {
    std::lock_guard lock(m_lock);
    snapshot = m_connections;
  }
  std::vector<ComPtr<IUnknown>> sinks;
  for (const Connection& c : snapshot) {
    ComPtr<IUnknown> sink;
    if (m_holding == Holding::GlobalTable)
      GlobalInterfaceTable()->GetInterfaceFromGlobal(c.tableCookie, as, sink.put_void());
    else
      c.sink->QueryInterface(as, sink.put_void());
    if (sink) sinks.push_back(std::move(sink));
  }
  return sinks;
}

HRESULT ConnectionPoint::EnumConnections(IEnumConnections** ppEnum) {
  if (!ppEnum) return E_POINTER;
  std::vector<Connection> snapshot;
  {
    std::lock_guard lock(m_lock);
    snapshot = m_connections;
  }
  std::vector<CONNECTDATA> items;
  for (const Connection& c : snapshot) {
    ComPtr<IUnknown> sink;
    if (m_holding == Holding::GlobalTable)
      GlobalInterfaceTable()->GetInterfaceFromGlobal(c.tableCookie, IID_IUnknown, sink.put_void());
    else
      sink = c.sink;
    if (sink) items.push_back(CONNECTDATA{sink.Detach(), c.cookie});
  }
  *ppEnum = Make<ConnectionsEnum>(std::move(items)).Detach();
  return S_OK;
}

HRESULT ConnectionPoint::Fire(DISPID id, std::initializer_list<core::Variant> args, VARIANT* result) {
  return Fire(id, std::vector<core::Variant>(args), result);
}

HRESULT ConnectionPoint::Fire(DISPID id, std::vector<core::Variant> args, VARIANT* result) {
  if (result) VariantInit(result);
  if (m_events) {
    // Arguments in the types the event interface declares.
    const Member* member = m_events->Find(id);
    const Accessor* a = member ? member->Find(INVOKE_FUNC) : nullptr;
    for (size_t i = 0; a && i < args.size() && i < a->params.size(); ++i) {
      VARTYPE vt = a->params[i].vt;
      if (vt != VT_VARIANT && vt != VT_EMPTY && args[i].vt != vt) args[i].ChangeType(vt);
    }
  }
  HRESULT last = S_OK;
  DispArgs params(std::move(args));
  for (auto& sink : Sinks(IID_IDispatch)) {
    core::Variant answer;
    last = static_cast<IDispatch*>(sink.get())->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD,
                                                        params.get(), &answer, nullptr, nullptr);
    if (result) {
      VariantClear(result);
      answer.Detach(result);
    }
  }
  return last;
}

}  // namespace folio::com
