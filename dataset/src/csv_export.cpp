#include "dataset/csv_export.h"

#include <climits>

#include "dataset/row_store.h"

namespace folio::dataset {

HRESULT ExportData(RowStore& store, long startrow, long rowcnt, VARIANT_BOOL includeconst, BSTR* text) {
  if (!text) return E_POINTER;
  auto clamp = [](long v) { return static_cast<int>(v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v); };
  store.ExportText(clamp(startrow), clamp(rowcnt), includeconst ? 1 : 0, text);
  // Nothing to write is an empty text, never a null one.
  if (!*text) *text = SysAllocStringLen(u"", 0);
  return S_OK;
}

}  // namespace folio::dataset
