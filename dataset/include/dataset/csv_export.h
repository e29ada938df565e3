// ExportData: rows of the data set as CSV text.
#pragma once

#include "core/hresult.h"
#include "core/types.h"

namespace folio::dataset {

class RowStore;

// The rows startrow (1-based) to startrow + rowcnt - 1, cut at the last row,
// as the store's ExportText writes them: the values of every column but ref
// columns, separated by ",", texts in double quotes (inner double quotes and
// backslashes escaped), const columns only with includeconst, each row
// ending in CR LF. A new BSTR in *text; E_POINTER for a null out; else S_OK.
HRESULT ExportData(RowStore& store, long startrow, long rowcnt, VARIANT_BOOL includeconst, BSTR* text);

}  // namespace folio::dataset
