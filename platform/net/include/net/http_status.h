// HTTP status codes and header blocks as the transport reports them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/hresult.h"
#include "core/types.h"

namespace folio::net {

// The standard reason phrase of a status ("Not Found" for 404), or empty.
std::u16string_view ReasonPhrase(DWORD status);

// The result a transfer ends with for an HTTP status: S_OK below 400,
// INET_E_OBJECT_NOT_FOUND for 404 and 410, INET_E_AUTHENTICATION_REQUIRED
// for 401 and 407, INET_E_DOWNLOAD_FAILURE for the other errors.
HRESULT HttpStatusResult(DWORD status);

// "text/html" from "Text/HTML; charset=utf-8".
std::u16string MediaType(std::u16string_view contentType);

// The value of the first header line "name: value" in a block of CR LF
// ended lines (name compared ignoring ASCII case; blanks around the value
// removed).
std::optional<std::u16string> FindHeader(std::u16string_view block, std::u16string_view name);

struct Response;

// A server's header block, "HTTP/1.1 200 OK" and its header lines each ended
// by CR LF, as the transport reports it: the status (0 when the status line
// has no number), the reason phrase (the standard one when the line has
// none), the lines themselves (each byte the character of its value), the
// media type and the size a Content-Length announces (none for a chunked
// body).
Response ReadResponseHead(std::string_view block);

}  // namespace folio::net
