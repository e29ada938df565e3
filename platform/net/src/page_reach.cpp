#include "net/page_reach.h"

#include "net/local_service.h"
#include "net/security_id.h"
#include "net/url_zone.h"

namespace folio::net {

bool PageReachesAll(std::u16string_view pageUrl) {
  if (pageUrl.empty()) return false;
  const DWORD zone = UrlZone(pageUrl);
  return zone == URLZONE_LOCAL_MACHINE || zone == URLZONE_TRUSTED;
}

bool SameOrigin(std::u16string_view a, std::u16string_view b) {
  const std::optional<std::string> first = SecurityId(a);
  return first && first == SecurityId(b);
}

bool ScriptsReachEachOther(std::u16string_view a, std::u16string_view b) {
  return !SecurityId(a) || !SecurityId(b) || SameOrigin(a, b);
}

PageReach PageReachOf(std::u16string_view pageUrl, std::u16string_view url) {
  // Whoever holds the port of a service of this process that does not
  // listen is not that service.
  if (LocalServicePortUnheld(url)) return PageReach::kRefused;
  // A relayed page reaches what the service that relayed it answers of its
  // own (its scripts, its redirections to the page's other relayed
  // addresses), as the page would when fetched through it.
  if (IsOwnAnswerOfPagesRelay(pageUrl, url)) return PageReach::kAllowed;
  if (PageReachesAll(pageUrl)) return PageReach::kAllowed;
  if (UrlZone(url) == URLZONE_LOCAL_MACHINE) return PageReach::kLocalFile;
  if (SameOrigin(pageUrl, url)) return PageReach::kAllowed;
  return !pageUrl.empty() && UrlZone(pageUrl) == URLZONE_INTRANET ? PageReach::kAllowed : PageReach::kRefused;
}

std::u16string AccessDeniedText(std::u16string_view url) {
  return u"Access is denied: this page may not reach " + std::u16string(url);
}

}  // namespace folio::net
