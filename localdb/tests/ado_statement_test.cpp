// Named statements over ADO: running, walking, reading and binding, with
// the codes and messages the local database publishes.
#include "ado_test_support.h"
#include "localdb/ado_connection.h"
#include "localdb/type_codes.h"

namespace folio::localdb {
namespace {

using ado::testing::AdoTest;
using core::Variant;

class XADOStatementTest : public AdoTest {
 protected:
  void SetUp() override {
    AdoTest::SetUp();
    m_ado.connectionString = SqliteConnectionString();
    ASSERT_TRUE(m_ado.Connect()) << ado::testing::Utf8(m_ado.ErrorMessage());
    ASSERT_TRUE(Run(m_ado.Connection(), u"create table t(id integer, name varchar(20), at timestamp, big bigint, "
                                        u"flag boolean, small smallint, amount double)"));
  }
  // A statement prepared and run on `sql`.
  XADOStatement& RunStatement(std::u16string_view sql) {
    m_statement = std::make_unique<XADOStatement>(u"s");
    EXPECT_TRUE(m_statement->Prepare(m_ado.Connection(), 1));
    EXPECT_TRUE(m_statement->Execute(adCmdText, sql)) << ado::testing::Utf8(m_statement->ErrorMessage());
    return *m_statement;
  }
  void Insert(int rows) {
    for (int i = 1; i <= rows; ++i)
      ASSERT_TRUE(Run(m_ado.Connection(), u"insert into t(id, name) values(" + core::FormatInt(i) + u", 'n" +
                                              core::FormatInt(i) + u"')"));
  }

  XADO m_ado;
  std::unique_ptr<XADOStatement> m_statement;
};

TEST_F(XADOStatementTest, AnEmptyRecordsetCountsNoRowsAndIsAtBofAndEof) {
  XADOStatement& s = RunStatement(u"select * from t");
  ASSERT_TRUE(s.CountColumns());
  EXPECT_EQ(7, s.ColumnCount());
  ASSERT_TRUE(s.CountRows());
  EXPECT_EQ(0, s.RowCount());
  EXPECT_FALSE(s.MoveFirst());
  EXPECT_EQ(211, s.ErrorCode());
  EXPECT_EQ(u"Recordset is BOF & EOF.", s.ErrorMessage());
  EXPECT_FALSE(s.MoveLast());
  EXPECT_EQ(u"Recordset is BOF & EOF.", s.ErrorMessage());
}

TEST_F(XADOStatementTest, CountingRowsLeavesTheCursorOnTheFirstRecord) {
  Insert(3);
  XADOStatement& s = RunStatement(u"select id from t order by id");
  ASSERT_TRUE(s.CountRows());
  EXPECT_EQ(3, s.RowCount());
  EXPECT_EQ(u"Recordset is EOF.", s.ErrorMessage());
  Variant value;
  ASSERT_TRUE(s.GetValue(0, &value, kTypeInt));
  EXPECT_EQ(1, value.lVal);
  // From the last record the first move reaches EOF, the next fails.
  ASSERT_TRUE(s.MoveLast());
  EXPECT_TRUE(s.MoveNext());
  EXPECT_FALSE(s.MoveNext());
  EXPECT_EQ(211, s.ErrorCode());
  EXPECT_EQ(u"Recordset is EOF.", s.ErrorMessage());
  ASSERT_TRUE(s.MoveFirst());
  EXPECT_TRUE(s.MovePrevious());
  EXPECT_FALSE(s.MovePrevious());
  EXPECT_EQ(u"Recordset is BOF.", s.ErrorMessage());
}

TEST_F(XADOStatementTest, WithoutARecordsetEveryReadFailsWith211) {
  XADOStatement s(u"none");
  Variant value;
  std::u16string name;
  EXPECT_FALSE(s.MoveFirst());
  EXPECT_EQ(211, s.ErrorCode());
  EXPECT_EQ(u"RecordSet이 NULL입니다.", s.ErrorMessage());
  EXPECT_FALSE(s.MoveNext());
  EXPECT_FALSE(s.CountColumns());
  EXPECT_FALSE(s.CountRows());
  EXPECT_FALSE(s.GetValue(0, &value, kNoWantedType));
  EXPECT_FALSE(s.GetColumnName(0, &name));
  EXPECT_EQ(-1, s.GetColumnType(0));
  EXPECT_EQ(-1, s.GetColumnSize(0));
  EXPECT_EQ(211, s.ErrorCode());
}

TEST_F(XADOStatementTest, FieldsAreFoundByNameWithoutCaseAndDescribedByLocalType) {
  Insert(1);
  XADOStatement& s = RunStatement(u"select id, name, at from t");
  std::u16string name;
  ASSERT_TRUE(s.GetColumnName(1, &name));
  EXPECT_EQ(u"name", name);
  EXPECT_EQ(kTypeString, s.GetColumnType(1));
  EXPECT_EQ(20, s.GetColumnSize(1));
  EXPECT_EQ(kTypeInt, s.GetColumnType(0));
  EXPECT_EQ(kTypeDate, s.GetColumnType(2));
  EXPECT_EQ(2, s.FindColumn(u"AT"));
  EXPECT_EQ(-1, s.FindColumn(u"missing"));
  EXPECT_EQ(221, s.ErrorCode());
  EXPECT_EQ(u"해당하는 컬럼명이 잘못됬습니다.", s.ErrorMessage());
  EXPECT_FALSE(s.GetColumnName(-1, &name));
  EXPECT_EQ(31, s.ErrorCode());
  EXPECT_EQ(u"컬럼의 ID가 잘못됬습니다.", s.ErrorMessage());
  EXPECT_FALSE(s.GetColumnName(3, &name));
  EXPECT_EQ(221, s.ErrorCode());
  EXPECT_EQ(u"Item cannot be found in the collection corresponding to the requested name or ordinal.",
            s.ErrorMessage());
}

TEST_F(XADOStatementTest, ValuesAreConvertedForTheLocalDatabase) {
  ASSERT_TRUE(Run(m_ado.Connection(), u"insert into t values(7, '서울', '2011-03-07 14:00:00', 2147483647, 1, -3, "
                                      u"2.5), (8, null, null, 2147483648, 0, 0, 0)"));
  XADOStatement& s = RunStatement(u"select * from t order by id");
  struct Case {
    int field;
    int wanted;
    VARTYPE vt;
    const char16_t* text;
  };
  const Case cases[] = {
      {0, kTypeInt, VT_I4, u"7"},
      {1, kTypeString, VT_BSTR, u"서울"},
      // A date asked for as DATE is its eight digits; otherwise its full text.
      {2, kTypeDate, VT_BSTR, u"20110307"},
      {2, kNoWantedType, VT_BSTR, u"2011-03-07 14:00:00"},
      {3, kTypeInt, VT_I4, u"2147483647"},  // 64-bit, within 32 bits
      {4, kTypeInt, VT_I4, u"-1"},          // boolean
      {5, kTypeInt, VT_I4, u"-3"},          // 16-bit
      {6, kTypeDecimal, VT_R8, u"2.5"},
  };
  for (const Case& c : cases) {
    Variant value;
    ASSERT_TRUE(s.GetValue(c.field, &value, c.wanted)) << ado::testing::Utf8(s.ErrorMessage());
    EXPECT_EQ(c.vt, value.vt) << "field " << c.field;
    EXPECT_EQ(std::u16string(c.text), core::VariantToText(value)) << "field " << c.field;
  }
  ASSERT_TRUE(s.MoveNext());
  Variant value;
  ASSERT_TRUE(s.GetValue(1, &value, kTypeString));
  EXPECT_EQ(VT_NULL, value.vt);
  // A value that does not fit in 32 bits fails instead of wrapping.
  EXPECT_FALSE(s.GetValue(3, &value, kTypeInt));
  EXPECT_EQ(224, s.ErrorCode());
  EXPECT_EQ(u"The value of field \"big\" does not fit in 32 bits.", s.ErrorMessage());
}

TEST_F(XADOStatementTest, ABadStatementFailsWith232AndTheDriversText) {
  XADOStatement s(u"bad");
  ASSERT_TRUE(s.Prepare(m_ado.Connection(), 1));
  EXPECT_FALSE(s.Execute(adCmdText, u"select * from missing"));
  EXPECT_EQ(232, s.ErrorCode());
  EXPECT_EQ(u"[SQLite]no such table: missing (1)", s.ErrorMessage());
}

TEST_F(XADOStatementTest, ParametersAreBoundInOrderAsValues) {
  XADOStatement insert(u"insert");
  ASSERT_TRUE(insert.Prepare(m_ado.Connection(), 1));
  SYSTEMTIME st{};
  st.wYear = 2024, st.wMonth = 1, st.wDay = 5;
  DATE day = 0;
  SystemTimeToVariantTime(&st, &day);
  ASSERT_TRUE(insert.BindInt(u"id", 9));
  ASSERT_TRUE(insert.BindText(u"name", u"한글 ' 이름"));
  ASSERT_TRUE(insert.BindDate(u"at", day));
  ASSERT_TRUE(insert.BindDouble(u"amount", 1.25));
  ASSERT_TRUE(insert.Execute(adCmdText, u"insert into t(id, name, at, amount) values(?, ?, ?, ?)"))
      << ado::testing::Utf8(insert.ErrorMessage());
  // Each prepare starts without parameters.
  ASSERT_TRUE(insert.Prepare(m_ado.Connection(), 1));
  EXPECT_FALSE(insert.Execute(adCmdText, u"insert into t(id) values(?)"));
  EXPECT_EQ(232, insert.ErrorCode());

  XADOStatement& s = RunStatement(u"select id, name, at, amount from t");
  Variant value;
  ASSERT_TRUE(s.GetValue(1, &value, kTypeString));
  EXPECT_EQ(u"한글 ' 이름", core::VariantToText(value));
  ASSERT_TRUE(s.GetValue(2, &value, kTypeDate));
  EXPECT_EQ(u"20240105", core::VariantToText(value));
  ASSERT_TRUE(s.GetValue(3, &value, kTypeDecimal));
  EXPECT_EQ(1.25, value.dblVal);
}

TEST(XADOStatementMapType, AdoTypesBecomeLocalTypes) {
  struct Case {
    LONG ado;
    int local;
  };
  const Case cases[] = {
      {adSmallInt, kTypeInt},        {adInteger, kTypeInt},          {adCurrency, kTypeInt},
      {adBoolean, kTypeInt},         {adTinyInt, kTypeInt},          {adUnsignedTinyInt, kTypeInt},
      {adUnsignedSmallInt, kTypeInt}, {adUnsignedInt, kTypeInt},      {adBigInt, kTypeInt},
      {adUnsignedBigInt, kTypeInt},  {adNumeric, kTypeInt},          {adSingle, kTypeDecimal},
      {adDouble, kTypeDecimal},      {adDecimal, kTypeDecimal},      {adDate, kTypeDate},
      {adDBDate, kTypeDate},         {adDBTime, kTypeDate},          {adDBTimeStamp, kTypeDate},
      {adBinary, kTypeBlob},         {adVarBinary, kTypeBlob},       {adLongVarBinary, kTypeBlob},
      {adLongVarChar, kTypeLong},    {adLongVarWChar, kTypeLong},    {adVarChar, kTypeString},
      {adChar, kTypeString},         {adVarWChar, kTypeString},      {adWChar, kTypeString},
      {adGUID, kTypeString},         {adBSTR, kTypeString},          {adEmpty, kTypeString},
  };
  for (const Case& c : cases) EXPECT_EQ(c.local, XADOStatement::MapType(c.ado)) << "ADO type " << c.ado;
}

}  // namespace
}  // namespace folio::localdb
