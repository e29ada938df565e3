#include "sites.h"

#include "core/wtext.h"
#include "exit_codes.h"
#include "net/url_zone.h"

namespace folio::host {

int RunSites(const SitesOptions& options, std::ostream& out, std::ostream& err) {
  if (options.action == SitesOptions::Action::List) {
    for (const std::u16string& site : net::ZoneMappings(URLZONE_TRUSTED)) out << core::Utf16ToUtf8(site) << "\n";
    return kExitOk;
  }
  const bool add = options.action == SitesOptions::Action::Add;
  const HRESULT hr =
      net::SetZoneMapping(URLZONE_TRUSTED, core::Utf8ToUtf16(options.site), add ? SZM_CREATE : SZM_DELETE);
  if (hr == E_INVALIDARG) {
    err << "folio: \"" << options.site
        << "\" is no site: " << core::Utf16ToUtf8(net::ZonePatternFault(core::Utf8ToUtf16(options.site))) << "\n";
    return kExitUsage;
  }
  if (hr == S_FALSE) {
    err << "folio: " << options.site << " is not among the trusted sites\n";
    return kExitFailure;
  }
  if (FAILED(hr)) {
    err << "folio: the trusted sites cannot be changed\n";
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace folio::host
