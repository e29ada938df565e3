// Script values handed to COM: an IDispatch that keeps the value alive in the
// heap and answers for it. DISPID_VALUE with DISPATCH_METHOD calls a
// function (event handlers, callbacks, `onload`); other names read, write
// and call the value's properties. Errors of the calls COM makes go to the
// engine's error sink, and the caller gets DISP_E_EXCEPTION with the
// message as description. Once the engine is gone the object refuses calls.
#pragma once

#include "core/unknown.h"
#include "duktape.h"

namespace folio::script::detail {

// A new IDispatch reference for the script value at idx.
IDispatch* WrapScriptValue(duk_context* ctx, duk_idx_t idx);
// When `object` is a script value of this heap handed out as IDispatch,
// pushes that value and answers true.
bool PushScriptValue(duk_context* ctx, IUnknown* object);

}  // namespace folio::script::detail
