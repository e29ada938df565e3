// Reading the bytes a document is loaded from: local paths and file: URLs
// directly, every other URL through the platform's WinINet-style transport
// (which gives up on a silent server after its receive time-out).
#pragma once

#include <string>
#include <string_view>

#include "core/hresult.h"
#include "core/types.h"

namespace folio::xml {

struct GetAnswer {
  LONG status = 0;  // 200 for a source without statuses (file:)
  std::u16string statusText;
  std::u16string headers;  // the header lines, each ended by CR LF, without the status line
  std::string body;
};

// A GET of the URL with the extra header lines. An HTTP error status is an
// answer like any other. On failure, *reason says why for people.
HRESULT HttpGet(std::u16string_view url, std::u16string_view extraHeaders, GetAnswer* answer, std::u16string* reason);

// A POST of `body` to an http: or https: URL with the extra header lines,
// through a URL moniker bound synchronously. As HttpGet otherwise.
HRESULT HttpPost(std::u16string_view url, std::u16string_view extraHeaders, const std::string& body,
                 GetAnswer* answer, std::u16string* reason);

// The bytes of a document: an HTTP error status is a failure.
HRESULT FetchBytes(std::u16string_view url, std::string* bytes, std::u16string* reason);

}  // namespace folio::xml
