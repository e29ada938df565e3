#pragma once

#include "core/windef.h"

namespace folio::win::detail {

// The clipboard owner is going: it renders what it promised and stops owning.
void ClipboardWindowGoing(HWND hwnd);

}  // namespace folio::win::detail
