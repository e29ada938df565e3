// Reading the live rows the way the subtotal code looks at them.
#pragma once

#include <string>

#include "core/bstr.h"
#include "dataset/record_codes.h"
#include "dataset/row_store.h"

namespace folio::dataset::subtotal {

inline bool IsNumberType(int type) { return type == kTypeInt || type == kTypeDecimal || type == kTypeBigint; }

inline bool IsSubtotalRow(RowStore& store, int row) {
  return store.GetSysStatus(row) == kRowSubtotal && store.GetRowLevel(row) > 0;
}

// A cell's text as the store gives it; empty for no row or column.
inline std::u16string TextOf(RowStore& store, int row, int column) {
  core::Bstr text;
  if (column < 0) return {};
  store.GetCellString(row, column, &text);
  return std::u16string(text.view());
}

// Texts compared exactly, code unit by code unit.
inline bool SameText(RowStore& store, int a, int b, int column) {
  return column < 0 || TextOf(store, a, column) == TextOf(store, b, column);
}

}  // namespace folio::dataset::subtotal
