// Post.
#include "wtr.h"

namespace folio::transaction {

HRESULT CPaxelWTR::Post() { return E_NOTIMPL; }

}  // namespace folio::transaction
