// The real data set behind a counter of the calls a control makes on it:
// `calls` counts them all, `<member>Calls` each one (get_SumCalls, ...);
// `changes` writes down, in order, each call that changes the data set
// with its arguments ("InsertRow(3)", "put_ColumnValue(3,2,abc)").
// Members a control does not use answer E_NOTIMPL.
#pragma once

#include <string>
#include <vector>

#include "com/com.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "fake_dataset_base.h"

namespace folio::common::testing {

class CountingDataSet final : public com::Object<FakeDataSetBase> {
 public:
  explicit CountingDataSet(IDataSet* real) : m_real(real) {}
  long calls = 0;
  std::vector<std::string> changes;

#define FOLIO_FORWARD(name, params, args) \
  long name##Calls = 0;                   \
  HRESULT name params override {          \
    ++calls;                              \
    ++name##Calls;                        \
    return m_real->name args;             \
  }
#define FOLIO_CHANGE(name, params, args, text)                \
  long name##Calls = 0;                                       \
  HRESULT name params override {                              \
    ++calls;                                                  \
    ++name##Calls;                                            \
    changes.push_back(std::string(#name) + "(" + text + ")"); \
    return m_real->name args;                                 \
  }
  FOLIO_FORWARD(get_Name, (BSTR * p), (p))
  FOLIO_FORWARD(get_SortExpr, (BSTR * p), (p))
  FOLIO_CHANGE(put_SortExpr, (BSTR v), (v), Text(v))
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
  FOLIO_CHANGE(put_RowMark, (LONG r, LONG v), (r, v), Text(r) + "," + Text(v))
  FOLIO_FORWARD(get_ColumnValue, (LONG r, LONG c, VARIANT* p), (r, c, p))
  FOLIO_CHANGE(put_ColumnValue, (LONG r, LONG c, VARIANT v), (r, c, v), Text(r) + "," + Text(c) + "," + Text(v))
  FOLIO_FORWARD(get_NameValue, (LONG r, BSTR id, VARIANT* p), (r, id, p))
  FOLIO_FORWARD(get_ColumnString, (LONG r, LONG c, BSTR* p), (r, c, p))
  FOLIO_CHANGE(put_ColumnString, (LONG r, LONG c, BSTR v), (r, c, v), Text(r) + "," + Text(c) + "," + Text(v))
  FOLIO_FORWARD(get_NameString, (LONG r, BSTR id, BSTR* p), (r, id, p))
  FOLIO_CHANGE(put_NameString, (LONG r, BSTR id, BSTR v), (r, id, v), Text(r) + "," + Text(id) + "," + Text(v))
  FOLIO_FORWARD(get_RowPosition, (LONG * p), (p))
  FOLIO_CHANGE(put_RowPosition, (LONG v), (v), Text(v))
  FOLIO_FORWARD(get_Sum, (LONG c, LONG s, LONG e, VARIANT* p), (c, s, e, p))
  FOLIO_FORWARD(get_Max, (LONG c, LONG s, LONG e, VARIANT* p), (c, s, e, p))
  FOLIO_FORWARD(get_Min, (LONG c, LONG s, LONG e, VARIANT* p), (c, s, e, p))
  FOLIO_FORWARD(get_Avg, (LONG c, LONG s, LONG e, double* p), (c, s, e, p))
  FOLIO_FORWARD(get_RealCount, (LONG s, LONG e, LONG* p), (s, e, p))
  FOLIO_FORWARD(get_NameValueRow, (BSTR id, BSTR t, LONG* p), (id, t, p))
  FOLIO_FORWARD(get_ErrorMsg, (BSTR * p), (p))
  FOLIO_CHANGE(MarkRows, (LONG f, LONG t), (f, t), Text(f) + "," + Text(t))
  FOLIO_CHANGE(ClearAllMark, (), (), std::string())
  FOLIO_CHANGE(InsertRow, (LONG r), (r), Text(r))
  FOLIO_CHANGE(DeleteRow, (LONG r), (r), Text(r))
  FOLIO_CHANGE(Sort, (), (), std::string())
  FOLIO_CHANGE(ResetSubsum, (), (), std::string())
  FOLIO_FORWARD(AddDataSink, (IUnknown * s, LONG n), (s, n))
  FOLIO_FORWARD(RemoveDataSink, (IUnknown * s), (s))
#undef FOLIO_FORWARD
#undef FOLIO_CHANGE

 private:
  static std::string Text(LONG value) { return std::to_string(value); }
  static std::string Text(BSTR value) { return core::Utf16ToUtf8(core::BstrView(value)); }
  static std::string Text(const VARIANT& value) { return core::Utf16ToUtf8(core::VariantToText(value)); }

  com::ComPtr<IDataSet> m_real;
};

}  // namespace folio::common::testing
