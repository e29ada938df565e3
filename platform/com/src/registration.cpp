#include "com/registration.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>

#include "com/categories.h"
#include "com/registry.h"
#include "com/server.h"
#include "core/wtext.h"

namespace folio::com {

namespace {

HRESULT FromStatus(LSTATUS status) { return status == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(status); }

LSTATUS CreateKey(std::u16string_view path) {
  std::u16string key(path);
  HKEY h;
  LSTATUS status = RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr);
  if (status == ERROR_SUCCESS) RegCloseKey(h);
  return status;
}

const char16_t* CategoryDescription(REFGUID catid) {
  if (catid == CATID_SafeForScripting) return u"Controls that are safely scriptable";
  if (catid == CATID_SafeForInitializing) return u"Controls safely initializable from persistent data";
  if (catid == CATID_Control) return u"Controls";
  if (catid == CATID_Programmable) return u"Automation Objects";
  if (catid == CATID_Insertable) return u"Insertable Objects";
  return nullptr;
}

// Removes HKCR\<key> when the value `name` of HKCR\<key>\<sub> names `clsid`.
LSTATUS RemoveKeyNaming(const std::u16string& key, std::u16string_view sub, std::u16string_view name, REFCLSID clsid) {
  std::u16string named;
  const std::u16string holder = sub.empty() ? key : key + u"\\" + std::u16string(sub);
  if (RegGetString(HKEY_CLASSES_ROOT, holder, name, &named) != ERROR_SUCCESS) return ERROR_SUCCESS;
  auto guid = core::ParseGuid(named);
  if (!guid || *guid != clsid) return ERROR_SUCCESS;
  LSTATUS status = RegDeleteTreeW(HKEY_CLASSES_ROOT, key.c_str());
  return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status;
}

// Removes HKCR\<progId> when it names `clsid`.
LSTATUS RemoveProgId(const std::u16string& progId, REFCLSID clsid) {
  if (progId.empty()) return ERROR_SUCCESS;
  return RemoveKeyNaming(progId, u"CLSID", u"", clsid);
}

}  // namespace

HRESULT RegisterCategory(REFGUID catid, std::u16string_view description) {
  std::u16string key = u"Component Categories\\" + core::GuidToWString(catid);
  std::u16string existing;
  if (RegGetString(HKEY_CLASSES_ROOT, key, u"409", &existing) == ERROR_SUCCESS) return S_OK;
  return FromStatus(RegSetString(HKEY_CLASSES_ROOT, key, u"409", description));
}

HRESULT RegisterServerClass(const ClassRegistration& r, std::u16string_view modulePath) {
  RegistryTransaction transaction;
  const std::u16string clsid = core::GuidToWString(r.clsid);
  const std::u16string key = u"CLSID\\" + clsid;
  std::vector<LSTATUS> results;
  auto set = [&](std::u16string_view subKey, std::u16string_view name, std::u16string_view value) {
    results.push_back(RegSetString(HKEY_CLASSES_ROOT, subKey, name, value));
  };
  set(key, u"", r.description);
  set(key + u"\\InprocServer32", u"", modulePath);
  if (!r.threadingModel.empty()) set(key + u"\\InprocServer32", u"ThreadingModel", r.threadingModel);
  if (!r.progId.empty()) set(key + u"\\ProgID", u"", r.progId);
  if (!r.versionIndependentProgId.empty()) set(key + u"\\VersionIndependentProgID", u"", r.versionIndependentProgId);
  if (r.programmable) results.push_back(CreateKey(key + u"\\Programmable"));
  if (r.control) results.push_back(CreateKey(key + u"\\Control"));
  if (r.insertable) results.push_back(CreateKey(key + u"\\Insertable"));
  if (r.toolboxBitmap)
    set(key + u"\\ToolboxBitmap32", u"", std::u16string(modulePath) + u", " + core::FormatInt(*r.toolboxBitmap));
  if (r.miscStatus) {
    set(key + u"\\MiscStatus", u"", u"0");
    set(key + u"\\MiscStatus\\1", u"", core::FormatUInt(*r.miscStatus));
  }
  if (r.typeLib) set(key + u"\\TypeLib", u"", core::GuidToWString(*r.typeLib));
  if (r.typeLib && !r.typeLibVersion.empty()) set(key + u"\\Version", u"", r.typeLibVersion);
  for (const CATID& catid : r.implementedCategories) {
    if (const char16_t* text = CategoryDescription(catid); text && FAILED(RegisterCategory(catid, text)))
      results.push_back(ERROR_CANTWRITE);
    results.push_back(CreateKey(key + u"\\Implemented Categories\\" + core::GuidToWString(catid)));
  }
  if (!r.progId.empty()) {
    set(r.progId, u"", r.description);
    set(r.progId + u"\\CLSID", u"", clsid);
  }
  if (!r.versionIndependentProgId.empty()) {
    set(r.versionIndependentProgId, u"", r.description);
    set(r.versionIndependentProgId + u"\\CLSID", u"", clsid);
    if (!r.progId.empty()) set(r.versionIndependentProgId + u"\\CurVer", u"", r.progId);
  }
  for (const auto& [type, description] : r.mimeFilters) {
    set(u"PROTOCOLS\\Filter\\" + type, u"", description);
    set(u"PROTOCOLS\\Filter\\" + type, u"CLSID", clsid);
  }
  for (const std::u16string& type : r.fullPageTypes) set(u"MIME\\Database\\Content Type\\" + type, u"CLSID", clsid);
  LSTATUS committed = transaction.Commit();
  for (LSTATUS s : results)
    if (s != ERROR_SUCCESS) return SELFREG_E_CLASS;
  return committed == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}

HRESULT UnregisterServerClass(const ClassRegistration& r) {
  RegistryTransaction transaction;
  const std::u16string key = u"CLSID\\" + core::GuidToWString(r.clsid);
  LSTATUS a = RegDeleteTreeW(HKEY_CLASSES_ROOT, key.c_str());
  LSTATUS b = RemoveProgId(r.progId, r.clsid);
  LSTATUS c = RemoveProgId(r.versionIndependentProgId, r.clsid);
  for (const auto& [type, description] : r.mimeFilters)
    if (LSTATUS d = RemoveKeyNaming(u"PROTOCOLS\\Filter\\" + type, u"", u"CLSID", r.clsid); d != ERROR_SUCCESS) c = d;
  for (const std::u16string& type : r.fullPageTypes)
    if (LSTATUS d = RemoveKeyNaming(u"MIME\\Database\\Content Type\\" + type, u"", u"CLSID", r.clsid); d != ERROR_SUCCESS)
      c = d;
  LSTATUS committed = transaction.Commit();
  bool ok = (a == ERROR_SUCCESS || a == ERROR_FILE_NOT_FOUND) && b == ERROR_SUCCESS && c == ERROR_SUCCESS &&
            committed == ERROR_SUCCESS;
  return ok ? S_OK : SELFREG_E_CLASS;
}

std::u16string ModulePathOf(const void* address) {
  Dl_info info{};
  if (!::dladdr(address, &info) || !info.dli_fname) return {};
  char resolved[PATH_MAX];
  const char* path = ::realpath(info.dli_fname, resolved) ? resolved : info.dli_fname;
  return core::Utf8ToUtf16(path);
}

HRESULT ServerModule::RegisterServer(const void* addressInModule) const {
  std::u16string path = ModulePathOf(addressInModule);
  if (path.empty()) return SELFREG_E_CLASS;
  RegistryTransaction transaction;
  for (const ServerClass& c : m_classes) {
    HRESULT hr = RegisterServerClass(c.registration, path);
    if (FAILED(hr)) return hr;
  }
  return transaction.Commit() == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}

HRESULT ServerModule::UnregisterServer() const {
  RegistryTransaction transaction;
  HRESULT result = S_OK;
  for (const ServerClass& c : m_classes)
    if (FAILED(UnregisterServerClass(c.registration))) result = SELFREG_E_CLASS;
  if (transaction.Commit() != ERROR_SUCCESS) result = SELFREG_E_CLASS;
  return result;
}

}  // namespace folio::com
