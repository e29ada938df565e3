// Reading the bytes a document is loaded from: local paths and file: URLs
// directly, every other URL through the platform's WinINet-style transport
// (which gives up on a silent server after its receive time-out).
//
// An object a page's script made (the page gave it a site) fetches for the
// page: its URLs are resolved against the page, and every fetch, with each
// redirection it follows, reaches only what the page may reach
// (net/page_reach.h); the `page` of the calls below is the page's address,
// empty for an object that serves its program.
#pragma once

#include <string>
#include <string_view>

#include "core/hresult.h"
#include "core/types.h"
#include "core/unknown.h"

namespace folio::xml {

// The address of the page of the object's site; empty without one.
std::u16string SitePage(IUnknown* site);
// `url` as the site's page names it (resolved against the page); unchanged
// without a site.
std::u16string ResolveForSite(IUnknown* site, std::u16string_view url);

struct GetAnswer {
  LONG status = 0;  // 200 for a source without statuses (file:)
  std::u16string statusText;
  std::u16string headers;  // the header lines, each ended by CR LF, without the status line
  std::string body;
};

// A GET of the URL with the extra header lines. An HTTP error status is an
// answer like any other. On failure, *reason says why for people.
HRESULT HttpGet(std::u16string_view page, std::u16string_view url, std::u16string_view extraHeaders, GetAnswer* answer,
                std::u16string* reason);

// A POST of `body` to an http: or https: URL with the extra header lines,
// through a URL moniker bound synchronously. As HttpGet otherwise.
HRESULT HttpPost(std::u16string_view page, std::u16string_view url, std::u16string_view extraHeaders,
                 const std::string& body, GetAnswer* answer, std::u16string* reason);

// The bytes of a document: an HTTP error status is a failure.
HRESULT FetchBytes(std::u16string_view page, std::u16string_view url, std::string* bytes, std::u16string* reason);

}  // namespace folio::xml
