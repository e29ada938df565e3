// QvDataSet as an in-process server: its class, its file version and the
// four entry points.
#include "dataset_page/data_prop_page.h"
#include "shell/version.h"
#include "wdata.h"

// The last field tells the transaction that the data set sends its column
// layout on request (SetSendDataHeader).
FOLIO_FILE_VERSION(2, 5, 0, 90);

namespace {

const folio::com::ServerModule& Module() {
  static const folio::com::ServerModule module({
      folio::com::ServerClassOf<folio::dataset::CPaxelWData>(folio::dataset::DataSetRegistration()),
      folio::com::ServerClassOf<folio::dataset::CADEDataPropPage>(folio::dataset::DataSetPropPageRegistration()),
  });
  return module;
}

}  // namespace

FOLIO_SERVER_EXPORTS(Module())
