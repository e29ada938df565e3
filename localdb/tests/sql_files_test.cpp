// The statements that name files beyond the connected database, found as
// SQLite reads the text: behind quotes, quoted names and comments, and in
// any statement of several.
#include <gtest/gtest.h>

#include "core/wtext.h"
#include "localdb/sql_files.h"

namespace folio::localdb {
namespace {

TEST(SqlFilesTest, AttachDetachAndVacuumIntoAreFoundWhereverTheyStart) {
  const struct {
    const char16_t* sql;
    bool names;
  } cases[] = {
      {u"ATTACH DATABASE '/tmp/x.db' AS x", true},
      {u"  attach '/tmp/x.db' as x", true},
      {u"/* note */ Detach x", true},
      {u"-- note\ndetach x", true},
      {u"select 1; attach '/tmp/x.db' as x", true},
      {u"select 'a;b'; ATTACH 'x' AS y", true},
      // A quote inside a quoted name does not hide what follows.
      {u"select \"it's\"; attach 'x' as y", true},
      {u"select [a;'b]; detach y", true},
      {u"select `it's`; detach y", true},
      {u"vacuum into '/tmp/copy.db'", true},
      {u"VACUUM main INTO 'copy.db'", true},
      // In the ODBC escapes the driver strips.
      {u"{fn ATTACH 'other.db' AS p}", true},
      {u"{ FN attach 'other.db' as p }", true},
      {u"{oj DETACH p}", true},
      {u"{call ATTACH 'x' AS p}", true},
      {u"{?= call attach 'x' as p}", true},
      {u"{fn VACUUM INTO '/tmp/copy.db'}", true},
      {u"select {fn upper('x')}; {oj vacuum into 'y'}", true},
      {u"select {fn ucase(b)} from t; {fn vacuum}", false},
      // Words inside texts, names and comments, or later in a statement.
      {u"select 'x; attach ''y'' as z' from t", false},
      {u"select \"attach\" from t", false},
      {u"insert into log values ('attach') /* ; detach */", false},
      {u"select attach from t", false},
      {u"create table attachments (detach text)", false},
      {u"vacuum", false},
      {u"update t set into_x = 1", false},
      {u"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(StatementsNameFiles(c.sql), c.names) << core::Utf16ToUtf8(c.sql);
}

}  // namespace
}  // namespace folio::localdb
