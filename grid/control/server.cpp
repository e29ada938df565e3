// QvGrid as an in-process server: its class, its file version and the four
// entry points.
#include "shell/version.h"
#include "wgrid.h"

FOLIO_FILE_VERSION(4, 0, 2, 61);

namespace {

const folio::com::ServerModule& Module() {
  static const folio::com::ServerModule module({
      folio::com::ServerClassOf<folio::grid::CPaxelWGrid>(folio::grid::GridRegistration()),
  });
  return module;
}

}  // namespace

FOLIO_SERVER_EXPORTS(Module())
