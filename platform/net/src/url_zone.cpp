#include "net/url_zone.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "com/registry.h"
#include "core/ascii_text.h"
#include "core/wtext.h"
#include "net/file_url.h"
#include "net/local_service.h"
#include "net/url.h"

namespace folio::net {
namespace {

constexpr const char16_t* kZoneMap =
    u"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\ZoneMap";
constexpr const char16_t* kRangeValue = u":Range";

class Key {
 public:
  Key() = default;
  enum Mode { kRead, kWrite, kCreate };
  Key(HKEY parent, std::u16string_view path, Mode mode = kRead) {
    const std::u16string p(path);
    LSTATUS status =
        mode == kCreate
            ? RegCreateKeyExW(parent, p.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_key, nullptr)
            : RegOpenKeyExW(parent, p.c_str(), 0, mode == kWrite ? KEY_ALL_ACCESS : KEY_READ, &m_key);
    if (status != ERROR_SUCCESS) m_key = nullptr;
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  Key(Key&& other) noexcept : m_key(other.m_key) { other.m_key = nullptr; }
  Key& operator=(Key&& other) noexcept {
    std::swap(m_key, other.m_key);
    return *this;
  }
  ~Key() {
    if (m_key) RegCloseKey(m_key);
  }
  explicit operator bool() const { return m_key != nullptr; }
  HKEY get() const { return m_key; }

  std::optional<DWORD> Dword(std::u16string_view name) const {
    const std::u16string n(name);
    DWORD type = 0, value = 0, size = sizeof value;
    if (RegQueryValueExW(m_key, n.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD)
      return std::nullopt;
    return value;
  }
  std::optional<std::u16string> Text(std::u16string_view name) const {
    const std::u16string n(name);
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(m_key, n.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ)
      return std::nullopt;
    std::u16string text(size / sizeof(WCHAR) + 1, u'\0');
    size = static_cast<DWORD>(text.size() * sizeof(WCHAR));
    if (RegQueryValueExW(m_key, n.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) != ERROR_SUCCESS)
      return std::nullopt;
    text.resize(std::char_traits<char16_t>::length(text.c_str()));
    return text;
  }
  std::vector<std::u16string> Subkeys() const {
    std::vector<std::u16string> names;
    for (DWORD i = 0;; ++i) {
      WCHAR name[256];
      DWORD length = 256;
      if (RegEnumKeyExW(m_key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      names.emplace_back(name, length);
    }
    return names;
  }

 private:
  HKEY m_key = nullptr;
};

std::vector<std::u16string> Labels(std::u16string_view host) {
  std::vector<std::u16string> labels;
  std::size_t start = 0;
  while (start <= host.size()) {
    std::size_t dot = host.find(u'.', start);
    if (dot == std::u16string_view::npos) dot = host.size();
    labels.emplace_back(host.substr(start, dot - start));
    start = dot + 1;
  }
  return labels;
}

std::u16string Join(const std::vector<std::u16string>& labels, std::size_t from) {
  std::u16string text;
  for (std::size_t i = from; i < labels.size(); ++i) {
    if (!text.empty()) text += u'.';
    text += labels[i];
  }
  return text;
}

// Whether the address is an IPv4 one (mapped into IPv6: ::ffff:a.b.c.d).
bool IsMappedIpv4(const HostAddress& address) {
  static constexpr unsigned char kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
  return std::memcmp(address.data(), kMapped, sizeof kMapped) == 0;
}

// The four parts of an IPv4 address, in any spelling the resolver reads,
// or nothing.
std::optional<std::vector<unsigned>> Address(std::u16string_view host) {
  const std::optional<HostAddress> address = NumericHostAddress(host);
  if (!address || !IsMappedIpv4(*address)) return std::nullopt;
  return std::vector<unsigned>(address->begin() + 12, address->end());
}

// An address pattern: four parts, each a number, "*" or "a-b".
bool IsAddressPattern(std::u16string_view pattern) {
  const std::vector<std::u16string> parts = Labels(pattern);
  if (parts.size() != 4) return false;
  for (const std::u16string& p : parts) {
    if (p == u"*") continue;
    if (p.empty() || p.find_first_not_of(u"0123456789-") != std::u16string::npos) return false;
  }
  return true;
}

bool AddressMatches(std::u16string_view pattern, const std::vector<unsigned>& address) {
  const std::vector<std::u16string> parts = Labels(pattern);
  if (parts.size() != 4) return false;
  for (std::size_t i = 0; i < 4; ++i) {
    const std::u16string& p = parts[i];
    if (p == u"*") continue;
    const std::size_t dash = p.find(u'-');
    const std::u16string low = p.substr(0, dash);
    const std::u16string high = dash == std::u16string::npos ? low : p.substr(dash + 1);
    auto number = [](const std::u16string& t) -> std::optional<unsigned> {
      if (t.empty() || t.size() > 3 || t.find_first_not_of(u"0123456789") != std::u16string::npos) return std::nullopt;
      return static_cast<unsigned>(std::stoul(core::Utf16ToUtf8(t)));
    };
    const auto lo = number(low), hi = number(high);
    if (!lo || !hi || address[i] < *lo || address[i] > *hi) return false;
  }
  return true;
}

std::optional<DWORD> ZoneValue(const Key& key, std::u16string_view scheme) {
  if (auto zone = key.Dword(scheme)) return zone;
  return key.Dword(u"*");
}

// The zone a Domains key gives the host: the key named by the host's last
// labels, then a subkey for each label before them (right to left), or a
// "*" subkey for all of them.
std::optional<DWORD> DomainZone(HKEY root, const std::vector<std::u16string>& labels, std::u16string_view scheme) {
  const Key domains(root, std::u16string(kZoneMap) + u"\\Domains");
  if (!domains) return std::nullopt;
  for (std::size_t first = 0; first < labels.size(); ++first) {
    Key key(domains.get(), Join(labels, first));
    if (!key) continue;
    std::size_t next = first;
    while (key && next > 0) {
      Key exact(key.get(), labels[next - 1]);
      if (exact) {
        key = std::move(exact);
        --next;
        continue;
      }
      key = Key(key.get(), u"*");
      next = 0;
    }
    if (!key) continue;
    if (auto zone = ZoneValue(key, scheme)) return zone;
  }
  return std::nullopt;
}

std::optional<DWORD> RangeZone(HKEY root, const std::vector<unsigned>& address, std::u16string_view scheme) {
  const Key ranges(root, std::u16string(kZoneMap) + u"\\Ranges");
  if (!ranges) return std::nullopt;
  for (const std::u16string& name : ranges.Subkeys()) {
    const Key range(ranges.get(), name);
    const std::optional<std::u16string> pattern = range.Text(kRangeValue);
    if (!pattern || !AddressMatches(*pattern, address)) continue;
    if (auto zone = ZoneValue(range, scheme)) return zone;
  }
  return std::nullopt;
}

}  // namespace

std::optional<HostAddress> NumericHostAddress(std::u16string_view host) {
  const bool bracketed = host.size() >= 2 && host.front() == u'[' && host.back() == u']';
  if (bracketed) host = host.substr(1, host.size() - 2);
  constexpr size_t kLongestAddress = 64;  // IPv6 with an IPv4 tail and a zone
  if (host.empty() || host.size() > kLongestAddress) return std::nullopt;
  std::string text;
  for (char16_t c : host) {
    if (c <= u' ' || c > u'~') return std::nullopt;
    text += static_cast<char>(c);
  }
  HostAddress bytes{};
  if (!bracketed && text.find(':') == std::string::npos) {
    // inet_aton reads what the resolver takes for a numeric IPv4 host;
    // anything but digits and dots (and the x of hexadecimal) is a name.
    if (text.find_first_not_of("0123456789abcdefABCDEFxX.") != std::string::npos) return std::nullopt;
    in_addr v4{};
    if (::inet_aton(text.c_str(), &v4) == 0) return std::nullopt;
    bytes[10] = bytes[11] = 0xFF;
    std::memcpy(bytes.data() + 12, &v4, sizeof v4);
    return bytes;
  }
  // A zone ("fe80::1%25eth0" in a URL) picks the interface, not the address.
  text = text.substr(0, text.find('%'));
  in6_addr v6{};
  if (::inet_pton(AF_INET6, text.c_str(), &v6) != 1) return std::nullopt;
  std::memcpy(bytes.data(), &v6, sizeof v6);
  return bytes;
}

bool IsLoopbackAddress(const HostAddress& address) {
  static constexpr HostAddress kUnspecified{};
  static constexpr HostAddress kLoopback6{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  if (address == kUnspecified || address == kLoopback6) return true;
  if (!IsMappedIpv4(address)) return false;
  const bool unspecified4 = address[12] == 0 && address[13] == 0 && address[14] == 0 && address[15] == 0;
  return address[12] == 127 || unspecified4;
}

bool IsLoopbackHost(std::u16string_view host) {
  if (host == u"localhost" || host.ends_with(u".localhost")) return true;
  const std::optional<HostAddress> address = NumericHostAddress(host);
  return address && IsLoopbackAddress(*address);
}

DWORD UrlZone(std::u16string_view address) {
  // A page a service of this process relayed is of the site it came from.
  const std::u16string source = ContentAddress(address);
  const std::u16string_view url = source;
  if (IsLocalPath(url) || (url.size() > 2 && core::IsDrivePath(url)) || FileUrlToPath(url))
    return URLZONE_LOCAL_MACHINE;
  const UrlParts parts = SplitUrl(url);
  if (!parts.hasScheme || !parts.hasAuthority) return URLZONE_INTERNET;
  const std::u16string scheme = core::ToLowerAscii(parts.scheme);
  if (scheme == u"file") return URLZONE_INTERNET;  // a file on another machine
  const std::u16string host = core::ToLowerAscii(SplitAuthority(parts.authority).host);
  if (host.empty()) return URLZONE_INTERNET;
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    std::optional<DWORD> zone;
    if (auto address = Address(host))
      zone = RangeZone(root, *address, scheme);
    else
      zone = DomainZone(root, Labels(host), scheme);
    if (zone && *zone <= URLZONE_UNTRUSTED) return *zone;
  }
  return IsLoopbackHost(host) ? URLZONE_INTRANET : URLZONE_INTERNET;
}

std::u16string ZonePatternFault(std::u16string_view pattern) {
  const std::size_t mark = pattern.find(u"://");
  if (mark == std::u16string_view::npos || mark == 0)
    return u"a site is written scheme://host, such as https://sales.example.com";
  std::u16string host = core::ToLowerAscii(pattern.substr(mark + 3));
  if (!host.empty() && host.back() == u'/') host.pop_back();
  if (host.empty()) return u"it names no host";
  if (host.find_first_of(u"/:\\?#@") != std::u16string::npos)
    return u"a site is a scheme and a host alone, without a path, a port or a user";
  if (IsAddressPattern(host)) return {};
  // A host name's limit, which keeps its parts within what a key of the
  // settings may be named.
  constexpr std::size_t kMaxHostName = 253;
  if (host.size() > kMaxHostName)
    return u"its host name is " + core::FormatInt(host.size()) +
           u" characters long, and a host name has at most " + core::FormatInt(kMaxHostName);
  const bool everyHost = host.starts_with(u"*.");
  for (const std::u16string& label : Labels(everyHost ? std::u16string_view(host).substr(2) : host)) {
    if (label.empty()) return u"its host name has an empty part between dots";
    if (label.find(u'*') != std::u16string::npos)
      return u"a \"*\" stands only before the first dot of a host name, as in *.example.com";
  }
  return {};
}

HRESULT SetZoneMapping(DWORD zone, std::u16string_view pattern, DWORD flags) {
  if (zone > URLZONE_UNTRUSTED || (flags != SZM_CREATE && flags != SZM_DELETE)) return E_INVALIDARG;
  if (!ZonePatternFault(pattern).empty()) return E_INVALIDARG;
  const std::size_t mark = pattern.find(u"://");
  const std::u16string scheme = core::ToLowerAscii(pattern.substr(0, mark));
  std::u16string host = core::ToLowerAscii(pattern.substr(mark + 3));
  if (!host.empty() && host.back() == u'/') host.pop_back();

  std::u16string path;
  if (IsAddressPattern(host)) {
    // A range is kept under a name of its own: the one that already holds
    // the same pattern, else the next free "Range<n>".
    const Key ranges(HKEY_CURRENT_USER, std::u16string(kZoneMap) + u"\\Ranges",
                     flags == SZM_CREATE ? Key::kCreate : Key::kRead);
    if (!ranges) return flags == SZM_DELETE ? S_FALSE : E_FAIL;
    std::u16string name;
    const std::vector<std::u16string> names = ranges.Subkeys();
    for (const std::u16string& n : names)
      if (Key(ranges.get(), n).Text(kRangeValue) == host) name = n;
    for (int i = 1; name.empty(); ++i) {
      const std::u16string candidate = u"Range" + core::Utf8ToUtf16(std::to_string(i));
      bool taken = false;
      for (const std::u16string& n : names) taken = taken || core::WcsIEqualAscii(n, candidate);
      if (!taken) name = candidate;
    }
    path = u"Ranges\\" + name;
    if (flags == SZM_CREATE) {
      const Key range(ranges.get(), name, Key::kCreate);
      if (!range) return E_FAIL;
      const std::u16string text = host;
      if (RegSetValueExW(range.get(), kRangeValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                         static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR))) != ERROR_SUCCESS)
        return E_FAIL;
    }
  } else {
    // The host's last two labels name the key, the labels before them its
    // subkeys from right to left; "*." before a domain is a "*" subkey.
    const bool everyHost = host.starts_with(u"*.");
    std::vector<std::u16string> labels = Labels(everyHost ? std::u16string_view(host).substr(2) : host);
    const std::size_t first = labels.size() > 2 ? labels.size() - 2 : 0;
    path = u"Domains\\" + Join(labels, first);
    for (std::size_t i = first; i > 0; --i) path += u"\\" + labels[i - 1];
    if (everyHost) path += u"\\*";
  }

  const std::u16string full = std::u16string(kZoneMap) + u"\\" + path;
  if (flags == SZM_DELETE) {
    const Key key(HKEY_CURRENT_USER, full, Key::kWrite);
    if (!key || key.Dword(scheme) != zone) return S_FALSE;
    return RegDeleteValueW(key.get(), scheme.c_str()) == ERROR_SUCCESS ? S_OK : E_FAIL;
  }
  const Key key(HKEY_CURRENT_USER, full, Key::kCreate);
  if (!key) return E_FAIL;
  return RegSetValueExW(key.get(), scheme.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&zone), sizeof zone) ==
                 ERROR_SUCCESS
             ? S_OK
             : E_FAIL;
}

namespace {

// Every value of a Domains key and its subkeys giving `zone`: `host` is the
// key's host so far (its subkeys' labels go before it).
void CollectDomains(const Key& key, const std::u16string& host, DWORD zone, std::vector<std::u16string>& out) {
  for (DWORD i = 0;; ++i) {
    WCHAR name[256];
    DWORD length = 256, type = 0;
    if (RegEnumValueW(key.get(), i, name, &length, nullptr, &type, nullptr, nullptr) != ERROR_SUCCESS) break;
    const std::u16string scheme(name, length);
    if (type == REG_DWORD && key.Dword(scheme) == zone) out.push_back(scheme + u"://" + host);
  }
  for (const std::u16string& label : key.Subkeys())
    CollectDomains(Key(key.get(), label), label + u"." + host, zone, out);
}

}  // namespace

std::vector<std::u16string> ZoneMappings(DWORD zone) {
  std::vector<std::u16string> sites;
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    const Key domains(root, std::u16string(kZoneMap) + u"\\Domains");
    if (domains)
      for (const std::u16string& domain : domains.Subkeys()) CollectDomains(Key(domains.get(), domain), domain, zone, sites);
    const Key ranges(root, std::u16string(kZoneMap) + u"\\Ranges");
    if (!ranges) continue;
    for (const std::u16string& name : ranges.Subkeys()) {
      const Key range(ranges.get(), name);
      const std::optional<std::u16string> pattern = range.Text(kRangeValue);
      if (!pattern) continue;
      CollectDomains(range, *pattern, zone, sites);
    }
  }
  // A site set for the user and the machine alike is listed once.
  std::vector<std::u16string> unique;
  for (std::u16string& site : sites)
    if (std::find(unique.begin(), unique.end(), site) == unique.end()) unique.push_back(std::move(site));
  return unique;
}

}  // namespace folio::net
