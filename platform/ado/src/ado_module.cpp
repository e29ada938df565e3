// The module's side of ado_module.h: the class objects of its classes.
#include "ado/ado_module.h"

#include "ado/adodb.h"
#include "com/class_factory.h"
#include "command.h"
#include "connection.h"
#include "recordset.h"

namespace folio::ado {

namespace {

template <class T>
HRESULT GetFactory(REFIID riid, void** ppv) {
  auto factory = com::Make<com::ClassFactory<T>>();
  if (!factory) return E_OUTOFMEMORY;
  return factory->QueryInterface(riid, ppv);
}

}  // namespace

}  // namespace folio::ado

extern "C" __attribute__((visibility("default"))) HRESULT FolioAdoClassObject(REFCLSID clsid, REFIID riid,
                                                                             void** ppv) {
  using namespace folio::ado;
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (clsid == CLSID_Connection) return GetFactory<Connection>(riid, ppv);
  if (clsid == CLSID_Command) return GetFactory<Command>(riid, ppv);
  if (clsid == CLSID_Recordset) return GetFactory<Recordset>(riid, ppv);
  if (clsid == CLSID_Parameter) return GetFactory<Parameter>(riid, ppv);
  return CLASS_E_CLASSNOTAVAILABLE;
}
