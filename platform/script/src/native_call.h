// C++ functions as script functions.
#pragma once

#include <string_view>

#include "duktape.h"
#include "script/engine.h"

namespace folio::script::detail {

// Pushes a script function that calls `function` (kept by the caller for as
// long as the heap lives); `name` is used in its error messages.
void PushNativeFunction(duk_context* ctx, std::u16string_view name, NativeFunction* function);

}  // namespace folio::script::detail
