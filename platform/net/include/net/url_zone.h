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
// file nor a host is in the internet zone.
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

// Whether a host (in lower case) is this machine's own address:
// "localhost" (and names under it), 127.x.x.x and ::1.
bool IsLoopbackHost(std::u16string_view host);

// The sites the settings put in a zone (the user's, then the machine's), as
// the patterns SetZoneMapping takes: "http://www.example.com",
// "*://*.example.com", "http://10.1.2-5.*".
std::vector<std::u16string> ZoneMappings(DWORD zone);

}  // namespace folio::net
