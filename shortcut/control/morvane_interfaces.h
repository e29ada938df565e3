// The shortcut helper's interfaces as its type library (MORVANELib 1.0)
// declares them.
#pragma once

#include "core/guid.h"
#include "core/types.h"
#include "core/unknown.h"

inline constexpr GUID LIBID_MORVANELib = folio::core::MakeGuid("4771CF97-DE60-4A32-8526-D47D65061949");
inline constexpr CLSID CLSID_MORVANE = folio::core::MakeGuid("DC3F1CD4-16A3-49BE-B140-D757EF22D30D");
inline constexpr IID DIID__DMORVANEEvents = folio::core::MakeGuid("76760DC2-8A71-4936-B26A-3FEB4317D5C1");
// The property page ("MORVANE.MORVANEPropPage.1"); the type library gives
// it no identifier of its own, so it has one of ours.
inline constexpr CLSID CLSID_MORVANEPropPage = folio::core::MakeGuid("DC3F1CD4-16A3-49BE-B140-D757EF22D30E");

// The dispatch interface: one method.
struct _DMORVANE : IDispatch {
  FOLIO_IID("869C7DC5-82EB-48B3-9125-C2B007767B35");
  virtual HRESULT IFplugin(SHORT nType, BSTR sArg1, BSTR sArg2, BSTR* result) = 0;

 protected:
  ~_DMORVANE() = default;
};

inline constexpr DISPID DISPID_IFplugin = 1;
