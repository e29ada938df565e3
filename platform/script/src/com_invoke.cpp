#include "com_invoke.h"

#include "com/dispatch.h"
#include "engine_state.h"
#include "values.h"

namespace folio::script::detail {

using folio::core::Variant;

std::u16string NotSupported(std::u16string_view name) {
  return u"Object doesn't support property or method '" + std::u16string(name) + u"'";
}

// The arguments at [first, first + count) as VARIANTs, first to last.
std::vector<Variant> ArgsFrom(duk_context* ctx, duk_idx_t first, duk_idx_t count) {
  std::vector<Variant> args(static_cast<size_t>(count));
  for (duk_idx_t i = 0; i < count; ++i) ToVariant(ctx, first + i, &args[static_cast<size_t>(i)]);
  return args;
}

HRESULT TryInvoke(ComRef& ref, DISPID id, WORD flags, std::vector<Variant>& args, VARIANT* result,
                  ExcepInfo& info) {
  if (!ref.dispatch) return DISP_E_MEMBERNOTFOUND;
  std::vector<VARIANTARG> reversed;  // borrowed: the arguments stay ours
  reversed.reserve(args.size());
  for (auto it = args.rbegin(); it != args.rend(); ++it) reversed.push_back(*it);
  DISPID putId = DISPID_PROPERTYPUT;
  const bool put = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
  DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), put ? &putId : nullptr,
                    static_cast<UINT>(reversed.size()), put ? 1u : 0u};
  UINT argErr = 0;
  HRESULT hr =
      ref.dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, &info, &argErr);
  info.Complete(hr);
  return hr;
}

void InvokeOrThrow(duk_context* ctx, ComRef& ref, DISPID id, WORD flags, std::vector<Variant>& args,
                   std::u16string_view name, VARIANT* result) {
  ExcepInfo info;
  HRESULT hr = TryInvoke(ref, id, flags, args, result, info);
  if (FAILED(hr)) ThrowComFailure(ctx, hr, &info, name);
}

bool FindMember(ComRef& ref, std::u16string_view name, DISPID* id) {
  // JavaScript names are matched by their case where the object can tell
  // (a page's OBJECT element has its own `document`, its control a
  // `Document`); elsewhere as the object matches them.
  if (ref.dispatchEx) {
    folio::core::Bstr text(name);
    return SUCCEEDED(ref.dispatchEx->GetDispID(text, fdexNameCaseSensitive, id));
  }
  return ref.dispatch && SUCCEEDED(folio::com::GetDispId(ref.dispatch.get(), name, id));
}

bool AddMember(ComRef& ref, std::u16string_view name, DISPID* id) {
  if (!ref.dispatchEx) return false;
  folio::core::Bstr text(name);
  return SUCCEEDED(ref.dispatchEx->GetDispID(text, fdexNameCaseSensitive | fdexNameEnsure, id));
}

}  // namespace folio::script::detail
