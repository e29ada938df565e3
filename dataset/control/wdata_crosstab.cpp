// The table of a Logical data set: a cross-tab of the data set it follows.
#include "wdata.h"

namespace folio::dataset {

// Not built yet: the data set stays empty.
HRESULT CPaxelWData::BuildCrossTab() { return E_NOTIMPL; }

}  // namespace folio::dataset
