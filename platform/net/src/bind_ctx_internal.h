// What the binding reads from a bind context.
#pragma once

#include <string>

#include "net/bind_callback.h"

namespace folio::net {

// The page the context's binds are made for (SetBindPage); empty for none.
std::u16string BindPageOf(IBindCtx* pbc);

}  // namespace folio::net
