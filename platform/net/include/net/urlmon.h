// The URL utilities of the URL-moniker library: combining a relative URL with
// a base and parsing a URL for one of its parts.
#pragma once

#include "core/hresult.h"
#include "core/types.h"

enum PARSEACTION {
  PARSE_CANONICALIZE = 1,
  PARSE_FRIENDLY,
  PARSE_SECURITY_URL,
  PARSE_ROOTDOCUMENT,
  PARSE_DOCUMENT,
  PARSE_ANCHOR,
  PARSE_ENCODE,
  PARSE_DECODE,
  PARSE_PATH_FROM_URL,
  PARSE_URL_FROM_PATH,
  PARSE_MIME,
  PARSE_SERVER,
  PARSE_SCHEMA,
  PARSE_SITE,
  PARSE_DOMAIN,
  PARSE_LOCATION,
  PARSE_SECURITY_DOMAIN,
  PARSE_ESCAPE,
  PARSE_UNESCAPE,
};

// Resolves relativeUrl against baseUrl (RFC 3986, strict). The result and its
// terminator go to result (cchResult characters); *pcchResult receives the
// length written without the terminator, or, when the buffer is too small,
// the size needed with the terminator and the answer is E_POINTER.
// INET_E_INVALID_URL when the base is not an absolute URL; E_NOTIMPL for any
// combine flag (the result is always simplified, escapes kept as written).
HRESULT CoInternetCombineUrl(LPCWSTR baseUrl, LPCWSTR relativeUrl, DWORD combineFlags, LPWSTR result,
                             DWORD cchResult, DWORD* pcchResult, DWORD reserved);

// Supported actions:
//   PARSE_CANONICALIZE  the normal form (case, escapes, dot segments, default port)
//   PARSE_SCHEMA        the scheme, in lower case
//   PARSE_ROOTDOCUMENT  scheme "://" authority "/" of a URL with an authority
//   PARSE_DOMAIN        the domain of the host (see folio::net::UrlDomain)
//   PARSE_PATH_FROM_URL the local path of a file: URL
//   PARSE_URL_FROM_PATH the file: URL of an absolute local path
// Other actions answer E_NOTIMPL. A URL that has no such part answers E_FAIL.
// Buffer rules: the part and its terminator go to result; *pcchResult gets
// its length without the terminator; a buffer too small answers S_FALSE with
// *pcchResult set to the size needed with the terminator.
HRESULT CoInternetParseUrl(LPCWSTR url, PARSEACTION parseAction, DWORD flags, LPWSTR result, DWORD cchResult,
                           DWORD* pcchResult, DWORD reserved);
