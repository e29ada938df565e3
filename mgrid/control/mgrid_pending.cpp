// The members whose behaviour comes with the grid's later parts (rows and
// binding, positions, editing, tree methods, exports, runtime layout
// access): until then they say so, never a silent success.
#include "mgrid.h"

namespace folio::mgrid {

HRESULT CMGrid::GridToExcel(BSTR, BSTR, LONG) { return E_NOTIMPL; }

}  // namespace folio::mgrid
