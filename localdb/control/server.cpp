// QvLocalDB as an in-process server: its class and the four entry points.
#include "ldb.h"

namespace {

const folio::com::ServerModule& Module() {
  static const folio::com::ServerModule module({
      folio::com::ServerClassOf<folio::localdb::CLocalDBControl>(folio::localdb::LocalDBRegistration()),
  });
  return module;
}

}  // namespace

FOLIO_SERVER_EXPORTS(Module())
