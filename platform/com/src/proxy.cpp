#include "com/proxy.h"

#include <atomic>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "apartment_internal.h"
#include "com/errorinfo.h"
#include "com/git.h"

namespace folio::com {

namespace detail {

// The object's side of its proxies: its identity and the interfaces the
// proxies use, each one reference, touched only on the object's thread.
class RemoteObject {
 public:
  RemoteObject(ApartmentId owner, IUnknown* identity) : m_owner(owner), m_identity(identity) {}
  ~RemoteObject();

  ApartmentId Owner() const { return m_owner; }
  IUnknown* Identity() const { return m_identity; }

  HRESULT Run(const std::function<HRESULT()>& f) {
    {
      std::lock_guard lock(m_lock);
      if (m_disconnected) return RPC_E_DISCONNECTED;
    }
    HRESULT result = S_OK;
    ComPtr<IErrorInfo> error;
    HRESULT hr = CallInApartment(m_owner, [&] {
      bool disconnected;
      {
        std::lock_guard lock(m_lock);
        disconnected = m_disconnected;
      }
      result = disconnected ? RPC_E_DISCONNECTED : f();
      // The error a failing call left travels back with it.
      if (FAILED(result) && !disconnected && GetErrorInfo(0, error.put()) != S_OK) error = nullptr;
    });
    if (FAILED(hr)) return hr;
    if (error) SetErrorInfo(0, error.get());
    return result;
  }

  // The object's interface riid, held here for a proxy.
  HRESULT QueryRemote(REFIID riid, IUnknown** out) {
    *out = nullptr;
    return Run([&]() -> HRESULT {
      void* p = nullptr;
      HRESULT hr = m_identity->QueryInterface(riid, &p);
      if (FAILED(hr)) return hr;
      std::lock_guard lock(m_lock);
      m_held.push_back(static_cast<IUnknown*>(p));
      *out = static_cast<IUnknown*>(p);
      return S_OK;
    });
  }

  // On the owner's thread when its apartment ends: let go of the object.
  void Disconnect() {
    std::vector<IUnknown*> drop;
    {
      std::lock_guard lock(m_lock);
      if (m_disconnected) return;
      m_disconnected = true;
      drop.swap(m_held);
      drop.push_back(std::exchange(m_identity, nullptr));
    }
    for (IUnknown* p : drop)
      if (p) p->Release();
  }

 private:
  const ApartmentId m_owner;
  std::mutex m_lock;
  IUnknown* m_identity;
  std::vector<IUnknown*> m_held;
  bool m_disconnected = false;
};

namespace {

std::mutex g_remotesLock;
std::multimap<ApartmentId, std::weak_ptr<RemoteObject>> g_remotes;

std::mutex g_factoriesLock;
std::unordered_map<IID, ProxyFactory> g_factories;

InterfaceProxyBase* MakeDispatchProxy(ProxyContext context) {
  return new InterfaceProxy<IDispatch>(std::move(context));
}

std::shared_ptr<RemoteObject> NewRemote(ApartmentId owner, IUnknown* identity) {
  auto remote = std::make_shared<RemoteObject>(owner, identity);
  std::lock_guard lock(g_remotesLock);
  // Forget the entries of remotes that are gone while we are here.
  for (auto it = g_remotes.lower_bound(owner); it != g_remotes.end() && it->first == owner;)
    it = it->second.expired() ? g_remotes.erase(it) : std::next(it);
  g_remotes.emplace(owner, remote);
  return remote;
}

[[maybe_unused]] const bool g_registered = [] {
  OnApartmentEnd([](ApartmentId id) {
    std::vector<std::shared_ptr<RemoteObject>> ending;
    {
      std::lock_guard lock(g_remotesLock);
      auto [first, last] = g_remotes.equal_range(id);
      for (auto it = first; it != last; ++it)
        if (auto remote = it->second.lock()) ending.push_back(std::move(remote));
      g_remotes.erase(first, last);
    }
    for (auto& remote : ending) remote->Disconnect();
  });
  return true;
}();

}  // namespace

RemoteObject::~RemoteObject() {
  std::vector<ComPtr<IUnknown>> drop;
  {
    std::lock_guard lock(m_lock);
    if (m_disconnected) return;
    for (IUnknown* p : m_held) drop.push_back(ComPtr<IUnknown>::Adopt(p));
    drop.push_back(ComPtr<IUnknown>::Adopt(m_identity));
  }
  if (CurrentApartmentId() == m_owner || m_owner == kMultithreadedApartment) return;  // released here
  // The references go back on the object's own thread (its queue drops the
  // work there even if the apartment ends first).
  PostToApartment(m_owner, [drop = std::move(drop)] {});
}

// A proxied object's identity in one caller apartment: answers
// QueryInterface by making interface proxies on demand.
class ProxyManager final : public IUnknown {
 public:
  ProxyManager(std::shared_ptr<RemoteObject> remote, ApartmentId caller)
      : m_remote(std::move(remote)), m_caller(caller) {}

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (CurrentApartmentId() != m_caller) return RPC_E_WRONG_THREAD;
    return Obtain(riid, ppv);
  }
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override;

  // QueryInterface without the apartment check, for the runtime itself.
  HRESULT Obtain(REFIID riid, void** ppv) {
    if (riid == IID_IUnknown) {
      AddRef();
      *ppv = static_cast<IUnknown*>(this);
      return S_OK;
    }
    {
      std::lock_guard lock(m_lock);
      for (auto& [iid, proxy] : m_proxies) {
        if (iid == riid) {
          AddRef();
          *ppv = proxy->Interface();
          return S_OK;
        }
      }
    }
    ProxyFactory factory = nullptr;
    {
      std::lock_guard lock(g_factoriesLock);
      if (auto it = g_factories.find(riid); it != g_factories.end()) factory = it->second;
    }
    if (riid == IID_IDispatch) factory = &MakeDispatchProxy;
    if (!factory) return E_NOINTERFACE;
    IUnknown* target = nullptr;
    HRESULT hr = m_remote->QueryRemote(riid, &target);
    if (FAILED(hr)) return hr;
    std::unique_ptr<InterfaceProxyBase> proxy(factory(ProxyContext{m_remote, target, this}));
    std::lock_guard lock(m_lock);
    for (auto& [iid, existing] : m_proxies) {
      if (iid == riid) {  // made meanwhile by another thread of the apartment
        AddRef();
        *ppv = existing->Interface();
        return S_OK;
      }
    }
    AddRef();
    *ppv = proxy->Interface();
    m_proxies.emplace_back(riid, std::move(proxy));
    return S_OK;
  }

  // A reference if the manager is still alive (not already going away).
  bool TryAddRef() {
    ULONG n = m_refs.load();
    while (n != 0)
      if (m_refs.compare_exchange_weak(n, n + 1)) return true;
    return false;
  }

  const std::shared_ptr<RemoteObject>& Remote() const { return m_remote; }
  ApartmentId Caller() const { return m_caller; }

 private:
  std::atomic<ULONG> m_refs{0};
  std::shared_ptr<RemoteObject> m_remote;
  const ApartmentId m_caller;
  std::mutex m_lock;
  std::vector<std::pair<IID, std::unique_ptr<InterfaceProxyBase>>> m_proxies;
};

namespace {

// One manager per (caller apartment, object), so that identity holds.
struct ManagerKey {
  ApartmentId caller;
  IUnknown* identity;
  bool operator==(const ManagerKey&) const = default;
};
struct ManagerKeyHash {
  size_t operator()(const ManagerKey& k) const {
    return std::hash<ApartmentId>{}(k.caller) ^ (std::hash<void*>{}(k.identity) * 31);
  }
};
std::mutex g_managersLock;
std::unordered_map<ManagerKey, ProxyManager*, ManagerKeyHash> g_managers;

}  // namespace

ULONG ProxyManager::Release() {
  ULONG left = --m_refs;
  if (left == 0) {
    {
      std::lock_guard lock(g_managersLock);
      auto it = g_managers.find(ManagerKey{m_caller, m_remote->Identity()});
      if (it != g_managers.end() && it->second == this) g_managers.erase(it);
    }
    delete this;
  }
  return left;
}

}  // namespace detail

using detail::ProxyManager;
using detail::RemoteObject;

HRESULT InterfaceProxyBase::Run(const std::function<HRESULT()>& f) {
  if (CurrentApartmentId() != m_context.manager->Caller()) return RPC_E_WRONG_THREAD;
  return m_context.remote->Run(f);
}

ApartmentId InterfaceProxyBase::OwnerApartment() const { return m_context.remote->Owner(); }
ApartmentId InterfaceProxyBase::CallerApartment() const { return m_context.manager->Caller(); }
HRESULT InterfaceProxyBase::ManagerQueryInterface(REFIID riid, void** ppv) {
  return m_context.manager->QueryInterface(riid, ppv);
}
ULONG InterfaceProxyBase::ManagerAddRef() { return m_context.manager->AddRef(); }
ULONG InterfaceProxyBase::ManagerRelease() { return m_context.manager->Release(); }

void RegisterProxyFactory(REFIID iid, ProxyFactory factory) {
  std::lock_guard lock(detail::g_factoriesLock);
  detail::g_factories[iid] = factory;
}

namespace {

// The proxy manager of `object` for apartment `caller`.
HRESULT ManagerFor(ApartmentId owner, ApartmentId caller, IUnknown* object, ProxyManager** out) {
  IUnknown* identity = nullptr;
  HRESULT queried = E_NOINTERFACE;
  HRESULT hr = CallInApartment(owner, [&] {
    queried = object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
  });
  if (FAILED(hr)) return hr;
  if (FAILED(queried) || !identity) return FAILED(queried) ? queried : E_NOINTERFACE;
  ProxyManager* existing = nullptr;
  {
    std::lock_guard lock(detail::g_managersLock);
    auto it = detail::g_managers.find(detail::ManagerKey{caller, identity});
    if (it != detail::g_managers.end() && it->second->TryAddRef()) {
      existing = it->second;
    } else {
      // The new manager keeps the identity reference.
      auto* manager = new ProxyManager(detail::NewRemote(owner, identity), caller);
      manager->AddRef();
      detail::g_managers[detail::ManagerKey{caller, identity}] = manager;
      *out = manager;
      return S_OK;
    }
  }
  // The existing manager holds its own reference; ours goes back on the
  // object's thread.
  CallInApartment(owner, [identity] { identity->Release(); });
  *out = existing;
  return S_OK;
}

// A proxy to `object` (of apartment owner) for apartment caller.
HRESULT ProxyFor(ApartmentId owner, ApartmentId caller, IUnknown* object, REFIID riid, void** ppv) {
  *ppv = nullptr;
  if (!object) return E_POINTER;
  if (owner == caller || owner == kMultithreadedApartment || owner == kNoApartment) {
    HRESULT result = S_OK;
    HRESULT hr = CallInApartment(owner == caller ? kNoApartment : owner, [&] { result = object->QueryInterface(riid, ppv); });
    return FAILED(hr) ? hr : result;
  }
  ProxyManager* manager = nullptr;
  HRESULT hr = ManagerFor(owner, caller, object, &manager);
  if (FAILED(hr)) return hr;
  hr = manager->Obtain(riid, ppv);
  manager->Release();
  return hr;
}

// Replaces an interface held by v (an object of apartment `from`) with a
// proxy usable in apartment `to`.
HRESULT WrapVariant(VARIANT& v, ApartmentId from, ApartmentId to) {
  if ((v.vt != VT_DISPATCH && v.vt != VT_UNKNOWN) || !v.punkVal) return S_OK;
  const IID& iid = v.vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown;
  void* proxy = nullptr;
  HRESULT hr = ProxyFor(from, to, v.punkVal, iid, &proxy);
  if (FAILED(hr)) return hr;
  v.punkVal = static_cast<IUnknown*>(proxy);
  return S_OK;
}

}  // namespace

HRESULT MakeProxy(ApartmentId owner, IUnknown* object, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  ApartmentId caller = CurrentApartmentId();
  if (caller == kNoApartment) {
    *ppv = nullptr;
    return CO_E_NOTINITIALIZED;
  }
  return ProxyFor(owner, caller, object, riid, ppv);
}

bool IsProxy(IUnknown* p) {
  if (!p) return false;
  ComPtr<IUnknown> identity;
  if (FAILED(p->QueryInterface(IID_IUnknown, identity.put_void()))) return false;
  std::lock_guard lock(detail::g_managersLock);
  for (auto& [key, manager] : detail::g_managers)
    if (manager == identity.get()) return true;
  return false;
}

namespace detail {

HRESULT ProxyGetTypeInfoCount(InterfaceProxyBase& proxy, DispatchOf disp, UINT* count) {
  if (!count) return E_POINTER;
  return ProxyAccess::Run(proxy, [&] { return disp(ProxyAccess::Target(proxy))->GetTypeInfoCount(count); });
}

// Type information objects are immutable and free-threaded here, so the
// object's own is handed over.
HRESULT ProxyGetTypeInfo(InterfaceProxyBase& proxy, DispatchOf disp, UINT index, LCID lcid, ITypeInfo** info) {
  if (!info) return E_POINTER;
  *info = nullptr;
  return ProxyAccess::Run(proxy, [&] { return disp(ProxyAccess::Target(proxy))->GetTypeInfo(index, lcid, info); });
}

HRESULT ProxyGetIDsOfNames(InterfaceProxyBase& proxy, DispatchOf disp, REFIID riid, LPOLESTR* names, UINT count,
                           LCID lcid, DISPID* ids) {
  return ProxyAccess::Run(
      proxy, [&] { return disp(ProxyAccess::Target(proxy))->GetIDsOfNames(riid, names, count, lcid, ids); });
}

HRESULT ProxyInvoke(InterfaceProxyBase& proxy, DispatchOf disp, DISPID id, REFIID riid, LCID lcid, WORD flags,
                    DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr) {
  const ApartmentId caller = ProxyAccess::Caller(proxy);
  const ApartmentId owner = ProxyAccess::Owner(proxy);
  return ProxyAccess::Run(proxy, [&]() -> HRESULT {
    // On the object's thread: objects among the arguments belong to the
    // caller's apartment and are reached back through proxies.
    DISPPARAMS local = params ? *params : DISPPARAMS{};
    std::vector<VARIANT> args;
    std::vector<ComPtr<IUnknown>> made;
    if (params && params->cArgs) {
      args.assign(params->rgvarg, params->rgvarg + params->cArgs);
      for (VARIANT& v : args) {
        IUnknown* original = (v.vt == VT_DISPATCH || v.vt == VT_UNKNOWN) ? v.punkVal : nullptr;
        HRESULT hr = WrapVariant(v, caller, owner);
        if (FAILED(hr)) return hr;
        if (original && v.punkVal != original) made.push_back(ComPtr<IUnknown>::Adopt(v.punkVal));
      }
      local.rgvarg = args.data();
    }
    IDispatch* target = disp(ProxyAccess::Target(proxy));
    HRESULT hr = target->Invoke(id, riid, lcid, flags, params ? &local : nullptr, result, excepInfo, argErr);
    if (SUCCEEDED(hr) && result) {
      IUnknown* original = (result->vt == VT_DISPATCH || result->vt == VT_UNKNOWN) ? result->punkVal : nullptr;
      HRESULT wrapped = WrapVariant(*result, owner, caller);
      if (FAILED(wrapped)) {
        VariantClear(result);
        return wrapped;
      }
      if (original && result->punkVal != original) original->Release();
    }
    return hr;
  });
}

}  // namespace detail

}  // namespace folio::com
