// The grid's properties as the pages read them: by DISPID through the
// grid's member table, as a script reads them, since many of them are
// fields the table reads without a getter of their own.
#pragma once

#include <string>

#include "com/dispatch.h"
#include "core/variant.h"
#include "grid/grid_interfaces.h"

namespace folio::grid {

// A number or flag; 0 where the property cannot be read as a number.
inline LONG ReadNumber(IGrid* grid, DISPID property) {
  core::Variant value, number;
  if (FAILED(com::GetProperty(grid, property, &value)) || FAILED(VariantChangeType(&number, &value, 0, VT_I4)))
    return 0;
  return number.lVal;
}

// A text; empty where the property cannot be read.
inline std::u16string ReadText(IGrid* grid, DISPID property) {
  core::Variant value;
  if (FAILED(com::GetProperty(grid, property, &value))) return {};
  return core::VariantToText(value);
}

}  // namespace folio::grid
