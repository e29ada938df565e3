#include "dochost/broker/broker_request.h"

#include <algorithm>
#include <cstdint>

#include "core/ascii_text.h"
#include "core/codepage.h"
#include "core/wtext.h"

namespace folio::dochost {

namespace {

enum class Key { Cmd, Wnd, Url, Other };

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && core::StrIEqualAscii(text.substr(0, prefix.size()), prefix);
}

// A key counts as a name it begins: "c" is "cmd", and so is the empty key.
Key KeyOf(std::string_view key, bool anyCase) {
  for (const auto& [name, which] : {std::pair{std::string_view("cmd"), Key::Cmd}, std::pair{std::string_view("wnd"), Key::Wnd},
                                    std::pair{std::string_view("url"), Key::Url}}) {
    if (key.size() > name.size()) continue;
    const std::string_view head = name.substr(0, key.size());
    if (anyCase ? core::StrIEqualAscii(key, head) : key == head) return which;
  }
  return Key::Other;
}

// A command value counts as the first name it begins, letter case kept.
int CommandOf(std::string_view value) {
  static constexpr std::string_view kNames[] = {"FOLIO", "SCRIPT", "HTML", "NOCTRL", "DEFAULT_SCRIPT"};
  for (size_t i = 0; i < std::size(kNames); ++i)
    if (value.size() <= kNames[i].size() && kNames[i].substr(0, value.size()) == value) return static_cast<int>(i) + 1;
  return BROKER_NO_COMMAND;
}

// The decimal digits the value begins with; false for a value beyond its
// limit or a number too large for a window number.
bool WindowOf(std::string_view value, INT_PTR* window) {
  if (value.size() > kMaxWindowText) return false;
  unsigned long long number = 0;
  for (char c : value) {
    if (c < '0' || c > '9') break;
    number = number * 10 + static_cast<unsigned>(c - '0');
    if (number > static_cast<unsigned long long>(INTPTR_MAX)) return false;
  }
  *window = static_cast<INT_PTR>(number);
  return true;
}

// Walks "key=value;key=value": a value ends at ";", the url's at the end of
// the list. A key the broker does not know hides the rest of the list (it
// runs on into the next key, which then is not known either). `visit`
// answers false to refuse the request.
template <class Visit>
bool WalkParameters(std::string_view list, bool anyCase, Visit&& visit) {
  while (!list.empty()) {
    const size_t equals = list.find('=');
    if (equals == std::string_view::npos) break;
    const Key key = KeyOf(list.substr(0, equals), anyCase);
    if (key == Key::Other) break;
    list.remove_prefix(equals + 1);
    std::string_view value = list;
    if (key == Key::Url) {
      list = {};
    } else {
      const size_t semicolon = list.find(';');
      value = list.substr(0, semicolon);
      list.remove_prefix(semicolon == std::string_view::npos ? list.size() : semicolon + 1);
    }
    if (!visit(key, value)) return false;
  }
  return true;
}

size_t FindNoCase(std::string_view text, std::string_view what) {
  for (size_t at = 0; at + what.size() <= text.size(); ++at)
    if (core::StrIEqualAscii(text.substr(at, what.size()), what)) return at;
  return std::string_view::npos;
}

// A url the document's own requests are resolved to: the broker's own
// address in the Referer is passed over, the Referer's folder is the base.
bool RebuildFromReferer(std::string_view referer, std::string_view lastValue, const BrokerAddress& broker,
                        HttpRequest* request) {
  const std::string_view rest = request->url.empty() ? std::string_view() : std::string_view(request->url).substr(1);
  std::string text = "/";
  text.append(lastValue);
  text.append(rest);
  if (StartsWithNoCase(std::string_view(text).substr(1), "http://")) {
    request->url = std::move(text);
    return true;
  }
  const std::string own = "http://" + core::ToNarrow(broker.host, CP_ACP) + ":" + std::to_string(broker.port);
  if (StartsWithNoCase(referer, own)) referer.remove_prefix(std::min(referer.size(), own.size() + 1));
  const std::string source(referer);
  HttpUrl base;
  if (CHttpAgent().ParseUrl(source.c_str(), &base) != 0) return false;
  const std::string path = ResolveUrlPath(DropFileName(base.path), request->url);
  request->url = base.scheme + "//" + base.host;
  if (base.port != 0 && base.port != 80) request->url += ":" + std::to_string(base.port);
  request->url += path;
  return request->url.size() <= kMaxUrlText;
}

}  // namespace

bool ParseRequestLine(std::string_view text, HttpRequest* request) {
  std::string_view line = text.substr(0, text.find('\n'));
  const size_t blank = line.find(' ');
  if (blank == std::string_view::npos || blank == 0 || blank > kMaxMethodText) return false;
  request->method.assign(line.substr(0, blank));
  line.remove_prefix(blank + 1);
  const size_t end = line.find(' ');
  const std::string_view target = line.substr(0, end);
  if (target.size() > kMaxUrlText) return false;
  if (end != std::string_view::npos) {
    const std::string_view version = line.substr(end + 1, line.find('\r', end + 1) - (end + 1));
    if (version.size() > kMaxVersionText) return false;
    request->version.assign(version);
  }
  const size_t marker = FindNoCase(target, "?cmd=");
  if (marker == std::string_view::npos) {
    request->url.assign(target);
    return true;
  }
  return WalkParameters(target.substr(marker + 1), true, [request](Key key, std::string_view value) {
    request->parameters = true;
    switch (key) {
      case Key::Cmd: request->command = CommandOf(value); return true;
      case Key::Wnd: return WindowOf(value, &request->wnd);
      default: request->url.assign(value); return true;
    }
  });
}

int ParseRequest(std::string_view text, const BrokerAddress& broker, HttpRequest* request) {
  *request = HttpRequest();
  if (!ParseRequestLine(text, request)) return BROKER_REFUSED;
  const size_t lineEnd = text.find('\n');
  std::string_view cursor = lineEnd == std::string_view::npos ? std::string_view() : text.substr(lineEnd + 1);
  unsigned long long bodyLength = 0;
  if (!CHttpAgent::ParseHeaders(cursor, request->headers, &bodyLength)) return BROKER_REFUSED;

  if (request->wnd == 0 || request->command == BROKER_NO_COMMAND) {
    request->parameters = false;
    for (const HttpHeader& header : request->headers) {
      if (header.name != "Referer") continue;
      const std::string_view referer = header.value;
      std::string_view lastValue;
      if (const size_t question = referer.find('?'); question != std::string_view::npos) {
        const bool read = WalkParameters(referer.substr(question + 1), false, [&](Key key, std::string_view value) {
          lastValue = value;
          if (key == Key::Cmd) request->command = BROKER_HTML;
          return key != Key::Wnd || WindowOf(value, &request->wnd);
        });
        if (!read) return BROKER_REFUSED;
      }
      const std::string_view rest = request->url.empty() ? std::string_view() : std::string_view(request->url).substr(1);
      if ((request->url.empty() || (!StartsWithNoCase(rest, "http://") && !StartsWithNoCase(rest, "file://"))) &&
          !RebuildFromReferer(referer, lastValue, broker, request))
        return BROKER_REFUSED;
      break;
    }
  }

  if (!request->parameters && !request->url.empty() && request->url[0] == '/') {
    request->url.erase(0, 1);
    if (bodyLength > 0) {
      if (bodyLength > cursor.size()) return BROKER_REFUSED;
      request->body.assign(cursor.substr(0, static_cast<size_t>(bodyLength)));
    }
  }
  return request->url.empty() ? HTTP_NO_URL : 0;
}

std::optional<std::string> RelayAddress(std::string_view url) {
  HttpUrl target;
  if (CHttpAgent().ParseUrl(std::string(url).c_str(), &target) != 0) return std::nullopt;
  const std::string rest = target.path + (target.query ? "?" + *target.query : std::string());
  if (core::StrIEqualAscii(target.scheme, "file:"))
    return "file://" + (target.host.empty() ? std::string() : "/" + target.host + ":") + rest;
  // Anything else goes out over HTTP, to the host as the agent reads it:
  // the address says so only when every reader of it finds that host.
  const auto plain = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == '_';
  };
  if (!core::StrIEqualAscii(target.scheme, "http:") || target.host.empty() ||
      !std::all_of(target.host.begin(), target.host.end(), plain))
    return std::nullopt;
  return "http://" + target.host + (target.port ? ":" + std::to_string(target.port) : std::string()) + rest;
}

std::optional<std::string> RelayedAt(std::string_view target, const BrokerAddress& broker) {
  HttpRequest request;
  const std::string line = "GET " + std::string(target) + " HTTP/1.1\r\n\r\n";
  if (ParseRequest(line, broker, &request) != 0 || request.command == BROKER_DEFAULT_SCRIPT) return std::nullopt;
  return RelayAddress(request.url);
}

bool HostIsBroker(const HttpRequest& request, const BrokerAddress& broker) {
  const std::string own = core::ToNarrow(broker.host, CP_ACP) + ":" + std::to_string(broker.port);
  for (const HttpHeader& header : request.headers)
    if (core::StrIEqualAscii(header.name, "Host")) return core::StrIEqualAscii(header.value, own);
  return false;
}

namespace {

constexpr std::string_view kBrokerCookiePrefix = "FolioBroker";

// Calls visit(name, value, whole) for each "name=value" of a Cookie header.
template <class Visit>
void EachCookie(std::string_view header, Visit&& visit) {
  while (!header.empty()) {
    const size_t semicolon = header.find(';');
    const std::string_view whole = core::Trim(header.substr(0, semicolon));
    header.remove_prefix(semicolon == std::string_view::npos ? header.size() : semicolon + 1);
    const size_t equals = whole.find('=');
    if (equals == std::string_view::npos) {
      visit(whole, std::string_view(), whole);
      continue;
    }
    visit(core::Trim(whole.substr(0, equals)), core::Trim(whole.substr(equals + 1)), whole);
  }
}

bool IsBrokerCookie(std::string_view name) {
  if (name.size() <= kBrokerCookiePrefix.size() || name.substr(0, kBrokerCookiePrefix.size()) != kBrokerCookiePrefix)
    return false;
  name.remove_prefix(kBrokerCookiePrefix.size());
  return std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Compares every byte whatever the first difference: the time a refusal
// takes tells nothing of the token.
bool SameSecret(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  for (size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

}  // namespace

std::string BrokerCookieName(int port) { return std::string(kBrokerCookiePrefix) + std::to_string(port); }

bool CarriesCookie(const HttpRequest& request, std::string_view name, std::string_view value) {
  bool found = false;
  for (const HttpHeader& header : request.headers) {
    if (!core::StrIEqualAscii(header.name, "Cookie")) continue;
    EachCookie(header.value, [&](std::string_view n, std::string_view v, std::string_view) {
      if (n == name && SameSecret(v, value)) found = true;
    });
  }
  return found;
}

void DropBrokerCookies(HttpRequest* request) {
  for (HttpHeader& header : request->headers) {
    if (!core::StrIEqualAscii(header.name, "Cookie")) continue;
    std::string kept;
    EachCookie(header.value, [&](std::string_view name, std::string_view, std::string_view whole) {
      if (IsBrokerCookie(name) || whole.empty()) return;
      if (!kept.empty()) kept += "; ";
      kept += whole;
    });
    header.value = std::move(kept);
  }
  std::erase_if(request->headers, [](const HttpHeader& header) {
    return core::StrIEqualAscii(header.name, "Cookie") && header.value.empty();
  });
}

long long CompleteRequestLength(std::string_view text) {
  size_t headEnd = text.find("\r\n\r\n");
  if (headEnd != std::string_view::npos) headEnd += 4;
  else if ((headEnd = text.find("\n\n")) != std::string_view::npos) headEnd += 2;
  if (headEnd == std::string_view::npos) return text.size() > kMaxBrokerRequest ? -1 : 0;
  std::string_view cursor = text.substr(0, headEnd);
  if (const size_t lineEnd = cursor.find('\n'); lineEnd != std::string_view::npos) cursor.remove_prefix(lineEnd + 1);
  std::vector<HttpHeader> headers;
  unsigned long long bodyLength = 0;
  if (!CHttpAgent::ParseHeaders(cursor, headers, &bodyLength)) return -1;
  if (bodyLength > kMaxBrokerRequest || headEnd + bodyLength > kMaxBrokerRequest) return -1;
  const unsigned long long total = headEnd + bodyLength;
  return text.size() >= total ? static_cast<long long>(total) : 0;
}

}  // namespace folio::dochost
