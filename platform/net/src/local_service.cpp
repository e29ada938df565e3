#include "net/local_service.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "core/wtext.h"
#include "net/url.h"
#include "net/url_zone.h"

namespace folio::net {

namespace {

struct LocalServices {
  std::mutex lock;
  std::set<std::u16string> hosts;  // lower case
  std::map<int, int> listeners;    // reserved port -> listeners of this process on it
};

LocalServices& Services() {
  static LocalServices services;
  return services;
}

// The port a URL names (its scheme's own when it names none); -1 when none.
int PortOf(const UrlParts& parts, const Authority& authority) {
  std::u16string_view text = authority.port;
  if (!authority.hasPort || text.empty()) text = DefaultPort(core::ToLowerAscii(parts.scheme));
  if (text.empty() || text.size() > 5) return -1;
  int port = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return -1;
    port = port * 10 + (c - u'0');
  }
  return port;
}

}  // namespace

void ReserveLocalServicePort(std::u16string_view host, int port) {
  LocalServices& s = Services();
  std::lock_guard hold(s.lock);
  s.hosts.insert(core::ToLowerAscii(host));
  s.listeners.try_emplace(port, 0);
}

void ListeningOnLocalServicePort(int port, bool listening) {
  LocalServices& s = Services();
  std::lock_guard hold(s.lock);
  int& count = s.listeners[port];
  count = listening ? count + 1 : std::max(0, count - 1);
}

bool LocalServicePortHeld(int port) {
  LocalServices& s = Services();
  std::lock_guard hold(s.lock);
  const auto found = s.listeners.find(port);
  return found != s.listeners.end() && found->second > 0;
}

bool LocalServicePortUnheld(std::u16string_view url) {
  const UrlParts parts = SplitUrl(url);
  if (!parts.hasScheme || !parts.hasAuthority) return false;
  const Authority authority = SplitAuthority(parts.authority);
  std::u16string host = core::ToLowerAscii(authority.host);
  if (host.ends_with(u'.')) host.pop_back();
  const int port = PortOf(parts, authority);
  LocalServices& s = Services();
  std::lock_guard hold(s.lock);
  const auto reserved = s.listeners.find(port);
  if (reserved == s.listeners.end() || reserved->second > 0) return false;
  return IsLoopbackHost(host) || s.hosts.contains(host);
}

}  // namespace folio::net
