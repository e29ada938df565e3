// Activation: creating objects by CLSID or ProgID. The class is looked up in
// the registry (HKCR\CLSID\{clsid}\InprocServer32 names its library); the
// library is loaded once and kept, and its DllGetClassObject gives the
// class factory. A few classes of the runtime itself (the global interface
// table, the component categories manager) need no registration.
#pragma once

#include <string>
#include <string_view>

#include "com/class_factory.h"
#include "com/ptr.h"
#include "core/guid.h"
#include "core/unknown.h"

inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
inline constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
inline constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
inline constexpr DWORD CLSCTX_REMOTE_SERVER = 0x10;
inline constexpr DWORD CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;
inline constexpr DWORD CLSCTX_SERVER = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;
inline constexpr DWORD CLSCTX_ALL = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER |
                                    CLSCTX_REMOTE_SERVER;

struct COSERVERINFO;

// Only in-process servers exist here: without CLSCTX_INPROC_SERVER the
// answer is REGDB_E_CLASSNOTREG. The calling thread must be in an apartment
// (CO_E_NOTINITIALIZED otherwise). A library that cannot be loaded gives
// CO_E_DLLNOTFOUND, one without DllGetClassObject CO_E_ERRORINDLL; the
// reason is written to standard error.
HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv);
HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, COSERVERINFO* pServerInfo, REFIID riid, LPVOID* ppv);

// HKCR\<ProgID>\CLSID, following CurVer from a version-independent ProgID
// when it has no CLSID of its own. CO_E_CLASSSTRING when unknown.
HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid);
// HKCR\CLSID\{clsid}\ProgID, in memory from CoTaskMemAlloc.
HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* lplpszProgID);
// A braced CLSID text, or else a ProgID.
HRESULT CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid);
HRESULT StringFromCLSID(REFCLSID rclsid, LPOLESTR* lplpsz);
HRESULT StringFromIID(REFIID rclsid, LPOLESTR* lplpsz);
HRESULT IIDFromString(LPCOLESTR lpsz, LPIID lpiid);

namespace folio::com {

// `&ptr` of a ComPtr<T> gives the T** wanted here.
template <class T>
HRESULT CreateInstance(REFCLSID clsid, T** out, IUnknown* outer = nullptr) {
  if (!out) return E_POINTER;
  return ::CoCreateInstance(clsid, outer, CLSCTX_INPROC_SERVER, T::iid, reinterpret_cast<void**>(out));
}

// The threading model a registered class declares ("Apartment", "Both",
// "Free", or empty), for hosts that care.
std::u16string ClassThreadingModel(REFCLSID clsid);

// What `regsvr` does: loads a server library (and keeps it) and calls its
// DllRegisterServer or DllUnregisterServer. CO_E_DLLNOTFOUND when it cannot
// be loaded, CO_E_ERRORINDLL when it lacks the entry point.
HRESULT RegisterServerLibrary(const std::string& path);
HRESULT UnregisterServerLibrary(const std::string& path);
// DllCanUnloadNow of a loaded server library (S_FALSE when not loaded).
HRESULT ServerLibraryCanUnload(const std::string& path);

using ClassObjectGetter = HRESULT (*)(REFIID riid, void** ppv);
// Makes a class of the runtime itself creatable without registration.
void RegisterRuntimeClass(REFCLSID clsid, ClassObjectGetter getter);

}  // namespace folio::com
