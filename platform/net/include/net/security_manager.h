// The COM face of the Internet security manager, as far as components use
// it: the security id of a URL (scheme, host and port; see
// folio::net::SecurityId), which two URLs share exactly when they are of
// the same origin, and the page's own id through its host security
// manager; the zone of a URL, the sites of a zone and their listing
// (net/url_zone.h). URL actions and custom policies are not kept on this
// platform: those calls answer E_NOTIMPL.
#pragma once

#include "core/guid.h"
#include "core/unknown.h"
#include "core/windef.h"

struct IEnumString;

inline constexpr DWORD MAX_SIZE_SECURITY_ID = 512;

inline constexpr CLSID CLSID_InternetSecurityManager =
    folio::core::MakeGuid("7B8A2D94-0AC9-11D1-896C-00C04FB6BFC4");

struct IInternetSecurityMgrSite : IUnknown {
  FOLIO_IID("79EAC9ED-BAF9-11CE-8C82-00AA004BA90B");
  virtual HRESULT GetWindow(HWND* phwnd) = 0;
  virtual HRESULT EnableModeless(BOOL fEnable) = 0;

 protected:
  ~IInternetSecurityMgrSite() = default;
};

struct IInternetSecurityManager : IUnknown {
  FOLIO_IID("79EAC9EE-BAF9-11CE-8C82-00AA004BA90B");
  virtual HRESULT SetSecuritySite(IInternetSecurityMgrSite* pSite) = 0;
  virtual HRESULT GetSecuritySite(IInternetSecurityMgrSite** ppSite) = 0;
  virtual HRESULT MapUrlToZone(LPCWSTR pwszUrl, DWORD* pdwZone, DWORD dwFlags) = 0;
  // The id's bytes go to pbSecurityId; *pcbSecurityId holds the buffer's
  // size and receives the id's length. E_NOT_SUFFICIENT_BUFFER (with the
  // length needed) when it does not fit; E_INVALIDARG for a URL that names
  // no origin.
  virtual HRESULT GetSecurityId(LPCWSTR pwszUrl, BYTE* pbSecurityId, DWORD* pcbSecurityId,
                                DWORD_PTR dwReserved) = 0;
  virtual HRESULT ProcessUrlAction(LPCWSTR pwszUrl, DWORD dwAction, BYTE* pPolicy, DWORD cbPolicy,
                                   BYTE* pContext, DWORD cbContext, DWORD dwFlags, DWORD dwReserved) = 0;
  virtual HRESULT QueryCustomPolicy(LPCWSTR pwszUrl, REFGUID guidKey, BYTE** ppPolicy, DWORD* pcbPolicy,
                                    BYTE* pContext, DWORD cbContext, DWORD dwReserved) = 0;
  virtual HRESULT SetZoneMapping(DWORD dwZone, LPCWSTR lpszPattern, DWORD dwFlags) = 0;
  virtual HRESULT GetZoneMappings(DWORD dwZone, IEnumString** ppenumString, DWORD dwFlags) = 0;

 protected:
  ~IInternetSecurityManager() = default;
};

// The security manager of a page, found through the page's IServiceProvider
// (the service is the interface's own IID).
struct IInternetHostSecurityManager : IUnknown {
  FOLIO_IID("3AF280B6-CB3F-11D0-891E-00C04FB6BFC4");
  // The page's security id, by the same rules as
  // IInternetSecurityManager::GetSecurityId.
  virtual HRESULT GetSecurityId(BYTE* pbSecurityId, DWORD* pcbSecurityId, DWORD_PTR dwReserved) = 0;
  virtual HRESULT ProcessUrlAction(DWORD dwAction, BYTE* pPolicy, DWORD cbPolicy, BYTE* pContext, DWORD cbContext,
                                   DWORD dwFlags, DWORD dwReserved) = 0;
  virtual HRESULT QueryCustomPolicy(REFGUID guidKey, BYTE** ppPolicy, DWORD* pcbPolicy, BYTE* pContext,
                                    DWORD cbContext, DWORD dwReserved) = 0;

 protected:
  ~IInternetHostSecurityManager() = default;
};

struct IServiceProvider;

// A security manager. pSP (the caller's service provider) is not used.
HRESULT CoInternetCreateSecurityManager(IServiceProvider* pSP, IInternetSecurityManager** ppSM, DWORD dwReserved);
