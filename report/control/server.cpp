// QvReport as an in-process server: the control, the registration of its
// property page's class, its file version and the four entry points.
#include "com/server.h"
#include "shell/version.h"
#include "wrep.h"

FOLIO_FILE_VERSION(4, 0, 2, 7);

namespace {

// The property page is registered with the control; until the page itself
// is built its class makes no objects.
HRESULT PageNotAvailable(REFIID, void** ppv) {
  if (ppv) *ppv = nullptr;
  return CLASS_E_CLASSNOTAVAILABLE;
}

const folio::com::ServerModule& Module() {
  static const folio::com::ServerModule module({
      folio::com::ServerClassOf<folio::report::CPaxelWRep>(
          folio::common::FrameControlRegistration(folio::report::ReportIdentity())),
      {folio::common::FramePageRegistration(folio::report::ReportIdentity()), &PageNotAvailable},
  });
  return module;
}

}  // namespace

FOLIO_SERVER_EXPORTS(Module())
