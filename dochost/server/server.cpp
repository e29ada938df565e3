// Quillon as an in-process server: the document host's classes, its file
// version and the four entry points.
#include "com/server.h"
#include "dochost/resource/resource_handler.h"
#include "dochost/style/folio_active_style.h"
#include "shell/version.h"

FOLIO_FILE_VERSION(4, 0, 0, 1);

namespace {

const folio::com::ServerModule& Module() {
  using namespace folio::dochost;
  static const folio::com::ServerModule module({
      folio::com::ServerClassOf<CResourceHandler>(CResourceHandler::Registration()),
      folio::com::ServerClassOf<CFolioActiveStyle>(CFolioActiveStyle::Registration()),
  });
  return module;
}

}  // namespace

FOLIO_SERVER_EXPORTS(Module())
