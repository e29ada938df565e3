// Sums, maxima and minima of a column over a range of live rows.
#include <limits>
#include <type_traits>

#include "dataset/record_store.h"
#include "cell_values.h"
#include "column_totals.h"

namespace folio::dataset {
namespace {

using cells::AllocBstr;
using cells::SetEmptyText;

}  // namespace

int CPaxelRecord::GetRealRowCount(int first, int end) {
  if (first < 0) first = 0;
  if (end > GetRowCount()) end = GetRowCount();
  int count = 0;
  for (int row = first; row < end; ++row) {
    RowId r = m_live[row];
    if (Level(r) == 0 && Status(r) != kRowDeleted) ++count;
  }
  return count;
}

void CPaxelRecord::ColumnTotalsDeleter::operator()(ColumnTotals* totals) const { delete totals; }

void CPaxelRecord::ForgetTotals() {
  if (m_totals) m_totals->Clear();
}

void CPaxelRecord::ForgetTotal(int column) {
  if (m_totals && !m_decoding && (m_totalRow == kNoRow || m_totalColumn != column)) m_totals->Forget(column);
}

bool CPaxelRecord::MoveTotal(RowId row, int column, bool in) {
  ColumnTotal* total = m_totals ? m_totals->Find(column) : nullptr;
  if (!total) return false;
  const ColumnRecord& c = m_columns[column];
  switch (c.type) {
    case kTypeInt:
    case kTypeBigint: {
      const __int128 v = c.type == kTypeInt ? m_pages.At<std::int32_t>(row, c.offset) : m_pages.At<std::int64_t>(row, c.offset);
      total->whole += in ? v : -v;
      return true;
    }
    case kTypeDecimal: {
      const double v = m_pages.At<double>(row, c.offset);
      if (total->real->Keeps(v)) {
        in ? total->real->Add(v) : total->real->Remove(v);
        return true;
      }
      break;
    }
    default: break;
  }
  m_totals->Forget(column);
  return false;
}

int CPaxelRecord::GetSum(int column, VARIANT* value, int first, int end) {
  const ColumnRecord* c = Column(column);
  if (!value || !c) return 0;
  if (c->property == kPropConst) {
    SetEmptyText(value);
    return 0;
  }
  if (IsTextType(c->type) || c->offset < 0) {
    SetEmptyText(value);
    return 1;
  }
  if (first < 0) first = 0;
  if (end > GetRowCount()) end = GetRowCount();
  // Integers add in 128 bits so that no sum wraps; one that leaves the
  // column's type is answered as a double.
  auto sum = [&] {
    ColumnTotal total;
    if (c->type != kTypeInt && c->type != kTypeBigint) total.real.emplace(c->decimals);
    auto add = [&](auto typed) {
      using T = decltype(typed);
      for (int row = first; row < end; ++row) {
        RowPages::Place p = RowPages::Locate(m_live[row]);
        if (m_pages.At<std::uint16_t>(p, kLevelField) > 0 || m_pages.At<std::uint8_t>(p, kStatusField) == kRowDeleted)
          continue;
        if constexpr (std::is_same_v<T, double>) total.real->Add(m_pages.At<T>(p, c->offset));
        else total.whole += m_pages.At<T>(p, c->offset);
      }
    };
    switch (c->type) {
      case kTypeInt: add(std::int32_t{}); break;
      case kTypeBigint: add(std::int64_t{}); break;
      default: add(double{}); break;
    }
    return total;
  };
  // The whole list's sum is kept for the next ask.
  ColumnTotal partial;
  const ColumnTotal* total = nullptr;
  if (first == 0 && end == GetRowCount()) {
    if (!m_totals) m_totals.reset(new ColumnTotals);
    total = m_totals->Find(column);
    if (!total) total = &m_totals->Keep(column, sum());
  } else {
    partial = sum();
    total = &partial;
  }
  const __int128 whole = total->whole;
  VariantClear(value);
  if (total->real) {  // a decimal column
    value->vt = VT_R8;
    value->dblVal = total->real->Total();
  } else if (c->type == kTypeInt && whole >= std::numeric_limits<std::int32_t>::min() &&
             whole <= std::numeric_limits<std::int32_t>::max()) {
    value->vt = VT_I4;
    value->lVal = static_cast<LONG>(whole);
  } else if (c->type == kTypeBigint && whole >= std::numeric_limits<std::int64_t>::min() &&
             whole <= std::numeric_limits<std::int64_t>::max()) {
    value->vt = VT_I8;
    value->llVal = static_cast<LONGLONG>(whole);
  } else {
    value->vt = VT_R8;
    value->dblVal = static_cast<double>(whole);
  }
  return 1;
}

int CPaxelRecord::GetMax(int column, VARIANT* value, int first, int end) {
  return Extreme(column, value, first, end, 1);
}

int CPaxelRecord::GetMin(int column, VARIANT* value, int first, int end) {
  return Extreme(column, value, first, end, -1);
}

// The row at first seeds the result whatever its level or status; later rows
// of the range replace it only when strictly beyond it.
int CPaxelRecord::Extreme(int column, VARIANT* value, int first, int end, int sign) {
  if (!value || !Column(column)) return 0;
  const ColumnRecord& c = m_columns[column];
  if (c.property == kPropConst) {
    VariantClear(value);
    value->vt = VT_BSTR;
    value->bstrVal = AllocBstr(m_constants[c.offset]);
    return 1;
  }
  if (end > GetRowCount()) end = GetRowCount();
  RowId best = At(m_live, first);
  VariantClear(value);
  if (best == kNoRow || c.offset < 0) {
    // No row to read: the column's empty value.
    if (c.type == kTypeDecimal) {
      value->vt = VT_R8;
      value->dblVal = 0;
    } else if (c.type == kTypeInt || c.type == kTypeBigint) {
      value->vt = VT_I4;
      value->lVal = 0;
    } else {
      SetEmptyText(value);
    }
    return 1;
  }
  for (int row = first + 1; row < end; ++row) {
    RowId r = m_live[row];
    if (Level(r) > 0 || Status(r) == kRowDeleted) continue;
    if (CompareCells(r, best, c.type, c.offset) * sign > 0) best = r;
  }
  switch (c.type) {
    case kTypeInt: value->vt = VT_I4, value->lVal = CellInt(best, column); break;
    case kTypeDecimal: value->vt = VT_R8, value->dblVal = CellDouble(best, column); break;
    case kTypeBigint: value->vt = VT_I8, value->llVal = CellInt64(best, column); break;
    default: value->vt = VT_BSTR, value->bstrVal = AllocBstr(CellText(best, column)); break;
  }
  return 1;
}

}  // namespace folio::dataset
