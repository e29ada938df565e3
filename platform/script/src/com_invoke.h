// Calls from scripts into COM objects: the IDispatch call itself and its
// failure as a script error.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/variant.h"
#include "duktape.h"
#include "errors.h"

namespace folio::script::detail {

struct ComRef;

std::u16string NotSupported(std::u16string_view name);

// The script arguments at [first, first + count) as VARIANTs, first to last.
std::vector<folio::core::Variant> ArgsFrom(duk_context* ctx, duk_idx_t first, duk_idx_t count);

// Invokes member `id` with the arguments (first to last; for a put, the value
// last, passed as the named DISPID_PROPERTYPUT argument).
HRESULT TryInvoke(ComRef& ref, DISPID id, WORD flags, std::vector<folio::core::Variant>& args, VARIANT* result,
                  ExcepInfo& info);
// As TryInvoke; a failure throws the script error of `name`'s call.
void InvokeOrThrow(duk_context* ctx, ComRef& ref, DISPID id, WORD flags, std::vector<folio::core::Variant>& args,
                   std::u16string_view name, VARIANT* result);

// The member a script names, by its exact case where the object can tell.
bool FindMember(ComRef& ref, std::u16string_view name, DISPID* id);
// A new name the object makes for a script that assigns it (an expando);
// false when the object takes no new names.
bool AddMember(ComRef& ref, std::u16string_view name, DISPID* id);

}  // namespace folio::script::detail
