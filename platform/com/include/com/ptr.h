// ComPtr: the owning reference to a COM interface. Every interface reference
// the platform and the components keep goes through one, so that each
// AddRef has its Release.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

#include "core/unknown.h"

namespace folio::com {

template <class T>
class ComPtr {
 public:
  using element_type = T;

  ComPtr() noexcept = default;
  ComPtr(std::nullptr_t) noexcept {}
  // Takes a new reference to a borrowed pointer.
  ComPtr(T* p) noexcept : m_p(p) {
    if (m_p) m_p->AddRef();
  }
  ComPtr(const ComPtr& other) noexcept : ComPtr(other.m_p) {}
  ComPtr(ComPtr&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  ComPtr(const ComPtr<U>& other) noexcept : ComPtr(static_cast<T*>(other.get())) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  ComPtr(ComPtr<U>&& other) noexcept : m_p(other.Detach()) {}
  ~ComPtr() { Reset(); }

  ComPtr& operator=(const ComPtr& other) noexcept { return *this = other.m_p; }
  ComPtr& operator=(ComPtr&& other) noexcept {
    if (this != std::addressof(other)) {
      Reset();
      m_p = std::exchange(other.m_p, nullptr);
    }
    return *this;
  }
  ComPtr& operator=(T* p) noexcept {
    if (p) p->AddRef();
    T* old = std::exchange(m_p, p);
    if (old) old->Release();
    return *this;
  }
  ComPtr& operator=(std::nullptr_t) noexcept {
    Reset();
    return *this;
  }

  // Takes over a reference the caller already owns.
  static ComPtr Adopt(T* owned) noexcept {
    ComPtr p;
    p.m_p = owned;
    return p;
  }
  void Attach(T* owned) noexcept {
    Reset();
    m_p = owned;
  }
  // Hands the reference to the caller.
  [[nodiscard]] T* Detach() noexcept { return std::exchange(m_p, nullptr); }
  void Reset() noexcept {
    if (T* old = std::exchange(m_p, nullptr)) old->Release();
  }

  T* get() const noexcept { return m_p; }
  T* operator->() const noexcept { return m_p; }
  T& operator*() const noexcept { return *m_p; }
  explicit operator bool() const noexcept { return m_p != nullptr; }

  // The address to receive an out-parameter; what was held is released first.
  T** put() noexcept {
    Reset();
    return &m_p;
  }
  void** put_void() noexcept { return reinterpret_cast<void**>(put()); }
  T** operator&() noexcept { return put(); }

  // Gives the caller its own reference (null stays null).
  HRESULT CopyTo(T** out) const noexcept {
    if (!out) return E_POINTER;
    *out = m_p;
    if (m_p) m_p->AddRef();
    return S_OK;
  }
  HRESULT CopyTo(REFIID riid, void** out) const noexcept {
    if (!out) return E_POINTER;
    *out = nullptr;
    return m_p ? m_p->QueryInterface(riid, out) : E_NOINTERFACE;
  }
  // `p.As(&other)` with a ComPtr<U> other: its & gives the U** wanted.
  template <class U>
  HRESULT As(U** out) const noexcept {
    if (!out) return E_POINTER;
    *out = nullptr;
    return m_p ? m_p->QueryInterface(U::iid, reinterpret_cast<void**>(out)) : E_NOINTERFACE;
  }
  // The object's U, or null when it has none.
  template <class U>
  ComPtr<U> As() const noexcept {
    ComPtr<U> out;
    As(out.put());
    return out;
  }

  friend bool operator==(const ComPtr& a, const ComPtr& b) noexcept { return a.m_p == b.m_p; }
  friend bool operator==(const ComPtr& a, std::nullptr_t) noexcept { return a.m_p == nullptr; }
  friend bool operator==(const ComPtr& a, const T* b) noexcept { return a.m_p == b; }

 private:
  T* m_p = nullptr;
};

// COM identity: two pointers name the same object when their IUnknowns match.
inline bool IsSameObject(IUnknown* a, IUnknown* b) {
  if (a == b) return true;
  if (!a || !b) return false;
  ComPtr<IUnknown> ua, ub;
  a->QueryInterface(IID_IUnknown, ua.put_void());
  b->QueryInterface(IID_IUnknown, ub.put_void());
  return ua && ua == ub;
}

namespace detail {
template <class T>
void** PpvArg(T** pp) {
  static_assert(std::is_base_of_v<IUnknown, T>, "IID_PPV_ARGS needs an interface pointer");
  return reinterpret_cast<void**>(pp);
}
}  // namespace detail

}  // namespace folio::com

// The IID of the pointed-to interface and the pointer as void**.
#define IID_PPV_ARGS(pp) \
  std::remove_pointer_t<std::remove_reference_t<decltype(*(pp))>>::iid, ::folio::com::detail::PpvArg(pp)
