// QvReport as an in-process server: the control, the registration of its
// property page's class, its file version and the four entry points.
#include "com/server.h"
#include "shell/version.h"
#include "rep_prop_page.h"
#include "wrep.h"

FOLIO_FILE_VERSION(4, 0, 2, 7);

namespace {

const folio::com::ServerModule& Module() {
  static const folio::com::ServerModule module({
      folio::com::ServerClassOf<folio::report::CPaxelWRep>(
          folio::common::FrameControlRegistration(folio::report::ReportIdentity())),
      folio::com::ServerClassOf<folio::report::CRepPropPage>(
          folio::common::FramePageRegistration(folio::report::ReportIdentity())),
  });
  return module;
}

}  // namespace

FOLIO_SERVER_EXPORTS(Module())
