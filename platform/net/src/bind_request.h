// What a binding asks its callback before it starts: the bind flags and the
// request (verb, body, headers).
#pragma once

#include <string>

#include "com/ptr.h"
#include "net/bind_status.h"
#include "net/transfer.h"

namespace folio::net::detail {

// Fills request (whose url is set) from the callback's GetBindInfo and
// gives its bind flags. Without a callback the request is a plain GET and
// the flags are 0. Fails with GetBindInfo's failure, E_NOTIMPL for a verb
// other than GET and POST or a body in a medium other than global memory,
// and E_INVALIDARG for a body length beyond its memory block.
HRESULT ReadBindInfo(IBindStatusCallback* callback, Request& request, DWORD& bindFlags);

// The callback's IHttpNegotiate: its own, or the one its IServiceProvider
// offers. Null when it has none.
com::ComPtr<IHttpNegotiate> FindHttpNegotiate(IBindStatusCallback* callback);

// Header lines as the transport wants them: each ended by CR LF, empty lines
// dropped.
std::u16string NormalizeHeaderLines(std::u16string_view lines);

}  // namespace folio::net::detail
