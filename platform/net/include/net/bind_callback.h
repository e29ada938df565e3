// The bind-status callback a caller registered on a bind context
// (RegisterBindStatusCallback), for operations that report through it
// without binding a moniker themselves (the code download).
#pragma once

#include "com/ptr.h"
#include "net/bind_status.h"

namespace folio::net {

// The callback registered on the context, or null.
com::ComPtr<IBindStatusCallback> RegisteredCallback(IBindCtx* pbc);

}  // namespace folio::net
