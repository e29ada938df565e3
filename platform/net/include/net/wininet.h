// A synchronous GET in the shape of WinINet: open a session, open a URL
// (which returns once the answer's headers are in), read the body, ask for
// the status code or a header, close. Every source of net/transfer.h
// answers: file:, http:, https: and the sources tests install.
//
// Each wait (for the headers, for data) gives up after
// folio::net::kInternetReceiveTimeout on the current clock with
// ERROR_INTERNET_TIMEOUT, so a server that never answers cannot hold the
// caller for ever; under a virtual clock the wait ends when the clock is
// advanced past it. Asynchronous sessions (INTERNET_FLAG_ASYNC) and explicit
// proxies are not offered: InternetOpen refuses them.
#pragma once

#include <chrono>
#include <string_view>

#include "core/hresult.h"
#include "core/types.h"

using HINTERNET = void*;
using LPHINTERNET = HINTERNET*;
using INTERNET_PORT = WORD;

inline constexpr DWORD INTERNET_OPEN_TYPE_PRECONFIG = 0;
inline constexpr DWORD INTERNET_OPEN_TYPE_DIRECT = 1;
inline constexpr DWORD INTERNET_OPEN_TYPE_PROXY = 3;

inline constexpr DWORD INTERNET_FLAG_RELOAD = 0x80000000;
inline constexpr DWORD INTERNET_FLAG_ASYNC = 0x10000000;
// Reuse a connection to the same server: transfers here always may.
inline constexpr DWORD INTERNET_FLAG_EXISTING_CONNECT = 0x20000000;
inline constexpr DWORD INTERNET_FLAG_NO_CACHE_WRITE = 0x04000000;
inline constexpr DWORD INTERNET_FLAG_NO_AUTO_REDIRECT = 0x00200000;
inline constexpr DWORD INTERNET_FLAG_PRAGMA_NOCACHE = 0x00000100;

// The longest one wait (for the headers, for data) of a session's requests
// may last, in milliseconds (a DWORD).
inline constexpr DWORD INTERNET_OPTION_RECEIVE_TIMEOUT = 6;

inline constexpr DWORD HTTP_QUERY_CONTENT_TYPE = 1;
inline constexpr DWORD HTTP_QUERY_CONTENT_LENGTH = 5;
inline constexpr DWORD HTTP_QUERY_STATUS_CODE = 19;
inline constexpr DWORD HTTP_QUERY_STATUS_TEXT = 20;
inline constexpr DWORD HTTP_QUERY_RAW_HEADERS_CRLF = 22;
inline constexpr DWORD HTTP_QUERY_LOCATION = 33;
inline constexpr DWORD HTTP_QUERY_FLAG_NUMBER = 0x20000000;

// InternetSetCookieEx and InternetGetCookieEx: a cookie scripts may not read.
inline constexpr DWORD INTERNET_COOKIE_HTTPONLY = 0x00002000;
// InternetSetCookieEx's answers.
inline constexpr DWORD COOKIE_STATE_UNKNOWN = 0;
inline constexpr DWORD COOKIE_STATE_ACCEPT = 1;

inline constexpr DWORD ERROR_INTERNET_TIMEOUT = 12002;
inline constexpr DWORD ERROR_INTERNET_INTERNAL_ERROR = 12004;
inline constexpr DWORD ERROR_INTERNET_INVALID_URL = 12005;
inline constexpr DWORD ERROR_INTERNET_UNRECOGNIZED_SCHEME = 12006;
inline constexpr DWORD ERROR_INTERNET_NAME_NOT_RESOLVED = 12007;
inline constexpr DWORD ERROR_INTERNET_OPERATION_CANCELLED = 12017;
inline constexpr DWORD ERROR_INTERNET_INCORRECT_HANDLE_TYPE = 12018;
inline constexpr DWORD ERROR_INTERNET_CANNOT_CONNECT = 12029;
inline constexpr DWORD ERROR_INTERNET_CONNECTION_ABORTED = 12030;
inline constexpr DWORD ERROR_HTTP_HEADER_NOT_FOUND = 12150;
inline constexpr DWORD ERROR_HTTP_REDIRECT_FAILED = 12156;
inline constexpr DWORD ERROR_INTERNET_SECURITY_CHANNEL_ERROR = 12157;

namespace folio::net {
inline constexpr std::chrono::milliseconds kInternetReceiveTimeout{60000};

// Makes the session's requests fetches for the page at pageUrl
// (net/page_reach.h): a URL, or a redirection, beyond the page's reach
// fails the request with ERROR_ACCESS_DENIED. FALSE for a handle that is no
// session.
BOOL SetInternetPage(HINTERNET session, std::u16string_view pageUrl);
}

// agent names the program in the User-Agent header. Returns null with the
// last error set on failure.
HINTERNET InternetOpenW(LPCWSTR agent, DWORD accessType, LPCWSTR proxy, LPCWSTR proxyBypass, DWORD flags);
// Sends a GET with the extra headers (length in characters, or -1 for a
// zero-terminated text) and waits for the answer's headers. An HTTP error
// status is an answer like any other: HttpQueryInfo tells it. Flags:
// INTERNET_FLAG_RELOAD and INTERNET_FLAG_PRAGMA_NOCACHE ask for a fresh
// answer, INTERNET_FLAG_NO_AUTO_REDIRECT keeps a redirection as the answer.
HINTERNET InternetOpenUrlW(HINTERNET session, LPCWSTR url, LPCWSTR headers, DWORD headersLength, DWORD flags,
                           DWORD_PTR context);
// Reads up to `toRead` bytes of the body, waiting for at least one unless the
// body has ended: *read == 0 with TRUE means the end.
BOOL InternetReadFile(HINTERNET request, LPVOID buffer, DWORD toRead, LPDWORD read);
// HTTP_QUERY_STATUS_CODE, _STATUS_TEXT, _CONTENT_TYPE, _CONTENT_LENGTH,
// _LOCATION and _RAW_HEADERS_CRLF, as text or, with HTTP_QUERY_FLAG_NUMBER,
// as a DWORD. *bufferLength is in bytes; a text's length excludes its
// terminator. ERROR_INTERNET_INCORRECT_HANDLE_TYPE for a file: request.
BOOL HttpQueryInfoW(HINTERNET request, DWORD infoLevel, LPVOID buffer, LPDWORD bufferLength, LPDWORD index);
// How many bytes of the body can be read now without waiting: waits (as
// InternetReadFile does) until some have arrived or the body has ended
// (then 0).
BOOL InternetQueryDataAvailable(HINTERNET request, LPDWORD available, DWORD flags, DWORD_PTR context);
// Sets an option of a session: only INTERNET_OPTION_RECEIVE_TIMEOUT, which
// the session's later requests take.
BOOL InternetSetOptionW(HINTERNET handle, DWORD option, LPVOID buffer, DWORD length);
// Closing a session closes the requests opened through it.
BOOL InternetCloseHandle(HINTERNET handle);

// The browser's cookies: one jar for the process, the one its http(s)
// transfers send from and store into. A cookie belongs to the URL's host
// (not to its subdomains) and, unless a "path" attribute says otherwise, to
// the folder of the URL's path. At an address where a service of this
// process relays another address's content (net/local_service.h), the
// cookies are that address's: each relayed site keeps its own, and a
// request there carries them and the service's key cookie alone.
//
// Sets the cookie `name` (or, with no name, the one `data` begins
// "name=value") for the URL. `data` is the value followed by attributes
// ("; expires=<HTTP date>", "; path=/dir", "; secure"); a date in the past
// removes the cookie. INTERNET_COOKIE_HTTPONLY keeps it from scripts. Answers
// COOKIE_STATE_ACCEPT, or COOKIE_STATE_UNKNOWN with the last error set for a
// URL that is not http(s), a name or value a cookie cannot hold, or an
// attribute this jar does not keep (domain, max-age, ...).
DWORD InternetSetCookieExW(LPCWSTR url, LPCWSTR name, LPCWSTR data, DWORD flags, DWORD_PTR reserved);
// The cookies a request for the URL would send, as "name=value; name=value"
// (only `name`'s when a name is given; HttpOnly ones only with
// INTERNET_COOKIE_HTTPONLY). *size is in characters with the terminator, in
// and out; ERROR_INSUFFICIENT_BUFFER tells the size needed, and
// ERROR_NO_MORE_ITEMS that there is no such cookie.
BOOL InternetGetCookieExW(LPCWSTR url, LPCWSTR name, LPWSTR data, LPDWORD size, DWORD flags, LPVOID reserved);

// The narrow forms: texts in the system ANSI code page. HttpQueryInfoA
// answers a text's length in bytes without its terminator.
HINTERNET InternetOpenA(LPCSTR agent, DWORD accessType, LPCSTR proxy, LPCSTR proxyBypass, DWORD flags);
HINTERNET InternetOpenUrlA(HINTERNET session, LPCSTR url, LPCSTR headers, DWORD headersLength, DWORD flags,
                           DWORD_PTR context);
BOOL HttpQueryInfoA(HINTERNET request, DWORD infoLevel, LPVOID buffer, LPDWORD bufferLength, LPDWORD index);

inline HINTERNET InternetOpen(LPCWSTR agent, DWORD accessType, LPCWSTR proxy, LPCWSTR proxyBypass, DWORD flags) {
  return InternetOpenW(agent, accessType, proxy, proxyBypass, flags);
}
inline HINTERNET InternetOpenUrl(HINTERNET session, LPCWSTR url, LPCWSTR headers, DWORD headersLength, DWORD flags,
                                 DWORD_PTR context) {
  return InternetOpenUrlW(session, url, headers, headersLength, flags, context);
}
inline BOOL HttpQueryInfo(HINTERNET request, DWORD infoLevel, LPVOID buffer, LPDWORD bufferLength, LPDWORD index) {
  return HttpQueryInfoW(request, infoLevel, buffer, bufferLength, index);
}
