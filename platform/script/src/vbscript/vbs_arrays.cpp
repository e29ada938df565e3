#include "vbs_arrays.h"

#include "vbs_errors.h"
#include "vbs_values.h"

namespace folio::script::vbs {

namespace {

using folio::com::ComPtr;

SAFEARRAY* Create(const std::vector<long>& upperBounds) {
  if (upperBounds.empty() || upperBounds.size() > 60) Throw(kSubscript);
  // Given first dimension first; the SAFEARRAY keeps them the other way round.
  std::vector<SAFEARRAYBOUND> bounds;
  size_t total = 1;
  for (long upper : upperBounds) {
    if (upper < -1) Throw(kSubscript);
    const size_t count = static_cast<size_t>(upper + 1);
    if (count && total > kMaxArrayElements / count) Throw(kOutOfMemory);
    total *= count;
    bounds.push_back({static_cast<ULONG>(count), 0});
  }
  if (total > kMaxArrayElements) Throw(kOutOfMemory);
  SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, static_cast<UINT>(bounds.size()), bounds.data());
  if (!array) Throw(kOutOfMemory);
  return array;
}

}  // namespace

size_t ElementCount(const SAFEARRAY* array) {
  if (!array) return 0;
  size_t count = 1;
  for (USHORT d = 0; d < array->cDims; ++d) count *= array->rgsabound[d].cElements;
  return count;
}

Variant NewArray(const std::vector<long>& upperBounds, bool fixed) {
  Variant v;
  if (upperBounds.empty()) {
    // A dynamic array not sized yet.
    v.vt = VT_ARRAY | VT_VARIANT;
    v.parray = nullptr;
    return v;
  }
  SAFEARRAY* array = Create(upperBounds);
  if (fixed) array->fFeatures |= FADF_FIXEDSIZE;
  v.vt = VT_ARRAY | VT_VARIANT;
  v.parray = array;
  return v;
}

Variant Redimensioned(const VARIANT& old, const std::vector<long>& upperBounds) {
  SAFEARRAY* from = old.parray;
  if (!from) return NewArray(upperBounds, false);
  if (from->cDims != upperBounds.size()) Throw(kSubscript);
  // Every dimension but the last keeps its size.
  for (size_t d = 0; d + 1 < upperBounds.size(); ++d) {
    const SAFEARRAYBOUND& bound = from->rgsabound[from->cDims - 1 - d];
    if (static_cast<long>(bound.cElements) - 1 + bound.lLbound != upperBounds[d]) Throw(kSubscript);
  }
  Variant made = NewArray(upperBounds, false);
  SAFEARRAY* to = made.parray;
  // The last dimension is the outermost: the elements kept are a prefix.
  const size_t keep = std::min(ElementCount(from), ElementCount(to));
  auto* source = static_cast<VARIANT*>(from->pvData);
  auto* target = static_cast<VARIANT*>(to->pvData);
  for (size_t i = 0; i < keep; ++i)
    if (FAILED(VariantCopy(&target[i], &source[i]))) Throw(kOutOfMemory);
  return made;
}

Variant ArrayOf(std::vector<Variant> items) {
  if (items.size() > kMaxArrayElements) Throw(kOutOfMemory);
  SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(items.size()));
  if (!array) Throw(kOutOfMemory);
  auto* data = static_cast<VARIANT*>(array->pvData);
  for (size_t i = 0; i < items.size(); ++i) {
    data[i] = items[i];
    VariantInit(&items[i]);
  }
  Variant v;
  v.vt = VT_ARRAY | VT_VARIANT;
  v.parray = array;
  return v;
}

VARIANT* ElementAt(VARIANT& value, const std::vector<long>& indexes) {
  SAFEARRAY* array = value.parray;
  if (!array || array->cDims != indexes.size()) return nullptr;
  if ((value.vt & VT_TYPEMASK) != VT_VARIANT) return nullptr;
  size_t offset = 0;
  size_t stride = 1;
  // rgsabound[cDims - 1] is the first dimension, the fastest.
  for (size_t d = 0; d < indexes.size(); ++d) {
    const SAFEARRAYBOUND& bound = array->rgsabound[array->cDims - 1 - d];
    const long at = indexes[d] - bound.lLbound;
    if (at < 0 || static_cast<ULONG>(at) >= bound.cElements) return nullptr;
    offset += static_cast<size_t>(at) * stride;
    stride *= bound.cElements;
  }
  return static_cast<VARIANT*>(array->pvData) + offset;
}

bool Bounds(const VARIANT& value, long dimension, long* lower, long* upper) {
  const SAFEARRAY* array = value.parray;
  if (!array || dimension < 1 || dimension > array->cDims) return false;
  const SAFEARRAYBOUND& bound = array->rgsabound[array->cDims - dimension];
  *lower = bound.lLbound;
  *upper = bound.lLbound + static_cast<long>(bound.cElements) - 1;
  return true;
}

ComPtr<IEnumVARIANT> Enumerator(const VARIANT& collection) {
  if (!IsObject(collection) || !collection.punkVal) Throw(kNotACollection);
  ComPtr<IDispatch> dispatch;
  if (FAILED(collection.punkVal->QueryInterface(IID_IDispatch, dispatch.put_void()))) Throw(kNotACollection);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  Variant made;
  const HRESULT hr = dispatch->Invoke(DISPID_NEWENUM, IID_NULL, LOCALE_USER_DEFAULT,
                                      DISPATCH_METHOD | DISPATCH_PROPERTYGET, &none, &made, nullptr, nullptr);
  ComPtr<IEnumVARIANT> items;
  if (FAILED(hr) || !IsObject(made) || !made.punkVal ||
      FAILED(made.punkVal->QueryInterface(IEnumVARIANT::iid, items.put_void())))
    Throw(kNotACollection);
  return items;
}

}  // namespace folio::script::vbs
