// One HTTP transfer, run to its end on the calling worker thread: the
// request, each redirection followed and reported, the answer.
#pragma once

#include <curl/curl.h>

#include "net/source.h"

namespace folio::net::detail {

void RunHttpExchange(TransferChannel& channel, CURLSH* share);

}  // namespace folio::net::detail
