// Quillon as an in-process server: the document host's classes, its file
// version and the four entry points.
#include "com/server.h"
#include "dochost/broker/folio_broker.h"
#include "dochost/filter/folio_filter.h"
#include "dochost/frames/frame_provider.h"
#include "dochost/frames/frameset.h"
#include "dochost/frames/quillon.h"
#include "dochost/frames/quillon_registration.h"
#include "dochost/resource/project_manager.h"
#include "dochost/resource/resource_handler.h"
#include "dochost/style/folio_active_style.h"
#include "dochost/translate/folio_sync.h"
#include "dochost/translate/tr_map_export.h"
#include "shell/version.h"

FOLIO_FILE_VERSION(4, 0, 0, 1);

namespace {

const folio::com::ServerModule& Module() {
  using namespace folio::dochost;
  static const folio::com::ServerModule module({
      folio::com::ServerClassOf<CResourceHandler>(CResourceHandler::Registration()),
      folio::com::ServerClassOf<CProjectManager>(CProjectManager::Registration()),
      folio::com::ServerClassOf<CFolioSync>(CFolioSync::Registration()),
      folio::com::ServerClassOf<CTrMapExport>(CTrMapExport::Registration()),
      folio::com::ServerClassOf<CFolioActiveStyle>(CFolioActiveStyle::Registration()),
      folio::com::ServerClassOf<CFolioFilter>(CFolioFilter::Registration()),
      folio::com::ServerClassOf<CFrameProvider>(CFrameProvider::Registration()),
      folio::com::ServerClassOf<CFrameset>(CFrameset::Registration()),
      folio::com::ServerClassOf<CFolioBroker>(CFolioBroker::Registration()),
      folio::com::ServerClassOf<CQuillon>(CQuillon::Registration()),
  });
  return module;
}

}  // namespace

FOLIO_SERVER_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  return Module().GetClassObject(clsid, riid, ppv);
}

FOLIO_SERVER_EXPORT HRESULT DllCanUnloadNow() { return folio::com::ModuleLockCount() == 0 ? S_OK : S_FALSE; }

// The AppID first, then the classes, then the host control's documents.
FOLIO_SERVER_EXPORT HRESULT DllRegisterServer() {
  using namespace folio::dochost;
  if (HRESULT hr = RegisterAppId(); FAILED(hr)) return hr;
  if (HRESULT hr = Module().RegisterServer(reinterpret_cast<const void*>(&DllRegisterServer)); FAILED(hr)) return hr;
  return RegisterQuillonDocuments();
}

FOLIO_SERVER_EXPORT HRESULT DllUnregisterServer() {
  using namespace folio::dochost;
  HRESULT result = UnregisterQuillonDocuments();
  if (HRESULT hr = Module().UnregisterServer(); FAILED(hr)) result = hr;
  if (HRESULT hr = UnregisterAppId(); FAILED(hr)) result = hr;
  return result;
}
