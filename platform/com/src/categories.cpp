#include "com/categories.h"

#include "com/activation.h"
#include "com/object.h"
#include "com/registration.h"
#include "com/registry.h"

namespace folio::com {

namespace {

std::u16string ClassCategoryKey(REFCLSID clsid, const char16_t* kind, REFGUID catid) {
  return u"CLSID\\" + core::GuidToWString(clsid) + u"\\" + kind + u"\\" + core::GuidToWString(catid);
}

HRESULT FromStatus(LSTATUS status) { return status == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(status); }

HRESULT WriteClassCategories(REFCLSID clsid, const char16_t* kind, ULONG count, CATID* ids) {
  if (count && !ids) return E_POINTER;
  RegistryTransaction transaction;
  for (ULONG i = 0; i < count; ++i) {
    std::u16string key = ClassCategoryKey(clsid, kind, ids[i]);
    HKEY h;
    LSTATUS status = RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr);
    if (status != ERROR_SUCCESS) return FromStatus(status);
    RegCloseKey(h);
  }
  return FromStatus(transaction.Commit());
}

HRESULT RemoveClassCategories(REFCLSID clsid, const char16_t* kind, ULONG count, CATID* ids) {
  if (count && !ids) return E_POINTER;
  RegistryTransaction transaction;
  for (ULONG i = 0; i < count; ++i) {
    std::u16string key = ClassCategoryKey(clsid, kind, ids[i]);
    RegDeleteTreeW(HKEY_CLASSES_ROOT, key.c_str());
  }
  return FromStatus(transaction.Commit());
}

// The standard component categories manager (the registering half).
class CategoriesManager final : public Object<ICatRegister> {
 public:
  HRESULT RegisterCategories(ULONG count, CATEGORYINFO infos[]) override {
    if (count && !infos) return E_POINTER;
    RegistryTransaction transaction;
    for (ULONG i = 0; i < count; ++i) {
      std::u16string key = u"Component Categories\\" + core::GuidToWString(infos[i].catid);
      // The locale names the value in hexadecimal, as "409".
      std::u16string hex;
      for (LCID v = infos[i].lcid; v; v >>= 4) hex.insert(hex.begin(), u"0123456789abcdef"[v & 15]);
      if (hex.empty()) hex = u"0";
      size_t n = 0;
      while (n < 128 && infos[i].szDescription[n]) ++n;
      LSTATUS status = RegSetString(HKEY_CLASSES_ROOT, key, hex, std::u16string_view(infos[i].szDescription, n));
      if (status != ERROR_SUCCESS) return FromStatus(status);
    }
    return FromStatus(transaction.Commit());
  }
  HRESULT UnRegisterCategories(ULONG count, CATID ids[]) override {
    if (count && !ids) return E_POINTER;
    RegistryTransaction transaction;
    for (ULONG i = 0; i < count; ++i) {
      std::u16string key = u"Component Categories\\" + core::GuidToWString(ids[i]);
      RegDeleteTreeW(HKEY_CLASSES_ROOT, key.c_str());
    }
    return FromStatus(transaction.Commit());
  }
  HRESULT RegisterClassImplCategories(REFCLSID clsid, ULONG count, CATID ids[]) override {
    return WriteClassCategories(clsid, u"Implemented Categories", count, ids);
  }
  HRESULT UnRegisterClassImplCategories(REFCLSID clsid, ULONG count, CATID ids[]) override {
    return RemoveClassCategories(clsid, u"Implemented Categories", count, ids);
  }
  HRESULT RegisterClassReqCategories(REFCLSID clsid, ULONG count, CATID ids[]) override {
    return WriteClassCategories(clsid, u"Required Categories", count, ids);
  }
  HRESULT UnRegisterClassReqCategories(REFCLSID clsid, ULONG count, CATID ids[]) override {
    return RemoveClassCategories(clsid, u"Required Categories", count, ids);
  }
};

class ManagerFactory final : public Object<IClassFactory> {
 public:
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    return CategoriesManager::CreateInstance<CategoriesManager>(outer, riid, ppv);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

HRESULT GetManagerFactory(REFIID riid, void** ppv) {
  auto factory = Make<ManagerFactory>();
  if (!factory) return E_OUTOFMEMORY;
  return factory->QueryInterface(riid, ppv);
}

[[maybe_unused]] const bool g_registered = [] {
  RegisterRuntimeClass(CLSID_StdComponentCategoriesMgr, &GetManagerFactory);
  return true;
}();

}  // namespace

bool ClassImplementsCategory(REFCLSID clsid, REFGUID catid) {
  return RegKeyExists(HKEY_CLASSES_ROOT, ClassCategoryKey(clsid, u"Implemented Categories", catid));
}

}  // namespace folio::com
