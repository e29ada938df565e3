// The functions the source pre-pass (script/rewrite.h) calls for JScript's
// assignment to a call:
//   __folio_put(object, name, [index...], value)       object.name(index...) = value
//   __folio_update(object, name, [index...], op, value) object.name(index...) op= value
// An empty name is the default member. The object must be a COM object;
// anything else is JScript's "Cannot assign to a function result".
#pragma once

#include "duktape.h"

namespace folio::script::detail {

void InitPutHelpers(duk_context* ctx);

}  // namespace folio::script::detail
