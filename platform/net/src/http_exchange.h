// One HTTP transfer, run to its end on the calling worker thread: the
// request, each redirection followed and reported, the answer.
#pragma once

#include "curl_library.h"
#include "net/source.h"

namespace folio::net::detail {

void RunHttpExchange(TransferChannel& channel, const CurlLibrary& curl, CURLSH* share);

}  // namespace folio::net::detail
