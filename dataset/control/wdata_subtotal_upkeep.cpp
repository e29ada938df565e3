// The subtotal definitions as the edits keep the subtotal rows up to date
// by them.
#include "wdata.h"

namespace folio::dataset {

// No subtotal definitions are kept yet: no subtotal rows are built.
SubtotalLayout CPaxelWData::SubtotalsForUpkeep() { return {}; }

void CPaxelWData::RebuildSubtotals() {}

}  // namespace folio::dataset
