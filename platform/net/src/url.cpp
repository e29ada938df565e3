#include "net/url.h"

#include "core/ascii_text.h"
#include "core/wtext.h"

namespace folio::net {

namespace {


bool IsValidScheme(std::u16string_view s) {
  if (s.empty() || !core::IsAsciiLetter(s[0])) return false;
  for (char16_t c : s)
    if (!core::IsAsciiLetter(c) && !core::IsAsciiDigit(c) && c != u'+' && c != u'-' && c != u'.') return false;
  return true;
}

// Merges a relative-path reference with the base path.
std::u16string MergePaths(const UrlParts& base, std::u16string_view refPath) {
  if (base.hasAuthority && base.path.empty()) return u"/" + std::u16string(refPath);
  auto slash = base.path.rfind(u'/');
  if (slash == std::u16string::npos) return std::u16string(refPath);
  return base.path.substr(0, slash + 1) + std::u16string(refPath);
}

}  // namespace

UrlParts SplitUrl(std::u16string_view url) {
  UrlParts p;
  // scheme: the text before the first ":" when no "/", "?" or "#" comes first
  // and it has a scheme's form.
  auto schemeEnd = url.find_first_of(u":/?#");
  if (schemeEnd != std::u16string_view::npos && url[schemeEnd] == u':' &&
      IsValidScheme(url.substr(0, schemeEnd))) {
    p.hasScheme = true;
    p.scheme = std::u16string(url.substr(0, schemeEnd));
    url.remove_prefix(schemeEnd + 1);
  }
  if (url.starts_with(u"//")) {
    url.remove_prefix(2);
    auto end = url.find_first_of(u"/?#");
    if (end == std::u16string_view::npos) end = url.size();
    p.hasAuthority = true;
    p.authority = std::u16string(url.substr(0, end));
    url.remove_prefix(end);
  }
  auto pathEnd = url.find_first_of(u"?#");
  if (pathEnd == std::u16string_view::npos) pathEnd = url.size();
  p.path = std::u16string(url.substr(0, pathEnd));
  url.remove_prefix(pathEnd);
  if (url.starts_with(u'?')) {
    auto end = url.find(u'#');
    if (end == std::u16string_view::npos) end = url.size();
    p.hasQuery = true;
    p.query = std::u16string(url.substr(1, end - 1));
    url.remove_prefix(end);
  }
  if (url.starts_with(u'#')) {
    p.hasFragment = true;
    p.fragment = std::u16string(url.substr(1));
  }
  return p;
}

std::u16string JoinUrl(const UrlParts& p) {
  std::u16string out;
  if (p.hasScheme) out += p.scheme + u":";
  if (p.hasAuthority) out += u"//" + p.authority;
  out += p.path;
  if (p.hasQuery) out += u"?" + p.query;
  if (p.hasFragment) out += u"#" + p.fragment;
  return out;
}

Authority SplitAuthority(std::u16string_view a) {
  Authority out;
  auto at = a.rfind(u'@');
  if (at != std::u16string_view::npos) {
    out.hasUserInfo = true;
    out.userInfo = std::u16string(a.substr(0, at));
    a.remove_prefix(at + 1);
  }
  size_t hostEnd = a.size();
  if (a.starts_with(u'[')) {
    auto close = a.find(u']');
    hostEnd = close == std::u16string_view::npos ? a.size() : close + 1;
  } else {
    auto colon = a.rfind(u':');
    if (colon != std::u16string_view::npos) hostEnd = colon;
  }
  out.host = std::u16string(a.substr(0, hostEnd));
  if (hostEnd < a.size() && a[hostEnd] == u':') {
    out.hasPort = true;
    out.port = std::u16string(a.substr(hostEnd + 1));
  }
  return out;
}

std::u16string RemoveDotSegments(std::u16string_view in) {
  std::u16string out;
  while (!in.empty()) {
    if (in.starts_with(u"../")) {
      in.remove_prefix(3);
    } else if (in.starts_with(u"./")) {
      in.remove_prefix(2);
    } else if (in.starts_with(u"/./")) {
      in.remove_prefix(2);
    } else if (in == u"/.") {
      in = u"/";
    } else if (in.starts_with(u"/../") || in == u"/..") {
      in = in.size() == 3 ? std::u16string_view(u"/") : in.substr(3);
      auto slash = out.rfind(u'/');
      out.erase(slash == std::u16string::npos ? 0 : slash);
    } else if (in == u"." || in == u"..") {
      in = {};
    } else {
      // Move the first segment (with its leading "/", if any) to the output.
      auto next = in.find(u'/', in.starts_with(u'/') ? 1 : 0);
      if (next == std::u16string_view::npos) next = in.size();
      out += in.substr(0, next);
      in.remove_prefix(next);
    }
  }
  return out;
}

std::optional<std::u16string> ResolveUrl(std::u16string_view baseText, std::u16string_view refText) {
  UrlParts base = SplitUrl(baseText);
  if (!base.hasScheme) return std::nullopt;
  UrlParts ref = SplitUrl(refText);
  UrlParts t;
  if (ref.hasScheme) {
    t = ref;
    t.path = RemoveDotSegments(ref.path);
  } else {
    if (ref.hasAuthority) {
      t.hasAuthority = true;
      t.authority = ref.authority;
      t.path = RemoveDotSegments(ref.path);
      t.hasQuery = ref.hasQuery;
      t.query = ref.query;
    } else {
      if (ref.path.empty()) {
        t.path = base.path;
        t.hasQuery = ref.hasQuery ? true : base.hasQuery;
        t.query = ref.hasQuery ? ref.query : base.query;
      } else {
        t.path = ref.path.starts_with(u'/') ? RemoveDotSegments(ref.path) : RemoveDotSegments(MergePaths(base, ref.path));
        t.hasQuery = ref.hasQuery;
        t.query = ref.query;
      }
      t.hasAuthority = base.hasAuthority;
      t.authority = base.authority;
    }
    t.hasScheme = true;
    t.scheme = base.scheme;
  }
  t.hasFragment = ref.hasFragment;
  t.fragment = ref.fragment;
  return JoinUrl(t);
}

std::optional<std::u16string> UrlScheme(std::u16string_view url) {
  UrlParts p = SplitUrl(url);
  if (!p.hasScheme) return std::nullopt;
  return core::ToLowerAscii(p.scheme);
}

std::u16string_view DefaultPort(std::u16string_view scheme) {
  if (scheme == u"http") return u"80";
  if (scheme == u"https") return u"443";
  if (scheme == u"ftp") return u"21";
  return {};
}

}  // namespace folio::net
