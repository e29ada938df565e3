// Ports of this computer where a service of this process answers the
// process's pages (the document host's broker). Another program of the
// machine, another user's perhaps, may hold such a port first, or the same
// port at another address of the loopback: it would read what the pages
// send there and answer in the service's place. So a page's request to a
// port named here goes out only to an address where this process listens
// on it; what a page may reach (net/page_reach.h) refuses it otherwise.
//
// A service may relay: serve, at addresses of its own, what it fetched
// from elsewhere (the broker serves a server's document at
// "http://127.0.0.1:50001/http://srv/app/a.fol"). A page at such an
// address is of the address relayed: its zone (net/url_zone.h) and origin
// (net/security_id.h) are that address's, never this computer's, so that
// a relay gives no page more than its own site has.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace folio::net {

// What a relaying service serves at the target of a request to it ("/http://srv/a.fol",
// "/?cmd=FOLIO;wnd=1;url=http://srv/a.fol"): the absolute address whose
// content it serves there, or nothing for an answer of its own.
using RelayedAddressOf = std::optional<std::u16string> (*)(std::string_view target);

// Pages are sent to this port of this computer for a service of this
// process: as `host` (the name the service writes in its addresses), or
// any loopback name or address. A service that relays says what through
// `relayed`; a port once reserved stays so, relay included, for as long
// as the process lives (its pages may outlive the service).
void ReserveLocalServicePort(std::u16string_view host, int port, RelayedAddressOf relayed = nullptr);

// A listener of this process on the port starts (true) or ends (false), at
// `address` (an IPv4 or IPv6 address as it was bound).
void ListeningOnLocalServicePort(int port, std::u16string_view address, bool listening);

// Whether a listener of this process holds the port now, at any address.
bool LocalServicePortHeld(int port);

// Whether `url` names a reserved port of this computer where no listener
// of this process is: the port is not held, or the url's host leads to an
// address of this computer the process does not listen on (127.0.0.2,
// [::1]), or to a loopback name that is not the service's own
// ("localhost" goes to ::1 as well as to 127.0.0.1). Numeric hosts are
// read as the resolver reads them: 127.1 is 127.0.0.1.
bool LocalServicePortUnheld(std::u16string_view url);

// The address whose content a page at `url` shows: what a relaying service
// of this process serves there (followed through a relay of a relay), or
// `url` itself. A relay too deep to follow is of no site.
std::u16string ContentAddress(std::u16string_view url);

// Whether `url` is an address of the service that relayed the page at
// `pageUrl` where that service answers with something of its own (a
// script, a wrapper page of a relative address, a redirection to a relay),
// not with another address's content.
bool IsOwnAnswerOfPagesRelay(std::u16string_view pageUrl, std::u16string_view url);

}  // namespace folio::net
