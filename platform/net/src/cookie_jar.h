// The process's cookie jar as the HTTP transfers use it where libcurl's own
// cookie engine would key cookies by the wrong address: at an address
// where a service of this process relays another address's content
// (net/local_service.h), a request carries that address's cookies, with
// the service's key besides, and a cookie the answer sets is that
// address's. Each relayed site so keeps its own cookies, as its pages
// would at the site itself, and none reaches another's server or pages.
#pragma once

#include <string>
#include <string_view>

namespace folio::net::detail {

// What a request to `url` carries in its Cookie header: "name=value;
// name=value", longest path first; HttpOnly cookies only when `httpOnly`,
// and only the cookies called `name` when it is not null. Empty for none,
// and for a url that is not http(s).
std::string RequestCookies(std::u16string_view url, bool httpOnly, const std::string* name = nullptr);

// Keeps a cookie that the answer to a request for `url` set (the value of
// a Set-Cookie header), read as browsers read one: Expires or Max-Age,
// Domain (the host itself, or a domain of the host's site above it), Path
// (the folder of the url's path when it names none), Secure (only from an
// https address), HttpOnly; other attributes are passed over. False for a
// cookie that is not kept: no "name=", a name or value the jar cannot hold,
// a domain of another site, a secure cookie over http, a relayed answer's
// cookie that takes the name of the relaying service's key.
bool KeepServerCookie(std::u16string_view url, std::string_view setCookie);

}  // namespace folio::net::detail
