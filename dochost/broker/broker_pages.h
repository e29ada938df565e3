// The answers the broker makes up itself: the frame wrapper page, which
// hosts a document in a full-size inline frame and registers the frame
// with the page's agency control, and the head of its own answers.
#pragma once

#include <string>
#include <string_view>

#include "dochost/net/broker_address.h"
#include "dochost/net/http_agent.h"

namespace folio::dochost {

// The resource (of type RCAURELIN) holding the data-island script.
inline constexpr int kIslandScriptResource = 208;

// The wrapper page for the request's window number and url. The frame's
// source is the url itself for NOCTRL, else the url through the broker;
// the url is written HTML-escaped.
std::string FrameWrapperPage(const HttpRequest& request, const BrokerAddress& broker);

// Whether a url may be a frame's source on the broker's own origin: a
// relative one, or an http, https or file address. A script address would
// run on that origin and read what the broker serves.
bool MayFrame(std::string_view url);

// "HTTP/1.1 200 OK" with the broker's own headers, the content type and
// the body's length.
std::string OwnAnswerHead(std::string_view contentType, size_t contentLength);
// "HTTP/1.1 307 Temporary Redirect" with the broker's own headers, sending
// the browser on to `location`, without a body.
std::string RedirectHead(std::string_view location);

}  // namespace folio::dochost
