// In-process servers: a component library lists its classes once and gets
// the four exports a server needs.
//
//   const folio::com::ServerModule& Module() {
//     static const folio::com::ServerModule module({
//         folio::com::ServerClassOf<CPaxelWData>(DataSetRegistration()),
//     });
//     return module;
//   }
//   FOLIO_SERVER_EXPORTS(Module())
//
// Build the library with folio_server() (cmake/FolioModule.cmake) so that
// only these four names are exported.
#pragma once

#include <vector>

#include "com/class_factory.h"
#include "com/object.h"
#include "com/registration.h"

namespace folio::com {

struct ServerClass {
  ClassRegistration registration;
  HRESULT (*getClassObject)(REFIID riid, void** ppv);
};

template <class T>
ServerClass ServerClassOf(ClassRegistration registration) {
  return {std::move(registration), [](REFIID riid, void** ppv) -> HRESULT {
            auto factory = Make<ClassFactory<T>>();
            if (!factory) return E_OUTOFMEMORY;
            return factory->QueryInterface(riid, ppv);
          }};
}

class ServerModule {
 public:
  explicit ServerModule(std::vector<ServerClass> classes) : m_classes(std::move(classes)) {}

  HRESULT GetClassObject(REFCLSID clsid, REFIID riid, void** ppv) const {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    for (const ServerClass& c : m_classes)
      if (c.registration.clsid == clsid) return c.getClassObject(riid, ppv);
    return CLASS_E_CLASSNOTAVAILABLE;
  }
  // `addressInModule` is any address inside the server library: its file is
  // what InprocServer32 names.
  HRESULT RegisterServer(const void* addressInModule) const;
  HRESULT UnregisterServer() const;
  const std::vector<ServerClass>& classes() const { return m_classes; }

 private:
  std::vector<ServerClass> m_classes;
};

// The absolute path of the library holding `address`.
std::u16string ModulePathOf(const void* address);

}  // namespace folio::com

#define FOLIO_SERVER_EXPORT extern "C" __attribute__((visibility("default")))

#define FOLIO_SERVER_EXPORTS(module)                                                    \
  FOLIO_SERVER_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) { \
    return (module).GetClassObject(clsid, riid, ppv);                                   \
  }                                                                                     \
  FOLIO_SERVER_EXPORT HRESULT DllCanUnloadNow() {                                       \
    return ::folio::com::ModuleLockCount() == 0 ? S_OK : S_FALSE;                       \
  }                                                                                     \
  FOLIO_SERVER_EXPORT HRESULT DllRegisterServer() {                                     \
    return (module).RegisterServer(reinterpret_cast<const void*>(&DllRegisterServer)); \
  }                                                                                     \
  FOLIO_SERVER_EXPORT HRESULT DllUnregisterServer() { return (module).UnregisterServer(); }
