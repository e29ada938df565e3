// The trusted sites an update offers: the page's patterns of its own host,
// put in the trusted-sites zone when the user agrees.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace folio::updatemanager {

// The question's built-in lead.
inline constexpr char16_t kTrustZoneQuestion[] = u"아래 URL을 신뢰할 수 있는 사이트로 등록하시겠습니까?";

struct TrustedSitesOffer {
  std::string trustZone;         // the page's list (ANSI)
  std::u16string pageMessage;    // the page's words, shown after the built-in question
  std::string pageHost;          // the host of the page that offers the list
  // Asks the user (text, caption "Warning"); true on Yes.
  std::function<bool(const std::u16string& text)> ask;
};

// What the registration did.
struct TrustedSitesOutcome {
  std::vector<std::string> offered;  // the items shown to the user
  std::vector<std::string> refused;  // items of other hosts, never offered
  bool asked = false;
  std::vector<std::string> mapped;   // items put in the zone
};

// Registers the offer through the system's security and zone managers:
// items already covered by a trusted-site mapping are not asked about again;
// nothing is asked when every offered item is covered. On Yes, the zone's
// requirement of verified servers is cleared only when an item to map is an
// http: address.
TrustedSitesOutcome RegisterTrustedSites(const TrustedSitesOffer& offer);

}  // namespace folio::updatemanager
