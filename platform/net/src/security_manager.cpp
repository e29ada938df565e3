#include "net/security_manager.h"

#include <cstring>

#include "com/enum_string.h"
#include "com/object.h"
#include "net/security_id.h"
#include "net/url_zone.h"
#include "net/zone_manager.h"
#include "core/wtext.h"
#include "security_id_out.h"

namespace folio::net::detail {

HRESULT CopySecurityId(std::u16string_view url, BYTE* pbSecurityId, DWORD* pcbSecurityId) {
  if (!pcbSecurityId) return E_INVALIDARG;
  auto id = SecurityId(url);
  if (!id) return E_INVALIDARG;
  DWORD size = static_cast<DWORD>(id->size());
  if (*pcbSecurityId < size) {
    *pcbSecurityId = size;
    return E_NOT_SUFFICIENT_BUFFER;
  }
  if (!pbSecurityId) return E_INVALIDARG;
  std::memcpy(pbSecurityId, id->data(), size);
  *pcbSecurityId = size;
  return S_OK;
}

namespace {

class SecurityManager final : public com::Object<IInternetSecurityManager> {
 public:
  HRESULT SetSecuritySite(IInternetSecurityMgrSite* pSite) override {
    m_site = pSite;
    return S_OK;
  }
  HRESULT GetSecuritySite(IInternetSecurityMgrSite** ppSite) override {
    if (!ppSite) return E_INVALIDARG;
    return m_site.CopyTo(ppSite);
  }
  HRESULT MapUrlToZone(LPCWSTR pwszUrl, DWORD* pdwZone, DWORD) override {
    if (!pdwZone) return E_INVALIDARG;
    *pdwZone = URLZONE_INVALID;
    if (!pwszUrl) return E_INVALIDARG;
    *pdwZone = UrlZone(pwszUrl);
    return S_OK;
  }
  HRESULT GetSecurityId(LPCWSTR pwszUrl, BYTE* pbSecurityId, DWORD* pcbSecurityId, DWORD_PTR) override {
    if (!pwszUrl) return E_INVALIDARG;
    return CopySecurityId(pwszUrl, pbSecurityId, pcbSecurityId);
  }
  HRESULT ProcessUrlAction(LPCWSTR, DWORD, BYTE*, DWORD, BYTE*, DWORD, DWORD, DWORD) override { return E_NOTIMPL; }
  HRESULT QueryCustomPolicy(LPCWSTR, REFGUID, BYTE** ppPolicy, DWORD* pcbPolicy, BYTE*, DWORD, DWORD) override {
    if (ppPolicy) *ppPolicy = nullptr;
    if (pcbPolicy) *pcbPolicy = 0;
    return E_NOTIMPL;
  }
  HRESULT SetZoneMapping(DWORD dwZone, LPCWSTR lpszPattern, DWORD dwFlags) override {
    if (!lpszPattern) return E_INVALIDARG;
    // A zone that requires verified servers takes only https: sites.
    const std::u16string_view pattern(lpszPattern);
    if (dwFlags == SZM_CREATE && dwZone <= URLZONE_UNTRUSTED && (ZoneFlags(dwZone) & ZAFLAGS_REQUIRE_VERIFICATION) &&
        !(pattern.size() >= 6 && core::ToLowerAscii(pattern.substr(0, 6)) == u"https:"))
      return E_ACCESSDENIED;
    return net::SetZoneMapping(dwZone, lpszPattern, dwFlags);
  }
  HRESULT GetZoneMappings(DWORD dwZone, IEnumString** ppenumString, DWORD dwFlags) override {
    if (!ppenumString) return E_INVALIDARG;
    *ppenumString = nullptr;
    if (dwZone > URLZONE_UNTRUSTED || dwFlags != 0) return E_INVALIDARG;
    return com::CreateStringEnum(ZoneMappings(dwZone), ppenumString);
  }

 private:
  com::ComPtr<IInternetSecurityMgrSite> m_site;
};

}  // namespace

}  // namespace folio::net::detail

HRESULT CoInternetCreateSecurityManager(IServiceProvider*, IInternetSecurityManager** ppSM, DWORD) {
  if (!ppSM) return E_POINTER;
  *ppSM = nullptr;
  folio::com::ComPtr<folio::net::detail::SecurityManager> manager;
  HRESULT hr = folio::com::MakeInto(std::addressof(manager));
  if (FAILED(hr)) return hr;
  *ppSM = manager.Detach();
  return S_OK;
}
