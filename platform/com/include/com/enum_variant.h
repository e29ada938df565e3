// IEnumVARIANT: what a collection's _NewEnum (DISPID_NEWENUM) answers, so
// that VBScript's For Each walks it. The items are taken when the
// enumerator is made, each a copy of its own, and handed out in order as
// copies for the caller.
//
//   std::vector<folio::core::Variant> items = ...;
//   ComPtr<IEnumVARIANT> list = folio::com::MakeVariantEnum(std::move(items));
#pragma once

#include <vector>

#include "com/snapshot_enum.h"
#include "core/variant.h"

struct IEnumVARIANT : IUnknown {
  FOLIO_IID("00020404-0000-0000-C000-000000000046");
  virtual HRESULT Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) = 0;
  virtual HRESULT Skip(ULONG celt) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumVARIANT** ppEnum) = 0;

 protected:
  ~IEnumVARIANT() = default;
};

namespace folio::com {

// An item handed out is the enumerator's own copied (a text copied, an
// object with a reference of its own); one let go is cleared.
struct VariantItemTraits {
  static void AddRef(VARIANT& v) {
    VARIANT copy;
    VariantInit(&copy);
    if (FAILED(VariantCopy(&copy, &v))) VariantInit(&copy);
    v = copy;
  }
  static void Release(VARIANT& v) { VariantClear(&v); }
};

using VariantEnum = SnapshotEnum<IEnumVARIANT, VARIANT, VariantItemTraits>;

inline ComPtr<IEnumVARIANT> MakeVariantEnum(std::vector<folio::core::Variant> items) {
  std::vector<VARIANT> owned;
  owned.reserve(items.size());
  for (folio::core::Variant& item : items) {
    VARIANT v;
    VariantInit(&v);
    item.Detach(&v);
    owned.push_back(v);
  }
  return ComPtr<IEnumVARIANT>(Make<VariantEnum>(std::move(owned)).get());
}

// A collection's _NewEnum: the enumerator of `items`.
inline HRESULT NewEnum(std::vector<folio::core::Variant> items, IUnknown** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  ComPtr<IEnumVARIANT> list = MakeVariantEnum(std::move(items));
  if (!list) return E_OUTOFMEMORY;
  *out = list.Detach();
  return S_OK;
}

}  // namespace folio::com
