// VBArray: the arrays of VBScript and of components (SAFEARRAYs) as the
// page's JavaScript meets them, as the browser's JScript did. A SAFEARRAY
// that reaches a script is a VBArray object: dimensions(), lbound(d),
// ubound(d), getItem(i, j, ...) and toArray() (the elements, the first
// dimension fastest); `new VBArray(a)` of one is the same array. A VBArray
// given back to COM is a SAFEARRAY of VARIANTs again.
#pragma once

#include "core/variant.h"
#include "duktape.h"

namespace folio::script::detail {

// Defines the global VBArray constructor.
void InitVBArray(duk_context* ctx);
// Pushes a VBArray of the array's elements (each converted as PushVariant
// converts it); a null SAFEARRAY is an array of no elements.
void PushVBArray(duk_context* ctx, SAFEARRAY* array);
// When the value at idx is a VBArray, fills *out with its SAFEARRAY and
// answers true.
bool VBArrayToVariant(duk_context* ctx, duk_idx_t idx, VARIANT* out);

}  // namespace folio::script::detail
