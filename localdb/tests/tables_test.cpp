// In-memory tables, columns, rows and variables through the ILocalDB
// members of the core, with the codes they publish.
#include <gtest/gtest.h>

#include "core/variant.h"
#include "core/wtext.h"
#include "localdb/local_db.h"
#include "localdb/type_codes.h"

namespace folio::localdb {
namespace {

using core::Variant;

class TablesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_db.Tables().AddTable(u"t")); }
  std::u16string Value(std::u16string_view table, std::u16string_view column) {
    Variant v;
    m_db.GetColumnValue(table, column, &v);
    return std::u16string(core::BstrView(v.bstrVal));
  }
  std::u16string Var(std::u16string_view name) {
    Variant v;
    m_db.GetVar(name, &v);
    return v.vt == VT_BSTR ? std::u16string(core::BstrView(v.bstrVal)) : u"<none>";
  }
  void ExpectError(LONG code) {
    EXPECT_EQ(code, m_db.errorCode) << core::Utf16ToUtf8(m_db.errorMsg);
    m_db.errorCode = 0;
    m_db.errorMsg.clear();
  }

  CLocalDB m_db;
};

TEST_F(TablesTest, TextsAreCutToTheirColumnsAndVariablesSize) {
  m_db.AddColumn(u"t", u"s", u"STRING", 5, 0);  // stored with room for its zero byte: 6
  m_db.AddColumn(u"t", u"c", u"CHAR", 5, 0);
  Variant text(u"abcdefg");
  m_db.SetColumnValue(u"t", u"s", &text);
  m_db.SetColumnValue(u"t", u"C", &text);
  EXPECT_EQ(u"abcde", Value(u"t", u"S"));
  EXPECT_EQ(u"abcd", Value(u"t", u"c"));
  // A variable's size is its own: five characters stay whole, six keep four.
  m_db.AddVar(u"v", u"STRING", 5);
  Variant five(u"12345"), six(u"123456");
  m_db.SetVar(u"v", &five);
  EXPECT_EQ(u"12345", Var(u"v"));
  m_db.SetVar(u"v", &six);
  EXPECT_EQ(u"1234", Var(u"v"));
  EXPECT_EQ(0, m_db.errorCode);
}

TEST_F(TablesTest, TypeKeywordsAndValueKinds) {
  m_db.AddColumn(u"t", u"i", u"int", 4, 0);
  m_db.AddColumn(u"t", u"v", u"VARCHAR", 10, 0);
  m_db.AddColumn(u"t", u"d", u"Decimal", 10, 2);
  std::u16string type;
  m_db.GetColumnType(u"t", u"i", &type);
  EXPECT_EQ(u"INT", type);
  m_db.GetColumnType(u"t", u"V", &type);
  EXPECT_EQ(u"STRING", type);
  Variant seven(7), text(u"12"), half(2.5);
  m_db.SetColumnValue(u"t", u"i", &seven);
  m_db.SetColumnValue(u"t", u"i", &text);  // a text does not change an INT's value
  EXPECT_EQ(u"7", Value(u"t", u"i"));
  m_db.SetColumnValue(u"t", u"d", &half);
  EXPECT_EQ(u"2.500000", Value(u"t", u"d"));
  Variant huge(1e300);
  m_db.SetColumnValue(u"t", u"d", &huge);
  EXPECT_EQ(308u, Value(u"t", u"d").size());  // 301 digits, point, six decimals: no fixed buffer
  // Keywords both ways.
  EXPECT_EQ(kTypeString, TypeCodeFromKeyword(u"STRING"));
  EXPECT_EQ(kTypeUrl, TypeCodeFromKeyword(u"url"));
  EXPECT_EQ(u"LONG", KeywordFromTypeCode(kTypeLong));
  EXPECT_EQ(u"", KeywordFromTypeCode(3));
  EXPECT_EQ(kRowDelete, RowStatusFromKeyword(u"delete"));
  EXPECT_EQ(kRowNormal, RowStatusFromKeyword(u"whatever"));
  EXPECT_EQ(u"UPDATE", KeywordFromRowStatus(kRowUpdate));
  EXPECT_EQ(u"", KeywordFromRowStatus(5));
}

TEST_F(TablesTest, SavedRowsLoadBackWithTheirStatus) {
  m_db.AddColumn(u"t", u"id", u"INT", 4, 0);
  m_db.AddColumn(u"t", u"name", u"STRING", 20, 0);
  m_db.AddColumn(u"t", u"rate", u"DECIMAL", 10, 4);
  m_db.AddColumn(u"t", u"day", u"DATE", 8, 0);
  struct Row {
    int id;
    const char16_t* name;
    double rate;
    const char16_t* day;
    const char16_t* status;
  };
  const Row rows[] = {{-12, u"서울", 0.125, u"20240105", u"INSERT"}, {2147483647, u"", -3.5, u"", u"delete"},
                      {0, u"東京 'x'", 1e-7, u"19991231", u"NORMAL"}};
  for (const Row& r : rows) {
    Variant id(r.id), name(r.name), rate(r.rate), day(r.day);
    m_db.SetColumnValue(u"t", u"id", &id);
    m_db.SetColumnValue(u"t", u"name", &name);
    m_db.SetColumnValue(u"t", u"rate", &rate);
    m_db.SetColumnValue(u"t", u"day", &day);
    m_db.SaveRow(u"t", r.status);
  }
  LONG count = 0;
  m_db.RowCount(u"t", &count);
  ASSERT_EQ(3, count);
  const char16_t* statuses[] = {u"INSERT", u"DELETE", u"NORMAL"};
  for (int i = 0; i < 3; ++i) {
    m_db.LoadRow(u"t", i);
    EXPECT_EQ(core::FormatInt(rows[i].id), Value(u"t", u"id"));
    EXPECT_EQ(rows[i].name, Value(u"t", u"name"));
    EXPECT_EQ(core::Widen(FormatLf(rows[i].rate)), Value(u"t", u"rate"));
    EXPECT_EQ(rows[i].day, Value(u"t", u"day"));
    std::u16string status;
    m_db.GetRowStatus(u"t", i, &status);
    EXPECT_EQ(statuses[i], status);
  }
  EXPECT_EQ(0, m_db.errorCode);
}

TEST_F(TablesTest, MissingTablesRowsColumnsAndVariablesHaveTheirCodes) {
  m_db.AddColumn(u"t", u"a", u"INT", 4, 0);
  m_db.SaveRow(u"t", u"NORMAL");
  LONG count = -1;
  m_db.ColumnCount(u"T", &count);  // table names count case
  EXPECT_EQ(u"Not Found DataTable", m_db.errorMsg);
  ExpectError(20100);
  std::u16string status = u"x";
  m_db.GetRowStatus(u"t", 1, &status);
  EXPECT_EQ(u"", status);
  EXPECT_EQ(0, m_db.errorCode);
  m_db.LoadRow(u"t", 1);
  EXPECT_EQ(u"해당하는 Row가 존재하지 않습니다.", m_db.errorMsg);
  ExpectError(21012);
  std::u16string name;
  m_db.GetColumnName(u"t", 1, &name);
  ExpectError(21011);
  m_db.GetColumnType(u"t", u"nosuch", &name);
  ExpectError(21011);
  // A table with rows keeps its columns.
  m_db.DelColumn(u"t", u"a");
  EXPECT_EQ(u"Row데이터가 존재합니다.", m_db.errorMsg);
  ExpectError(30010);
  m_db.AddColumn(u"t", u"b", u"INT", 4, 0);
  ExpectError(30010);
  m_db.ColumnCount(u"t", &count);
  EXPECT_EQ(1, count);
  m_db.AddVar(u"v", u"INT", 4);
  m_db.AddVar(u"V", u"STRING", 4);
  EXPECT_EQ(u"변수가 존재합니다.", m_db.errorMsg);
  ExpectError(30201);
  Variant value;
  m_db.GetVar(u"w", &value);
  EXPECT_EQ(u"변수가 없습니다.", m_db.errorMsg);
  ExpectError(30202);
  m_db.SetVar(u"w", &value);
  ExpectError(30202);
  m_db.DelVar(u"w");  // no error when there is none
  EXPECT_EQ(0, m_db.errorCode);
  // A member that succeeds after one that failed leaves the failure.
  m_db.GetVar(u"w", &value);
  m_db.DelVar(u"v");
  m_db.AddVar(u"v", u"INT", 4);
  EXPECT_EQ(30202, m_db.errorCode);
}

// A value runs from the first "=" to the item's end: an empty one is an
// empty text, one with "=" in it keeps it.
TEST_F(TablesTest, ParameterTextsBecomeVariables) {
  m_db.ParseVariables(u"a=1&b=&c=x=y&=5&d='p&q'& e = two words &f", u"&");
  ASSERT_EQ(6, m_db.VariableCount());
  EXPECT_EQ(u"a", m_db.VariableAt(0).Name());
  EXPECT_EQ(u"1", Var(u"a"));
  EXPECT_EQ(u"b", m_db.VariableAt(1).Name());
  EXPECT_EQ(u"", Var(u"b"));
  EXPECT_EQ(u"x=y", Var(u"c"));
  EXPECT_EQ(u"", m_db.VariableAt(3).Name());
  EXPECT_EQ(u"5", m_db.VariableAt(3).GetText());
  EXPECT_EQ(u"p&q", Var(u"d"));
  EXPECT_EQ(u"e", m_db.VariableAt(5).Name());
  EXPECT_EQ(u" two words ", Var(u"e"));  // the value as it came
  EXPECT_EQ(kTypeString, m_db.VariableAt(5).Type());
  EXPECT_EQ(11, m_db.VariableAt(5).Size());
  // Names that differ in case: the first one found counts.
  m_db.ParseVariables(u"x=first,X=second", u",");
  EXPECT_EQ(u"first", Var(u"X"));
  EXPECT_EQ(u"first", Var(u"x"));
  m_db.Reset();
  EXPECT_EQ(0, m_db.VariableCount());
}

}  // namespace
}  // namespace folio::localdb
