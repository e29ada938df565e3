// Component categories: what a class declares about itself in the registry
// (HKCR\CLSID\{clsid}\Implemented Categories\{catid}), such as being safe
// for scripting. ICatRegister is the standard way to write them; the
// registration helpers (com/registration.h) do it for a server's classes.
#pragma once

#include <string>

#include "core/guid.h"
#include "core/unknown.h"

struct CATEGORYINFO {
  CATID catid;
  LCID lcid;
  OLECHAR szDescription[128];
};

struct ICatRegister : IUnknown {
  FOLIO_IID("0002E012-0000-0000-C000-000000000046");
  virtual HRESULT RegisterCategories(ULONG cCategories, CATEGORYINFO rgCategoryInfo[]) = 0;
  virtual HRESULT UnRegisterCategories(ULONG cCategories, CATID rgcatid[]) = 0;
  virtual HRESULT RegisterClassImplCategories(REFCLSID rclsid, ULONG cCategories, CATID rgcatid[]) = 0;
  virtual HRESULT UnRegisterClassImplCategories(REFCLSID rclsid, ULONG cCategories, CATID rgcatid[]) = 0;
  virtual HRESULT RegisterClassReqCategories(REFCLSID rclsid, ULONG cCategories, CATID rgcatid[]) = 0;
  virtual HRESULT UnRegisterClassReqCategories(REFCLSID rclsid, ULONG cCategories, CATID rgcatid[]) = 0;

 protected:
  ~ICatRegister() = default;
};

inline constexpr CLSID CLSID_StdComponentCategoriesMgr =
    folio::core::MakeGuid("0002E005-0000-0000-C000-000000000046");
inline constexpr CATID CATID_Insertable = folio::core::MakeGuid("40FC6ED3-2438-11CF-A3DB-080036F12502");
inline constexpr CATID CATID_Control = folio::core::MakeGuid("40FC6ED4-2438-11CF-A3DB-080036F12502");
inline constexpr CATID CATID_Programmable = folio::core::MakeGuid("40FC6ED5-2438-11CF-A3DB-080036F12502");
inline constexpr CATID CATID_SafeForScripting = folio::core::MakeGuid("7DD95801-9882-11CF-9FA9-00AA006C42C4");
inline constexpr CATID CATID_SafeForInitializing = folio::core::MakeGuid("7DD95802-9882-11CF-9FA9-00AA006C42C4");

namespace folio::com {

// Whether the registry says the class implements the category.
bool ClassImplementsCategory(REFCLSID clsid, REFGUID catid);

}  // namespace folio::com
