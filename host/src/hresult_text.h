// HRESULTs as the host reports them, by name and number with what they
// mean: "REGDB_E_CLASSNOTREG 0x80040154 (class not registered)"; a code
// without a name is its number alone.
#pragma once

#include <string>

#include "core/hresult.h"

namespace folio::host {

std::string HresultText(HRESULT hr);

}  // namespace folio::host
