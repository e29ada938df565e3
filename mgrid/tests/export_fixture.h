// A column of the export tests: its header and view cells placed by
// rectangles, its data column named like the column.
#pragma once

#include "mgrid/layout/column.h"

namespace folio::mgrid::testing {

inline CMColumn PlacedColumn(const char16_t* id, RECT header, RECT view) {
  CMColumn column;
  column.id = id;
  column.referencecolumnid = id;
  column.left = header.left;
  column.top = header.top;
  column.right = header.right;
  column.bottom = header.bottom;
  column.view.left = view.left;
  column.view.top = view.top;
  column.view.right = view.right;
  column.view.bottom = view.bottom;
  return column;
}

}  // namespace folio::mgrid::testing
