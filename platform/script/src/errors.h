// Script errors: thrown into scripts from the bridge (a failed COM call, a
// value that cannot cross) and read back from what a script threw.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "com_errors.h"
#include "duktape.h"
#include "script/engine.h"

namespace folio::script::detail {

class EngineState;

// Throws an error of `type` (DUK_ERR_ERROR, DUK_ERR_TYPE_ERROR, ...) whose
// line is the calling script's. `number`, when given, becomes the error's
// `number` (JScript's place for the HRESULT) and its `description`.
[[noreturn]] void ThrowError(duk_context* ctx, duk_errcode_t type, std::u16string_view message,
                             std::optional<HRESULT> number = std::nullopt);

// The message of a failed IDispatch call of `member` (empty: the default
// member): the EXCEPINFO's description when the object gave one, else the
// code's text. `code` receives the HRESULT the failure stands for.
std::u16string ComFailureMessage(HRESULT hr, const EXCEPINFO* info, std::u16string_view member, HRESULT* code);
// Throws that failure as a script error.
[[noreturn]] void ThrowComFailure(duk_context* ctx, HRESULT hr, const EXCEPINFO* info, std::u16string_view member);

// The error the value at idx stands for (a thrown value, a compile error).
ScriptError ErrorFromValue(duk_context* ctx, duk_idx_t idx, const EngineState& state);

}  // namespace folio::script::detail
