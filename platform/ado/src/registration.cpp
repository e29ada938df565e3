#include <array>

#include "ado/ado.h"
#include "com/activation.h"
#include "com/class_factory.h"
#include "com/registry.h"
#include "command.h"
#include "connection.h"
#include "core/guid.h"
#include "recordset.h"

namespace folio::ado {

namespace {

struct ClassEntry {
  CLSID clsid;
  const char16_t* name;
  const char16_t* progId;
  com::ClassObjectGetter getter;
};

template <class T>
HRESULT GetFactory(REFIID riid, void** ppv) {
  auto factory = com::Make<com::ClassFactory<T>>();
  if (!factory) return E_OUTOFMEMORY;
  return factory->QueryInterface(riid, ppv);
}

const std::array<ClassEntry, 4>& Classes() {
  static const std::array<ClassEntry, 4> classes{{
      {CLSID_Connection, u"ADODB.Connection", u"ADODB.Connection", &GetFactory<Connection>},
      {CLSID_Command, u"ADODB.Command", u"ADODB.Command", &GetFactory<Command>},
      {CLSID_Recordset, u"ADODB.Recordset", u"ADODB.Recordset", &GetFactory<Recordset>},
      {CLSID_Parameter, u"ADODB.Parameter", u"ADODB.Parameter", &GetFactory<Parameter>},
  }};
  return classes;
}

LSTATUS EnsureString(std::u16string_view key, std::u16string_view name, std::u16string_view value) {
  std::u16string current;
  if (com::RegGetString(HKEY_CLASSES_ROOT, key, name, &current) == ERROR_SUCCESS && current == value)
    return ERROR_SUCCESS;
  return com::RegSetString(HKEY_CLASSES_ROOT, key, name, value);
}

}  // namespace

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
