// URLs as RFC 3986 defines them: splitting into components, resolving a
// reference against a base, removing dot segments, and the normal form that
// pages and servers compare. Texts are UTF-16 as everywhere in the platform.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/types.h"

namespace folio::net {

// The five components of a URI reference. A component that is absent differs
// from one that is present and empty ("http://a/b?" has an empty query), so
// each optional one carries its own flag.
struct UrlParts {
  bool hasScheme = false;
  std::u16string scheme;  // without the ":"
  bool hasAuthority = false;
  std::u16string authority;  // without the leading "//"
  std::u16string path;
  bool hasQuery = false;
  std::u16string query;  // without the "?"
  bool hasFragment = false;
  std::u16string fragment;  // without the "#"

  friend bool operator==(const UrlParts&, const UrlParts&) = default;
};

// The pieces of an authority: [userinfo "@"] host [":" port].
struct Authority {
  bool hasUserInfo = false;
  std::u16string userInfo;
  std::u16string host;  // an IPv6 literal keeps its brackets
  bool hasPort = false;
  std::u16string port;  // may be empty ("host:")
};

// Splits a reference into its components. Every text splits: a reference
// without a valid scheme is relative.
UrlParts SplitUrl(std::u16string_view url);
// Puts components back together.
std::u16string JoinUrl(const UrlParts& parts);
Authority SplitAuthority(std::u16string_view authority);

// Removes "." and ".." segments from a path.
std::u16string RemoveDotSegments(std::u16string_view path);

// Resolves a reference against an absolute base URL (strict: a reference
// with a scheme is taken as it is). Nothing when the base has no scheme.
std::optional<std::u16string> ResolveUrl(std::u16string_view base, std::u16string_view reference);

// The scheme in lower case, or nothing for a relative reference.
std::optional<std::u16string> UrlScheme(std::u16string_view url);

// The port a scheme uses when the URL names none ("80" for http), or empty.
std::u16string_view DefaultPort(std::u16string_view lowerScheme);

// The normal form by the syntax- and scheme-based rules: scheme and host in
// lower case, percent-escapes in upper case, escapes of unreserved characters
// decoded, characters that may not appear in a URL escaped (as UTF-8),
// dot segments removed, a default port dropped, and an empty path after an
// authority of an http(s) URL written as "/".
std::u16string CanonicalizeUrl(std::u16string_view url);

// Escapes, as UTF-8 percent-escapes, every character that may not appear in
// a URL (controls, space, non-ASCII, and " < > \ ^ ` { | }); keeps the rest,
// including existing escapes, as it is.
std::u16string EscapeUnsafeUrlChars(std::u16string_view url);

// A name or value of a form's query (application/x-www-form-urlencoded): a
// blank becomes "+", letters, digits and "-._*" stay, every other byte of
// the text in `codePage` is percent-escaped.
std::u16string FormUrlEncode(std::u16string_view text, UINT codePage);
// A name or value of a query as server pages read it: "+" a blank, runs of
// "%XX" bytes of the text in `codePage`, "%uXXXX" one UTF-16 unit (what a
// script's escape() writes); a "%" that starts neither stays as it is.
std::u16string FormUrlDecode(std::u16string_view text, UINT codePage);

}  // namespace folio::net
