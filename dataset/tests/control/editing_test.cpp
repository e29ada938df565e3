// Editing rows and cells through IDataSet: the errors of refused edits and
// the order in which the bound controls and the script hear of each change.
#include <cmath>
#include <functional>

#include "table_fixture.h"

namespace folio::dataset::testing {
namespace {

using EditingTest = TableTest;

bool EndsWith(std::u16string_view text, std::u16string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

struct Edit {
  const char* name;
  std::function<HRESULT()> act;
  LONG error;             // 0: none expected
  std::u16string detail;  // the line after the message; empty: none
  EventLog heard;
  HRESULT answer = S_OK;  // what the member returns
};

// Runs each edit with a fresh log and checks what it reported and who heard it.
void Check(TableTest& t, CPaxelWData* ds, std::vector<Edit>& edits, EventLog& log) {
  for (Edit& e : edits) {
    SCOPED_TRACE(e.name);
    log.clear();
    ASSERT_EQ(e.act(), e.answer);
    EXPECT_EQ(log, e.heard);
    if (e.error == 0) continue;
    EXPECT_EQ(com::testing::ErrorCodeOf(ds), e.error);
    Bstr msg;
    ds->get_ErrorMsg(&msg);
    if (e.detail.empty())
      EXPECT_EQ(msg.view().find(u'\n'), std::u16string_view::npos) << msg.utf8();
    else
      EXPECT_TRUE(EndsWith(msg.view(), u"\n" + e.detail)) << msg.utf8();
  }
  (void)t;
}

TEST_F(EditingTest, CellWritesNotifyOrReportOneError) {
  Table(3);
  Store().InsertRowTextW(3, nullptr, kRowSubtotal, 1);  // row 4
  At(1);
  auto str = [&](LONG row, LONG column, const char16_t* text) {
    return [=, this] { return ds->put_ColumnString(row, column, Bstr(text)); };
  };
  std::vector<Edit> edits = {
      {"same text", str(3, 2, u"name3"), 0, u"", {}},
      {"changed", str(3, 2, u"new"), 0, u"", {"grid.OnColumnChanged(3,2)", "script.OnColumnChanged(3,name)"}},
      {"row 0", [this] { return ds->put_ColumnValue(0, 3, Variant(5)); }, 50025, u"", {"script.OnDataError(0,qty)"}},
      {"no column", str(1, 9, u"x"), 50026, u"RowIndex=1,ColumnID=Unknown", {"script.OnDataError(1,Unknown)"}},
      {"no row", str(9, 2, u"x"), 50025, u"RowIndex=9,ColumnID=name", {"script.OnDataError(9,name)"}},
      {"key of a loaded row", str(1, 1, u"x"), 50028, u"RowIndex=1,ColumnID=k", {"script.OnDataError(1,k)"}},
      {"constant", str(1, 6, u"x"), 50027, u"RowIndex=1,ColumnID=cur", {"script.OnDataError(1,cur)"}},
      {"subtotal row", str(4, 2, u"x"), 50029, u"RowIndex=4,ColumnID=name", {"script.OnDataError(4,name)"}},
      {"unknown id",
       [this] { return ds->put_NameString(2, Bstr(u"nope"), Bstr(u"x")); },
       50030,
       u"ColumnID=nope",
       {"script.OnDataError(2,Unknown)"}},
      {"by id",
       [this] { return ds->put_NameValue(2, Bstr(u"QTY"), Variant(7)); },
       0,
       u"",
       {"grid.OnColumnChanged(2,3)", "script.OnColumnChanged(2,qty)"}},
      {"null text",
       [this] { return ds->put_ColumnString(2, 2, nullptr); },
       0,
       u"",
       {"grid.OnColumnChanged(2,2)", "script.OnColumnChanged(2,name)"}},
  };
  // Numbers a column cannot hold fail the put as well and change nothing.
  const struct {
    const char* name;
    LONG column;
    double value;
    HRESULT answer;
  } numbers[] = {
      {"NaN into an int", 3, std::nan(""), DISP_E_TYPEMISMATCH},
      {"beyond an int", 3, 3e9, DISP_E_OVERFLOW},
      {"infinity into a decimal", 4, HUGE_VAL, DISP_E_OVERFLOW},
      {"NaN into a decimal", 4, -std::nan(""), DISP_E_TYPEMISMATCH},
      {"beyond a bigint", 5, 1e19, DISP_E_OVERFLOW},
  };
  for (const auto& n : numbers) {
    const std::u16string id = n.column == 3 ? u"qty" : n.column == 4 ? u"price" : u"big";
    edits.push_back({n.name, [this, n] { return ds->put_ColumnValue(2, n.column, Variant(n.value)); }, 50029,
                     u"RowIndex=2,ColumnID=" + id, {"script.OnDataError(2," + core::Utf16ToUtf8(id) + ")"}, n.answer});
  }
  Check(*this, ds.get(), edits, log);
  EXPECT_EQ(Cell(3, 2), "new");
  EXPECT_EQ(Cell(2, 3), "7");
  EXPECT_EQ(Cell(2, 4), "2.5");
  EXPECT_EQ(Cell(2, 5), "20");
  EXPECT_EQ(Cell(2, 2), "");
  EXPECT_EQ(Statuses(), "0334");

  // A filtered row is written by its negative number.
  Store().HideRow(0);
  std::vector<Edit> more = {
      {"filtered", str(-1, 2, u"hidden"), 0, u"", {"grid.OnColumnChanged(-1,2)", "script.OnColumnChanged(-1,name)"}},
  };
  Check(*this, ds.get(), more, log);
  EXPECT_EQ(Cell(-1, 2), "hidden");

  ds->put_ReadOnly(VARIANT_TRUE);
  std::vector<Edit> readOnly = {
      {"read-only", str(2, 3, u"8"), 50024, u"RowIndex=2,ColumnID=qty", {"script.OnDataError(2,qty)"}},
      {"read-only, no column",
       str(2, 0, u"8"),
       50024,
       u"RowIndex=2,ColumnID=Unknown",
       {"script.OnDataError(2,Unknown)"}},
  };
  Check(*this, ds.get(), readOnly, log);
  EXPECT_EQ(Cell(2, 3), "3");
}

TEST_F(EditingTest, ConstantsChangeOnlyBeforeLoadedRows) {
  AddColumns();
  Store().AppendRowTextW(u"k1,a", kRowInserted, 0);
  auto con = [&](LONG column, const char16_t* text) {
    return [=, this] { return ds->put_ConstString(column, Bstr(text)); };
  };
  std::vector<Edit> edits = {
      {"changed", con(6, u"USD"), 0, u"", {"grid.OnColumnChanged(0,6)", "script.OnColumnChanged(0,cur)"}},
      {"same", con(6, u"USD"), 0, u"", {}},
      {"by value",
       [this] { return ds->put_ConstValue(6, Variant(5)); },
       0,
       u"",
       {"grid.OnColumnChanged(0,6)", "script.OnColumnChanged(0,cur)"}},
      {"no column", con(9, u"x"), 50022, u"ColumnID=Unknown", {"script.OnDataError(0,Unknown)"}},
      {"not constant", con(2, u"x"), 50023, u"ColumnID=name", {"script.OnDataError(0,name)"}},
  };
  Check(*this, ds.get(), edits, log);
  EXPECT_EQ(Cell(0, 6), "5");

  Store().AppendRowTextW(u"k2,b", kRowNormal, 0);
  std::vector<Edit> loaded = {
      {"loaded rows", con(6, u"EUR"), 50023, u"ColumnID=cur", {"script.OnDataError(0,cur)"}},
  };
  Check(*this, ds.get(), loaded, log);
  ds->put_ReadOnly(VARIANT_TRUE);
  std::vector<Edit> readOnly = {
      {"read-only", con(6, u"EUR"), 50021, u"ColumnID=cur", {"script.OnDataError(0,cur)"}},
      {"read-only, no column", con(0, u"EUR"), 50021, u"ColumnID=Unknown", {"script.OnDataError(0,Unknown)"}},
  };
  Check(*this, ds.get(), readOnly, log);
  EXPECT_EQ(Cell(0, 6), "5");
}

TEST_F(EditingTest, AddedAndInsertedRowsBecomeCurrentAndMarked) {
  Table(3);
  At(1);
  ASSERT_EQ(ds->AddRow(), S_OK);
  EXPECT_EQ(log, (EventLog{"grid.CanRowPosChange(1,-1)", "script.CanRowPosChange(1)", "grid.OnRowPosChanged(4)",
                           "script.OnRowPosChanged(4)", "grid.OnRowInserted(4)", "script.OnRowInserted(4)"}));
  EXPECT_EQ(Position(), 4);
  EXPECT_EQ(Statuses(), "0001");
  EXPECT_EQ(Status(ds.get()), 4);
  LONG mark = -1;
  ds->get_RowMark(4, &mark);
  EXPECT_EQ(mark, 1);
  ds->get_RowMark(1, &mark);
  EXPECT_EQ(mark, 0);

  // The new row's key is empty: it may not be left.
  log.clear();
  ASSERT_EQ(ds->InsertRow(1), S_OK);
  EXPECT_EQ(log, (EventLog{"grid.CanRowPosChange(4,-1)", "script.CanRowPosChange(4)", "script.OnDataError(4,k)"}));
  EXPECT_EQ(Error(), 50018);
  EXPECT_EQ(CountRow(), 4);

  ds->put_ColumnString(4, 1, Bstr(u"k4"));
  log.clear();
  ASSERT_EQ(ds->InsertRow(2), S_OK);
  EXPECT_EQ(log, (EventLog{"grid.CanRowPosChange(4,-1)", "script.CanRowPosChange(4)", "grid.OnRowPosChanged(2)",
                           "script.OnRowPosChanged(2)", "grid.OnRowInserted(2)", "script.OnRowInserted(2)"}));
  EXPECT_EQ(Statuses(), "01001");

  // InsertRow's answers: nothing at 0 or below, the end past the last row.
  ds->put_ColumnString(2, 1, Bstr(u"k5"));
  EXPECT_EQ(ds->InsertRow(0), S_FALSE);
  EXPECT_EQ(ds->InsertRow(-1), S_FALSE);
  EXPECT_EQ(CountRow(), 5);
  EXPECT_EQ(ds->InsertRow(99), S_OK);
  EXPECT_EQ(Statuses(), "010011");
  EXPECT_EQ(Position(), 6);

  // A duplicate key may not be left either.
  ds->put_ColumnString(6, 1, Bstr(u"k1"));
  log.clear();
  ASSERT_EQ(ds->AddRow(), S_OK);
  EXPECT_EQ(Error(), 50019);
  EXPECT_TRUE(EndsWith(Message(), u"\n(Row:6,DuplicateRow:1)"));
  EXPECT_EQ(log.back(), "script.OnDataError(6,Unknown)");
  EXPECT_EQ(CountRow(), 6);

  ds->put_ReadOnly(VARIANT_TRUE);
  log.clear();
  EXPECT_EQ(ds->AddRow(), S_OK);
  EXPECT_EQ(ds->InsertRow(1), S_OK);
  EXPECT_EQ(log, EventLog{});
  EXPECT_EQ(CountRow(), 6);
}

TEST_F(EditingTest, AKeyThatAFilteredRowHoldsMayNotBeLeft) {
  Table(3);
  Store().HideRow(2);  // k3
  ASSERT_EQ(ds->AddRow(), S_OK);
  ds->put_ColumnString(3, 1, Bstr(u"k3"));
  log.clear();
  VARIANT_BOOL may = VARIANT_TRUE;
  ASSERT_EQ(ds->get_SyncData(&may), S_OK);
  EXPECT_EQ(may, VARIANT_FALSE);
  EXPECT_EQ(Error(), 50020);
  EXPECT_TRUE(EndsWith(Message(), u"\n(Row:3,DuplicateRow:1)"));
  EXPECT_EQ(log,
            (EventLog{"grid.CanRowPosChange(3,-1)", "script.CanRowPosChange(3)", "script.OnDataError(3,Unknown)"}));
  ASSERT_EQ(ds->put_RowPosition(1), S_OK);
  EXPECT_EQ(Position(), 3);
  // Another key lets it go.
  ds->put_ColumnString(3, 1, Bstr(u"k4"));
  ASSERT_EQ(ds->put_RowPosition(1), S_OK);
  EXPECT_EQ(Position(), 1);
}

TEST_F(EditingTest, AddRowWithoutColumnsIsRefused) {
  ASSERT_EQ(ds->AddRow(), S_OK);
  EXPECT_EQ(Error(), 50014);
  EXPECT_TRUE(EndsWith(Message(), u"\n(No Columns)"));
  EXPECT_EQ(log, (EventLog{"script.OnDataError(0,NULL)"}));
}

TEST_F(EditingTest, DeletingARowBeforeTheCurrentOneTellsTheScriptFirst) {
  Table(6);
  At(5);
  ASSERT_EQ(ds->DeleteRow(2), S_OK);
  EXPECT_EQ(log, (EventLog{"script.OnRowPosChanged(4)", "grid.OnRowPosChanged(4)", "grid.OnRowDeleted(2)",
                           "script.OnRowDeleted(2)"}));
  EXPECT_EQ(Position(), 4);
  EXPECT_EQ(Cell(4, 2), "name5");

  // Rows now 1 3 4 5 6, row 4 ("name5") current.
  struct Case {
    LONG current, row;
    EventLog heard;
    LONG position;
  } cases[] = {
      // The current row: the next one takes its place, the controls first.
      {4,
       4,
       {"grid.OnRowPosChanged(4)", "script.OnRowPosChanged(4)", "grid.OnRowDeleted(4)", "script.OnRowDeleted(4)"},
       4},
      // The current and last row: the row before it.
      {4,
       4,
       {"grid.OnRowPosChanged(3)", "script.OnRowPosChanged(3)", "grid.OnRowDeleted(4)", "script.OnRowDeleted(4)"},
       3},
      {3,
       1,
       {"script.OnRowPosChanged(2)", "grid.OnRowPosChanged(2)", "grid.OnRowDeleted(1)", "script.OnRowDeleted(1)"},
       2},
      {2, 9, {}, 2},
      // A row after the current one.
      {1, 2, {"grid.OnRowDeleted(2)", "script.OnRowDeleted(2)"}, 1},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.row);
    if (Position() != c.current) At(c.current);
    log.clear();
    ASSERT_EQ(ds->DeleteRow(c.row), S_OK);
    EXPECT_EQ(log, c.heard);
    EXPECT_EQ(Position(), c.position);
  }
  EXPECT_EQ(CountRow(), 1);
  EXPECT_EQ(Cell(1, 2), "name3");
  ds->put_ReadOnly(VARIANT_TRUE);
  log.clear();
  ASSERT_EQ(ds->DeleteRow(1), S_OK);
  EXPECT_EQ(log, EventLog{});
  EXPECT_EQ(CountRow(), 1);
}

TEST_F(EditingTest, DeletedRowsInViewKeepTheirPlace) {
  Table(5);
  Store().AppendRowTextW(u"k6,new", kRowInserted, 0);
  Store().InsertRowTextW(2, nullptr, kRowSubtotal, 1);  // rows: 1 2 S 3 4 5 new
  ds->put_ViewDeletedRow(VARIANT_TRUE);
  At(6);
  // A deleted row stays: the current row does not move, yet both hear where it is.
  ASSERT_EQ(ds->DeleteRow(1), S_OK);
  EXPECT_EQ(log, (EventLog{"script.OnRowPosChanged(6)", "grid.OnRowPosChanged(6)", "grid.OnRowDeleted(1)",
                           "script.OnRowDeleted(1)"}));
  // A subtotal row is not deleted; an inserted row goes at once.
  log.clear();
  ASSERT_EQ(ds->DeleteRow(3), S_OK);
  EXPECT_EQ(log, EventLog{});
  ASSERT_EQ(ds->DeleteRow(7), S_OK);
  EXPECT_EQ(Statuses(), "204000");
  EXPECT_EQ(Position(), 6);
  // A filtered row by its negative number.
  Store().HideRow(1);
  log.clear();
  ASSERT_EQ(ds->DeleteRow(-1), S_OK);
  EXPECT_EQ(log, (EventLog{"grid.OnRowDeleted(-1)", "script.OnRowDeleted(-1)"}));
  LONG status = 0;
  ds->get_SysStatus(-1, &status);
  EXPECT_EQ(status, 2);
  log.clear();
  ASSERT_EQ(ds->DeleteRow(-1), S_OK);  // already deleted
  ASSERT_EQ(ds->DeleteRow(-5), S_OK);
  EXPECT_EQ(log, EventLog{});
}

TEST_F(EditingTest, DeleteRowZeroDeletesEveryLiveRow) {
  Table(3);
  Store().HideRow(2);
  At(2);
  ASSERT_EQ(ds->DeleteRow(0), S_OK);
  EXPECT_EQ(log, (EventLog{"grid.OnRowsetChanged()", "grid.OnRowPosChanged(0)", "script.OnRowsetChanged()",
                           "script.OnRowPosChanged(0)"}));
  EXPECT_EQ(CountRow(), 0);
  EXPECT_EQ(Position(), 0);
  EXPECT_EQ(Sys(-1), 0);  // the filtered row stays
  log.clear();
  ASSERT_EQ(ds->DeleteRow(0), S_OK);
  EXPECT_EQ(log, EventLog{});
}

TEST_F(EditingTest, DeleteRowZeroInViewAndAControlThatMoves) {
  Table(3);
  Store().AppendRowTextW(u"k4,new", kRowInserted, 0);
  ds->put_ViewDeletedRow(VARIANT_TRUE);
  At(2);
  ASSERT_EQ(ds->DeleteRow(0), S_OK);
  EXPECT_EQ(log, (EventLog{"grid.OnRowsetChanged()", "grid.OnRowPosChanged(2)", "script.OnRowsetChanged()",
                           "script.OnRowPosChanged(2)"}));
  EXPECT_EQ(Statuses(), "222");

  // A control that moves the current row while it hears of the change has
  // said where it is; the others do not hear the old position after it.
  ds->UndoAll();
  At(2);
  auto mover = com::Make<MovingSink>(ds.get(), 1, &log);
  ds->AddDataSink(static_cast<IDataSetNotify*>(mover.get()), 2);
  ASSERT_EQ(ds->DeleteRow(0), S_OK);
  EXPECT_EQ(log, (EventLog{"grid.OnRowsetChanged()", "mover.OnRowsetChanged()", "grid.CanRowPosChange(2,-1)",
                           "script.CanRowPosChange(2)", "grid.OnRowPosChanged(1)", "mover.OnRowPosChanged(1)",
                           "script.OnRowPosChanged(1)", "script.OnRowsetChanged()", "script.OnRowPosChanged(1)"}));
  ds->RemoveDataSink(static_cast<IDataSetNotify*>(mover.get()));
}

TEST_F(EditingTest, DeleteAllAndDeleteMarked) {
  Table(4);
  Store().HideRow(3);
  At(2);
  ds->MarkRows(1, 1);
  log.clear();
  ASSERT_EQ(ds->DeleteMarked(), S_OK);
  EXPECT_EQ(log, (EventLog{"grid.OnRowsetChanged()", "grid.OnRowPosChanged(1)", "script.OnRowsetChanged()",
                           "script.OnRowPosChanged(1)"}));
  EXPECT_EQ(Cell(1, 2), "name2");
  log.clear();
  ASSERT_EQ(ds->DeleteMarked(), S_OK);  // nothing marked
  EXPECT_EQ(log, EventLog{});
  ASSERT_EQ(ds->DeleteAll(), S_OK);
  EXPECT_EQ(log, (EventLog{"grid.OnRowsetChanged()", "grid.OnRowPosChanged(0)", "script.OnRowsetChanged()",
                           "script.OnRowPosChanged(0)"}));
  EXPECT_EQ(CountRow(), 0);
  LONG filtered = -1;
  ds->get_CountFiltered(&filtered);
  EXPECT_EQ(filtered, 0);

  ds->UndoAll();
  ds->put_ViewDeletedRow(VARIANT_TRUE);
  At(2);
  ASSERT_EQ(ds->DeleteAll(), S_OK);
  EXPECT_EQ(log, (EventLog{"grid.OnRowsetChanged()", "grid.OnColumnChanged(2,0)", "script.OnRowsetChanged()",
                           "script.OnColumnChanged(2,All)"}));
  EXPECT_EQ(Statuses(), "2222");
}

TEST_F(EditingTest, UndoOfOneRow) {
  Table(3);
  At(1);
  ds->put_ColumnString(2, 2, Bstr(u"changed"));
  ds->AddRow();
  log.clear();
  // An inserted row is taken away.
  ASSERT_EQ(ds->Undo(4), S_OK);
  EXPECT_EQ(log, (EventLog{"grid.OnRowPosChanged(3)", "script.OnRowPosChanged(3)", "grid.OnRowDeleted(4)",
                           "script.OnRowDeleted(4)"}));
  log.clear();
  ASSERT_EQ(ds->Undo(2), S_OK);
  EXPECT_EQ(log, (EventLog{"grid.OnColumnChanged(2,0)", "script.OnColumnChanged(2,All)"}));
  EXPECT_EQ(Cell(2, 2), "name2");
  EXPECT_EQ(Statuses(), "000");
  log.clear();
  ASSERT_EQ(ds->Undo(2), S_OK);
  // A filtered row, without a word.
  ds->put_ColumnString(1, 2, Bstr(u"x"));
  Store().HideRow(0);
  log.clear();
  ASSERT_EQ(ds->Undo(-1), S_OK);
  EXPECT_EQ(log, EventLog{});
  EXPECT_EQ(Cell(-1, 2), "name1");
  EXPECT_EQ(Sys(-1), 0);
}

TEST_F(EditingTest, UndoAllBringsDeletedRowsBackAndFindsTheCurrentRow) {
  Table(4);
  At(3);
  ds->put_ColumnString(1, 2, Bstr(u"x"));
  ds->DeleteRow(2);
  ds->AddRow();
  log.clear();
  ASSERT_EQ(ds->UndoAll(), S_OK);
  // The current row was the inserted one: the first row takes its place.
  EXPECT_EQ(log, (EventLog{"grid.OnRowsetChanged()", "grid.OnColumnChanged(1,0)", "script.OnRowsetChanged()",
                           "script.OnColumnChanged(1,All)", "grid.OnRowPosChanged(1)"}));
  EXPECT_EQ(Statuses(), "0000");
  EXPECT_EQ(Cell(1, 2), "name1");
  EXPECT_EQ(Cell(4, 2), "name2");
  log.clear();
  ASSERT_EQ(ds->UndoAll(), S_OK);
  EXPECT_EQ(log, EventLog{});

  // UndoMarked: the marked rows only, no filter or sort.
  ds->put_ColumnString(1, 2, Bstr(u"a"));
  ds->put_ColumnString(3, 2, Bstr(u"c"));
  At(3);
  ds->ClearAllMark();
  ds->MarkRows(3, 3);
  log.clear();
  ASSERT_EQ(ds->UndoMarked(), S_OK);
  EXPECT_EQ(log, (EventLog{"grid.OnRowsetChanged()", "grid.OnColumnChanged(3,0)", "script.OnRowsetChanged()",
                           "script.OnColumnChanged(3,All)"}));
  EXPECT_EQ(Statuses(), "3000");
}

TEST_F(EditingTest, ResetStatusClearDataAndClearAll) {
  Table(3);
  At(3);
  ds->DeleteRow(1);
  ds->put_ColumnString(1, 2, Bstr(u"x"));
  log.clear();
  ASSERT_EQ(ds->ResetStatus(), S_OK);
  EXPECT_EQ(log, (EventLog{"grid.OnRowsetChanged()", "script.OnRowsetChanged()"}));
  EXPECT_EQ(Statuses(), "00");
  EXPECT_EQ(Position(), 2);
  log.clear();
  ASSERT_EQ(ds->ResetStatus(), S_OK);
  EXPECT_EQ(log, EventLog{});

  // The current row deleted in view: it goes, and the first row takes over.
  ds->put_ViewDeletedRow(VARIANT_TRUE);
  At(2);
  ds->DeleteRow(2);
  log.clear();
  ASSERT_EQ(ds->ResetStatus(), S_OK);
  EXPECT_EQ(log, (EventLog{"grid.OnRowsetChanged()", "grid.OnRowPosChanged(1)", "script.OnRowsetChanged()",
                           "script.OnRowPosChanged(1)"}));
  EXPECT_EQ(CountRow(), 1);

  log.clear();
  ASSERT_EQ(ds->ClearData(), S_OK);
  EXPECT_EQ(log, (EventLog{"grid.OnRowsetChanged()", "grid.OnRowPosChanged(0)", "script.OnRowsetChanged()",
                           "script.OnRowPosChanged(0)"}));
  EXPECT_EQ(Status(ds.get()), 1);
  log.clear();
  ASSERT_EQ(ds->ClearData(), S_OK);
  EXPECT_EQ(log, EventLog{});

  ASSERT_EQ(ds->ClearAll(), S_OK);
  EXPECT_EQ(log, (EventLog{"grid.OnLayoutChanged(0)", "script.OnLayoutChanged(0)"}));
  Table(2);
  log.clear();
  ASSERT_EQ(ds->ClearAll(), S_OK);
  EXPECT_EQ(log, (EventLog{"grid.OnLayoutChanged(0)", "script.OnLayoutChanged(0)", "grid.OnRowsetChanged()",
                           "script.OnRowsetChanged()"}));
  EXPECT_EQ(Long(&CPaxelWData::get_CountColumn), 0);
}

TEST_F(EditingTest, ViewDeletedRowShowsAndHidesDeletedRows) {
  Table(4);
  At(4);
  ds->DeleteRow(2);
  log.clear();
  ASSERT_EQ(ds->put_ViewDeletedRow(VARIANT_TRUE), S_OK);
  EXPECT_EQ(log, (EventLog{"grid.OnRowsetChanged()", "grid.OnRowPosChanged(3)", "script.OnRowsetChanged()",
                           "script.OnRowPosChanged(3)"}));
  EXPECT_EQ(Statuses(), "0002");
  log.clear();
  ASSERT_EQ(ds->put_ViewDeletedRow(VARIANT_TRUE), S_OK);
  EXPECT_EQ(log, EventLog{});

  // Hidden while a deleted row is current: the first row takes its place.
  At(4);
  ASSERT_EQ(ds->put_ViewDeletedRow(VARIANT_FALSE), S_OK);
  EXPECT_EQ(log, (EventLog{"grid.OnRowsetChanged()", "grid.OnRowPosChanged(1)", "script.OnRowsetChanged()",
                           "script.OnRowPosChanged(1)"}));
  EXPECT_EQ(CountRow(), 3);

  // Hidden while a row that stays is current: it stays current, silently.
  ds->put_ViewDeletedRow(VARIANT_TRUE);
  At(3);
  ASSERT_EQ(ds->put_ViewDeletedRow(VARIANT_FALSE), S_OK);
  EXPECT_EQ(log, (EventLog{"grid.OnRowsetChanged()", "script.OnRowsetChanged()"}));
  EXPECT_EQ(Position(), 3);
  EXPECT_EQ(Cell(3, 2), "name4");
}

TEST_F(EditingTest, MarksTellOnlyTheBoundControls) {
  Table(3);
  struct Case {
    const char* name;
    std::function<HRESULT()> act;
    EventLog heard;
    std::string marks;
  } cases[] = {
      {"one", [&] { return ds->put_RowMark(2, 1); }, {"grid.OnRowStatChanged(2)"}, "010"},
      {"again", [&] { return ds->put_RowMark(2, 1); }, {}, "010"},
      {"row 0", [&] { return ds->put_RowMark(0, 1); }, {}, "010"},
      {"all", [&] { return ds->MarkAll(); }, {"grid.OnRowsetChanged()"}, "111"},
      {"all again", [&] { return ds->MarkAll(); }, {}, "111"},
      {"clear", [&] { return ds->ClearAllMark(); }, {"grid.OnRowsetChanged()"}, "000"},
      {"range backwards", [&] { return ds->MarkRows(3, 2); }, {"grid.OnRowsetChanged()"}, "011"},
      {"range before the rows", [&] { return ds->MarkRows(-5, 0); }, {}, "011"},
      {"range from far below", [&] { return ds->MarkRows(INT_MIN, 1); }, {"grid.OnRowsetChanged()"}, "111"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    ASSERT_EQ(c.act(), S_OK);
    EXPECT_EQ(log, c.heard);
    std::string marks;
    for (LONG r = 1; r <= 3; ++r) {
      LONG m = 0;
      ds->get_RowMark(r, &m);
      marks += char('0' + m);
    }
    EXPECT_EQ(marks, c.marks);
  }
}

}  // namespace
}  // namespace folio::dataset::testing
