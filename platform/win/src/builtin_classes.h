// The window classes every process has: the desktop, message-only windows,
// dialogs and the standard controls.
#pragma once

#include <vector>

#include "classes.h"

namespace folio::win::detail {

std::vector<SystemClass> BuiltinClasses();

}  // namespace folio::win::detail
