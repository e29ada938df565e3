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

struct Port {
  std::map<HostAddress, int> listening;  // listeners of this process, by address
  RelayedAddressOf relayed = nullptr;

  bool Held() const {
    for (const auto& [address, count] : listening)
      if (count > 0) return true;
    return false;
  }
  bool HeldAt(const HostAddress& address) const {
    const auto found = listening.find(address);
    return found != listening.end() && found->second > 0;
  }
};

struct LocalServices {
  std::mutex lock;
  std::set<std::u16string> hosts;  // the services' own names, lower case
  std::map<int, Port> ports;       // reserved ports
};

LocalServices& Services() {
  static LocalServices services;
  return services;
}

// Where a URL sends its request: the parts a request to a service is told
// by, and its target ("/path?query") as the HTTP layer sends it (unsafe
// characters escaped, dot segments removed, no fragment).
struct Destination {
  std::u16string scheme;  // lower case
  std::u16string host;    // lower case, without a trailing dot
  int port = -1;
  std::u16string target;
};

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

std::optional<Destination> DestinationOf(std::u16string_view url) {
  const UrlParts parts = SplitUrl(EscapeUnsafeUrlChars(url));
  if (!parts.hasScheme || !parts.hasAuthority) return std::nullopt;
  const Authority authority = SplitAuthority(parts.authority);
  Destination d;
  d.scheme = core::ToLowerAscii(parts.scheme);
  d.host = core::ToLowerAscii(authority.host);
  if (d.host.ends_with(u'.')) d.host.pop_back();
  d.port = PortOf(parts, authority);
  d.target = parts.path.empty() ? u"/" : RemoveDotSegments(parts.path);
  if (parts.hasQuery) d.target += u"?" + parts.query;
  return d;
}

// How a host leads to this computer, for a reserved port.
enum class Leads {
  kElsewhere,
  kAddress,      // an address of this computer, numeric in any spelling
  kOwnName,      // a name a service writes in its addresses
  kLoopbackName  // "localhost" and the names below it
};

Leads LeadsTo(const LocalServices& s, const Port& port, const std::u16string& host) {
  if (const std::optional<HostAddress> address = NumericHostAddress(host)) {
    if (IsLoopbackAddress(*address) || port.listening.contains(*address)) return Leads::kAddress;
    for (const std::u16string& own : s.hosts)
      if (NumericHostAddress(own) == address) return Leads::kAddress;
    return Leads::kElsewhere;
  }
  if (s.hosts.contains(host)) return Leads::kOwnName;
  return IsLoopbackHost(host) ? Leads::kLoopbackName : Leads::kElsewhere;
}

// What the relaying service at the url's address serves there; nothing
// when the url names no such service, or an answer of the service's own.
std::optional<std::u16string> RelayedBy(std::u16string_view url) {
  const std::optional<Destination> d = DestinationOf(url);
  if (!d || d->scheme != u"http") return std::nullopt;
  RelayedAddressOf relayed = nullptr;
  {
    LocalServices& s = Services();
    std::lock_guard hold(s.lock);
    const auto found = s.ports.find(d->port);
    if (found == s.ports.end() || !found->second.relayed ||
        LeadsTo(s, found->second, d->host) == Leads::kElsewhere)
      return std::nullopt;
    relayed = found->second.relayed;
  }
  return relayed(core::Utf16ToUtf8(d->target));
}

}  // namespace

void ReserveLocalServicePort(std::u16string_view host, int port, RelayedAddressOf relayed) {
  LocalServices& s = Services();
  std::lock_guard hold(s.lock);
  s.hosts.insert(core::ToLowerAscii(host));
  Port& reserved = s.ports[port];
  if (relayed) reserved.relayed = relayed;
}

void ListeningOnLocalServicePort(int port, std::u16string_view address, bool listening) {
  const std::optional<HostAddress> bound = NumericHostAddress(address);
  if (!bound) return;
  LocalServices& s = Services();
  std::lock_guard hold(s.lock);
  int& count = s.ports[port].listening[*bound];
  count = listening ? count + 1 : std::max(0, count - 1);
}

bool LocalServicePortHeld(int port) {
  LocalServices& s = Services();
  std::lock_guard hold(s.lock);
  const auto found = s.ports.find(port);
  return found != s.ports.end() && found->second.Held();
}

bool LocalServicePortUnheld(std::u16string_view url) {
  const std::optional<Destination> d = DestinationOf(url);
  if (!d) return false;
  LocalServices& s = Services();
  std::lock_guard hold(s.lock);
  const auto found = s.ports.find(d->port);
  if (found == s.ports.end()) return false;
  const Port& port = found->second;
  switch (LeadsTo(s, port, d->host)) {
    case Leads::kElsewhere: return false;
    case Leads::kAddress: return !port.HeldAt(*NumericHostAddress(d->host));
    case Leads::kOwnName: return !port.Held();
    case Leads::kLoopbackName: return true;
  }
  return true;
}

std::u16string ContentAddress(std::u16string_view url) {
  // Each relay's address is shorter than the address it is served at; the
  // bound only keeps a service that answers otherwise from looping.
  constexpr int kDeepestRelay = 16;
  std::u16string address(url);
  for (int depth = 0; depth < kDeepestRelay; ++depth) {
    std::optional<std::u16string> relayed = RelayedBy(address);
    if (!relayed) return address;
    address = std::move(*relayed);
  }
  return u"http://relay.invalid/";
}

bool IsOwnAnswerOfPagesRelay(std::u16string_view pageUrl, std::u16string_view url) {
  if (!RelayedBy(pageUrl) || RelayedBy(url)) return false;
  const std::optional<Destination> page = DestinationOf(pageUrl), target = DestinationOf(url);
  if (!page || !target || page->scheme != target->scheme || page->port != target->port) return false;
  const std::optional<HostAddress> address = NumericHostAddress(page->host);
  return address ? address == NumericHostAddress(target->host) : page->host == target->host;
}

}  // namespace folio::net
