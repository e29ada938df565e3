// QvMGrid as an in-process server: the control, its file version and the
// four entry points.
#include "com/server.h"
#include "mgrid.h"
#include "shell/version.h"

FOLIO_FILE_VERSION(1, 2, 2, 84);

namespace {

const folio::com::ServerModule& Module() {
  static const folio::com::ServerModule module({
      folio::com::ServerClassOf<folio::mgrid::CMGrid>(
          folio::common::FrameControlRegistration(folio::mgrid::MGridIdentity())),
  });
  return module;
}

}  // namespace

FOLIO_SERVER_EXPORTS(Module())
