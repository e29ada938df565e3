// HRESULTs as the host reports them: "0x80040154 (class not registered)".
#pragma once

#include <string>

#include "core/hresult.h"

namespace folio::host {

std::string HresultText(HRESULT hr);

}  // namespace folio::host
