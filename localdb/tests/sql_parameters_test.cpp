// The ":name" parameters of SQL texts: where they are found, what the text
// becomes, and what happens to quotes, comments and line breaks.
#include <gtest/gtest.h>

#include "core/wtext.h"
#include "localdb/sql_parameters.h"

namespace folio::localdb {
namespace {

struct Case {
  const char16_t* sql;
  const char16_t* rewritten;
  const char16_t* names;  // the names bound, joined by "|"
};

TEST(SqlParameters, NamesBecomeMarkersOutsideQuotesAndComments) {
  const Case cases[] = {
      // A line comment goes with its line break, which stands for a blank;
      // the blank before the comment stays.
      {u"select * from t where a = :id and b = ':x' -- :y\nand c = :id",
       u"select * from t where a = ? and b = ':x'  and c = ?", u"id|id"},
      // Line breaks keep the words apart (CR LF is one break).
      {u"select a\nfrom t", u"select a from t", u""},
      {u"select a\r\nfrom t\rwhere b = :b", u"select a from t where b = ?", u"b"},
      // Quoted text stays as it is: line breaks and "--" included.
      {u"insert into t values('a\nb -- c', :v)", u"insert into t values('a\nb -- c', ?)", u"v"},
      {u"select 'it''s :not' || :yes", u"select 'it''s :not' || ?", u"yes"},
      {u"select 'x\n--y' || :z from t", u"select 'x\n--y' || ? from t", u"z"},
      // A block comment is removed with what it holds, and keeps words apart.
      {u"select a/* :z */from t", u"select a from t", u""},
      {u"select :a /* unclosed :b", u"select ? ", u"a"},
      {u"select 1 -- last line :c", u"select 1 ", u""},
      // Names run over letters, digits and "_"; the colon alone has an empty one.
      {u"a=:Id_2,b=:x.y", u"a=?,b=?.y", u"Id_2|x"},
      {u"where a = :", u"where a = ?", u""},
      {u"", u"", u""},
  };
  for (const Case& c : cases) {
    std::u16string sql = c.sql;
    std::u16string names;
    int count = 0;
    ASSERT_TRUE(SubstituteSqlParameters(sql, [&](std::u16string_view name) {
      if (count++) names += u"|";
      names += name;
      return true;
    })) << core::Utf16ToUtf8(c.sql);
    EXPECT_EQ(std::u16string(c.rewritten), sql) << core::Utf16ToUtf8(c.sql);
    EXPECT_EQ(std::u16string(c.names), names) << core::Utf16ToUtf8(c.sql);
  }
}

TEST(SqlParameters, ANameNotFoundLeavesTheTextAsItWas) {
  std::u16string sql = u"select :a, :b, :c";
  std::u16string asked;
  EXPECT_FALSE(SubstituteSqlParameters(sql, [&](std::u16string_view name) {
    asked += name;
    return name != u"b";
  }));
  EXPECT_EQ(u"ab", asked);  // nothing is asked after the failing name
  EXPECT_EQ(u"select :a, :b, :c", sql);
}

TEST(SqlParameters, LongNamesGrowAsNeeded) {
  const std::u16string name(5000, u'n');
  std::u16string sql = u"select :" + name;
  std::u16string seen;
  ASSERT_TRUE(SubstituteSqlParameters(sql, [&](std::u16string_view n) {
    seen = n;
    return true;
  }));
  EXPECT_EQ(name, seen);
  EXPECT_EQ(u"select ?", sql);
}

}  // namespace
}  // namespace folio::localdb
