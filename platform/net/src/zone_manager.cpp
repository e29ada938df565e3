#include "net/zone_manager.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>

#include "com/activation.h"
#include "com/class_factory.h"
#include "com/object.h"
#include "com/registry.h"
#include "core/hresult.h"
#include "net/security_manager.h"
#include "net/url_zone.h"

namespace folio::net {

namespace {

constexpr char16_t kZones[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Zones\\";

struct ZoneDefault {
  const char16_t* name;
  const char16_t* description;
  DWORD flags;
};

// What a zone is before the user changes it. No zone requires verified
// servers until the user's setting says so.
constexpr ZoneDefault kDefaults[] = {
    {u"Computer", u"Your computer", ZAFLAGS_NO_UI | ZAFLAGS_CUSTOM_EDIT},
    {u"Local intranet", u"This zone contains all Web sites that are on your organization's intranet.",
     ZAFLAGS_CUSTOM_EDIT | ZAFLAGS_ADD_SITES | ZAFLAGS_INCLUDE_PROXY_OVERRIDE | ZAFLAGS_INCLUDE_INTRANET_SITES |
         ZAFLAGS_SUPPORTS_VERIFICATION | ZAFLAGS_UNC_AS_INTRANET},
    {u"Trusted sites", u"This zone contains Web sites that you trust not to damage your computer or data.",
     ZAFLAGS_CUSTOM_EDIT | ZAFLAGS_ADD_SITES | ZAFLAGS_SUPPORTS_VERIFICATION},
    {u"Internet", u"This zone contains all Web sites you haven't placed in other zones", ZAFLAGS_CUSTOM_EDIT},
    {u"Restricted sites", u"This zone contains Web sites that could potentially damage your computer or data.",
     ZAFLAGS_CUSTOM_EDIT | ZAFLAGS_ADD_SITES},
};

std::u16string ZoneKey(DWORD zone) { return kZones + std::u16string(1, static_cast<char16_t>(u'0' + zone)); }

std::u16string ZoneText(DWORD zone, const char16_t* value, const char16_t* fallback) {
  std::u16string text;
  if (com::RegGetString(HKEY_CURRENT_USER, ZoneKey(zone), value, &text) != ERROR_SUCCESS) text = fallback;
  return text;
}

void CopyText(WCHAR* to, size_t capacity, const std::u16string& text) {
  const size_t n = std::min(text.size(), capacity - 1);
  std::copy_n(text.data(), n, to);
  to[n] = 0;
}

std::u16string TextOf(const WCHAR* from, size_t capacity) {
  size_t n = 0;
  while (n < capacity && from[n]) ++n;
  return std::u16string(from, n);
}

class ZoneManager final : public com::Object<IInternetZoneManager> {
 public:
  HRESULT GetZoneAttributes(DWORD dwZone, ZONEATTRIBUTES* attributes) override {
    if (!attributes || dwZone > URLZONE_UNTRUSTED) return E_INVALIDARG;
    const ZoneDefault& d = kDefaults[dwZone];
    *attributes = ZONEATTRIBUTES{};
    attributes->cbSize = sizeof *attributes;
    CopyText(attributes->szDisplayName, MAX_ZONE_PATH, ZoneText(dwZone, u"DisplayName", d.name));
    CopyText(attributes->szDescription, MAX_ZONE_DESCRIPTION, ZoneText(dwZone, u"Description", d.description));
    attributes->dwFlags = ZoneFlags(dwZone);
    return S_OK;
  }
  HRESULT SetZoneAttributes(DWORD dwZone, ZONEATTRIBUTES* attributes) override {
    if (!attributes || dwZone > URLZONE_UNTRUSTED) return E_INVALIDARG;
    const std::u16string key = ZoneKey(dwZone);
    LSTATUS status = com::RegSetDword(HKEY_CURRENT_USER, key, u"Flags", attributes->dwFlags);
    if (status == ERROR_SUCCESS)
      status = com::RegSetString(HKEY_CURRENT_USER, key, u"DisplayName",
                                 TextOf(attributes->szDisplayName, MAX_ZONE_PATH));
    if (status == ERROR_SUCCESS)
      status = com::RegSetString(HKEY_CURRENT_USER, key, u"Description",
                                 TextOf(attributes->szDescription, MAX_ZONE_DESCRIPTION));
    return status == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(status);
  }
  HRESULT GetZoneCustomPolicy(DWORD, REFGUID, BYTE** ppPolicy, DWORD* pcbPolicy, DWORD) override {
    if (ppPolicy) *ppPolicy = nullptr;
    if (pcbPolicy) *pcbPolicy = 0;
    return E_NOTIMPL;
  }
  HRESULT SetZoneCustomPolicy(DWORD, REFGUID, BYTE*, DWORD, DWORD) override { return E_NOTIMPL; }
  HRESULT GetZoneActionPolicy(DWORD, DWORD, BYTE*, DWORD, DWORD) override { return E_NOTIMPL; }
  HRESULT SetZoneActionPolicy(DWORD, DWORD, BYTE*, DWORD, DWORD) override { return E_NOTIMPL; }
  HRESULT PromptAction(DWORD, HWND, LPCWSTR, LPCWSTR, DWORD) override { return E_NOTIMPL; }
  HRESULT LogAction(DWORD, LPCWSTR, LPCWSTR, DWORD) override { return E_NOTIMPL; }
  // Every enumerator lists the five zones in their order.
  HRESULT CreateZoneEnumerator(DWORD* pdwEnum, DWORD* pdwCount, DWORD dwFlags) override {
    if (!pdwEnum || !pdwCount || dwFlags != 0) return E_INVALIDARG;
    std::lock_guard guard(m_lock);
    *pdwEnum = ++m_lastEnumerator;
    m_enumerators[*pdwEnum] = true;
    *pdwCount = URLZONE_UNTRUSTED + 1;
    return S_OK;
  }
  HRESULT GetZoneAt(DWORD dwEnum, DWORD dwIndex, DWORD* pdwZone) override {
    if (!pdwZone) return E_INVALIDARG;
    std::lock_guard guard(m_lock);
    if (!m_enumerators.count(dwEnum) || dwIndex > URLZONE_UNTRUSTED) return E_INVALIDARG;
    *pdwZone = dwIndex;
    return S_OK;
  }
  HRESULT DestroyZoneEnumerator(DWORD dwEnum) override {
    std::lock_guard guard(m_lock);
    return m_enumerators.erase(dwEnum) ? S_OK : E_INVALIDARG;
  }
  HRESULT CopyTemplatePoliciesToZone(DWORD, DWORD, DWORD) override { return E_NOTIMPL; }

 private:
  std::mutex m_lock;
  std::map<DWORD, bool> m_enumerators;
  DWORD m_lastEnumerator = 0;
};

template <class T>
HRESULT GetFactory(REFIID riid, void** ppv) {
  auto factory = com::Make<com::ClassFactory<T>>();
  if (!factory) return E_OUTOFMEMORY;
  return factory->QueryInterface(riid, ppv);
}

// The security manager's class object: CoInternetCreateSecurityManager's
// manager, made by CoCreateInstance.
class SecurityManagerFactory final : public com::Object<IClassFactory> {
 public:
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    com::ComPtr<IInternetSecurityManager> manager;
    HRESULT hr = CoInternetCreateSecurityManager(nullptr, manager.put(), 0);
    return FAILED(hr) ? hr : manager->QueryInterface(riid, ppv);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

HRESULT GetSecurityManagerFactory(REFIID riid, void** ppv) {
  auto factory = com::Make<SecurityManagerFactory>();
  if (!factory) return E_OUTOFMEMORY;
  return factory->QueryInterface(riid, ppv);
}

[[maybe_unused]] const bool kRegistered = [] {
  com::RegisterRuntimeClass(CLSID_InternetZoneManager, &GetFactory<ZoneManager>);
  com::RegisterRuntimeClass(CLSID_InternetSecurityManager, &GetSecurityManagerFactory);
  return true;
}();

}  // namespace

DWORD ZoneFlags(DWORD zone) {
  if (zone > URLZONE_UNTRUSTED) return 0;
  DWORD flags = 0;
  if (com::RegGetDword(HKEY_CURRENT_USER, ZoneKey(zone), u"Flags", &flags) != ERROR_SUCCESS)
    flags = kDefaults[zone].flags;
  return flags;
}

}  // namespace folio::net
