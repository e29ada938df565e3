#include <optional>
#include <string>

#include "core/wtext.h"
#include "net/file_url.h"
#include "net/security_id.h"
#include "net/url.h"
#include "net/urlmon.h"

namespace {

using folio::net::UrlParts;

// Copies text into a caller's buffer by the size rules both routines share.
HRESULT CopyOut(const std::u16string& text, LPWSTR result, DWORD cchResult, DWORD* pcchResult, HRESULT tooSmall) {
  DWORD needed = static_cast<DWORD>(text.size() + 1);
  if (cchResult < needed) {
    *pcchResult = needed;
    return tooSmall;
  }
  std::copy(text.begin(), text.end(), result);
  result[text.size()] = 0;
  *pcchResult = static_cast<DWORD>(text.size());
  return S_OK;
}

std::optional<std::u16string> RootDocument(std::u16string_view url) {
  UrlParts p = folio::net::SplitUrl(url);
  if (!p.hasScheme || !p.hasAuthority) return std::nullopt;
  return folio::core::ToLowerAscii(p.scheme) + u"://" + p.authority + u"/";
}

}  // namespace

HRESULT CoInternetCombineUrl(LPCWSTR baseUrl, LPCWSTR relativeUrl, DWORD combineFlags, LPWSTR result,
                             DWORD cchResult, DWORD* pcchResult, DWORD /*reserved*/) {
  if (!baseUrl || !relativeUrl || !pcchResult || (!result && cchResult)) return E_INVALIDARG;
  std::u16string_view base(baseUrl), relative(relativeUrl);
  // Escaping and simplification choices are not offered: the result is
  // always resolved and simplified, escapes kept as written.
  if (combineFlags != 0) return E_NOTIMPL;
  std::optional<std::u16string> combined = folio::net::ResolveUrl(base, relative);
  if (!combined) return INET_E_INVALID_URL;
  return CopyOut(*combined, result, cchResult, pcchResult, E_POINTER);
}

HRESULT CoInternetParseUrl(LPCWSTR url, PARSEACTION parseAction, DWORD /*flags*/, LPWSTR result, DWORD cchResult,
                           DWORD* pcchResult, DWORD /*reserved*/) {
  if (!url || !pcchResult || (!result && cchResult)) return E_INVALIDARG;
  std::u16string_view text(url);
  std::optional<std::u16string> part;
  switch (parseAction) {
    case PARSE_CANONICALIZE:
      part = folio::net::CanonicalizeUrl(text);
      break;
    case PARSE_SCHEMA:
      part = folio::net::UrlScheme(text);
      break;
    case PARSE_ROOTDOCUMENT:
      part = RootDocument(text);
      break;
    case PARSE_DOMAIN:
      part = folio::net::UrlDomain(text);
      break;
    case PARSE_PATH_FROM_URL:
      part = folio::net::FileUrlToPath(text);
      break;
    case PARSE_URL_FROM_PATH:
      part = folio::net::PathToFileUrl(text);
      break;
    default:
      return E_NOTIMPL;
  }
  if (!part) return E_FAIL;
  return CopyOut(*part, result, cchResult, pcchResult, S_FALSE);
}
