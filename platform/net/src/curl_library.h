// libcurl, loaded when the first http(s) transfer or cookie needs it rather
// than with the program: a page read from a file never speaks HTTP, and
// libcurl brings near thirty libraries of its own (TLS, Kerberos, LDAP,
// SSH and, through it, libcrypto) whose loading every start would otherwise
// pay. That loading is what a page read over HTTP costs beyond one read from
// a file (some 400 page faults, most of them the libraries' relocated data
// copied as it is written; libcrypto's alone 120); the transfer itself is
// little. It costs the same whether the process's other threads (which
// wait meanwhile) are started yet or not, so it waits for the first transfer.
#pragma once

#include <curl/curl.h>

namespace folio::net::detail {

// The entry points the transfers and the cookie jar call.
struct CurlLibrary {
  decltype(&::curl_global_init) globalInit;
  decltype(&::curl_global_cleanup) globalCleanup;
  decltype(&::curl_easy_init) easyInit;
  decltype(&::curl_easy_cleanup) easyCleanup;
  decltype(&::curl_easy_setopt) easySetopt;
  decltype(&::curl_easy_getinfo) easyGetinfo;
  decltype(&::curl_easy_strerror) easyStrerror;
  decltype(&::curl_multi_init) multiInit;
  decltype(&::curl_multi_cleanup) multiCleanup;
  decltype(&::curl_multi_add_handle) multiAddHandle;
  decltype(&::curl_multi_remove_handle) multiRemoveHandle;
  decltype(&::curl_multi_perform) multiPerform;
  decltype(&::curl_multi_poll) multiPoll;
  decltype(&::curl_multi_wakeup) multiWakeup;
  decltype(&::curl_multi_info_read) multiInfoRead;
  decltype(&::curl_share_init) shareInit;
  decltype(&::curl_share_cleanup) shareCleanup;
  decltype(&::curl_share_setopt) shareSetopt;
  decltype(&::curl_slist_append) slistAppend;
  decltype(&::curl_slist_free_all) slistFreeAll;
  decltype(&::curl_getdate) getdate;
};

// The library, loaded once and kept; null when it cannot be loaded (the
// reason on standard error).
const CurlLibrary* Curl();

// What a transfer reports when the library is missing.
inline constexpr char16_t kCurlMissing[] = u"The network library (libcurl) is not available.";

}  // namespace folio::net::detail
