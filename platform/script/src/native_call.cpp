#include "native_call.h"

#include <vector>

#include "com/errorinfo.h"
#include "engine_state.h"
#include "errors.h"
#include "js_text.h"
#include "values.h"

namespace folio::script::detail {

namespace {

using folio::core::Variant;

constexpr const char* kFunctionKey = FOLIO_HIDDEN("native");
constexpr const char* kNameKey = FOLIO_HIDDEN("name");

// The description of the error object the function left, if any.
std::u16string TakeErrorDescription() {
  folio::com::ComPtr<IErrorInfo> info;
  if (GetErrorInfo(0, info.put()) != S_OK || !info) return {};
  folio::core::Bstr description;
  info->GetDescription(&description);
  return std::u16string(description.view());
}

duk_ret_t CallNative(duk_context* ctx) {
  const duk_idx_t argc = duk_get_top(ctx);
  duk_push_current_function(ctx);
  duk_get_prop_string(ctx, -1, kFunctionKey);
  auto* function = static_cast<NativeFunction*>(duk_get_pointer(ctx, -1));
  duk_get_prop_string(ctx, -2, kNameKey);
  const std::u16string name = ToText(ctx, -1);
  duk_pop_3(ctx);
  std::vector<Variant> args(static_cast<size_t>(argc));
  for (duk_idx_t i = 0; i < argc; ++i) ToVariant(ctx, i, &args[static_cast<size_t>(i)]);
  SetErrorInfo(0, nullptr);
  Variant result;
  HRESULT hr = (*function)(std::span<const Variant>(args), &result);
  if (FAILED(hr)) {
    std::u16string message = TakeErrorDescription();
    if (message.empty()) message = name + u": " + HResultText(hr);
    ThrowError(ctx, DUK_ERR_ERROR, message, hr);
  }
  PushVariant(ctx, result);
  return 1;
}

}  // namespace

void PushNativeFunction(duk_context* ctx, std::u16string_view name, NativeFunction* function) {
  duk_push_c_function(ctx, CallNative, DUK_VARARGS);
  duk_push_pointer(ctx, function);
  duk_put_prop_string(ctx, -2, kFunctionKey);
  PushText(ctx, name);
  duk_put_prop_string(ctx, -2, kNameKey);
}

}  // namespace folio::script::detail
