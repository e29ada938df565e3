// VARIANT <-> script values.
//
//   VT_EMPTY <-> undefined, VT_NULL <-> null, VT_BOOL <-> boolean;
//   every numeric type (VT_I1..VT_UI8, VT_INT, VT_R4, VT_R8, VT_CY,
//   VT_DECIMAL) -> number; a number -> VT_I4 when it is a 32-bit integer,
//   else VT_R8;
//   VT_BSTR <-> string (UTF-16 unit for unit);
//   VT_DATE <-> Date (an OLE date is local time);
//   VT_DISPATCH / VT_UNKNOWN -> an object calling through IDispatch (the
//   original script value when it is one of ours); a script object or
//   function -> VT_DISPATCH (see script_dispatch.h);
//   VT_ERROR "parameter not found" (a missing optional argument) ->
//   undefined, another VT_ERROR -> its code;
//   VT_BYREF values are read through;
//   arrays (VT_ARRAY) <-> VBArray objects (vbarray.h).
// Anything else (records) is refused with a TypeError.
#pragma once

#include "core/variant.h"
#include "duktape.h"

namespace folio::script::detail {

// Keeps what the conversions need (the original Date constructor) out of
// the scripts' reach.
void InitValues(duk_context* ctx);

// Pushes the script value of v; throws a script error when it has none.
void PushVariant(duk_context* ctx, const VARIANT& v);
// Converts the value at idx into *out (which it overwrites, owning nothing);
// throws a script error when the value cannot cross.
void ToVariant(duk_context* ctx, duk_idx_t idx, VARIANT* out);

}  // namespace folio::script::detail
