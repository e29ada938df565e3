// What the binding reads from a bind context.
#pragma once

#include "com/ptr.h"
#include "net/bind_status.h"

namespace folio::net {

// The callback registered on the context, or null.
com::ComPtr<IBindStatusCallback> RegisteredCallback(IBindCtx* pbc);

}  // namespace folio::net
