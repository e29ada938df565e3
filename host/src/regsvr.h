// `folio regsvr`: registering in-process servers into the registry, as
// regsvr32 does.
#pragma once

#include <ostream>

#include "command_line.h"

namespace folio::host {

// Registers or unregisters each library in turn and says what it did on
// `out` (failures on `err`). 0 when all went well.
int RunRegsvr(const RegsvrOptions& options, std::ostream& out, std::ostream& err);

}  // namespace folio::host
