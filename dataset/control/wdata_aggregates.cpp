// Sums, extremes, averages and counts of a column over a range of live
// rows. Ranges are 1-based and inclusive: an end below 1 or past the last
// row means the last row, a start below 1 the first row.
#include "wdata.h"

namespace folio::dataset {

namespace {

struct Range {
  int first;  // 0-based
  int end;    // one past the last
};

Range RangeOf(LONG start, LONG end, int count) {
  return {start < 1 ? 0 : static_cast<int>(start - 1), end < 1 || end > count ? count : static_cast<int>(end)};
}

bool Averages(int type) { return type == kTypeInt || type == kTypeDecimal || type == kTypeBigint; }

double AsDouble(const VARIANT& v) {
  switch (v.vt) {
    case VT_I4: return v.lVal;
    case VT_I8: return static_cast<double>(v.llVal);
    case VT_R8: return v.dblVal;
    default: return 0;
  }
}

// The first row of the range seeds the extreme: subtotal rows that begin
// the range are passed over.
HRESULT Extreme(RowStore& store, int column, Range range, bool largest, VARIANT* pVal) {
  if (!pVal) return E_POINTER;
  VariantInit(pVal);
  while (range.first < range.end && store.GetRowLevel(range.first) > 0) ++range.first;
  largest ? store.GetMax(column, pVal, range.first, range.end) : store.GetMin(column, pVal, range.first, range.end);
  return S_OK;
}

// A bigint sum that a small 32-bit number holds, as one.
constexpr LONGLONG kSmallSum = 65534;

}  // namespace

HRESULT CPaxelWData::get_Sum(LONG column, LONG start, LONG end, VARIANT* pVal) {
  if (!pVal) return E_POINTER;
  VariantInit(pVal);
  const Range range = RangeOf(start, end, RowCount());
  Store().GetSum(ColumnAt(column), pVal, range.first, range.end);
  if (m_ext.ignoreI8AtSum && pVal->vt == VT_I8 && pVal->llVal >= -kSmallSum && pVal->llVal <= kSmallSum) {
    const LONG small = static_cast<LONG>(pVal->llVal);
    pVal->vt = VT_I4;
    pVal->lVal = small;
  }
  return S_OK;
}

HRESULT CPaxelWData::get_Max(LONG column, LONG start, LONG end, VARIANT* pVal) {
  return Extreme(Store(), ColumnAt(column), RangeOf(start, end, RowCount()), true, pVal);
}

HRESULT CPaxelWData::get_Min(LONG column, LONG start, LONG end, VARIANT* pVal) {
  return Extreme(Store(), ColumnAt(column), RangeOf(start, end, RowCount()), false, pVal);
}

HRESULT CPaxelWData::get_RealCount(LONG start, LONG end, LONG* pVal) {
  if (!pVal) return E_POINTER;
  const Range range = RangeOf(start, end, RowCount());
  *pVal = Store().GetRealRowCount(range.first, range.end);
  return S_OK;
}

HRESULT CPaxelWData::get_Avg(LONG column, LONG start, LONG end, double* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = 0;
  const ColumnRecord* c = column >= 1 ? Store().Column(ColumnAt(column)) : nullptr;
  if (!c || !Averages(c->type)) return S_OK;
  const Range range = RangeOf(start, end, RowCount());
  const int count = Store().GetRealRowCount(range.first, range.end);
  if (count < 1) return S_OK;
  core::Variant sum;
  Store().GetSum(ColumnAt(column), &sum, range.first, range.end);
  *pVal = AsDouble(sum) / count;
  return S_OK;
}

// The name forms: an id that names no column gives an empty result.
HRESULT CPaxelWData::get_NameSum(BSTR columnId, LONG start, LONG end, VARIANT* pVal) {
  if (!pVal) return E_POINTER;
  VariantInit(pVal);
  const int c = ColumnOf(columnId);
  if (c < 0) return S_OK;
  const Range range = RangeOf(start, end, RowCount());
  Store().GetSum(c, pVal, range.first, range.end);
  return S_OK;
}

HRESULT CPaxelWData::get_NameMax(BSTR columnId, LONG start, LONG end, VARIANT* pVal) {
  return Extreme(Store(), ColumnOf(columnId), RangeOf(start, end, RowCount()), true, pVal);
}

HRESULT CPaxelWData::get_NameMin(BSTR columnId, LONG start, LONG end, VARIANT* pVal) {
  return Extreme(Store(), ColumnOf(columnId), RangeOf(start, end, RowCount()), false, pVal);
}

HRESULT CPaxelWData::get_NameAvg(BSTR columnId, LONG start, LONG end, double* pVal) {
  return get_Avg(ColumnOf(columnId) + 1, start, end, pVal);
}

}  // namespace folio::dataset
