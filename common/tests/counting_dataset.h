// The real data set behind a counter of the calls a control makes on it:
// `calls` counts them all, `<member>Calls` each one (get_SumCalls, ...).
// Members a control does not use answer E_NOTIMPL.
#pragma once

#include "com/com.h"
#include "fake_dataset_base.h"

namespace folio::common::testing {

class CountingDataSet final : public com::Object<FakeDataSetBase> {
 public:
  explicit CountingDataSet(IDataSet* real) : m_real(real) {}
  long calls = 0;

#define FOLIO_FORWARD(name, params, args) \
  long name##Calls = 0;                   \
  HRESULT name params override {          \
    ++calls;                              \
    ++name##Calls;                        \
    return m_real->name args;             \
  }
  FOLIO_FORWARD(get_Name, (BSTR * p), (p))
  FOLIO_FORWARD(get_SortExpr, (BSTR * p), (p))
  FOLIO_FORWARD(put_SortExpr, (BSTR v), (v))
  FOLIO_FORWARD(get_SubsumExpr, (BSTR * p), (p))
  FOLIO_FORWARD(get_ViewDeletedRow, (VARIANT_BOOL * p), (p))
  FOLIO_FORWARD(get_ColumnIndex, (BSTR id, LONG* p), (id, p))
  FOLIO_FORWARD(get_CountColumn, (LONG * p), (p))
  FOLIO_FORWARD(get_ColumnID, (LONG c, BSTR* p), (c, p))
  FOLIO_FORWARD(get_ColumnType, (LONG c, LONG* p), (c, p))
  FOLIO_FORWARD(get_ColumnProp, (LONG c, LONG* p), (c, p))
  FOLIO_FORWARD(get_ColumnSize, (LONG c, LONG* p), (c, p))
  FOLIO_FORWARD(get_ColumnDec, (LONG c, LONG* p), (c, p))
  FOLIO_FORWARD(get_CountRow, (LONG * p), (p))
  FOLIO_FORWARD(get_RowStatus, (LONG r, LONG* p), (r, p))
  FOLIO_FORWARD(get_SysStatus, (LONG r, LONG* p), (r, p))
  FOLIO_FORWARD(get_RowLevel, (LONG r, LONG* p), (r, p))
  FOLIO_FORWARD(get_LevelStartRow, (LONG r, LONG l, LONG* p), (r, l, p))
  FOLIO_FORWARD(get_LevelEndRow, (LONG r, LONG l, LONG* p), (r, l, p))
  FOLIO_FORWARD(get_NextRow, (LONG r, LONG o, LONG* p), (r, o, p))
  FOLIO_FORWARD(get_RWStatus, (LONG r, LONG c, LONG* p), (r, c, p))
  FOLIO_FORWARD(get_RowMark, (LONG r, LONG* p), (r, p))
  FOLIO_FORWARD(put_RowMark, (LONG r, LONG v), (r, v))
  FOLIO_FORWARD(get_ColumnValue, (LONG r, LONG c, VARIANT* p), (r, c, p))
  FOLIO_FORWARD(put_ColumnValue, (LONG r, LONG c, VARIANT v), (r, c, v))
  FOLIO_FORWARD(get_NameValue, (LONG r, BSTR id, VARIANT* p), (r, id, p))
  FOLIO_FORWARD(get_ColumnString, (LONG r, LONG c, BSTR* p), (r, c, p))
  FOLIO_FORWARD(put_ColumnString, (LONG r, LONG c, BSTR v), (r, c, v))
  FOLIO_FORWARD(get_NameString, (LONG r, BSTR id, BSTR* p), (r, id, p))
  FOLIO_FORWARD(put_NameString, (LONG r, BSTR id, BSTR v), (r, id, v))
  FOLIO_FORWARD(get_RowPosition, (LONG * p), (p))
  FOLIO_FORWARD(put_RowPosition, (LONG v), (v))
  FOLIO_FORWARD(get_Sum, (LONG c, LONG s, LONG e, VARIANT* p), (c, s, e, p))
  FOLIO_FORWARD(get_Max, (LONG c, LONG s, LONG e, VARIANT* p), (c, s, e, p))
  FOLIO_FORWARD(get_Min, (LONG c, LONG s, LONG e, VARIANT* p), (c, s, e, p))
  FOLIO_FORWARD(get_Avg, (LONG c, LONG s, LONG e, double* p), (c, s, e, p))
  FOLIO_FORWARD(get_RealCount, (LONG s, LONG e, LONG* p), (s, e, p))
  FOLIO_FORWARD(get_NameValueRow, (BSTR id, BSTR t, LONG* p), (id, t, p))
  FOLIO_FORWARD(get_ErrorMsg, (BSTR * p), (p))
  FOLIO_FORWARD(MarkRows, (LONG f, LONG t), (f, t))
  FOLIO_FORWARD(ClearAllMark, (), ())
  FOLIO_FORWARD(InsertRow, (LONG r), (r))
  FOLIO_FORWARD(DeleteRow, (LONG r), (r))
  FOLIO_FORWARD(Sort, (), ())
  FOLIO_FORWARD(ResetSubsum, (), ())
  FOLIO_FORWARD(AddDataSink, (IUnknown * s, LONG n), (s, n))
  FOLIO_FORWARD(RemoveDataSink, (IUnknown * s), (s))
  FOLIO_FORWARD(get_Status, (LONG * p), (p))
#undef FOLIO_FORWARD

 private:
  com::ComPtr<IDataSet> m_real;
};

}  // namespace folio::common::testing
