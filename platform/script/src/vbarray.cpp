#include "vbarray.h"

#include <cstring>
#include <vector>

#include "engine_state.h"
#include "errors.h"
#include "values.h"

namespace folio::script::detail {

namespace {

using folio::core::Variant;

constexpr const char* kPrototypeKey = FOLIO_HIDDEN("VBArrayPrototype");
constexpr const char* kItemsKey = FOLIO_HIDDEN("items");
constexpr const char* kBoundsKey = FOLIO_HIDDEN("bounds");  // [lower, count] per dimension, the first first

bool IsVBArray(duk_context* ctx, duk_idx_t idx) {
  return duk_is_object(ctx, idx) && duk_has_prop_string(ctx, idx, kItemsKey) &&
         duk_has_prop_string(ctx, idx, kBoundsKey);
}

void RequireVBArray(duk_context* ctx, duk_idx_t idx) {
  if (!IsVBArray(ctx, idx)) ThrowError(ctx, DUK_ERR_TYPE_ERROR, u"VBArray expected");
}

// The bounds of `this`, first dimension first.
std::vector<std::pair<long, long>> BoundsOf(duk_context* ctx, duk_idx_t self) {
  std::vector<std::pair<long, long>> bounds;
  duk_get_prop_string(ctx, self, kBoundsKey);
  const duk_size_t n = duk_get_length(ctx, -1);
  for (duk_size_t d = 0; d < n; ++d) {
    duk_get_prop_index(ctx, -1, static_cast<duk_uarridx_t>(d));
    duk_get_prop_index(ctx, -1, 0);
    duk_get_prop_index(ctx, -2, 1);
    bounds.emplace_back(duk_get_int(ctx, -2), duk_get_int(ctx, -1));
    duk_pop_3(ctx);
  }
  duk_pop(ctx);
  return bounds;
}

// The dimension the first of `given` arguments names (1 when none does);
// RangeError beyond them.
size_t Dimension(duk_context* ctx, duk_idx_t given, size_t dimensions) {
  const duk_int_t d = given > 0 && !duk_is_undefined(ctx, 0) ? duk_to_int(ctx, 0) : 1;
  if (d < 1 || static_cast<size_t>(d) > dimensions) ThrowError(ctx, DUK_ERR_RANGE_ERROR, u"Subscript out of range");
  return static_cast<size_t>(d - 1);
}

duk_ret_t Construct(duk_context* ctx) {
  if (!duk_is_constructor_call(ctx)) ThrowError(ctx, DUK_ERR_TYPE_ERROR, u"VBArray must be called with new");
  RequireVBArray(ctx, 0);
  duk_push_this(ctx);
  duk_get_prop_string(ctx, 0, kItemsKey);
  duk_put_prop_string(ctx, -2, kItemsKey);
  duk_get_prop_string(ctx, 0, kBoundsKey);
  duk_put_prop_string(ctx, -2, kBoundsKey);
  return 0;
}

duk_ret_t Dimensions(duk_context* ctx) {
  duk_push_this(ctx);
  RequireVBArray(ctx, -1);
  duk_push_uint(ctx, static_cast<duk_uint_t>(BoundsOf(ctx, -1).size()));
  return 1;
}

template <bool Upper>
duk_ret_t Bound(duk_context* ctx) {
  const duk_idx_t given = duk_get_top(ctx);
  duk_push_this(ctx);
  RequireVBArray(ctx, -1);
  const auto bounds = BoundsOf(ctx, -1);
  const auto& [lower, count] = bounds[Dimension(ctx, given, bounds.size())];
  duk_push_int(ctx, Upper ? lower + count - 1 : lower);
  return 1;
}

duk_ret_t GetItem(duk_context* ctx) {
  const duk_idx_t given = duk_get_top(ctx);
  duk_push_this(ctx);
  RequireVBArray(ctx, -1);
  const auto bounds = BoundsOf(ctx, -1);
  if (static_cast<size_t>(given) != bounds.size()) ThrowError(ctx, DUK_ERR_RANGE_ERROR, u"Subscript out of range");
  size_t offset = 0, stride = 1;
  for (size_t d = 0; d < bounds.size(); ++d) {
    const long at = duk_to_int(ctx, static_cast<duk_idx_t>(d)) - bounds[d].first;
    if (at < 0 || at >= bounds[d].second) ThrowError(ctx, DUK_ERR_RANGE_ERROR, u"Subscript out of range");
    offset += static_cast<size_t>(at) * stride;
    stride *= static_cast<size_t>(bounds[d].second);
  }
  duk_get_prop_string(ctx, -1, kItemsKey);
  duk_get_prop_index(ctx, -1, static_cast<duk_uarridx_t>(offset));
  return 1;
}

duk_ret_t ToArray(duk_context* ctx) {
  duk_push_this(ctx);
  RequireVBArray(ctx, -1);
  duk_get_prop_string(ctx, -1, kItemsKey);
  const duk_size_t n = duk_get_length(ctx, -1);
  duk_push_array(ctx);
  for (duk_size_t i = 0; i < n; ++i) {
    duk_get_prop_index(ctx, -2, static_cast<duk_uarridx_t>(i));
    duk_put_prop_index(ctx, -2, static_cast<duk_uarridx_t>(i));
  }
  return 1;
}

// One element of a SAFEARRAY of any type, as a VARIANT that borrows it.
VARIANT Borrowed(SAFEARRAY* array, VARTYPE type, size_t index) {
  VARIANT v;
  VariantInit(&v);
  const char* at = static_cast<const char*>(array->pvData) + index * array->cbElements;
  if (type == VT_VARIANT) {
    std::memcpy(&v, at, sizeof v);
    return v;
  }
  v.vt = type;
  std::memcpy(&v.llVal, at, std::min<size_t>(array->cbElements, sizeof v.llVal));
  if (type == VT_DECIMAL) std::memcpy(&v.decVal, at, sizeof(DECIMAL)), v.vt = VT_DECIMAL;
  return v;
}

}  // namespace

void InitVBArray(duk_context* ctx) {
  duk_push_c_function(ctx, Construct, 1);
  duk_push_object(ctx);
  const duk_function_list_entry methods[] = {
      {"dimensions", Dimensions, 0}, {"lbound", Bound<false>, DUK_VARARGS}, {"ubound", Bound<true>, DUK_VARARGS},
      {"getItem", GetItem, DUK_VARARGS}, {"toArray", ToArray, 0}, {nullptr, nullptr, 0},
  };
  duk_put_function_list(ctx, -1, methods);
  duk_push_global_stash(ctx);
  duk_dup(ctx, -2);
  duk_put_prop_string(ctx, -2, kPrototypeKey);
  duk_pop(ctx);
  duk_put_prop_string(ctx, -2, "prototype");
  duk_put_global_string(ctx, "VBArray");
}

void PushVBArray(duk_context* ctx, SAFEARRAY* array) {
  duk_push_object(ctx);
  duk_push_global_stash(ctx);
  duk_get_prop_string(ctx, -1, kPrototypeKey);
  duk_set_prototype(ctx, -3);
  duk_pop(ctx);
  const duk_idx_t self = duk_get_top_index(ctx);
  duk_push_array(ctx);
  size_t count = 0;
  if (array) {
    count = 1;
    for (USHORT d = 0; d < array->cDims; ++d) {
      // SAFEARRAYs keep the last dimension first.
      const SAFEARRAYBOUND& bound = array->rgsabound[array->cDims - 1 - d];
      duk_push_array(ctx);
      duk_push_int(ctx, bound.lLbound);
      duk_put_prop_index(ctx, -2, 0);
      duk_push_uint(ctx, bound.cElements);
      duk_put_prop_index(ctx, -2, 1);
      duk_put_prop_index(ctx, -2, d);
      count *= bound.cElements;
    }
  }
  duk_put_prop_string(ctx, self, kBoundsKey);
  duk_push_array(ctx);
  VARTYPE type = VT_EMPTY;
  if (array && FAILED(SafeArrayGetVartype(array, &type)))
    ThrowError(ctx, DUK_ERR_TYPE_ERROR, u"the array's elements cannot be used by scripts");
  for (size_t i = 0; i < count; ++i) {
    VARIANT element = Borrowed(array, type, i);
    PushVariant(ctx, element);
    duk_put_prop_index(ctx, -2, static_cast<duk_uarridx_t>(i));
  }
  duk_put_prop_string(ctx, self, kItemsKey);
}

bool VBArrayToVariant(duk_context* ctx, duk_idx_t idx, VARIANT* out) {
  idx = duk_normalize_index(ctx, idx);
  if (!IsVBArray(ctx, idx)) return false;
  const auto bounds = BoundsOf(ctx, idx);
  VariantInit(out);
  out->vt = VT_ARRAY | VT_VARIANT;
  out->parray = nullptr;
  if (bounds.empty()) return true;
  std::vector<SAFEARRAYBOUND> given;
  for (const auto& [lower, count] : bounds) given.push_back({static_cast<ULONG>(count), static_cast<LONG>(lower)});
  SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, static_cast<UINT>(given.size()), given.data());
  if (!array) ThrowError(ctx, DUK_ERR_RANGE_ERROR, u"out of memory", E_OUTOFMEMORY);
  out->parray = array;
  duk_get_prop_string(ctx, idx, kItemsKey);
  const duk_size_t n = duk_get_length(ctx, -1);
  auto* data = static_cast<VARIANT*>(array->pvData);
  size_t total = 1;
  for (const auto& b : bounds) total *= static_cast<size_t>(b.second);
  for (duk_size_t i = 0; i < n && i < total; ++i) {
    duk_get_prop_index(ctx, -1, static_cast<duk_uarridx_t>(i));
    VARIANT element;
    ToVariant(ctx, -1, &element);
    data[i] = element;
    duk_pop(ctx);
  }
  duk_pop(ctx);
  return true;
}

}  // namespace folio::script::detail
