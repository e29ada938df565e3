// The process's cookie jar as WinINet offers it to components: a cookie set
// here is sent by every http(s) transfer of the process, as one set by a
// server is.
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "core/wtext.h"
#include "core/ascii_text.h"
#include "curl_library.h"
#include "http_source.h"
#include "net/url.h"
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
  // A host or path with a control character names no place: a tab would
  // end a field of the jar's line, and the rest of it write a cookie for
  // another host.
  auto control = [](std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
  };
  return !control(out->host) && !control(out->path);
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

bool HostMatches(const std::string& host, const JarCookie& cookie) {
  if (StrIEqualAscii(host, cookie.domain)) return true;
  return cookie.wholeDomain && host.size() > cookie.domain.size() &&
         StrIEqualAscii(std::string_view(host).substr(host.size() - cookie.domain.size()), cookie.domain) &&
         host[host.size() - cookie.domain.size() - 1] == '.';
}

}  // namespace

DWORD InternetSetCookieExW(LPCWSTR url, LPCWSTR name, LPCWSTR data, DWORD flags, DWORD_PTR /*reserved*/) {
  CookieUrl where;
  if (!ReadCookieUrl(url, &where)) {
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
  std::string line = (flags & INTERNET_COOKIE_HTTPONLY) ? std::string(kHttpOnlyMark) : std::string();
  line += where.host + "\tFALSE\t" + path + "\t" + (secure ? "TRUE" : "FALSE") + "\t" + std::to_string(expires) + "\t" +
          cookieName + "\t" + value;
  if (!folio::net::detail::ProcessHttpSource()->AddCookie(line)) {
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
  const long long now = std::time(nullptr);
  std::string found;
  for (const std::string& line : folio::net::detail::ProcessHttpSource()->CookieLines()) {
    JarCookie cookie;
    if (!ReadJarLine(line, &cookie) || !HostMatches(where.host, cookie) || !PathMatches(where.path, cookie.path))
      continue;
    if ((cookie.secure && !where.secure) || (cookie.expires != 0 && cookie.expires <= now)) continue;
    if ((cookie.httpOnly && !(flags & INTERNET_COOKIE_HTTPONLY)) || (name && cookie.name != wanted)) continue;
    if (!found.empty()) found += "; ";
    found += cookie.name + "=" + cookie.value;
  }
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
