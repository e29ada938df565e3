#include "updatemanager/trusted_sites.h"

#include <cstdio>

#include "com/activation.h"
#include "com/enum_string.h"
#include "com/ptr.h"
#include "core/codepage.h"
#include "core/taskmem.h"
#include "net/security_manager.h"
#include "net/url_zone.h"
#include "net/zone_manager.h"
#include "updatemanager/manager_rules.h"

namespace folio::updatemanager {

namespace {

// The trusted-sites zone's place in the zone enumeration.
constexpr DWORD kTrustedZoneIndex = 2;

std::vector<std::string> ZoneMappingTexts(IInternetSecurityManager* security, DWORD zone) {
  std::vector<std::string> texts;
  com::ComPtr<IEnumString> mappings;
  if (FAILED(security->GetZoneMappings(zone, mappings.put(), 0)) || !mappings) return texts;
  LPOLESTR text = nullptr;
  ULONG fetched = 0;
  while (mappings->Next(1, &text, &fetched) == S_OK && fetched == 1) {
    texts.push_back(core::ToNarrow(text, CP_THREAD_ACP));
    CoTaskMemFree(text);
  }
  return texts;
}

bool IsHttpPattern(const std::string& item) {
  if (item.size() < 5) return false;
  std::string scheme = item.substr(0, 5);
  for (char& c : scheme)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return scheme == "http:";
}

}  // namespace

TrustedSitesOutcome RegisterTrustedSites(const TrustedSitesOffer& offer) {
  TrustedSitesOutcome outcome;
  if (offer.trustZone.empty()) return outcome;
  com::ComPtr<IInternetSecurityManager> security;
  com::ComPtr<IInternetZoneManager> zones;
  if (FAILED(CoCreateInstance(CLSID_InternetSecurityManager, nullptr, CLSCTX_INPROC_SERVER,
                              IInternetSecurityManager::iid, security.put_void())) ||
      FAILED(CoCreateInstance(CLSID_InternetZoneManager, nullptr, CLSCTX_INPROC_SERVER, IInternetZoneManager::iid,
                              zones.put_void())))
    return outcome;
  DWORD enumerator = 0, count = 0, zone = 0;
  if (FAILED(zones->CreateZoneEnumerator(&enumerator, &count, 0))) return outcome;
  struct EnumeratorCloser {
    IInternetZoneManager* zones;
    DWORD enumerator;
    ~EnumeratorCloser() { zones->DestroyZoneEnumerator(enumerator); }
  } closer{zones.get(), enumerator};
  if (FAILED(zones->GetZoneAt(enumerator, kTrustedZoneIndex, &zone))) return outcome;
  const std::vector<std::string> existing = ZoneMappingTexts(security.get(), zone);

  // A page offers only its own host; anything else is left out of the
  // question and never mapped.
  std::vector<std::string> unregistered;
  for (const std::string& item : SplitTrustZone(offer.trustZone)) {
    if (!IsPageOwnPattern(item, offer.pageHost)) {
      if (!item.empty()) outcome.refused.push_back(item);
      continue;
    }
    outcome.offered.push_back(item);
    bool registered = false;
    for (const std::string& mapping : existing) registered = registered || item.find(mapping) != std::string::npos;
    if (!registered) unregistered.push_back(item);
  }
  for (const std::string& item : outcome.refused)
    std::fprintf(stderr, "folio: the trusted site %s is not the page's own host; it is not offered\n", item.c_str());
  if (unregistered.empty()) return outcome;

  std::u16string text = kTrustZoneQuestion;
  if (!offer.pageMessage.empty()) text += u"\r\n" + offer.pageMessage;
  for (const std::string& item : outcome.offered) text += u"\r\n" + core::ToWide(item, CP_THREAD_ACP);
  outcome.asked = true;
  if (!offer.ask || !offer.ask(text)) return outcome;

  bool needsPlainHttp = false;
  for (const std::string& item : unregistered) needsPlainHttp = needsPlainHttp || IsHttpPattern(item);
  ZONEATTRIBUTES attributes{};
  attributes.cbSize = sizeof attributes;
  if (needsPlainHttp && SUCCEEDED(zones->GetZoneAttributes(zone, &attributes)) &&
      (attributes.dwFlags & ZAFLAGS_REQUIRE_VERIFICATION)) {
    attributes.dwFlags &= ~ZAFLAGS_REQUIRE_VERIFICATION;
    zones->SetZoneAttributes(zone, &attributes);
  }
  for (const std::string& item : unregistered) {
    const std::u16string pattern = core::ToWide(item, CP_THREAD_ACP);
    if (SUCCEEDED(security->SetZoneMapping(zone, pattern.c_str(), SZM_CREATE))) outcome.mapped.push_back(item);
  }
  return outcome;
}

}  // namespace folio::updatemanager
