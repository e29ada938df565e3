// Safety: a control tells its container it is safe to script and to
// initialise from untrusted data (IObjectSafety), or registers that in the
// component categories of its class (com/categories.h).
#pragma once

#include "com/categories.h"
#include "com/object.h"
#include "core/unknown.h"

inline constexpr DWORD INTERFACESAFE_FOR_UNTRUSTED_CALLER = 0x1;
inline constexpr DWORD INTERFACESAFE_FOR_UNTRUSTED_DATA = 0x2;
inline constexpr DWORD INTERFACE_USES_DISPEX = 0x4;
inline constexpr DWORD INTERFACE_USES_SECURITY_MANAGER = 0x8;

struct IObjectSafety : IUnknown {
  FOLIO_IID("CB5BDC81-93C1-11CF-8F20-00805F2CD064");
  virtual HRESULT GetInterfaceSafetyOptions(REFIID riid, DWORD* pdwSupportedOptions, DWORD* pdwEnabledOptions) = 0;
  virtual HRESULT SetInterfaceSafetyOptions(REFIID riid, DWORD dwOptionSetMask, DWORD dwEnabledOptions) = 0;

 protected:
  ~IObjectSafety() = default;
};

namespace folio::com {

// IObjectSafety for an object that is safe, with the options `Supported`,
// for every interface it answers. Setting options it does not support fails
// (E_FAIL); the options in force are kept.
template <DWORD Supported = INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA>
class ObjectSafetyImpl : public IObjectSafety {
 public:
  using folio_interfaces = Interfaces<IObjectSafety>;

  HRESULT GetInterfaceSafetyOptions(REFIID riid, DWORD* supported, DWORD* enabled) override {
    if (!supported || !enabled) return E_POINTER;
    *supported = *enabled = 0;
    if (!Answers(riid)) return E_NOINTERFACE;
    *supported = Supported;
    *enabled = m_enabled;
    return S_OK;
  }
  HRESULT SetInterfaceSafetyOptions(REFIID riid, DWORD mask, DWORD enabled) override {
    if (!Answers(riid)) return E_NOINTERFACE;
    if (mask & ~Supported) return E_FAIL;
    m_enabled = (m_enabled & ~mask) | (enabled & mask);
    return S_OK;
  }
  DWORD EnabledSafetyOptions() const { return m_enabled; }

 protected:
  ~ObjectSafetyImpl() = default;
  // For an object safe from the start: the options it enables before any
  // container asks (a container may still clear them).
  void EnableSafetyOptions(DWORD options) { m_enabled |= options & Supported; }

 private:
  bool Answers(REFIID riid) {
    ComPtr<IUnknown> p;
    return SUCCEEDED(static_cast<IObjectSafety*>(this)->QueryInterface(riid, p.put_void()));
  }
  DWORD m_enabled = 0;
};

// Whether a script of an untrusted page may drive an object of the class:
// the class says so in its categories (CATID_SafeForScripting), or the
// object, asked, takes untrusted callers.
inline bool SafeForScripting(REFCLSID clsid, IUnknown* object) {
  if (ClassImplementsCategory(clsid, CATID_SafeForScripting)) return true;
  ComPtr<IObjectSafety> safety;
  if (!object || FAILED(object->QueryInterface(IObjectSafety::iid, safety.put_void()))) return false;
  return SUCCEEDED(safety->SetInterfaceSafetyOptions(IID_IDispatch, INTERFACESAFE_FOR_UNTRUSTED_CALLER,
                                                     INTERFACESAFE_FOR_UNTRUSTED_CALLER));
}

}  // namespace folio::com
