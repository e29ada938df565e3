// The property-page test server: a control whose property map names two
// pages (and a third, unregistered one, alone), and the two pages, built on
// the platform's page base. Shared by the server and the frame tests.
#pragma once

#include "com/com.h"

struct ITestPageControl : IDispatch {
  FOLIO_IID("5D1C7A90-2E4B-4F6C-8A13-0B9C8D7E6F01");
  virtual HRESULT get_Name(BSTR* value) = 0;
  virtual HRESULT put_Name(BSTR value) = 0;
  virtual HRESULT get_Count(LONG* value) = 0;
  virtual HRESULT put_Count(LONG value) = 0;
  // While TRUE, a new Name is refused with an error.
  virtual HRESULT get_Refuse(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_Refuse(VARIANT_BOOL value) = 0;
  // The properties put so far, in order: "Name,Count,...".
  virtual HRESULT get_PutLog(BSTR* value) = 0;

 protected:
  ~ITestPageControl() = default;
};

namespace page_server {

inline constexpr CLSID kControl = folio::core::MakeGuid("5D1C7A90-2E4B-4F6C-8A13-0B9C8D7E6F10");
inline constexpr CLSID kNamePage = folio::core::MakeGuid("5D1C7A90-2E4B-4F6C-8A13-0B9C8D7E6F11");
inline constexpr CLSID kCountPage = folio::core::MakeGuid("5D1C7A90-2E4B-4F6C-8A13-0B9C8D7E6F12");
// Listed by the control, registered by no one.
inline constexpr CLSID kMissingPage = folio::core::MakeGuid("5D1C7A90-2E4B-4F6C-8A13-0B9C8D7E6F13");
// Registered, but its library has no dialog of the number it names.
inline constexpr CLSID kNoDialogPage = folio::core::MakeGuid("5D1C7A90-2E4B-4F6C-8A13-0B9C8D7E6F14");

enum : DISPID { kName = 1, kCount = 2, kRefuse = 3, kPutLog = 4 };

// The pages' controls.
inline constexpr int kNameEdit = 1001;
inline constexpr int kCountEdit = 2001;

inline constexpr char16_t kRefusal[] = u"The name is refused.";

}  // namespace page_server
