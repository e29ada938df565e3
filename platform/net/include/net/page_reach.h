// What a page may reach: the one rule every fetch made for a page follows,
// whoever makes it (the page host for the page's scripts, style sheets and
// pictures; the XML objects its scripts use; the components on it, through
// the page's bind host).
//
// A page of this machine or of a trusted site (its zone, net/url_zone.h)
// reaches anything. Any other page reaches its own origin (scheme, host and
// port: its security id, net/security_id.h), and a file of this machine only
// where its user chooses the file (shell/script_files.h asks); a page of the
// internet zone (or a restricted site, or one whose address is not known)
// reaches no other origin. A page of the intranet reaches the other sites
// of its network.
//
// No page reaches a port of this computer kept for a service of this
// process while the process does not listen there (net/local_service.h).
// A page a service of this process relayed is of the site it came from,
// its zone and origin that site's; it reaches what that service answers
// of its own besides.
//
// A fetch made for a page carries the page's address (Request::page,
// SetBindPage, SetInternetPage): the transfer, and every redirection it is
// asked to follow, ends with E_ACCESSDENIED where the page may not reach.
#pragma once

#include <string>
#include <string_view>

namespace folio::net {

enum class PageReach {
  kAllowed,
  kLocalFile,  // a file of this machine: only the user's choice of it
  kRefused,
};

// Whether the page at this address reaches anything, and names files of
// this machine itself: it is of this machine or of a trusted site.
bool PageReachesAll(std::u16string_view pageUrl);

// What the page at pageUrl may do with the absolute URL (or local path) url.
PageReach PageReachOf(std::u16string_view pageUrl, std::u16string_view url);

// Whether two URLs are of one origin: both name one, and it is the same
// security id.
bool SameOrigin(std::u16string_view a, std::u16string_view b);

// Whether the scripts of the pages at two addresses may reach each other
// (a frame and the page that holds it, a window and the page that opened
// it): they are of one origin, or one of them names none (a blank page is
// the one that writes it).
bool ScriptsReachEachOther(std::u16string_view a, std::u16string_view b);

// The text of a refused fetch, for people.
std::u16string AccessDeniedText(std::u16string_view url);

}  // namespace folio::net
