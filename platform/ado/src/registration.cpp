// The data-access classes as a program registers them: their names, keys
// and class objects, which load the module (ado_module.h).
#include <array>

#include "ado/ado.h"
#include "ado/ado_module.h"
#include "com/activation.h"
#include "com/registry.h"
#include "core/guid.h"
#include "core/system_library.h"

namespace folio::ado {

namespace {

struct ClassEntry {
  CLSID clsid;
  const char16_t* name;
  const char16_t* progId;
  com::ClassObjectGetter getter;
};

// A class whose class object the module gives, the module loaded when the
// class is first created: registering the classes loads nothing.
template <const CLSID& kClsid>
HRESULT ModuleClassObject(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  const AdoClassObject module = AdoModule();
  if (!module) return CO_E_DLLNOTFOUND;
  return module(kClsid, riid, ppv);
}

const std::array<ClassEntry, 4>& Classes() {
  static const std::array<ClassEntry, 4> classes{{
      {CLSID_Connection, u"ADODB.Connection", u"ADODB.Connection", &ModuleClassObject<CLSID_Connection>},
      {CLSID_Command, u"ADODB.Command", u"ADODB.Command", &ModuleClassObject<CLSID_Command>},
      {CLSID_Recordset, u"ADODB.Recordset", u"ADODB.Recordset", &ModuleClassObject<CLSID_Recordset>},
      {CLSID_Parameter, u"ADODB.Parameter", u"ADODB.Parameter", &ModuleClassObject<CLSID_Parameter>},
  }};
  return classes;
}

LSTATUS EnsureString(std::u16string_view key, std::u16string_view name, std::u16string_view value) {
  return com::RegEnsureString(HKEY_CLASSES_ROOT, key, name, value);
}

}  // namespace

AdoClassObject AdoModule() {
  static const AdoClassObject entry = core::PlatformModuleEntry<AdoClassObject>(kAdoModuleFile, kAdoModuleEntry);
  return entry;
}

HRESULT RegisterClasses() {
  LSTATUS status = ERROR_SUCCESS;
  auto keep = [&](LSTATUS s) {
    if (status == ERROR_SUCCESS) status = s;
  };
  for (const ClassEntry& entry : Classes()) {
    com::RegisterRuntimeClass(entry.clsid, entry.getter);
    const std::u16string clsid = core::GuidToWString(entry.clsid);
    const std::u16string classKey = u"CLSID\\" + clsid;
    keep(EnsureString(classKey, u"", entry.name));
    keep(EnsureString(classKey + u"\\ProgID", u"", entry.progId));
    // Objects of one connection are used on the thread that made them.
    keep(EnsureString(classKey + u"\\InprocServer32", u"ThreadingModel", u"Apartment"));
    keep(EnsureString(entry.progId, u"", entry.name));
    keep(EnsureString(std::u16string(entry.progId) + u"\\CLSID", u"", clsid));
  }
  return status == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(status);
}

HRESULT UnregisterClasses() {
  for (const ClassEntry& entry : Classes()) {
    RegDeleteTreeW(HKEY_CLASSES_ROOT, (u"CLSID\\" + core::GuidToWString(entry.clsid)).c_str());
    RegDeleteTreeW(HKEY_CLASSES_ROOT, entry.progId);
  }
  return S_OK;
}

}  // namespace folio::ado
