// Helpers for writing a COM class. A class derives from Object<...> with the
// interfaces it implements (or implementation bundles that name theirs);
// Object answers QueryInterface from that list, keeps a thread-safe
// reference count, counts the live objects of its library for
// DllCanUnloadNow, and can be aggregated.
//
//   class CThing final : public folio::com::Object<IThing, IPersistPropertyBag> { ... };
//   auto thing = folio::com::Make<CThing>(args...);   // ComPtr<CThing>
#pragma once

#include <atomic>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "com/ptr.h"
#include "core/unknown.h"

namespace folio::com {

template <class... I>
struct Interfaces {};

// The interface I derives from directly (IUnknown at the root). Dual and
// dispatch interfaces find IDispatch themselves; other interfaces built on
// another one say so next to their declaration with FOLIO_INTERFACE_BASE
// (at global namespace scope), so that a query for the base is answered
// through them.
template <class I>
struct InterfaceBase {
  using type =
      std::conditional_t<std::is_base_of_v<IDispatch, I> && !std::is_same_v<I, IDispatch>, IDispatch, IUnknown>;
};

#define FOLIO_INTERFACE_BASE(I, Base)        \
  template <>                                \
  struct folio::com::InterfaceBase<I> {      \
    using type = Base;                       \
  }

namespace detail {

// The number of live objects and server locks of the calling library. Hidden,
// so that every shared library (and the program) counts its own.
[[gnu::visibility("hidden")]] inline std::atomic<long>& ModuleLocks() {
  static std::atomic<long> locks{0};
  return locks;
}

// An implementation bundle names the interfaces it implements in
// `folio_interfaces`; a plain base is an interface itself.
template <class B>
struct EntriesOf {
  using type = Interfaces<B>;
};
template <class B>
  requires requires { typename B::folio_interfaces; }
struct EntriesOf<B> {
  using type = typename B::folio_interfaces;
};

template <class... L>
struct Concat;
template <>
struct Concat<> {
  using type = Interfaces<>;
};
template <class... A>
struct Concat<Interfaces<A...>> {
  using type = Interfaces<A...>;
};
template <class... A, class... B, class... Rest>
struct Concat<Interfaces<A...>, Interfaces<B...>, Rest...> {
  using type = typename Concat<Interfaces<A..., B...>, Rest...>::type;
};

template <class... Bases>
using EntryList = typename Concat<typename EntriesOf<Bases>::type...>::type;

template <class Entry, class T, class Self>
bool MatchBases(Self* self, REFIID riid, void** ppv) {
  if constexpr (std::is_same_v<T, IUnknown>) {
    return false;
  } else {
    if (riid == T::iid) {
      *ppv = static_cast<T*>(static_cast<Entry*>(self));
      return true;
    }
    return MatchBases<Entry, typename InterfaceBase<T>::type>(self, riid, ppv);
  }
}

template <class Self, class... E>
bool FindInterface(Self* self, REFIID riid, void** ppv, Interfaces<E...>) {
  // Exact matches first, so that an interface listed itself wins over the
  // same interface reached as the base of another.
  bool found = ((riid == E::iid ? (*ppv = static_cast<E*>(self), true) : false) || ...);
  if (!found) found = (MatchBases<E, typename InterfaceBase<E>::type>(self, riid, ppv) || ...);
  return found;
}

template <class First, class... Rest>
struct FirstOf {
  using type = First;
};
template <class... E>
auto FirstEntry(Interfaces<E...>) -> typename FirstOf<E...>::type*;

}  // namespace detail

// Live objects and locks of the calling library; DllCanUnloadNow answers
// S_OK when this is zero.
inline long ModuleLockCount() { return detail::ModuleLocks().load(); }
inline void LockModule() { ++detail::ModuleLocks(); }
inline void UnlockModule() { --detail::ModuleLocks(); }

template <class... Bases>
class Object : public Bases... {
 public:
  using Entries = detail::EntryList<Bases...>;

  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  HRESULT QueryInterface(REFIID riid, void** ppv) final {
    if (m_outer) return m_outer->QueryInterface(riid, ppv);
    return InternalQueryInterface(riid, ppv);
  }
  ULONG AddRef() final { return m_outer ? m_outer->AddRef() : InternalAddRef(); }
  ULONG Release() final { return m_outer ? m_outer->Release() : InternalRelease(); }

  // The object's identity: the outer object's when aggregated.
  IUnknown* GetUnknown() { return m_outer ? m_outer : Identity(); }

  // Creation, for class factories: with an outer unknown the object is
  // aggregated and only IID_IUnknown may be asked (its inner unknown).
  template <class T>
  static HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv);

 protected:
  Object() { detail::ModuleLocks().fetch_add(1, std::memory_order_relaxed); }
  virtual ~Object() { detail::ModuleLocks().fetch_sub(1, std::memory_order_relaxed); }

  // Called once after construction while a reference is held; a failure
  // destroys the object and fails its creation.
  virtual HRESULT FinalConstruct() { return S_OK; }
  // Interfaces the list does not name (tear-offs, members, aggregated objects).
  virtual HRESULT QueryExtraInterface(REFIID, void**) { return E_NOINTERFACE; }

  ULONG RefCount() const { return m_refs.load(); }

 private:
  template <class... B>
  friend HRESULT RunFinalConstruct(Object<B...>* object);

  IUnknown* Identity() {
    using First = std::remove_pointer_t<decltype(detail::FirstEntry(Entries{}))>;
    return static_cast<IUnknown*>(static_cast<First*>(this));
  }
  HRESULT InternalQueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid == IID_IUnknown) {
      *ppv = Identity();
    } else if (!detail::FindInterface(this, riid, ppv, Entries{})) {
      HRESULT hr = QueryExtraInterface(riid, ppv);
      if (FAILED(hr)) *ppv = nullptr;
      return hr;  // QueryExtraInterface took its own reference
    }
    AddRef();
    return S_OK;
  }
  ULONG InternalAddRef() { return m_refs.fetch_add(1, std::memory_order_relaxed) + 1; }
  ULONG InternalRelease() {
    ULONG left = m_refs.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
  }

  // The non-delegating unknown an aggregating object holds.
  struct Inner final : IUnknown {
    explicit Inner(Object* owner) : m_owner(owner) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override {
      if (!ppv) return E_POINTER;
      if (riid == IID_IUnknown) {
        *ppv = this;
        AddRef();
        return S_OK;
      }
      return m_owner->InternalQueryInterface(riid, ppv);
    }
    ULONG AddRef() override { return m_owner->InternalAddRef(); }
    ULONG Release() override { return m_owner->InternalRelease(); }
    Object* m_owner;
  };

  std::atomic<ULONG> m_refs{0};
  IUnknown* m_outer = nullptr;  // not held: the outer object owns us
  Inner m_inner{this};
};

template <class... B>
HRESULT RunFinalConstruct(Object<B...>* object) {
  return object->FinalConstruct();
}

// Creates a T and hands out a reference as ComPtr<T>; FinalConstruct's
// failure is returned and nothing is kept.
template <class T, class... Args>
HRESULT MakeInto(ComPtr<T>* out, Args&&... args) {
  if (!out) return E_POINTER;
  out->Reset();
  T* raw = new (std::nothrow) T(std::forward<Args>(args)...);
  if (!raw) return E_OUTOFMEMORY;
  ComPtr<T> held(raw);
  HRESULT hr = RunFinalConstruct(raw);
  if (FAILED(hr)) return hr;
  *out = std::move(held);
  return S_OK;
}

template <class T, class... Args>
ComPtr<T> Make(Args&&... args) {
  ComPtr<T> p;
  MakeInto(std::addressof(p), std::forward<Args>(args)...);
  return p;
}

template <class... Bases>
template <class T>
HRESULT Object<Bases...>::CreateInstance(IUnknown* outer, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (outer && riid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
  T* raw = new (std::nothrow) T();
  if (!raw) return E_OUTOFMEMORY;
  Object* obj = raw;
  obj->m_outer = outer;
  // Hold the object through its inner unknown while it finishes construction.
  obj->m_inner.AddRef();
  HRESULT hr = obj->FinalConstruct();
  if (SUCCEEDED(hr)) hr = outer ? obj->m_inner.QueryInterface(riid, ppv) : obj->InternalQueryInterface(riid, ppv);
  obj->m_inner.Release();
  return hr;
}

}  // namespace folio::com
