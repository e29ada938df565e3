// Finding rows: among ordinary rows, within subtotal groups, by the order
// in which changed rows are sent, and by a cell's text.
#include <algorithm>

#include "core/bstr.h"
#include "wdata.h"

namespace folio::dataset {

HRESULT CPaxelWData::get_NextRow(LONG row, LONG offset, LONG* pVal) {
  if (!pVal) return E_POINTER;
  const LONG count = RowCount();
  *pVal = row;
  if (offset > 0) {
    *pVal = count + 1;
    for (long long r = std::max<long long>(row + 1LL, 1); r <= count; ++r)
      if (Store().GetRowLevel(r - 1) == 0 && --offset == 0) {
        *pVal = static_cast<LONG>(r);
        break;
      }
  } else if (offset < 0) {
    *pVal = 0;
    for (LONG r = std::min<LONG>(LiveAt(row), count); r >= 1; --r)
      if (Store().GetRowLevel(r - 1) == 0 && ++offset == 0) {
        *pVal = r;
        break;
      }
  }
  return S_OK;
}

namespace {

// The level of a script row; rows outside the live list count as level 0.
int LevelOf(RowStore& store, LONG row) { return row >= 1 ? store.GetRowLevel(LiveAt(row)) : 0; }

}  // namespace

bool CPaxelWData::DefinesLevel(LONG level) {
  return m_subtotals.Exist() && level >= 1 &&
         (m_subtotals.HasLevel(level) || (level == kGrandTotalLevel && m_subtotals.HasGrandTotal()));
}

HRESULT CPaxelWData::get_LevelStartRow(LONG row, LONG level, LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = row;
  if (!DefinesLevel(level)) return S_OK;
  if (m_subtotals.Above()) {
    // Up to the subtotal row that heads the group.
    *pVal = 0;
    for (LONG r = row <= 1 ? 1 : std::min(row, RowCount()); r >= 1; --r) {
      const int at = LevelOf(Store(), r);
      if (at >= level) {
        *pVal = at == level ? r + 1 : r;
        break;
      }
    }
    return S_OK;
  }
  if (row <= 1) return S_OK;
  bool closed = false;
  for (LONG r = row; r <= RowCount() && !closed; ++r) closed = LevelOf(Store(), r) > 0;
  if (!closed) return S_OK;
  // After the subtotal row that closes the group before.
  *pVal = 1;
  for (LONG r = std::min(row - 1, RowCount()); r >= 1; --r)
    if (LevelOf(Store(), r) >= level) {
      *pVal = r + 1;
      break;
    }
  return S_OK;
}

HRESULT CPaxelWData::get_LevelEndRow(LONG row, LONG level, LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = row;
  if (!DefinesLevel(level)) return S_OK;
  const LONG count = RowCount();
  if (m_subtotals.Above()) {
    // Down to the row before the next group's subtotal row.
    *pVal = count;
    for (long long r = std::max<long long>(row + 1LL, 1); r <= count; ++r) {
      const int at = LevelOf(Store(), static_cast<LONG>(r));
      if (at > 0 && at >= level) {
        *pVal = static_cast<LONG>(std::max<long long>(r - 1, 1));
        break;
      }
    }
    return S_OK;
  }
  for (LONG r = std::max<LONG>(row, 1); r <= count; ++r)
    if (LevelOf(Store(), r) == level) {
      *pVal = r - 1;
      break;
    }
  return S_OK;
}

HRESULT CPaxelWData::get_ErrorRow(LONG n, LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = m_useChangeInfo ? Store().FindErrorRow(n, m_useUpdate != VARIANT_FALSE) : n;
  return S_OK;
}

HRESULT CPaxelWData::get_ValueRow(LONG column, BSTR text, LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = 0;
  if (core::BstrView(text).empty() || column < 0) return S_OK;
  if (int r = Store().FindRowByValue(ColumnAt(column), text); r >= 0) {
    *pVal = r + 1;
  } else if (!m_ext.rejectFindFilteredRow) {
    if (int k = Store().FindHiddenRowByValue(ColumnAt(column), text); k >= 0) *pVal = -(k + 1);
  }
  return S_OK;
}

HRESULT CPaxelWData::get_NameValueRow(BSTR columnId, BSTR text, LONG* pVal) {
  return get_ValueRow(ColumnOf(columnId) + 1, text, pVal);
}

}  // namespace folio::dataset
