// What the local broker reads of a browser's request: the request line with
// the broker's own parameters ("/?cmd=FOLIO;wnd=77;url=http://srv/a.fol"),
// the headers, and the Referer rule that sends a document's relative
// requests (its pictures, scripts, style sheets) to the server the document
// came from. Input from the network is checked: a request beyond the limits
// is refused whole, never cut and parsed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dochost/net/broker_address.h"
#include "dochost/net/http_agent.h"

namespace folio::dochost {

// The broker's commands (HttpRequest::command).
inline constexpr int BROKER_NO_COMMAND = 0;
inline constexpr int BROKER_FOLIO = 1;
inline constexpr int BROKER_SCRIPT = 2;
inline constexpr int BROKER_HTML = 3;
inline constexpr int BROKER_NOCTRL = 4;
inline constexpr int BROKER_DEFAULT_SCRIPT = 5;

// The longest request (head and body) the broker reads, and the longest
// method, version and window number.
inline constexpr size_t kMaxBrokerRequest = 8192;
inline constexpr size_t kMaxMethodText = 9;
inline constexpr size_t kMaxVersionText = 9;
inline constexpr size_t kMaxWindowText = 19;

// ParseRequest's answer for a request that is refused (besides 0 and
// HTTP_NO_URL).
inline constexpr int BROKER_REFUSED = 400;

// The first line of `text`: method, target and version. A target with
// "?cmd=" (any case) is a parameter list after its "?"; any other target is
// the url. False for a line that is not a request line or a field beyond
// its limit.
bool ParseRequestLine(std::string_view text, HttpRequest* request);

// The whole request: 0, HTTP_NO_URL for a request without a url,
// BROKER_REFUSED. The request is cleared first. `broker` is the address
// the broker is known by (its own URLs in a Referer are passed over).
int ParseRequest(std::string_view text, const BrokerAddress& broker, HttpRequest* request);

// Whether the request's Host header names the broker (host and port, any
// case): a page of another site that reaches the broker through a name of
// its own does not.
bool HostIsBroker(const HttpRequest& request, const BrokerAddress& broker);

// The cookie through which the page's browser carries a broker's token:
// one name for each port, so that brokers of one host keep theirs apart.
std::string BrokerCookieName(int port);
// Whether a Cookie header of the request holds the cookie with exactly this
// value.
bool CarriesCookie(const HttpRequest& request, std::string_view name, std::string_view value);
// Takes the brokers' own cookies out of the request's Cookie headers (and
// drops a header left empty), so that a relayed request keeps the rest
// of the page's cookies and no token leaves the machine.
void DropBrokerCookies(HttpRequest* request);

// The address the relay fetches for a request's url, as the agent reads
// it: "http://host[:port]/path[?query]", or the file: address of a local
// file; nothing for a url the broker does not relay (another scheme, or a
// host that is not a plain name or address, such as "a@b" or "a\b").
std::optional<std::string> RelayAddress(std::string_view url);

// The address whose content the broker serves at a request target,
// whoever asks and whatever the request's headers say: the address it
// relays there, or the one a wrapper page frames; nothing for an answer
// of its own. A page the broker serves is of that address, its zone and
// origin that address's (net/local_service.h); content the Referer rule
// finds for a target is not served at it, but redirected to the target
// that names it.
std::optional<std::string> RelayedAt(std::string_view target, const BrokerAddress& broker);

// How much of `text` one request takes: the length of its head and body
// once all of it is there; 0 while more is to come; -1 for a request that
// does not fit the limit.
long long CompleteRequestLength(std::string_view text);

}  // namespace folio::dochost
