// The process's cookie jar as WinINet offers it to components: a cookie set
// here is sent by every http(s) transfer of the process, as one set by a
// server is.
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "cookie_jar.h"
#include "core/wtext.h"
#include "core/ascii_text.h"
#include "curl_library.h"
#include "http_source.h"
#include "net/local_service.h"
#include "net/security_id.h"
#include "net/url.h"
#include "net/url_zone.h"
#include "net/wininet.h"

namespace {

using folio::core::StrIEqualAscii;

constexpr std::string_view kHttpOnlyMark = "#HttpOnly_";

// What a cookie's URL gives it: host, path and whether the transfer is secure.
struct CookieUrl {
  std::string host;
  std::string path;
  bool secure = false;
};

bool ReadCookieUrl(LPCWSTR url, CookieUrl* out) {
  if (!url) return false;
  const folio::net::UrlParts parts = folio::net::SplitUrl(url);
  const std::u16string scheme = folio::core::ToLowerAscii(parts.scheme);
  if (!parts.hasScheme || (scheme != u"http" && scheme != u"https") || !parts.hasAuthority) return false;
  const folio::net::Authority authority = folio::net::SplitAuthority(parts.authority);
  if (authority.host.empty()) return false;
  out->host = folio::core::Utf16ToUtf8(folio::core::ToLowerAscii(authority.host));
  out->path = parts.path.empty() ? "/" : folio::core::Utf16ToUtf8(parts.path);
  out->secure = scheme == u"https";
  // A host names a place in letters, digits, '-' and '_' (and those of
  // other scripts) in labels that are not empty, or as an address in
  // brackets. Nothing else: a tab would end a field of the jar's line and
  // the rest of it write a cookie for another host, and the jar's line
  // reads a leading dot as a cookie of a whole domain.
  if (out->host.front() == '.' || out->host.find("..") != std::string::npos) return false;
  const bool bracketed = out->host.front() == '[' && out->host.back() == ']';
  const std::string_view inner =
      bracketed ? std::string_view(out->host).substr(1, out->host.size() - 2) : std::string_view(out->host);
  for (char c : inner) {
    const auto u = static_cast<unsigned char>(c);
    const bool fits = bracketed ? folio::core::HexDigitValue(u) >= 0 || c == ':' || c == '.'
                                : folio::core::IsAsciiLetter(u) || folio::core::IsAsciiDigit(c) || c == '-' ||
                                      c == '_' || c == '.' || u >= 0x80;
    if (!fits) return false;
  }
  // Nor does a path with a control character, for the same line.
  return std::none_of(out->path.begin(), out->path.end(),
                      [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// A name or value the jar's lines can hold, and a request's header too.
bool Holdable(std::string_view text, bool isName) {
  if (isName && text.empty()) return false;
  return std::none_of(text.begin(), text.end(), [isName](char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == ';' || c == 0x7F || (isName && (c == '=' || c == ' '));
  });
}

// The folder of a URL's path, as a cookie's default path.
std::string DefaultPath(std::string_view path) {
  const size_t slash = path.rfind('/');
  if (path.empty() || path[0] != '/' || slash == 0 || slash == std::string_view::npos) return "/";
  return std::string(path.substr(0, slash));
}

// Whether a request's path lies in a cookie's path.
bool PathMatches(std::string_view requestPath, std::string_view cookiePath) {
  if (requestPath.substr(0, cookiePath.size()) != cookiePath) return false;
  return requestPath.size() == cookiePath.size() || cookiePath.back() == '/' || requestPath[cookiePath.size()] == '/';
}

struct JarCookie {
  std::string domain;
  bool wholeDomain = false;
  std::string path;
  bool secure = false;
  long long expires = 0;  // 0: for the session
  std::string name, value;
  bool httpOnly = false;
};

bool ReadJarLine(std::string_view line, JarCookie* cookie) {
  if (line.substr(0, kHttpOnlyMark.size()) == kHttpOnlyMark) {
    cookie->httpOnly = true;
    line.remove_prefix(kHttpOnlyMark.size());
  }
  std::vector<std::string_view> fields;
  for (size_t tab; (tab = line.find('\t')) != std::string_view::npos; line.remove_prefix(tab + 1))
    fields.push_back(line.substr(0, tab));
  fields.push_back(line);
  if (fields.size() != 7) return false;
  cookie->domain.assign(fields[0]);
  if (!cookie->domain.empty() && cookie->domain[0] == '.') cookie->domain.erase(0, 1);
  cookie->wholeDomain = fields[1] == "TRUE";
  cookie->path.assign(fields[2].empty() ? std::string_view("/") : fields[2]);
  cookie->secure = fields[3] == "TRUE";
  cookie->expires = std::atoll(std::string(fields[4]).c_str());
  cookie->name.assign(fields[5]);
  cookie->value.assign(fields[6]);
  return true;
}

// Whether `host` is `domain` or a name below it.
bool InDomain(std::string_view host, std::string_view domain) {
  if (StrIEqualAscii(host, domain)) return true;
  return host.size() > domain.size() && StrIEqualAscii(host.substr(host.size() - domain.size()), domain) &&
         host[host.size() - domain.size() - 1] == '.';
}

bool HostMatches(const std::string& host, const JarCookie& cookie) {
  return StrIEqualAscii(host, cookie.domain) || (cookie.wholeDomain && InDomain(host, cookie.domain));
}

// The jar's line for a cookie (see HttpSource::AddCookie).
std::string JarLine(const JarCookie& cookie) {
  std::string line = cookie.httpOnly ? std::string(kHttpOnlyMark) : std::string();
  line += (cookie.wholeDomain ? "." : "") + cookie.domain + "\t" + (cookie.wholeDomain ? "TRUE" : "FALSE") + "\t" +
          cookie.path + "\t" + (cookie.secure ? "TRUE" : "FALSE") + "\t" + std::to_string(cookie.expires) + "\t" +
          cookie.name + "\t" + cookie.value;
  return line;
}

// The jar's cookies a request to the address sends, in the jar's order.
std::vector<JarCookie> CookiesOf(const CookieUrl& where, const std::vector<std::string>& lines) {
  const long long now = std::time(nullptr);
  std::vector<JarCookie> found;
  for (const std::string& line : lines) {
    JarCookie cookie;
    if (!ReadJarLine(line, &cookie) || !HostMatches(where.host, cookie) || !PathMatches(where.path, cookie.path))
      continue;
    if ((cookie.secure && !where.secure) || (cookie.expires != 0 && cookie.expires <= now)) continue;
    found.push_back(std::move(cookie));
  }
  return found;
}

// The address whose cookies a page or request at `url` has: the relayed
// address where a service of this process relays one.
std::u16string JarAddress(std::u16string_view url) {
  std::optional<folio::net::RelayedRequest> relayed = folio::net::RelayedRequestTo(url);
  return relayed ? std::move(relayed->content) : std::u16string(url);
}

// When a server's cookie expires (as the jar writes it) for an Expires
// date; nothing for a date that cannot be read.
std::optional<long long> ExpiresAt(std::string_view date) {
  const folio::net::detail::CurlLibrary* curl = folio::net::detail::Curl();
  if (!curl) return std::nullopt;
  const time_t when = curl->getdate(std::string(date).c_str(), nullptr);
  if (when <= 0) return std::nullopt;
  // A date in the past removes the cookie: the jar reads 1 as long past.
  return when <= std::time(nullptr) ? 1 : static_cast<long long>(when);
}

// The same for Max-Age: digits, perhaps after a minus sign; nothing for
// another text.
std::optional<long long> MaxAgeAt(std::string_view seconds) {
  const bool negative = !seconds.empty() && seconds[0] == '-';
  const std::string_view digits = seconds.substr(negative ? 1 : 0);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  if (negative) return 1;
  constexpr long long kLongest = 400LL * 24 * 3600;  // as browsers cap a cookie's life
  long long value = 0;
  for (char c : digits) value = std::min(kLongest, value * 10 + (c - '0'));
  return value == 0 ? 1 : static_cast<long long>(std::time(nullptr)) + value;
}

}  // namespace

namespace folio::net::detail {

std::string RequestCookies(std::u16string_view url, bool httpOnly, const std::string* name) {
  CookieUrl where;
  if (!ReadCookieUrl(std::u16string(url).c_str(), &where)) return {};
  const std::vector<std::string> lines = ProcessHttpSource()->CookieLines();
  std::vector<JarCookie> cookies;
  if (const std::optional<RelayedRequest> relayed = RelayedRequestTo(url)) {
    // The relayed address's cookies, and of the service's own address its
    // key alone (once, where the relayed address is of the service's host).
    const std::string key = core::Utf16ToUtf8(relayed->key);
    CookieUrl content;
    if (ReadCookieUrl(relayed->content.c_str(), &content))
      for (JarCookie& cookie : CookiesOf(content, lines))
        if (key.empty() || cookie.name != key) cookies.push_back(std::move(cookie));
    for (JarCookie& cookie : CookiesOf(where, lines))
      if (!key.empty() && cookie.name == key) cookies.push_back(std::move(cookie));
  } else {
    cookies = CookiesOf(where, lines);
  }
  std::stable_sort(cookies.begin(), cookies.end(),
                   [](const JarCookie& a, const JarCookie& b) { return a.path.size() > b.path.size(); });
  std::string found;
  for (const JarCookie& cookie : cookies) {
    if ((cookie.httpOnly && !httpOnly) || (name && cookie.name != *name)) continue;
    if (!found.empty()) found += "; ";
    found += cookie.name + "=" + cookie.value;
  }
  return found;
}

bool KeepServerCookie(std::u16string_view url, std::string_view setCookie) {
  const std::optional<RelayedRequest> relayed = RelayedRequestTo(url);
  const std::u16string address = relayed ? relayed->content : std::u16string(url);
  CookieUrl where;
  if (!ReadCookieUrl(address.c_str(), &where)) return false;
  std::string_view rest = setCookie;
  const size_t semicolon = rest.find(';');
  const std::string_view pair = rest.substr(0, semicolon);
  rest.remove_prefix(semicolon == std::string_view::npos ? rest.size() : semicolon + 1);
  const size_t equals = pair.find('=');
  if (equals == std::string_view::npos) return false;
  JarCookie cookie;
  cookie.domain = where.host;
  cookie.path = DefaultPath(where.path);
  cookie.name.assign(core::Trim(pair.substr(0, equals)));
  cookie.value.assign(core::Trim(pair.substr(equals + 1)));
  if (!Holdable(cookie.name, true) || !Holdable(cookie.value, false)) return false;
  // The relaying service's key is its own: no relayed server replaces it.
  if (relayed && !relayed->key.empty() && cookie.name == core::Utf16ToUtf8(relayed->key)) return false;
  std::optional<long long> expires, maxAge;
  while (!rest.empty()) {
    const size_t next = rest.find(';');
    const std::string_view attribute = core::Trim(rest.substr(0, next));
    rest.remove_prefix(next == std::string_view::npos ? rest.size() : next + 1);
    const size_t is = attribute.find('=');
    const std::string_view key = core::Trim(attribute.substr(0, is));
    const std::string_view setting =
        is == std::string_view::npos ? std::string_view() : core::Trim(attribute.substr(is + 1));
    if (StrIEqualAscii(key, "expires")) {
      if (const std::optional<long long> at = ExpiresAt(setting)) expires = at;
    } else if (StrIEqualAscii(key, "max-age")) {
      if (const std::optional<long long> at = MaxAgeAt(setting)) maxAge = at;
    } else if (StrIEqualAscii(key, "domain") && !setting.empty()) {
      std::string domain = core::ToLowerAscii(setting);
      if (domain[0] == '.') domain.erase(0, 1);
      if (!domain.empty() && domain.back() == '.') domain.pop_back();
      const bool address = NumericHostAddress(core::Utf8ToUtf16(where.host)).has_value();
      if (domain != where.host) {
        // A domain above the host is one of the host's own site, never a
        // suffix many sites share ("com", "co.kr"), nor above an address.
        const std::optional<std::u16string> site = UrlDomain(core::Utf8ToUtf16("http://" + where.host + "/"));
        const std::string siteDomain = site ? core::Utf16ToUtf8(*site) : std::string();
        if (address || siteDomain.empty() || !InDomain(where.host, domain) || !InDomain(domain, siteDomain))
          return false;
      }
      cookie.domain = domain;
      cookie.wholeDomain = !address;
    } else if (StrIEqualAscii(key, "path")) {
      if (!setting.empty() && setting[0] == '/') cookie.path.assign(setting);
      if (!Holdable(cookie.path, false)) return false;
    } else if (StrIEqualAscii(key, "secure")) {
      if (!where.secure) return false;
      cookie.secure = true;
    } else if (StrIEqualAscii(key, "httponly")) {
      cookie.httpOnly = true;
    }
  }
  // Max-Age wins over Expires.
  cookie.expires = maxAge ? *maxAge : expires ? *expires : 0;
  return ProcessHttpSource()->AddCookie(JarLine(cookie));
}

}  // namespace folio::net::detail

DWORD InternetSetCookieExW(LPCWSTR url, LPCWSTR name, LPCWSTR data, DWORD flags, DWORD_PTR /*reserved*/) {
  CookieUrl where;
  // A cookie set for a relayed page's address is its site's.
  if (!url || !ReadCookieUrl(JarAddress(url).c_str(), &where)) {
    SetLastError(ERROR_INTERNET_INVALID_URL);
    return COOKIE_STATE_UNKNOWN;
  }
  if (!data || (flags & ~INTERNET_COOKIE_HTTPONLY)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return COOKIE_STATE_UNKNOWN;
  }
  std::string text = folio::core::Utf16ToUtf8(data);
  std::string_view rest(text);
  const size_t semicolon = rest.find(';');
  std::string_view pair = folio::core::Trim(rest.substr(0, semicolon));
  rest.remove_prefix(semicolon == std::string_view::npos ? rest.size() : semicolon + 1);

  std::string cookieName, value;
  if (name) {
    cookieName = folio::core::Utf16ToUtf8(name);
    value.assign(pair);
  } else {
    const size_t equals = pair.find('=');
    if (equals == std::string_view::npos) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return COOKIE_STATE_UNKNOWN;
    }
    cookieName.assign(folio::core::Trim(pair.substr(0, equals)));
    value.assign(folio::core::Trim(pair.substr(equals + 1)));
  }
  std::string path = DefaultPath(where.path);
  bool secure = false;
  long long expires = 0;
  bool readable = Holdable(cookieName, true) && Holdable(value, false);
  while (readable && !rest.empty()) {
    const size_t next = rest.find(';');
    const std::string_view attribute = folio::core::Trim(rest.substr(0, next));
    rest.remove_prefix(next == std::string_view::npos ? rest.size() : next + 1);
    const size_t equals = attribute.find('=');
    const std::string_view key = folio::core::Trim(attribute.substr(0, equals));
    const std::string_view setting =
        equals == std::string_view::npos ? std::string_view() : folio::core::Trim(attribute.substr(equals + 1));
    if (key.empty()) continue;
    if (StrIEqualAscii(key, "expires")) {
      // Dates are read as the jar reads them; without the library there is
      // no jar to hold the cookie either (as below).
      const folio::net::detail::CurlLibrary* curl = folio::net::detail::Curl();
      if (!curl) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return COOKIE_STATE_UNKNOWN;
      }
      const time_t when = curl->getdate(std::string(setting).c_str(), nullptr);
      // A date in the past removes the cookie: the jar reads 1 as long past.
      expires = when <= 0 ? -1 : when <= std::time(nullptr) ? 1 : static_cast<long long>(when);
      readable = expires != -1;
    } else if (StrIEqualAscii(key, "path")) {
      path.assign(setting);
      readable = !path.empty() && path[0] == '/' && Holdable(path, true);
    } else if (StrIEqualAscii(key, "secure") && setting.empty()) {
      secure = true;
    } else {
      readable = false;
    }
  }
  if (!readable) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return COOKIE_STATE_UNKNOWN;
  }
  JarCookie cookie;
  cookie.domain = where.host;
  cookie.path = path;
  cookie.secure = secure;
  cookie.expires = expires;
  cookie.name = cookieName;
  cookie.value = value;
  cookie.httpOnly = (flags & INTERNET_COOKIE_HTTPONLY) != 0;
  if (!folio::net::detail::ProcessHttpSource()->AddCookie(JarLine(cookie))) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return COOKIE_STATE_UNKNOWN;
  }
  return COOKIE_STATE_ACCEPT;
}

BOOL InternetGetCookieExW(LPCWSTR url, LPCWSTR name, LPWSTR data, LPDWORD size, DWORD flags, LPVOID /*reserved*/) {
  CookieUrl where;
  if (!ReadCookieUrl(url, &where)) {
    SetLastError(ERROR_INTERNET_INVALID_URL);
    return FALSE;
  }
  if (!size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string wanted = name ? folio::core::Utf16ToUtf8(name) : std::string();
  const std::string found =
      folio::net::detail::RequestCookies(url, (flags & INTERNET_COOKIE_HTTPONLY) != 0, name ? &wanted : nullptr);
  if (found.empty()) {
    SetLastError(ERROR_NO_MORE_ITEMS);
    return FALSE;
  }
  const std::u16string text = folio::core::Utf8ToUtf16(found);
  const DWORD needed = static_cast<DWORD>(text.size() + 1);
  if (!data || *size < needed) {
    *size = needed;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::copy(text.begin(), text.end(), data);
  data[text.size()] = 0;
  *size = needed;
  return TRUE;
}
