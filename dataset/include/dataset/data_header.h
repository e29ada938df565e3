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

class RowStore;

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
  bool blank = false;  // an empty entry: a column without id, no size check
  // The column needs a key (keyvalue, const, sequence): AddKey(id, 1)
  // with the column.
  bool NeedsKey() const { return property == 2 || property == 3; }
};

inline constexpr std::size_t kMaxColumnIdLength = 62;

// Cuts a narrow header text in the code page into its columns.
std::vector<HeaderColumn> ParseDataHeader(std::string_view text, UINT codePage, HeaderDialect dialect);

// The size check of SetDataHeader: one column at most 6144, all together at
// most 8192 (declared sizes). `error` is 0 when the header passes, else the
// number of the refusal (50085 a column, 50084 the total) with the column
// and its size, or the total so far.
struct HeaderSizeCheck {
  int error = 0;
  std::u16string id;
  int size = 0;
};
inline constexpr int kMaxHeaderColumnSize = 6144;
inline constexpr int kMaxHeaderTotalSize = 8192;
inline constexpr int kErrorHeaderTotalSize = 50084;
inline constexpr int kErrorHeaderColumnSize = 50085;
HeaderSizeCheck CheckHeaderSizes(const std::vector<HeaderColumn>& columns);
// The warning shown for a refused header (a fixed text, not the catalogue's).
std::u16string HeaderSizeWarning(const HeaderSizeCheck& check);

// Whether a table of `columns` columns is refused (more than
// common::wire::kMostColumns), and why: "N columns, more than the 32767 a
// table can have".
bool TooManyColumns(long long columns);
std::u16string TooManyColumnsText(long long columns);

// Adds one parsed column to the store, then its key when it needs one.
// Answers the column's position or -1.
int AddHeaderColumn(RowStore& store, const HeaderColumn& column);

}  // namespace folio::dataset
