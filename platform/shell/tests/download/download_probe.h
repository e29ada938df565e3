// The class of the test servers that the code-download tests pack into
// cabinets.
#pragma once

#include "com/com.h"

struct IDownloadProbe : IUnknown {
  FOLIO_IID("5E0A6C21-7B41-4C8E-9D3A-2B6F1E0C7A11");
  virtual HRESULT Answer(LONG* value) = 0;
};

namespace download_probe {
inline constexpr CLSID kClsid = folio::core::MakeGuid("5E0A6C21-7B41-4C8E-9D3A-2B6F1E0C7A10");
inline constexpr CLSID kFailingClsid = folio::core::MakeGuid("5E0A6C21-7B41-4C8E-9D3A-2B6F1E0C7A12");
// The same server built as a second library with a class of its own.
inline constexpr CLSID kSecondClsid = folio::core::MakeGuid("5E0A6C21-7B41-4C8E-9D3A-2B6F1E0C7A13");
}  // namespace download_probe
