// Proxies: how a thread uses an object of another apartment. A proxy is
// made by the global interface table (com/git.h) for the caller's apartment;
// each call runs on the object's apartment thread while the caller waits.
// IUnknown and IDispatch have proxies here; a component whose own interface
// crosses apartments writes one with InterfaceProxy<I> and registers it:
//
//   class DataSetNotifyProxy final : public folio::com::InterfaceProxy<IDataSetNotify> {
//    public:
//     using InterfaceProxy::InterfaceProxy;
//     HRESULT OnLoadStarted() override {
//       return Call([](IDataSetNotify* target) { return target->OnLoadStarted(); });
//     }
//     ...
//   };
//   folio::com::RegisterProxy<IDataSetNotify, DataSetNotifyProxy>();   // once, before use
//
// Arguments pass as they are: the caller waits, so its memory stays valid.
// Interface pointers among a custom proxy's arguments are the writer's to
// wrap (MakeProxy); IDispatch's own proxy wraps them in VARIANT arguments and
// results.
#pragma once

#include <functional>
#include <memory>

#include "com/apartment.h"
#include "com/dispatch.h"
#include "core/unknown.h"

namespace folio::com {

namespace detail {
class RemoteObject;
class ProxyManager;
class ProxyAccess;
}  // namespace detail

// What a proxy is made from; passed through to the InterfaceProxy constructor.
struct ProxyContext {
  std::shared_ptr<detail::RemoteObject> remote;
  IUnknown* target;  // the object's interface, valid on its apartment thread
  detail::ProxyManager* manager;
};

class InterfaceProxyBase {
 public:
  explicit InterfaceProxyBase(ProxyContext context) : m_context(std::move(context)) {}
  virtual ~InterfaceProxyBase() = default;
  InterfaceProxyBase(const InterfaceProxyBase&) = delete;
  InterfaceProxyBase& operator=(const InterfaceProxyBase&) = delete;
  // The pointer handed out for this interface.
  virtual IUnknown* Interface() = 0;

 protected:
  friend class detail::ProxyAccess;
  // Runs f on the object's apartment thread and waits for its result.
  // RPC_E_WRONG_THREAD when the proxy is used outside the apartment it was
  // made for, RPC_E_DISCONNECTED when the object's apartment has ended.
  HRESULT Run(const std::function<HRESULT()>& f);
  IUnknown* Target() const { return m_context.target; }
  ApartmentId OwnerApartment() const;
  ApartmentId CallerApartment() const;
  HRESULT ManagerQueryInterface(REFIID riid, void** ppv);
  ULONG ManagerAddRef();
  ULONG ManagerRelease();

 private:
  ProxyContext m_context;
};

template <class I>
class InterfaceProxyUnknown : public I, public InterfaceProxyBase {
 public:
  explicit InterfaceProxyUnknown(ProxyContext context) : InterfaceProxyBase(std::move(context)) {}
  HRESULT QueryInterface(REFIID riid, void** ppv) override { return ManagerQueryInterface(riid, ppv); }
  ULONG AddRef() override { return ManagerAddRef(); }
  ULONG Release() override { return ManagerRelease(); }
  IUnknown* Interface() override { return static_cast<I*>(this); }

 protected:
  // Calls f(target) on the object's apartment thread.
  template <class F>
  HRESULT Call(F&& f) {
    return Run([&]() -> HRESULT { return f(static_cast<I*>(Target())); });
  }
};

namespace detail {
// `target` is the object's interface, a dual one (turned into IDispatch only
// on the object's thread, where it is known to be alive).
using DispatchOf = IDispatch* (*)(IUnknown* target);
HRESULT ProxyGetTypeInfoCount(InterfaceProxyBase& proxy, DispatchOf disp, UINT* count);
HRESULT ProxyGetTypeInfo(InterfaceProxyBase& proxy, DispatchOf disp, UINT index, LCID lcid, ITypeInfo** info);
HRESULT ProxyGetIDsOfNames(InterfaceProxyBase& proxy, DispatchOf disp, REFIID riid, LPOLESTR* names, UINT count,
                           LCID lcid, DISPID* ids);
HRESULT ProxyInvoke(InterfaceProxyBase& proxy, DispatchOf disp, DISPID id, REFIID riid, LCID lcid, WORD flags,
                    DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr);

// Lets the non-template helpers reach Run.
class ProxyAccess {
 public:
  static HRESULT Run(InterfaceProxyBase& proxy, const std::function<HRESULT()>& f) { return proxy.Run(f); }
  static ApartmentId Owner(const InterfaceProxyBase& proxy) { return proxy.OwnerApartment(); }
  static ApartmentId Caller(const InterfaceProxyBase& proxy) { return proxy.CallerApartment(); }
  static IUnknown* Target(const InterfaceProxyBase& proxy) { return proxy.Target(); }
};
}  // namespace detail

// The proxy base for interface I; for dual interfaces its IDispatch part is
// already written.
template <class I>
class InterfaceProxy : public InterfaceProxyUnknown<I> {
 public:
  using InterfaceProxyUnknown<I>::InterfaceProxyUnknown;
};

template <class I>
  requires std::is_base_of_v<IDispatch, I>
class InterfaceProxy<I> : public InterfaceProxyUnknown<I> {
 public:
  using InterfaceProxyUnknown<I>::InterfaceProxyUnknown;
  HRESULT GetTypeInfoCount(UINT* count) override { return detail::ProxyGetTypeInfoCount(*this, &Disp, count); }
  HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override {
    return detail::ProxyGetTypeInfo(*this, &Disp, index, lcid, info);
  }
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override {
    return detail::ProxyGetIDsOfNames(*this, &Disp, riid, names, count, lcid, ids);
  }
  HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* excepInfo, UINT* argErr) override {
    return detail::ProxyInvoke(*this, &Disp, id, riid, lcid, flags, params, result, excepInfo, argErr);
  }

 private:
  static IDispatch* Disp(IUnknown* target) { return static_cast<I*>(target); }
};

using ProxyFactory = InterfaceProxyBase* (*)(ProxyContext context);
void RegisterProxyFactory(REFIID iid, ProxyFactory factory);

template <class I, class P>
void RegisterProxy() {
  RegisterProxyFactory(I::iid, [](ProxyContext context) -> InterfaceProxyBase* { return new P(std::move(context)); });
}

// A proxy, for the calling thread's apartment, to `object` of apartment
// `owner` (the object itself when they are the same apartment or the owner
// is the multithreaded one). `object` is only touched on its own thread.
HRESULT MakeProxy(ApartmentId owner, IUnknown* object, REFIID riid, void** ppv);

}  // namespace folio::com
