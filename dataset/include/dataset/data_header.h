// The data header: the text that declares a data set's columns, one entry
// per column, and the header line of CSV text, which uses the same grammar
// with a few different defaults.
//
// Grammar: entries separated by ","; inside an entry, items separated by
// ":". Blanks are dropped everywhere before cutting and quotes have no
// meaning. The first item is the column id; every further item is a type or
// an attribute, matched by its beginning, ASCII case ignored:
//
//   "str"      string  (n), else the size so far
//   "char"     char    (n), else the size so far
//   "url"      url     2047 (CSV line: (n), else 127)
//   "bigint"   bigint  (n), else 20
//   "int"      int     (n), else 20
//   "dec"      decimal (p.s), (p) keeping the decimals, else size 20
//   "date"     date    8
//   "keyvalue" property 2 while it is still 0;  "notnull" 4;  "ref" 5;
//   "const"    2;  "sequence" 3 (these four replace any earlier attribute)
//
// Defaults: string, property 0, size 255, decimals 0 (a CSV line's "str" and
// "char" without "(" also give 255). An empty entry between commas is an
// unnamed string column of size 255; an empty entry at the very end of the
// text is dropped. Ids are cut to 62 characters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"

namespace folio::dataset {

class CPaxelRecord;

enum class HeaderDialect {
  kDataHeader,  // SetDataHeader
  kCsvLine,     // the header line of CSV text
};

struct HeaderColumn {
  std::u16string id;
  int type = 1;
  int property = 0;
  int size = 255;
  int decimals = 0;
  // The column needs a key (keyvalue, const, sequence): AddKey(id, 1)
  // before the column is added.
  bool NeedsKey() const { return property == 2 || property == 3; }
};

inline constexpr std::size_t kMaxColumnIdLength = 62;

// Cuts a narrow header text in the code page into its columns.
std::vector<HeaderColumn> ParseDataHeader(std::string_view text, UINT codePage, HeaderDialect dialect);

// Adds one parsed column to the store: its key first when it needs one,
// then the column. Answers the column's position or -1.
int AddHeaderColumn(CPaxelRecord& store, const HeaderColumn& column);

}  // namespace folio::dataset
