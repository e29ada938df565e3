// Registration: the registry keys an in-process server writes for each of
// its classes (DllRegisterServer) and removes again (DllUnregisterServer):
//   HKCR\CLSID\{clsid}                 = description
//     InprocServer32                   = library path, ThreadingModel
//     ProgID, VersionIndependentProgID = the ProgIDs
//     Programmable, Control, Insertable (empty keys, when the class is one)
//     ToolboxBitmap32                  = "library path, resource id"
//     MiscStatus = "0", MiscStatus\1   = the OLEMISC bits
//     TypeLib, Version                 = the type library identity
//     Implemented Categories\{catid}
//   HKCR\<ProgID>\CLSID, HKCR\<VersionIndependentProgID>\CLSID and CurVer.
//   HKCR\PROTOCOLS\Filter\<type>      = description, CLSID (a MIME filter)
//   HKCR\MIME\Database\Content Type\<type>, CLSID (shown full page)
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/guid.h"
#include "core/hresult.h"

inline constexpr HRESULT SELFREG_E_TYPELIB = FOLIO_HR(0x80040200);
inline constexpr HRESULT SELFREG_E_CLASS = FOLIO_HR(0x80040201);

namespace folio::com {

struct ClassRegistration {
  CLSID clsid{};
  std::u16string description;
  std::u16string progId;                    // "Data.QvDataSet.1"
  std::u16string versionIndependentProgId;  // "Data.QvDataSet"
  std::u16string threadingModel = u"Apartment";
  bool programmable = false;
  bool control = false;
  bool insertable = false;  // the old key that lists the class among insertable objects
  std::optional<int> toolboxBitmap;  // resource id
  std::optional<DWORD> miscStatus;
  std::optional<GUID> typeLib;
  std::u16string typeLibVersion = u"1.0";
  std::vector<CATID> implementedCategories;
  // The media types whose downloads pass through the class as a MIME filter
  // (net/protocol.h), each with the key's description.
  std::vector<std::pair<std::u16string, std::u16string>> mimeFilters;
  // The media types a page host shows full page in the class.
  std::vector<std::u16string> fullPageTypes;
};

// Writes the keys of one class, in one registry transaction.
HRESULT RegisterServerClass(const ClassRegistration& registration, std::u16string_view modulePath);
// Removes them; ProgID keys are removed only when they name this class.
HRESULT UnregisterServerClass(const ClassRegistration& registration);
// HKCR\Component Categories\{catid}, "409" = description (kept if present).
HRESULT RegisterCategory(REFGUID catid, std::u16string_view description);

}  // namespace folio::com
