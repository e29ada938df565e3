// `folio sites`: the sites the user trusts, kept in the zone settings of the
// registry (the trusted zone).
#pragma once

#include <ostream>

#include "command_line.h"

namespace folio::host {

// Lists (one site a line), adds or removes; what went wrong goes to `err`.
// 0 when all went well.
int RunSites(const SitesOptions& options, std::ostream& out, std::ostream& err);

}  // namespace folio::host
