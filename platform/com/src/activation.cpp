#include "com/activation.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "com/apartment.h"
#include "com/registry.h"
#include "core/taskmem.h"
#include "core/wtext.h"

namespace folio::com {

namespace {

using GetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, void**);
using ServerFn = HRESULT (*)();

std::mutex g_lock;

// Made on first use: the runtime classes of other files register from their
// static initializers, which may run before this file's.
std::unordered_map<std::string, void*>& Libraries() {  // by path; never unloaded
  static std::unordered_map<std::string, void*> libraries;
  return libraries;
}
std::unordered_map<CLSID, ClassObjectGetter>& RuntimeClasses() {
  static std::unordered_map<CLSID, ClassObjectGetter> classes;
  return classes;
}

std::u16string ClassKey(REFCLSID clsid) { return u"CLSID\\" + folio::core::GuidToWString(clsid); }

// Loads a server library once and keeps it for the life of the process.
// No lock is held while the library loads: its static initializers (and
// those of the libraries it brings) may register runtime classes, which
// takes the lock. Two threads loading one library at once get the same
// handle from the loader, so the second entry is simply not stored.
HRESULT LoadServerLibrary(const std::string& path, void** library) {
  {
    std::lock_guard lock(g_lock);
    if (auto it = Libraries().find(path); it != Libraries().end()) {
      *library = it->second;
      return S_OK;
    }
  }
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = ::dlerror();
    std::fprintf(stderr, "folio: cannot load the in-process server %s: %s\n", path.c_str(), why ? why : "");
    return CO_E_DLLNOTFOUND;
  }
  std::lock_guard lock(g_lock);
  *library = Libraries().emplace(path, handle).first->second;
  return S_OK;
}

template <class Fn>
HRESULT Entry(const std::string& path, const char* name, Fn* fn) {
  void* library = nullptr;
  HRESULT hr = LoadServerLibrary(path, &library);
  if (FAILED(hr)) return hr;
  *fn = reinterpret_cast<Fn>(::dlsym(library, name));
  if (!*fn) {
    std::fprintf(stderr, "folio: %s does not export %s\n", path.c_str(), name);
    return CO_E_ERRORINDLL;
  }
  return S_OK;
}

HRESULT CallServer(const std::string& path, const char* name) {
  ServerFn fn = nullptr;
  HRESULT hr = Entry(path, name, &fn);
  return FAILED(hr) ? hr : fn();
}

HRESULT StringOut(const std::u16string& text, LPOLESTR* out) {
  *out = folio::core::TaskMemString(text);
  return *out ? S_OK : E_OUTOFMEMORY;
}

}  // namespace

void RegisterRuntimeClass(REFCLSID clsid, ClassObjectGetter getter) {
  std::lock_guard lock(g_lock);
  RuntimeClasses()[clsid] = getter;
}

HRESULT RegisterServerLibrary(const std::string& path) { return CallServer(path, "DllRegisterServer"); }
HRESULT UnregisterServerLibrary(const std::string& path) { return CallServer(path, "DllUnregisterServer"); }

HRESULT ServerLibraryCanUnload(const std::string& path) {
  {
    std::lock_guard lock(g_lock);
    if (!Libraries().count(path)) return S_FALSE;
  }
  return CallServer(path, "DllCanUnloadNow");
}

std::u16string ClassThreadingModel(REFCLSID clsid) {
  std::u16string model;
  RegGetString(HKEY_CLASSES_ROOT, ClassKey(clsid) + u"\\InprocServer32", u"ThreadingModel", &model);
  return model;
}

}  // namespace folio::com

using namespace folio::com;

HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, COSERVERINFO*, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_INVALIDARG;
  *ppv = nullptr;
  if (CurrentApartmentId() == kNoApartment) return CO_E_NOTINITIALIZED;
  ClassObjectGetter runtime = nullptr;
  {
    std::lock_guard lock(g_lock);
    if (auto it = RuntimeClasses().find(rclsid); it != RuntimeClasses().end()) runtime = it->second;
  }
  // The platform's own classes live in this process, also those that are
  // programs of their own elsewhere (local servers, such as a spreadsheet
  // program): they are served whichever of the two a caller asks for.
  if (runtime && (dwClsContext & (CLSCTX_INPROC | CLSCTX_LOCAL_SERVER))) return runtime(riid, ppv);
  if (!(dwClsContext & CLSCTX_INPROC)) return REGDB_E_CLASSNOTREG;
  std::u16string path;
  if (RegGetString(HKEY_CLASSES_ROOT, ClassKey(rclsid) + u"\\InprocServer32", u"", &path) != ERROR_SUCCESS ||
      path.empty())
    return REGDB_E_CLASSNOTREG;
  GetClassObjectFn entry = nullptr;
  HRESULT hr = Entry(folio::core::Utf16ToUtf8(path), "DllGetClassObject", &entry);
  if (FAILED(hr)) return hr;
  return entry(rclsid, riid, ppv);
}

HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  ComPtr<IClassFactory> factory;
  HRESULT hr = CoGetClassObject(rclsid, dwClsContext, nullptr, IClassFactory::iid, factory.put_void());
  if (FAILED(hr)) return hr;
  return factory->CreateInstance(pUnkOuter, riid, ppv);
}

HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid) {
  if (!lpszProgID || !lpclsid) return E_INVALIDARG;
  *lpclsid = CLSID_NULL;
  std::u16string progId(lpszProgID);
  // A version-independent ProgID without a CLSID of its own names its
  // current version; a few steps at most, so that a loop cannot hang us.
  for (int step = 0; step < 4 && !progId.empty(); ++step) {
    std::u16string text;
    if (RegGetString(HKEY_CLASSES_ROOT, progId + u"\\CLSID", u"", &text) == ERROR_SUCCESS) {
      auto guid = folio::core::ParseGuid(text);
      if (!guid) return CO_E_CLASSSTRING;
      *lpclsid = *guid;
      return S_OK;
    }
    std::u16string next;
    if (RegGetString(HKEY_CLASSES_ROOT, progId + u"\\CurVer", u"", &next) != ERROR_SUCCESS) break;
    progId = next;
  }
  return CO_E_CLASSSTRING;
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* lplpszProgID) {
  if (!lplpszProgID) return E_INVALIDARG;
  *lplpszProgID = nullptr;
  std::u16string progId;
  LSTATUS status = RegGetString(HKEY_CLASSES_ROOT, ClassKey(clsid) + u"\\ProgID", u"", &progId);
  if (status != ERROR_SUCCESS || progId.empty()) return REGDB_E_CLASSNOTREG;
  return StringOut(progId, lplpszProgID);
}

HRESULT CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid) {
  if (!lpsz || !pclsid) return E_INVALIDARG;
  if (lpsz[0] == u'{') {
    auto guid = folio::core::ParseGuid(std::u16string_view(lpsz));
    *pclsid = guid ? *guid : CLSID_NULL;
    return guid ? S_OK : CO_E_CLASSSTRING;
  }
  return CLSIDFromProgID(lpsz, pclsid);
}

HRESULT StringFromCLSID(REFCLSID rclsid, LPOLESTR* lplpsz) {
  if (!lplpsz) return E_INVALIDARG;
  return StringOut(folio::core::GuidToWString(rclsid), lplpsz);
}

HRESULT StringFromIID(REFIID rclsid, LPOLESTR* lplpsz) { return StringFromCLSID(rclsid, lplpsz); }

HRESULT IIDFromString(LPCOLESTR lpsz, LPIID lpiid) {
  if (!lpsz || !lpiid) return E_INVALIDARG;
  std::u16string_view text(lpsz);
  auto guid = text.size() == 38 ? folio::core::ParseGuid(text) : std::nullopt;
  *lpiid = guid ? *guid : IID_NULL;
  return guid ? S_OK : E_INVALIDARG;
}
