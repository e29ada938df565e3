// Security zones: which zone a URL belongs to, as the Internet security
// manager answers MapUrlToZone. A page's zone decides what it may do beyond
// its own origin, such as naming files on this machine (shell/script_files.h).
//
// Local files (file: URLs, absolute paths, "X:\" drive paths) are the local
// machine's. A site belongs to the zone its settings give it, else, when it
// is this machine (localhost, 127.x.x.x, ::1), to the intranet zone, and
// any other site to the internet zone; the settings are registry values under
//   HKEY_CURRENT_USER (then HKEY_LOCAL_MACHINE)
//   \Software\Microsoft\Windows\CurrentVersion\Internet Settings\ZoneMap
// as on Windows:
//   Domains\example.com            "http"=dword:2, "https"=..., "*" for any scheme
//   Domains\example.com\www        the same for www.example.com alone
//   Domains\example.com\*          the same for every host under example.com
//   Ranges\<any name>              ":Range"="192.168.1.*" (an IPv4 address whose
//                                  parts may be "*" or "a-b"), "http"=dword:2, ...
// A name of one label (a host such as "localhost") is a key of Domains too.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/hresult.h"
#include "core/types.h"

inline constexpr DWORD URLZONE_INVALID = 0xFFFFFFFF;
inline constexpr DWORD URLZONE_LOCAL_MACHINE = 0;
inline constexpr DWORD URLZONE_INTRANET = 1;
inline constexpr DWORD URLZONE_TRUSTED = 2;
inline constexpr DWORD URLZONE_INTERNET = 3;
inline constexpr DWORD URLZONE_UNTRUSTED = 4;

// SetZoneMapping's flags.
inline constexpr DWORD SZM_CREATE = 0x00000000;
inline constexpr DWORD SZM_DELETE = 0x00000001;

namespace folio::net {

// The zone of a URL (or a local path). A text that names neither a local
// file nor a host is in the internet zone. A page a service of this process
// relayed is in the zone of the site it came from (net/local_service.h).
DWORD UrlZone(std::u16string_view url);

// Puts a site in a zone for the current user (SZM_CREATE), or takes it out
// (SZM_DELETE). The pattern is "scheme://host", where the scheme may be "*",
// the host a name, "*." followed by a domain (every host under it), or an
// IPv4 address (whose parts may be "*" or "a-b"). E_INVALIDARG for another
// pattern or zone; a delete of a site not mapped answers S_FALSE.
HRESULT SetZoneMapping(DWORD zone, std::u16string_view pattern, DWORD flags);

// What is wrong with a pattern SetZoneMapping refuses, said for people
// ("its host name is 300 characters long, ..."); empty for one it takes.
// A host name has at most 253 characters.
std::u16string ZonePatternFault(std::u16string_view pattern);

// An address as sixteen bytes: IPv6, an IPv4 address mapped into it
// (::ffff:a.b.c.d), so that every spelling of one address compares equal.
using HostAddress = std::array<unsigned char, 16>;

// The address a host is written as, read as the system's resolver reads a
// numeric host: IPv4 in one to four parts, each decimal, octal (a leading
// 0) or hexadecimal (0x), so that "127.1", "2130706433" and "0x7f000001"
// are all 127.0.0.1; or IPv6, bracketed or not. Nothing for a name.
std::optional<HostAddress> NumericHostAddress(std::u16string_view host);

// Whether connecting to the address reaches this machine: 127.x.x.x, ::1,
// and the unspecified 0.0.0.0 and ::, which the system sends here too.
bool IsLoopbackAddress(const HostAddress& address);

// Whether a host (in lower case) is this machine's own: "localhost" (and
// names under it), or a loopback address in any spelling the resolver
// reads.
bool IsLoopbackHost(std::u16string_view host);

// The sites the settings put in a zone (the user's, then the machine's), as
// the patterns SetZoneMapping takes: "http://www.example.com",
// "*://*.example.com", "http://10.1.2-5.*".
std::vector<std::u16string> ZoneMappings(DWORD zone);

}  // namespace folio::net
