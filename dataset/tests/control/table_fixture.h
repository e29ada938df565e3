// A data set in-process over a small table filled straight into its record
// store, with a bound control ("grid") and the page's script ("script")
// writing what they hear into one log.
#pragma once

#include "control_fixture.h"

namespace folio::dataset::testing {

// A bound control that moves the current row while it hears OnRowsetChanged.
class MovingSink final : public com::Object<com::DispatchImpl<IDataSetNotify, common::DataSetNotifyTable>> {
 public:
  MovingSink(IDataSet* ds, LONG to, EventLog* log) : m_ds(ds), m_to(to), m_log(log) {}
  HRESULT OnLoadStarted() override { return S_OK; }
  HRESULT OnLayoutChanged(LONG) override { return S_OK; }
  HRESULT OnLoadProcess(LONG) override { return S_OK; }
  HRESULT OnLoadCompleted(LONG) override { return S_OK; }
  HRESULT CanRowPosChange(LONG, VARIANT_BOOL*) override { return S_OK; }
  HRESULT OnRowPosChanged(LONG row) override { return Log("OnRowPosChanged(" + std::to_string(row) + ")"); }
  HRESULT OnRowsetChanged() override {
    Log("OnRowsetChanged()");
    return m_ds->put_RowPosition(m_to);
  }
  HRESULT OnRowStatChanged(LONG) override { return S_OK; }
  HRESULT OnRowInserted(LONG) override { return S_OK; }
  HRESULT OnRowDeleted(LONG) override { return S_OK; }
  HRESULT OnColumnChanged(LONG row, LONG col) override {
    return Log("OnColumnChanged(" + std::to_string(row) + "," + std::to_string(col) + ")");
  }

 private:
  HRESULT Log(const std::string& what) {
    m_log->push_back("mover." + what);
    return S_OK;
  }
  IDataSet* m_ds;
  LONG m_to;
  EventLog* m_log;
};

class TableTest : public DataSetTest {
 protected:
  void SetUp() override {
    DataSetTest::SetUp();
    ds = com::Make<CPaxelWData>();
    script = com::Make<ScriptSink>("script", &log);
    ds->FindConnectionPoint(DIID__IDataSetEvents, m_point.put());
    ASSERT_EQ(m_point->Advise(static_cast<IDispatch*>(script.get()), &m_cookie), S_OK);
    grid = com::Make<BoundSink>("grid", &log);
    ASSERT_EQ(ds->AddDataSink(static_cast<IDataSetNotify*>(grid.get()), 1), S_OK);
  }
  void TearDown() override {
    m_point->Unadvise(m_cookie);
    ds->RemoveDataSink(static_cast<IDataSetNotify*>(grid.get()));
    m_point = nullptr;
    ds = nullptr;
    DataSetTest::TearDown();
  }

  RowStore& Store() { return ds->Store(); }

  // Columns 1 to 6: k (key, string), name (string), qty (int), price
  // (decimal, 2 places), big (bigint), cur (constant "KRW").
  void AddColumns() {
    Store().AddColumn(u"k", kTypeString, kPropKeyValue, 10, 0);
    Store().AddColumn(u"name", kTypeString, kPropNormal, 20, 0);
    Store().AddColumn(u"qty", kTypeInt, kPropNormal, 0, 0);
    Store().AddColumn(u"price", kTypeDecimal, kPropNormal, 10, 2);
    Store().AddColumn(u"big", kTypeBigint, kPropNormal, 0, 0);
    Store().AddConstColumn(u"cur", u"KRW");
    Store().AddKey(u"k", 1);
  }
  // `count` normal rows: k1.., name1.., qty 1.., price n.50, big n*10.
  void AddRows(int count) {
    for (int n = 1; n <= count; ++n) {
      std::u16string i = core::FormatInt(n);
      std::u16string line = u"k" + i + u",name" + i + u"," + i + u"," + i + u".50," + core::FormatInt(n * 10);
      Store().AppendRowTextW(line.c_str(), kRowNormal, 0);
    }
  }
  void Table(int rows) {
    AddColumns();
    AddRows(rows);
  }
  // Makes row n current and forgets what that said.
  void At(LONG n) {
    ASSERT_EQ(ds->put_RowPosition(n), S_OK);
    ASSERT_EQ(ds->CurrentRow(), n - 1);
    log.clear();
  }

  LONG Long(HRESULT (CPaxelWData::*get)(LONG*)) {
    LONG v = -99;
    EXPECT_EQ((ds.get()->*get)(&v), S_OK);
    return v;
  }
  LONG CountRow() { return Long(&CPaxelWData::get_CountRow); }
  LONG Position() { return Long(&CPaxelWData::get_RowPosition); }
  LONG Error() { return ErrorCode(ds.get()); }
  std::u16string Message() {
    Bstr msg;
    ds->get_ErrorMsg(&msg);
    return std::u16string(msg.view());
  }
  std::string Cell(LONG row, LONG column) {
    Bstr text;
    EXPECT_EQ(ds->get_ColumnString(row, column, &text), S_OK);
    return text.utf8();
  }
  LONG Sys(LONG row) {
    LONG v = -99;
    ds->get_SysStatus(row, &v);
    return v;
  }
  // The sys status of every live row, as digits.
  std::string Statuses() {
    std::string s;
    for (LONG r = 1; r <= CountRow(); ++r) s += char('0' + Sys(r));
    return s;
  }

  ComPtr<CPaxelWData> ds;
  ComPtr<ScriptSink> script;
  ComPtr<BoundSink> grid;

 private:
  ComPtr<IConnectionPoint> m_point;
  DWORD m_cookie = 0;
};

}  // namespace folio::dataset::testing
