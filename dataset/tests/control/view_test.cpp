// The view of the data set in-process: the data header, sort texts, Sort,
// the filter pass with the script's answers, subtotal rows and the cross-tab
// hooks, with what the bound controls and the script hear, in order.
#include "control_fixture.h"
#include "win/responder.h"

namespace folio::dataset::testing {
namespace {

using namespace common::dataset_event;

class ViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    script->answerRow.id = kOnFilter;
    ComPtr<IConnectionPoint> point;
    ds->FindConnectionPoint(DIID__IDataSetEvents, point.put());
    ASSERT_EQ(point->Advise(static_cast<IDispatch*>(script.get()), &m_cookie), S_OK);
    ASSERT_EQ(ds->AddDataSink(static_cast<IDataSetNotify*>(grid.get()), 1), S_OK);
  }
  void TearDown() override { ds->RemoveDataSink(static_cast<IDataSetNotify*>(grid.get())); }

  // DEPT, NAME (texts), AMT (int), and the rows given as lines.
  void Table(std::initializer_list<const char16_t*> lines) {
    RowStore& store = ds->Store();
    store.ClearAll();
    store.AddColumn(u"DEPT", kTypeString, kPropNormal, 20, 0);
    store.AddColumn(u"Cust Name", kTypeString, kPropNormal, 20, 0);
    store.AddColumn(u"Net-Amount", kTypeInt, kPropNormal, 0, 0);
    for (const char16_t* line : lines) store.AppendRowTextW(line, kRowNormal, 0);
  }
  // Each live row as "DEPT/NAME/AMT", with the level of a subtotal row first.
  std::vector<std::string> Rows() {
    RowStore& store = ds->Store();
    std::vector<std::string> out;
    for (int r = 0; r < store.GetRowCount(); ++r) {
      std::string line = store.GetRowLevel(r) ? std::to_string(store.GetRowLevel(r)) + ":" : "";
      for (int c = 0; c < 3; ++c) {
        Bstr text;
        store.GetCellString(r, c, &text);
        line += (c ? "/" : "") + text.utf8();
      }
      out.push_back(line);
    }
    return out;
  }
  std::string Header() {
    Bstr text;
    EXPECT_EQ(ds->get_DataHeader(&text), S_OK);
    return text.utf8();
  }
  void MoveTo(LONG row) {
    ASSERT_EQ(ds->put_RowPosition(row), S_OK);
    log.clear();
  }

  com::testing::StaThread m_sta;
  EventLog log;
  ComPtr<CPaxelWData> ds = com::Make<CPaxelWData>();
  ComPtr<ScriptSink> script = com::Make<ScriptSink>("script", &log);
  ComPtr<BoundSink> grid = com::Make<BoundSink>("grid", &log);
  DWORD m_cookie = 0;
};

// ---- Data header ------------------------------------------------------------------

TEST_F(ViewTest, AHeaderReplacesTheColumnsAndReadsBackNormalised) {
  Table({u"a,b,1"});
  ASSERT_EQ(ds->SetDataHeader(Bstr(u"ID:int:keyvalue, NAME:str(20), AMT:dec(12.2), R:str:ref").get()), S_OK);
  EXPECT_EQ(log, (EventLog{"grid.OnLayoutChanged(0)", "script.OnLayoutChanged(0)", "grid.OnRowsetChanged()",
                           "script.OnRowsetChanged()", "grid.OnLayoutChanged(4)", "script.OnLayoutChanged(4)"}));
  EXPECT_EQ(Header(),
            "ID:INT(20):KEYVALUETYPE:NORMALKEY,NAME:STRING(20):NORMALTYPE:NORMALKEY,"
            "AMT:DECIMAL(12.2):NORMALTYPE:NORMALKEY\r\n");
  EXPECT_EQ(ds->Store().GetKeyCount(), 1);
  EXPECT_EQ(ds->Store().GetRowCount(), 0);

  // A first column that is a ref column leaves the starting entry in front.
  ASSERT_EQ(ds->SetDataHeader(Bstr(u"R:str(5):ref,A,,B").get()), S_OK);
  EXPECT_EQ(Header(),
            "RowStatus:STRING:NORMALTYPE:NORMALKEY,A:STRING(255):NORMALTYPE:NORMALKEY,"
            ":STRING(255):NORMALTYPE:NORMALKEY,B:STRING(255):NORMALTYPE:NORMALKEY\r\n");

  // An empty header, or a Logical data set, changes nothing.
  log.clear();
  EXPECT_EQ(ds->SetDataHeader(nullptr), S_OK);
  ds->put_Logical(VARIANT_TRUE);
  const int columns = ds->Store().GetColumnCount();
  EXPECT_EQ(ds->SetDataHeader(Bstr(u"X").get()), S_OK);
  EXPECT_EQ(ds->Store().GetColumnCount(), columns);
  EXPECT_EQ(log, EventLog{});
}

TEST_F(ViewTest, ARefusedHeaderLeavesTheDataSetAsItWas) {
  auto responder = std::make_shared<win::ScriptedResponder>([](const std::string&) {});
  win::SetResponder(responder);
  ASSERT_EQ(ds->SetDataHeader(Bstr(u"K:str(4):keyvalue,N:str(10)").get()), S_OK);
  ds->Store().AppendRowTextW(u"k1,one", kRowNormal, 0);
  ASSERT_EQ(ds->put_SizeOverCheck(VARIANT_TRUE), S_OK);
  const std::string before = Header();
  log.clear();

  // Refused at B, after A and after a key column: nothing of it stays.
  EXPECT_EQ(ds->SetDataHeader(Bstr(u"X:int:keyvalue,A:str(6000),B:str(3000)").get()), S_FALSE);
  EXPECT_EQ(Header(), before);
  EXPECT_EQ(ds->Store().GetKeyCount(), 1);
  EXPECT_EQ(ds->Store().GetRowCount(), 1);
  EXPECT_EQ(log, EventLog{});
  // The warning went to the user, and nothing to the error properties.
  std::vector<win::Question> asked = responder->Asked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].caption, u"QvDataSet");
  EXPECT_EQ(asked[0].text, u"[DSET-50084] DataSet 사이즈가 8k를 넘을 수 없습니다.\nTotal Size : [9020]");
  EXPECT_EQ(com::testing::ErrorCodeOf(ds.get()), 0);

  // Within the limits it is applied.
  EXPECT_EQ(ds->SetDataHeader(Bstr(u"A:str(6000),B:str(2000)").get()), S_OK);
  EXPECT_EQ(ds->Store().GetColumnCount(), 2);
  win::SetResponder(nullptr);
}

// A header of more columns than a table can have is refused whole, with or
// without the size check, and says how many it has; one of as many as a
// table can have is applied.
TEST_F(ViewTest, AHeaderOfMoreColumnsThanATableCanHaveIsRefused) {
  auto responder = std::make_shared<win::ScriptedResponder>([](const std::string&) {});
  win::SetResponder(responder);
  ASSERT_EQ(ds->SetDataHeader(Bstr(u"K:str(4):keyvalue,N:str(10)").get()), S_OK);
  const std::string before = Header();
  log.clear();
  auto header = [](int columns) {
    std::u16string text = u"C0:int";
    for (int i = 1; i < columns; ++i) text += u",C" + core::Utf8ToUtf16(std::to_string(i)) + u":int";
    return text;
  };
  EXPECT_EQ(ds->SetDataHeader(Bstr(header(32768)).get()), S_FALSE);
  EXPECT_EQ(Header(), before);
  EXPECT_EQ(log, EventLog{});
  std::vector<win::Question> asked = responder->Asked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].caption, u"QvDataSet");
  EXPECT_EQ(asked[0].text, u"The header has 32768 columns, more than the 32767 a table can have.");

  EXPECT_EQ(ds->SetDataHeader(Bstr(header(32767)).get()), S_OK);
  EXPECT_EQ(ds->Store().GetColumnCount(), 32767);
  EXPECT_EQ(responder->Asked().size(), 1u);
  win::SetResponder(nullptr);
}

// ---- Sort --------------------------------------------------------------------------

TEST_F(ViewTest, SortTextsFillTheIndexAndSortKeepsTheCurrentRow) {
  Table({u"b,x,1", u"a,y,2", u"b,z,3", u"a,w,2"});
  ASSERT_EQ(ds->put_SortExpr(Bstr(u"DEPT - Net-Amount").get()), S_OK);
  // Only the case differs: nothing changes, the text keeps its case.
  ASSERT_EQ(ds->put_SortExpr(Bstr(u"dept - net-amount").get()), S_OK);
  Bstr text;
  ds->get_SortExpr(&text);
  EXPECT_EQ(text.view(), u"DEPT - Net-Amount");
  // "Net-Amount" is cut at its minus: no such column, nothing orders by it.
  EXPECT_EQ(ds->Store().GetIndexCount(), 3);

  ASSERT_EQ(ds->put_SortExpr2(Bstr(u"[DEPT]-[Net-Amount]").get()), S_OK);
  EXPECT_EQ(ds->Store().GetIndexCount(), 2);
  MoveTo(3);  // b/z
  ASSERT_EQ(ds->Sort(), S_OK);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"a/y/2", "a/w/2", "b/z/3", "b/x/1"}));
  EXPECT_EQ(ds->CurrentRow(), 2);
  EXPECT_EQ(log, (EventLog{"grid.OnRowsetChanged()", "grid.OnRowPosChanged(3)", "script.OnRowsetChanged()",
                           "script.OnRowPosChanged(3)"}));

  // A sort of equal rows keeps their order, and again.
  ASSERT_EQ(ds->put_SortExpr(Bstr(u"+[Cust Name]").get()), S_OK);  // no column "[Cust"
  ds->Sort();
  ds->Sort();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"a/y/2", "a/w/2", "b/z/3", "b/x/1"}));
  ASSERT_EQ(ds->put_SortExpr2(Bstr(u"[Cust Name]").get()), S_OK);
  ds->Sort();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"a/w/2", "b/x/1", "a/y/2", "b/z/3"}));

  // Nothing to sort by, or nothing to sort: no notification.
  log.clear();
  ds->put_SortExpr(Bstr(u"").get());
  EXPECT_EQ(ds->Sort(), S_OK);
  EXPECT_EQ(log, EventLog{});
}

TEST_F(ViewTest, AControlThatMovesTheRowWhileToldGetsNoSecondMove) {
  Table({u"b,x,1", u"a,y,2"});
  ds->put_SortExpr(Bstr(u"DEPT").get());
  MoveTo(1);
  // The script moves the current row when it hears OnRowsetChanged.
  script->answerRow.answer = nullptr;
  struct Mover final : public com::Object<com::DispatchImpl<IDataSetNotify, common::DataSetNotifyTable>> {
    CPaxelWData* ds;
    EventLog* log;
    HRESULT OnLoadStarted() override { return S_OK; }
    HRESULT OnLayoutChanged(LONG) override { return S_OK; }
    HRESULT OnLoadProcess(LONG) override { return S_OK; }
    HRESULT OnLoadCompleted(LONG) override { return S_OK; }
    HRESULT CanRowPosChange(LONG, VARIANT_BOOL*) override { return S_OK; }
    HRESULT OnRowPosChanged(LONG row) override {
      log->push_back("mover.OnRowPosChanged(" + std::to_string(row) + ")");
      return S_OK;
    }
    HRESULT OnRowsetChanged() override {
      log->push_back("mover.OnRowsetChanged()");
      return ds->put_RowPosition(1);
    }
    HRESULT OnRowStatChanged(LONG) override { return S_OK; }
    HRESULT OnRowInserted(LONG) override { return S_OK; }
    HRESULT OnRowDeleted(LONG) override { return S_OK; }
    HRESULT OnColumnChanged(LONG, LONG) override { return S_OK; }
  };
  auto mover = com::Make<Mover>();
  mover->ds = ds.get();
  mover->log = &log;
  ds->AddDataSink(static_cast<IDataSetNotify*>(mover.get()), 2);
  ds->Sort();  // b/x goes to row 2; the mover takes the current row back to 1
  EXPECT_EQ(log, (EventLog{"grid.OnRowsetChanged()", "mover.OnRowsetChanged()", "grid.CanRowPosChange(2,-1)",
                           "script.CanRowPosChange(2)", "grid.OnRowPosChanged(1)", "mover.OnRowPosChanged(1)",
                           "script.OnRowPosChanged(1)", "script.OnRowsetChanged()", "script.OnRowPosChanged(1)"}));
  ds->RemoveDataSink(static_cast<IDataSetNotify*>(mover.get()));
}

// ---- Filter ------------------------------------------------------------------------

TEST_F(ViewTest, TheFilterPassAsksEveryRowTwice) {
  Table({u"a,x,1", u"b,y,2", u"c,z,3"});
  MoveTo(2);
  script->answerRow.answer = [](LONG) { return false; };
  EXPECT_EQ(ds->Filter(), S_OK);  // UseFilter is off
  EXPECT_EQ(log, EventLog{});

  ds->put_UseFilter(VARIANT_TRUE);
  ASSERT_EQ(ds->Filter(), S_OK);
  EXPECT_EQ(log, (EventLog{"script.OnFilter(3)", "script.OnFilter(2)", "script.OnFilter(1)", "script.OnFilter(-3)",
                           "script.OnFilter(-2)", "script.OnFilter(-1)", "grid.OnRowsetChanged()",
                           "grid.OnRowPosChanged(0)", "script.OnRowsetChanged()", "script.OnRowPosChanged(0)"}));
  EXPECT_EQ(ds->Store().GetRowCount(), 0);
  EXPECT_EQ(ds->Store().GetHiddenRowCount(), 3);
  EXPECT_EQ(ds->CurrentRow(), -1);

  // Rows come back at the end, the last filtered row first; the sort puts
  // them in place.
  script->answerRow.answer = [](LONG row) { return row != -2; };
  ds->Filter();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"a/x/1", "c/z/3"}));
  ds->put_SortExpr(Bstr(u"DEPT").get());
  script->answerRow.answer = nullptr;  // no answer counts as TRUE
  log.clear();
  ds->Filter();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"a/x/1", "b/y/2", "c/z/3"}));
  EXPECT_EQ(log.size(), 2u + 1u + 4u);
}

TEST_F(ViewTest, TheCurrentRowFollowsItsRowThroughTheFilter) {
  Table({u"a,x,1", u"b,y,2", u"c,z,3"});
  ds->put_UseFilter(VARIANT_TRUE);
  MoveTo(3);
  script->answerRow.answer = [](LONG row) { return row != 1 && row != -1; };
  ds->Filter();
  EXPECT_EQ(ds->CurrentRow(), 1);  // c/z, now the second row
  EXPECT_EQ(log.back(), "script.OnRowPosChanged(2)");
  // The current row hidden: the position stays while it names a row...
  script->answerRow.answer = [](LONG row) { return row != 2 && row != -2; };
  ds->Filter();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"b/y/2", "a/x/1"}));
  EXPECT_EQ(ds->CurrentRow(), 1);
  // ...and goes to the first row when it no longer does.
  script->answerRow.answer = [](LONG row) { return row > 0 && row != 2; };
  ds->Filter();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"b/y/2"}));
  EXPECT_EQ(ds->CurrentRow(), 0);
}

// ---- Subtotals ---------------------------------------------------------------------

TEST_F(ViewTest, SubtotalRowsAreBuiltByResetSubsumAndTheSortAndLoads) {
  Table({u"A,x,1", u"A,y,2", u"B,z,4"});
  ASSERT_EQ(ds->put_SubsumExpr(Bstr(u"total,DEPT").get()), S_OK);
  EXPECT_EQ(ds->Store().GetRowCount(), 3);  // no rows made by the property
  MoveTo(2);
  // The first build has no rows to replace: nobody is told.
  ASSERT_EQ(ds->ResetSubsum(), S_OK);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A/x/1", "A/y/2", "100:A//3", "B/z/4", "100:B//4",
                                              "9999:Grand Total//7"}));
  EXPECT_EQ(log, EventLog{});
  EXPECT_EQ(ds->CurrentRow(), 1);
  ASSERT_EQ(ds->ResetSubsum(), S_OK);
  EXPECT_EQ(log, (EventLog{"grid.OnRowsetChanged()", "grid.OnRowPosChanged(2)", "script.OnRowsetChanged()",
                           "script.OnRowPosChanged(2)"}));

  // Sorting from a subtotal row leaves the current row on the first row.
  ds->put_SortExpr(Bstr(u"-DEPT").get());
  ds->put_RowPosition(3);
  ASSERT_EQ(ds->CurrentRow(), 2);
  ds->Sort();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"B/z/4", "100:B//4", "A/x/1", "A/y/2", "100:A//3",
                                              "9999:Grand Total//7"}));
  EXPECT_EQ(ds->CurrentRow(), 0);
}

TEST_F(ViewTest, ASubsumExprWrittenBeforeTheColumnsGroupsTheNextLoad) {
  ds->put_SubsumExpr(Bstr(u"DEPT").get());
  Table({u"A,x,1", u"B,y,2"});
  ds->ResetSubsum();
  EXPECT_EQ(ds->Store().GetRowCount(), 2);  // DEPT was no column when it was read

  // A load reads the text again against its columns.
  CPaxelRecord source;
  source.AddColumn(u"DEPT", kTypeString, kPropNormal, 20, 0);
  source.AddColumn(u"Cust Name", kTypeString, kPropNormal, 20, 0);
  source.AddColumn(u"Net-Amount", kTypeInt, kPropNormal, 0, 0);
  source.AppendRowTextW(u"A,x,1", kRowNormal, 0);
  source.AppendRowTextW(u"B,y,2", kRowNormal, 0);
  BufferContext context;
  context.useChangeInfo = false;
  long size = 0, written = 0;
  LPSTR data = nullptr;
  ASSERT_EQ(BuildDataSetBuffer(source, context, &size, &data, &written), S_OK);
  EXPECT_EQ(ds->SetBuffer2(static_cast<LONG>(size), data), S_OK);
  CoTaskMemFree(data);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A/x/1", "100:A//1", "B/y/2", "100:B//2"}));
}

}  // namespace
}  // namespace folio::dataset::testing
