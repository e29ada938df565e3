// The position a collection's Item is asked for, shared by the objects'
// collections.
#pragma once

#include <functional>
#include <string>

#include "core/variant.h"

namespace folio::ado {

// The 0-based position an Item index names among `count` items: a text is
// a name (the first of that name, ASCII case ignored), anything else a
// number. `count` when it names none.
size_t ItemPosition(const VARIANT& index, size_t count, const std::function<std::u16string(size_t)>& nameAt);

}  // namespace folio::ado
