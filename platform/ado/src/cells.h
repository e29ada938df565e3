// Reading one value of the current row of a result, as the VARIANT its
// field answers.
#pragma once

#include <string>

#include "core/variant.h"
#include "odbc.h"

namespace folio::ado {

// A result's texts are kept together in one buffer rather than one block
// each: a cell of this type refers to `length` characters at `offset` of
// that buffer (pvRecord and pRecInfo hold the two). Only cells read here
// carry it; CopyCell hands them out as BSTRs.
inline constexpr VARTYPE kStoredText = VT_LPWSTR;

// Reads column `column` (1-based) of the fetched row as ADO type `adoType`
// into `cell`, whatever it held (VT_NULL for a database NULL); texts are
// appended to `texts`. `scratch` is reused between calls. Fails with the
// driver's return code, or with SQL_ERROR and the value's text in
// *unreadable when a date, time or timestamp column holds a text that
// names none (dates are read from the driver's text of them).
SQLRETURN ReadCell(SQLHSTMT stmt, SQLUSMALLINT column, LONG adoType, VARIANT& cell, std::u16string& scratch,
                   std::u16string& texts, std::u16string* unreadable = nullptr);
// The cell's value as a VARIANT of the caller's.
HRESULT CopyCell(const VARIANT& cell, const std::u16string& texts, VARIANT* out);
// Frees what a cell owns and leaves it VT_EMPTY.
void ReleaseCell(VARIANT& cell);

}  // namespace folio::ado
