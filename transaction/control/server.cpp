// QvLogicalTR as an in-process server: its class, its file version and the
// four entry points.
#include "shell/version.h"
#include "transaction_page/tr_prop_page.h"
#include "wtr.h"

FOLIO_FILE_VERSION(2, 5, 0, 31);

namespace {

const folio::com::ServerModule& Module() {
  static const folio::com::ServerModule module({
      folio::com::ServerClassOf<folio::transaction::CPaxelWTR>(folio::transaction::LogicalTrRegistration()),
      folio::com::ServerClassOf<folio::transaction::CTRPropPage>(folio::transaction::TRPropPageRegistration()),
  });
  return module;
}

}  // namespace

FOLIO_SERVER_EXPORTS(Module())
