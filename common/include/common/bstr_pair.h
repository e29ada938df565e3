// CBstrPair: a name and a value, two BSTR texts, held by the owning item
// array COwningItemArray<CBstrPair>.
#pragma once

#include "core/bstr.h"

namespace folio::common {

struct CBstrPair {
  core::Bstr name;
  core::Bstr value;
};

}  // namespace folio::common
