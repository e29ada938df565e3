#pragma once

#include "core/windef.h"

namespace folio::win::detail {

// A window going destroys its menu bar.
void DestroyWindowMenu(HMENU menu);
bool IsMenuHandle(HMENU menu);

}  // namespace folio::win::detail
