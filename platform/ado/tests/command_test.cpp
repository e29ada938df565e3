// Commands: text with positional input parameters of four types, bound
// as values; failures described by the driver.
#include <clocale>

#include "ado_test_support.h"

namespace folio::ado::testing {
namespace {

class CommandTest : public AdoTest {
 protected:
  void SetUp() override {
    AdoTest::SetUp();
    m_connection = OpenSqlite();
    ASSERT_TRUE(Run(m_connection.get(), u"create table t(i integer, d double, day date, s varchar(40))"));
  }
  ComPtr<_Parameter> Parameter(_Command* command, LONG type, LONG size, const Variant& value) {
    ComPtr<_Parameter> made;
    EXPECT_EQ(S_OK, command->CreateParameter(Bstr(u"p"), type, adParamInput, size, value, made.put()))
        << Utf8(LastErrorText());
    return made;
  }
  void Append(_Command* command, LONG type, LONG size, const Variant& value) {
    ComPtr<Parameters> list;
    command->get_Parameters(list.put());
    ASSERT_EQ(S_OK, list->Append(Parameter(command, type, size, value).get()));
  }

  ComPtr<_Connection> m_connection;
};

DATE Day(int year, int month, int day, int hour = 0) {
  SYSTEMTIME st{};
  st.wYear = WORD(year), st.wMonth = WORD(month), st.wDay = WORD(day), st.wHour = WORD(hour);
  DATE d = 0;
  SystemTimeToVariantTime(&st, &d);
  return d;
}

TEST_F(CommandTest, TheFourParameterTypesAreBoundInAppendOrderWhateverTheLocale) {
  // The process locale plays no part: texts cross as UTF-16.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "C");
  const std::u16string korean = u"서울 특별시 '강남구'; drop table t; --";
  const std::u16string japanese = u"東京都 ｶﾀｶﾅ";
  for (const std::u16string& text : {korean, japanese}) {
    ComPtr<_Command> insert = NewCommand(m_connection.get(), u"insert into t values(?, ?, ?, ?)");
    Append(insert.get(), adInteger, 4, Variant(42));
    Append(insert.get(), adDouble, 8, Variant(2.5));
    Variant day;
    day.vt = VT_DATE, day.date = Day(2024, 1, 5, 13);  // the time of day is not bound
    Append(insert.get(), adDBDate, 8, day);
    Append(insert.get(), adVarChar, LONG(text.size()), Variant(std::u16string_view(text)));
    Variant affected;
    ComPtr<_Recordset> none;
    ASSERT_EQ(S_OK, insert->Execute(&affected, nullptr, LONG(adCmdText) | adExecuteNoRecords, none.put()))
        << Utf8(LastErrorText());
    EXPECT_EQ(1, affected.lVal);
    EXPECT_FALSE(none);
  }
  std::setlocale(LC_ALL, previous.c_str());

  EXPECT_EQ(2, Count(m_connection.get(), u"t"));
  // Found again by the same values bound as parameters.
  ComPtr<_Command> select =
      NewCommand(m_connection.get(), u"select s from t where i = ? and d = ? and day = ? and s = ?");
  Append(select.get(), adInteger, 4, Variant(42));
  Append(select.get(), adDouble, 8, Variant(2.5));
  Variant day;
  day.vt = VT_DATE, day.date = Day(2024, 1, 5);
  Append(select.get(), adDBDate, 8, day);
  Append(select.get(), adVarChar, LONG(korean.size()), Variant(std::u16string_view(korean)));
  ComPtr<_Recordset> rows;
  ASSERT_EQ(S_OK, select->Execute(nullptr, nullptr, adCmdText, rows.put())) << Utf8(LastErrorText());
  ComPtr<Fields> fields;
  ComPtr<Field> field;
  rows->get_Fields(fields.put());
  fields->get_Item(Variant(u"S"), field.put());
  Variant value;
  ASSERT_EQ(S_OK, field->get_Value(&value));
  EXPECT_EQ(korean, core::BstrView(value.bstrVal));
  VARIANT_BOOL eof = VARIANT_TRUE;
  rows->MoveNext();
  rows->get_EOF(&eof);
  EXPECT_EQ(VARIANT_TRUE, eof);
  EXPECT_EQ(u"2024-01-05", core::VariantToText(FirstValue(m_connection.get(), u"select cast(day as text) from t limit 1")));
}

TEST_F(CommandTest, OtherParameterTypesAndDirectionsAreRefusedClearly) {
  ComPtr<_Command> command = NewCommand(m_connection.get(), u"select ?");
  ComPtr<_Parameter> made;
  EXPECT_EQ(ADO_E_FEATURE_NOT_AVAILABLE,
            command->CreateParameter(Bstr(u"p"), adBigInt, adParamInput, 8, Variant(1), made.put()));
  EXPECT_EQ(u"Parameters of type 20 are not supported: adInteger (3), adDouble (5), adDBDate (133) and adVarChar "
            u"(200) are.",
            LastErrorText());
  EXPECT_EQ(ADO_E_FEATURE_NOT_AVAILABLE,
            command->CreateParameter(Bstr(u"p"), adInteger, adParamOutput, 4, Variant(1), made.put()));
  EXPECT_FALSE(made);
  // A value that cannot be the parameter's type fails the execution.
  Append(command.get(), adInteger, 4, Variant(u"many"));
  ComPtr<_Recordset> rows;
  EXPECT_EQ(ADO_E_DATA_CONVERSION, command->Execute(nullptr, nullptr, adCmdText, rows.put()));
  EXPECT_EQ(u"Parameter 1: Application uses a value of the wrong type for the current operation.", LastErrorText());
}

TEST_F(CommandTest, NullParametersBindNull) {
  ComPtr<_Command> insert = NewCommand(m_connection.get(), u"insert into t(i, s) values(?, ?)");
  Append(insert.get(), adInteger, 4, Variant::Null());
  Append(insert.get(), adVarChar, 0, Variant::Null());
  ComPtr<_Recordset> rows;
  ASSERT_EQ(S_OK, insert->Execute(nullptr, nullptr, adCmdText, rows.put())) << Utf8(LastErrorText());
  EXPECT_EQ(1, Count(m_connection.get(), u"t where i is null and s is null"));
}

TEST_F(CommandTest, ABadStatementFailsWithTheDriversDiagnosticKeptInErrors) {
  ComPtr<_Recordset> rows = Run(m_connection.get(), u"select * from missing");
  EXPECT_FALSE(rows);
  EXPECT_EQ(u"[SQLite]no such table: missing (1)", LastErrorText());
  ComPtr<Errors> errors;
  m_connection->get_Errors(errors.put());
  ComPtr<Error> error;
  ASSERT_EQ(S_OK, errors->get_Item(Variant(0), error.put()));
  Bstr state, description;
  LONG native = 0, number = 0;
  error->get_SQLState(&state);
  error->get_NativeError(&native);
  error->get_Number(&number);
  error->get_Description(&description);
  EXPECT_EQ(u"HY000", state.view());
  EXPECT_EQ(1, native);
  EXPECT_EQ(E_FAIL, number);
  EXPECT_EQ(u"[SQLite]no such table: missing (1)", description.view());
  EXPECT_EQ(ADO_E_ITEM_NOT_FOUND, errors->get_Item(Variant(1), error.put()));
  EXPECT_EQ(S_OK, errors->Clear());
  LONG count = -1;
  errors->get_Count(&count);
  EXPECT_EQ(0, count);
}

TEST_F(CommandTest, StatementsWithoutRowsAnswerAClosedRecordset) {
  ComPtr<_Command> command = NewCommand(m_connection.get(), u"update t set i = 1");
  Variant affected;
  ComPtr<_Recordset> rows;
  ASSERT_EQ(S_OK, command->Execute(&affected, nullptr, adCmdText, rows.put()));
  EXPECT_EQ(0, affected.lVal);
  ASSERT_TRUE(rows);
  LONG state = -1;
  rows->get_State(&state);
  EXPECT_EQ(adStateClosed, state);
  ComPtr<Fields> fields;
  EXPECT_EQ(ADO_E_OBJECT_CLOSED, rows->get_Fields(fields.put()));
  EXPECT_EQ(u"Operation is not allowed when the object is closed.", LastErrorText());
}

// A command with parameters runs on a statement prepared once and kept by
// the connection: each run must bind that run's values, whatever the ones
// before were (a longer text than the buffer held, a null, a value of
// another type to convert).
TEST_F(CommandTest, ACommandRunAgainBindsEachRunsValues) {
  ComPtr<_Command> insert = NewCommand(m_connection.get(), u"insert into t(i, d, s) values(?, ?, ?)");
  Append(insert.get(), adInteger, 4, Variant());
  Append(insert.get(), adDouble, 8, Variant());
  Append(insert.get(), adVarChar, 40, Variant());
  ComPtr<Parameters> list;
  insert->get_Parameters(list.put());
  auto item = [&](int i) {
    ComPtr<_Parameter> p;
    list->get_Item(Variant(i), p.put());
    return p;
  };
  const std::u16string longText(3000, u'x');
  struct Row {
    Variant i, d, s;
    const char16_t* expected;  // "i|d|s" as stored
  };
  const Row rows[] = {
      {Variant(1), Variant(1.5), Variant(u"short"), u"1|1.5|short"},
      {Variant(2), Variant(2.5), Variant(std::u16string_view(longText)), nullptr},
      {Variant(3), Variant(3.5), Variant(u"s"), u"3|3.5|s"},
      {Variant::Null(), Variant::Null(), Variant::Null(), u"||"},
      {Variant(u"5"), Variant(u"5.25"), Variant(55), u"5|5.25|55"},
      {Variant(6), Variant(6.5), Variant(u""), u"6|6.5|"},
  };
  for (const Row& row : rows) {
    item(0)->put_Value(row.i);
    item(1)->put_Value(row.d);
    item(2)->put_Value(row.s);
    ComPtr<_Recordset> none;
    ASSERT_EQ(S_OK, insert->Execute(nullptr, nullptr, LONG(adCmdText) | adExecuteNoRecords, none.put()))
        << Utf8(LastErrorText());
  }
  ComPtr<_Recordset> stored = Run(m_connection.get(),
                                  u"select coalesce(i, '') || '|' || coalesce(d, '') || '|' || coalesce(s, '') "
                                  u"from t order by rowid");
  ComPtr<Fields> fields;
  ComPtr<Field> field;
  ASSERT_TRUE(stored);
  stored->get_Fields(fields.put());
  fields->get_Item(Variant(0), field.put());
  for (const Row& row : rows) {
    Variant value;
    ASSERT_EQ(S_OK, field->get_Value(&value));
    EXPECT_EQ(row.expected ? std::u16string(row.expected) : u"2|2.5|" + longText, core::BstrView(value.bstrVal));
    stored->MoveNext();
  }
}

// The kept statement of a command outlives a failing run, a rolled-back
// transaction and the connection closed and opened again; a query run
// twice answers each run's rows; a new text is a new statement.
TEST_F(CommandTest, AKeptStatementOutlivesFailuresTransactionsAndReopening) {
  ASSERT_TRUE(Run(m_connection.get(), u"create unique index one_i on t(i)"));
  ComPtr<_Command> insert = NewCommand(m_connection.get(), u"insert into t(i) values(?)");
  Append(insert.get(), adInteger, 4, Variant(1));
  ComPtr<Parameters> list;
  insert->get_Parameters(list.put());
  ComPtr<_Parameter> value;
  list->get_Item(Variant(0), value.put());
  auto execute = [&](_Command* command, LONG options = LONG(adCmdText) | adExecuteNoRecords) {
    ComPtr<_Recordset> rows;
    const HRESULT hr = command->Execute(nullptr, nullptr, options, rows.put());
    return std::make_pair(hr, rows);
  };
  ASSERT_EQ(S_OK, execute(insert.get()).first) << Utf8(LastErrorText());
  EXPECT_EQ(E_FAIL, execute(insert.get()).first);  // the same key again
  value->put_Value(Variant(2));
  ASSERT_EQ(S_OK, execute(insert.get()).first) << Utf8(LastErrorText());

  LONG level = 0;
  ASSERT_EQ(S_OK, m_connection->BeginTrans(&level));
  value->put_Value(Variant(3));
  ASSERT_EQ(S_OK, execute(insert.get()).first) << Utf8(LastErrorText());
  ASSERT_EQ(S_OK, m_connection->RollbackTrans());
  value->put_Value(Variant(4));
  ASSERT_EQ(S_OK, execute(insert.get()).first) << Utf8(LastErrorText());

  ASSERT_EQ(S_OK, m_connection->Close());
  ASSERT_EQ(S_OK, m_connection->Open(Bstr(SqliteConnectionString()), nullptr, nullptr, adConnectUnspecified));
  value->put_Value(Variant(5));
  ASSERT_EQ(S_OK, execute(insert.get()).first) << Utf8(LastErrorText());

  ComPtr<_Command> select = NewCommand(m_connection.get(), u"select i from t where i >= ? order by i");
  Append(select.get(), adInteger, 4, Variant(2));
  ComPtr<Parameters> selectList;
  select->get_Parameters(selectList.put());
  ComPtr<_Parameter> from;
  selectList->get_Item(Variant(0), from.put());
  auto values = [&] {
    std::u16string seen;
    auto [hr, rows] = execute(select.get(), adCmdText);
    EXPECT_EQ(S_OK, hr) << Utf8(LastErrorText());
    if (!rows) return seen;
    ComPtr<Fields> fields;
    ComPtr<Field> field;
    rows->get_Fields(fields.put());
    fields->get_Item(Variant(0), field.put());
    VARIANT_BOOL eof = VARIANT_FALSE;
    for (rows->get_EOF(&eof); !eof; rows->MoveNext(), rows->get_EOF(&eof)) {
      Variant v;
      field->get_Value(&v);
      seen += core::VariantToText(v) + u" ";
    }
    return seen;
  };
  EXPECT_EQ(u"2 4 5 ", values());
  from->put_Value(Variant(5));
  EXPECT_EQ(u"5 ", values());
  select->put_CommandText(Bstr(u"select i * 10 from t where i < ? order by i"));
  EXPECT_EQ(u"10 20 40 ", values());
}

}  // namespace
}  // namespace folio::ado::testing
