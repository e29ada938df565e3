// Ports of this computer where a service of this process answers the
// process's pages (the document host's broker). Another program of the
// machine, another user's perhaps, may hold such a port first: it would
// read what the pages send there and answer in the service's place. So a
// page's request to a port named here goes out only while this process
// listens on it; what a page may reach (net/page_reach.h) refuses it
// otherwise.
#pragma once

#include <string_view>

namespace folio::net {

// Pages are sent to this port of this computer for a service of this
// process: as `host` (the name the service writes in its addresses), or
// any loopback name or address.
void ReserveLocalServicePort(std::u16string_view host, int port);

// A listener of this process on the port starts (true) or ends (false).
void ListeningOnLocalServicePort(int port, bool listening);

// Whether a listener of this process holds the port now.
bool LocalServicePortHeld(int port);

// Whether `url` names a reserved port of this computer that no listener of
// this process holds now.
bool LocalServicePortUnheld(std::u16string_view url);

}  // namespace folio::net
