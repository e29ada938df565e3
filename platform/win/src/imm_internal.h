#pragma once

#include "core/windef.h"

namespace folio::win::detail {

// A window going takes its own input context with it.
void ImmWindowGoing(HWND hwnd);

}  // namespace folio::win::detail
