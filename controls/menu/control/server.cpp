// QvMenu as an in-process server: the control, its file version and the
// four entry points.
#include "com/server.h"
#include "shell/version.h"
#include "wmenu.h"

FOLIO_FILE_VERSION(4, 0, 1, 6);

namespace {

const folio::com::ServerModule& Module() {
  static const folio::com::ServerModule module({
      folio::com::ServerClassOf<folio::menu::CPaxelWMenu>(
          folio::common::FrameControlRegistration(folio::menu::MenuIdentity())),
  });
  return module;
}

}  // namespace

FOLIO_SERVER_EXPORTS(Module())
