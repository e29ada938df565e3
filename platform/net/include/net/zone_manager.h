// The Internet zone manager, as far as components use it: the zones listed
// by an enumerator (local machine, intranet, trusted sites, internet,
// restricted sites, in that order) and each zone's attributes, kept for the
// current user under
//   HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Internet Settings\Zones\<n>
// ("DisplayName", "Description", "Flags"). A zone whose flags hold
// ZAFLAGS_REQUIRE_VERIFICATION takes only https: sites: the security
// manager's SetZoneMapping refuses any other pattern for it with
// E_ACCESSDENIED. No zone has that flag until the user's setting gives it.
// Policies, templates and prompts are not kept on this
// platform: those calls answer E_NOTIMPL.
#pragma once

#include "core/guid.h"
#include "core/unknown.h"
#include "core/windef.h"

inline constexpr CLSID CLSID_InternetZoneManager = folio::core::MakeGuid("7B8A2D95-0AC9-11D1-896C-00C04FB6BFC4");

inline constexpr DWORD MAX_ZONE_PATH = 260;
inline constexpr DWORD MAX_ZONE_DESCRIPTION = 200;

// Zone attribute flags.
inline constexpr DWORD ZAFLAGS_CUSTOM_EDIT = 0x00000001;
inline constexpr DWORD ZAFLAGS_ADD_SITES = 0x00000002;
inline constexpr DWORD ZAFLAGS_REQUIRE_VERIFICATION = 0x00000004;
inline constexpr DWORD ZAFLAGS_INCLUDE_PROXY_OVERRIDE = 0x00000008;
inline constexpr DWORD ZAFLAGS_INCLUDE_INTRANET_SITES = 0x00000010;
inline constexpr DWORD ZAFLAGS_NO_UI = 0x00000020;
inline constexpr DWORD ZAFLAGS_SUPPORTS_VERIFICATION = 0x00000040;
inline constexpr DWORD ZAFLAGS_UNC_AS_INTRANET = 0x00000080;

struct ZONEATTRIBUTES {
  ULONG cbSize;
  WCHAR szDisplayName[MAX_ZONE_PATH];
  WCHAR szDescription[MAX_ZONE_DESCRIPTION];
  WCHAR szIconPath[MAX_ZONE_PATH];
  DWORD dwTemplateMinLevel;
  DWORD dwTemplateRecommended;
  DWORD dwTemplateCurrentLevel;
  DWORD dwFlags;
};

struct IInternetZoneManager : IUnknown {
  FOLIO_IID("79EAC9EF-BAF9-11CE-8C82-00AA004BA90B");
  virtual HRESULT GetZoneAttributes(DWORD dwZone, ZONEATTRIBUTES* pZoneAttributes) = 0;
  // Writes the display name, the description and the flags.
  virtual HRESULT SetZoneAttributes(DWORD dwZone, ZONEATTRIBUTES* pZoneAttributes) = 0;
  virtual HRESULT GetZoneCustomPolicy(DWORD dwZone, REFGUID guidKey, BYTE** ppPolicy, DWORD* pcbPolicy,
                                      DWORD urlZoneReg) = 0;
  virtual HRESULT SetZoneCustomPolicy(DWORD dwZone, REFGUID guidKey, BYTE* pPolicy, DWORD cbPolicy,
                                      DWORD urlZoneReg) = 0;
  virtual HRESULT GetZoneActionPolicy(DWORD dwZone, DWORD dwAction, BYTE* pPolicy, DWORD cbPolicy,
                                      DWORD urlZoneReg) = 0;
  virtual HRESULT SetZoneActionPolicy(DWORD dwZone, DWORD dwAction, BYTE* pPolicy, DWORD cbPolicy,
                                      DWORD urlZoneReg) = 0;
  virtual HRESULT PromptAction(DWORD dwAction, HWND hwndParent, LPCWSTR pwszUrl, LPCWSTR pwszText,
                               DWORD dwPromptFlags) = 0;
  virtual HRESULT LogAction(DWORD dwAction, LPCWSTR pwszUrl, LPCWSTR pwszText, DWORD dwLogFlags) = 0;
  virtual HRESULT CreateZoneEnumerator(DWORD* pdwEnum, DWORD* pdwCount, DWORD dwFlags) = 0;
  virtual HRESULT GetZoneAt(DWORD dwEnum, DWORD dwIndex, DWORD* pdwZone) = 0;
  virtual HRESULT DestroyZoneEnumerator(DWORD dwEnum) = 0;
  virtual HRESULT CopyTemplatePoliciesToZone(DWORD dwTemplate, DWORD dwZone, DWORD dwReserved) = 0;

 protected:
  ~IInternetZoneManager() = default;
};

namespace folio::net {

// The zone's flags (ZAFLAGS_*): the user's setting, else the zone's default.
DWORD ZoneFlags(DWORD zone);

}  // namespace folio::net
