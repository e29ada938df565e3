// The two ways pages and data are compared for the cross-domain rules: the
// domain of a URL's host, and the security id (scheme, host and port) that
// two URLs share exactly when they are of the same origin.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace folio::net {

// The domain a host belongs to, as a user names it in a list of allowed
// domains: the last two labels of the host ("www.example.com" gives
// "example.com"), or the last three under a country's generic second level
// ("www.example.co.kr" gives "example.co.kr"). IP addresses and hosts of one
// or two labels are their own domain. Lower case. Nothing for a URL without
// a host. A page a service of this process relayed is of the domain it came
// from (net/local_service.h).
std::optional<std::u16string> UrlDomain(std::u16string_view url);

// "scheme:host" for the default port, "scheme:host:port" for another one,
// scheme and host in lower case; "file:" for every local file. Nothing for a
// URL that names no origin (relative, or without a host where one is needed).
// ASCII bytes (a host outside ASCII stays as UTF-8), compared byte for byte.
// A page a service of this process relayed is of the origin it came from
// (net/local_service.h).
std::optional<std::string> SecurityId(std::u16string_view url);

}  // namespace folio::net
