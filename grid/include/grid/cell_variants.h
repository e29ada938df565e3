// How the grid takes a cell's value apart: numbers of any width as
// doubles, a text as a view (empty for other types).
#pragma once

#include <string_view>

#include "core/bstr_text.h"
#include "core/variant.h"

namespace folio::grid {

inline bool IsNumber(const VARIANT& v) { return v.vt == VT_I4 || v.vt == VT_R4 || v.vt == VT_R8 || v.vt == VT_I8; }

inline double NumberOf(const VARIANT& v) {
  switch (v.vt) {
    case VT_I4: return v.lVal;
    case VT_R4: return v.fltVal;
    case VT_R8: return v.dblVal;
    case VT_I8: return static_cast<double>(v.llVal);
    default: return 0;
  }
}

// The data set's number column types: integer (2), decimal (3) and big
// integer (9).
inline constexpr bool IsNumberColumnType(int type) { return type == 2 || type == 3 || type == 9; }

using core::TextOf;

}  // namespace folio::grid
