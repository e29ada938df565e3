// Record sets: read whole, walked both ways, fields by position and name,
// values of every kind a driver answers.
#include "ado_test_support.h"

namespace folio::ado::testing {
namespace {

class RecordsetTest : public AdoTest {
 protected:
  void SetUp() override {
    AdoTest::SetUp();
    m_connection = OpenSqlite();
  }
  ComPtr<Field> FieldOf(_Recordset* rows, const Variant& index) {
    ComPtr<Fields> fields;
    ComPtr<Field> field;
    EXPECT_EQ(S_OK, rows->get_Fields(fields.put()));
    if (fields) EXPECT_EQ(S_OK, fields->get_Item(index, field.put()));
    return field;
  }
  Variant ValueOf(_Recordset* rows, const Variant& index) {
    Variant value;
    ComPtr<Field> field = FieldOf(rows, index);
    if (field) EXPECT_EQ(S_OK, field->get_Value(&value)) << Utf8(LastErrorText());
    return value;
  }
  std::pair<bool, bool> Ends(_Recordset* rows) {
    VARIANT_BOOL bof = 0, eof = 0;
    rows->get_BOF(&bof);
    rows->get_EOF(&eof);
    return {bof != 0, eof != 0};
  }

  ComPtr<_Connection> m_connection;
};

TEST_F(RecordsetTest, MovesWalkTheRecordsBetweenBofAndEof) {
  ASSERT_TRUE(Run(m_connection.get(), u"create table t(a integer)"));
  ComPtr<_Recordset> empty = Run(m_connection.get(), u"select a from t");
  ASSERT_TRUE(empty);
  EXPECT_EQ(std::make_pair(true, true), Ends(empty.get()));
  EXPECT_EQ(ADO_E_NO_CURRENT_RECORD, empty->MoveFirst());
  EXPECT_EQ(ADO_E_NO_CURRENT_RECORD, empty->MoveLast());
  EXPECT_EQ(ADO_E_NO_CURRENT_RECORD, empty->MoveNext());
  Variant value;
  EXPECT_EQ(ADO_E_NO_CURRENT_RECORD, FieldOf(empty.get(), Variant(0))->get_Value(&value));

  ASSERT_TRUE(Run(m_connection.get(), u"insert into t values(1),(2),(3)"));
  ComPtr<_Recordset> rows = Run(m_connection.get(), u"select a from t order by a");
  EXPECT_EQ(std::make_pair(false, false), Ends(rows.get()));
  EXPECT_EQ(1, ValueOf(rows.get(), Variant(0)).lVal);
  ASSERT_EQ(S_OK, rows->MoveLast());
  EXPECT_EQ(3, ValueOf(rows.get(), Variant(0)).lVal);
  ASSERT_EQ(S_OK, rows->MoveNext());
  EXPECT_EQ(std::make_pair(false, true), Ends(rows.get()));
  EXPECT_EQ(ADO_E_NO_CURRENT_RECORD, rows->MoveNext());
  ASSERT_EQ(S_OK, rows->MovePrevious());
  ASSERT_EQ(S_OK, rows->MovePrevious());
  EXPECT_EQ(2, ValueOf(rows.get(), Variant(0)).lVal);
  ASSERT_EQ(S_OK, rows->MoveFirst());
  ASSERT_EQ(S_OK, rows->MovePrevious());
  EXPECT_EQ(std::make_pair(true, false), Ends(rows.get()));
  EXPECT_EQ(ADO_E_NO_CURRENT_RECORD, rows->MovePrevious());
  ASSERT_EQ(S_OK, rows->MoveFirst());

  // A field keeps following the current record.
  ComPtr<Field> field = FieldOf(rows.get(), Variant(u"A"));
  rows->MoveNext();
  field->get_Value(&value);
  EXPECT_EQ(2, value.lVal);

  ASSERT_EQ(S_OK, rows->Close());
  LONG state = -1;
  rows->get_State(&state);
  EXPECT_EQ(adStateClosed, state);
  EXPECT_EQ(ADO_E_OBJECT_CLOSED, rows->MoveFirst());
  EXPECT_EQ(ADO_E_OBJECT_CLOSED, field->get_Value(&value));
  EXPECT_EQ(ADO_E_OBJECT_CLOSED, rows->Close());
}

TEST_F(RecordsetTest, FieldsAnswerTheirNamesTypesSizesAndValues) {
  ASSERT_TRUE(Run(m_connection.get(),
                  u"create table v(i integer, n smallint, b bigint, f boolean, r real, d double, day date, "
                  u"at timestamp, s varchar(20), l text, bin blob, nul varchar(5))"));
  ASSERT_TRUE(Run(m_connection.get(), u"insert into v values(-7, 12, 5000000000, 1, 1.5, 2.25, '2011-03-07', "
                                      u"'2011-03-07 14:00:00', '한국어', 'long', x'00FF10', null)"));
  ComPtr<_Recordset> rows = Run(m_connection.get(), u"select * from v");
  ASSERT_TRUE(rows) << Utf8(LastErrorText());
  struct Case {
    const char16_t* name;
    LONG type;
    LONG size;
    VARTYPE vt;
  };
  const Case cases[] = {
      {u"i", adInteger, 4, VT_I4},        {u"n", adSmallInt, 2, VT_I2},
      {u"b", adBigInt, 8, VT_I8},         {u"f", adBoolean, 2, VT_BOOL},
      {u"r", adDouble, 8, VT_R8},  // the SQLite driver reports REAL columns as SQL_DOUBLE
      {u"d", adDouble, 8, VT_R8},         {u"day", adDBDate, 6, VT_DATE},
      {u"at", adDBTimeStamp, 16, VT_DATE}, {u"s", adVarChar, 20, VT_BSTR},
      {u"l", adLongVarChar, 65536, VT_BSTR}, {u"bin", adBinary, 255, VT_ARRAY | VT_UI1},
      {u"nul", adVarChar, 5, VT_NULL},
  };
  ComPtr<Fields> fields;
  rows->get_Fields(fields.put());
  LONG count = 0;
  fields->get_Count(&count);
  ASSERT_EQ(LONG(std::size(cases)), count);
  for (LONG i = 0; i < count; ++i) {
    const Case& c = cases[i];
    ComPtr<Field> field;
    ASSERT_EQ(S_OK, fields->get_Item(Variant(int(i)), field.put()));
    Bstr name;
    LONG type = 0, size = 0;
    Variant value;
    field->get_Name(&name);
    field->get_Type(&type);
    field->get_DefinedSize(&size);
    field->get_Value(&value);
    SCOPED_TRACE(Utf8(c.name));
    EXPECT_EQ(std::u16string_view(c.name), name.view());
    EXPECT_EQ(c.type, type);
    EXPECT_EQ(c.size, size);
    EXPECT_EQ(c.vt, value.vt);
  }
  EXPECT_EQ(-7, ValueOf(rows.get(), Variant(u"I")).lVal);
  EXPECT_EQ(5000000000LL, ValueOf(rows.get(), Variant(u"b")).llVal);
  EXPECT_EQ(VARIANT_TRUE, ValueOf(rows.get(), Variant(u"f")).boolVal);
  EXPECT_EQ(2.25, ValueOf(rows.get(), Variant(u"d")).dblVal);
  EXPECT_EQ(u"2011-03-07 14:00:00", core::VariantToText(ValueOf(rows.get(), Variant(u"at"))));
  EXPECT_EQ(u"2011-03-07", core::VariantToText(ValueOf(rows.get(), Variant(u"day"))));
  EXPECT_EQ(u"한국어", core::BstrView(ValueOf(rows.get(), Variant(u"s")).bstrVal));
  Variant bytes = ValueOf(rows.get(), Variant(u"bin"));
  ASSERT_EQ(3u, bytes.parray->rgsabound[0].cElements);
  EXPECT_EQ(0xFF, static_cast<BYTE*>(bytes.parray->pvData)[1]);
  ComPtr<Field> none;
  EXPECT_EQ(ADO_E_ITEM_NOT_FOUND, fields->get_Item(Variant(u"nosuch"), none.put()));
  EXPECT_EQ(ADO_E_ITEM_NOT_FOUND, fields->get_Item(Variant(12), none.put()));
}

// A date column answers every value it holds as that date: the forms the
// SQLite driver reads itself, and the eight digits this system keeps a date
// as (text or number), which the driver answers as NULL. A value that names
// no date fails the read and is named; NULL stays NULL.
TEST_F(RecordsetTest, DateColumnsAnswerTheDateEachValueNames) {
  ASSERT_TRUE(Run(m_connection.get(), u"create table d(k integer, day date, at timestamp, t time)"));
  ASSERT_TRUE(Run(m_connection.get(),
                  u"insert into d values(1, '20261201', '2026-12-01 10:20:30.25', '10:20:30'), "
                  u"(2, 20261201, '2026-12-01T10:20:30Z', '7:05'), (3, '2026-12-01', '20261201', null), "
                  u"(4, '2026/12/1', '2026/12/01 10:20', '10:20:30.125'), (5, null, '', null)"));
  ComPtr<_Recordset> rows = Run(m_connection.get(), u"select day, at, t from d order by k");
  ASSERT_TRUE(rows) << Utf8(LastErrorText());
  const char16_t* expected[][3] = {
      {u"2026-12-01", u"2026-12-01 10:20:30", u"10:20:30"},
      {u"2026-12-01", u"2026-12-01 10:20:30", u"07:05:00"},
      {u"2026-12-01", u"2026-12-01", nullptr},
      {u"2026-12-01", u"2026-12-01 10:20:00", u"10:20:30"},
      {nullptr, nullptr, nullptr},
  };
  for (size_t r = 0; r < std::size(expected); ++r) {
    for (int c = 0; c < 3; ++c) {
      SCOPED_TRACE(::testing::Message() << "row " << r + 1 << " column " << c);
      const Variant value = ValueOf(rows.get(), Variant(c));
      if (!expected[r][c]) {
        EXPECT_EQ(VT_NULL, value.vt);
        continue;
      }
      ASSERT_EQ(VT_DATE, value.vt);
      EXPECT_EQ(std::u16string(expected[r][c]), core::VariantToText(value));
    }
    rows->MoveNext();
  }

  const struct {
    const char16_t* value;
    const char16_t* column;
  } refused[] = {
      {u"hello", u"day"},    {u"2026-02-30", u"day"},      {u"2461375.5", u"day"},
      {u"20261340", u"day"}, {u"2026-12-01 25:00", u"at"}, {u"noon", u"t"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(Utf8(r.value));
    ASSERT_TRUE(Run(m_connection.get(), u"delete from d"));
    ASSERT_TRUE(Run(m_connection.get(), u"insert into d(k, " + std::u16string(r.column) + u") values(1, '" +
                                            std::u16string(r.value) + u"')"));
    EXPECT_FALSE(Run(m_connection.get(), u"select day, at, t from d"));
    EXPECT_EQ(u"The value \"" + std::u16string(r.value) + u"\" of the field \"" + std::u16string(r.column) +
                  u"\" is not a date.",
              LastErrorText());
  }
}

TEST_F(RecordsetTest, LongTextsAndBinariesAreReadWhole) {
  ASSERT_TRUE(Run(m_connection.get(), u"create table big(s text, b blob)"));
  std::u16string text;
  for (int i = 0; i < 5000; ++i) text += char16_t(u'가' + i % 100);
  ComPtr<_Command> insert = NewCommand(m_connection.get(), u"insert into big values(?, randomblob(100000))");
  ComPtr<Parameters> list;
  insert->get_Parameters(list.put());
  ComPtr<_Parameter> p;
  ASSERT_EQ(S_OK, insert->CreateParameter(Bstr(u"s"), adVarChar, adParamInput, LONG(text.size()),
                                          Variant(std::u16string_view(text)), p.put()));
  list->Append(p.get());
  ComPtr<_Recordset> none;
  ASSERT_EQ(S_OK, insert->Execute(nullptr, nullptr, adCmdText, none.put())) << Utf8(LastErrorText());
  ComPtr<_Recordset> rows = Run(m_connection.get(), u"select s, b from big");
  ASSERT_TRUE(rows);
  EXPECT_EQ(text, core::BstrView(ValueOf(rows.get(), Variant(0)).bstrVal));
  EXPECT_EQ(100000u, ValueOf(rows.get(), Variant(1)).parray->rgsabound[0].cElements);
}

}  // namespace
}  // namespace folio::ado::testing
