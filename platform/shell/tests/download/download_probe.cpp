// A small in-process server of a known version, for the code download's
// tests: one class whose objects answer 42. Built a second time with
// FOLIO_PROBE_FAILS, as a library whose registration fails, and with
// FOLIO_PROBE_SECOND, as a library of another class.
#include "com/server.h"
#include "download_probe.h"
#include "shell/version.h"

FOLIO_FILE_VERSION(1, 2, 3, 4);

namespace {

class Probe final : public folio::com::Object<IDownloadProbe> {
 public:
  HRESULT Answer(LONG* value) override {
    if (!value) return E_POINTER;
    *value = 42;
    return S_OK;
  }
};

folio::com::ClassRegistration Registration() {
  folio::com::ClassRegistration r;
#if defined(FOLIO_PROBE_FAILS)
  r.clsid = download_probe::kFailingClsid;
#elif defined(FOLIO_PROBE_SECOND)
  r.clsid = download_probe::kSecondClsid;
#else
  r.clsid = download_probe::kClsid;
#endif
  r.description = u"Download Probe";
#ifdef FOLIO_PROBE_SECOND
  r.progId = u"Folio.DownloadProbe2.1";
#else
  r.progId = u"Folio.DownloadProbe.1";
#endif
  return r;
}

const folio::com::ServerModule& Module() {
  static const folio::com::ServerModule module({folio::com::ServerClassOf<Probe>(Registration())});
  return module;
}

}  // namespace

#ifdef FOLIO_PROBE_FAILS
FOLIO_SERVER_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  return Module().GetClassObject(clsid, riid, ppv);
}
FOLIO_SERVER_EXPORT HRESULT DllCanUnloadNow() { return S_FALSE; }
FOLIO_SERVER_EXPORT HRESULT DllRegisterServer() { return E_FAIL; }
FOLIO_SERVER_EXPORT HRESULT DllUnregisterServer() { return S_OK; }
#else
FOLIO_SERVER_EXPORTS(Module())
#endif
