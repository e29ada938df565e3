// What a data-set column can hold of a text a person typed into a bound
// field. A text the column cannot hold is never stored shorter, as another
// number or as no date: the binder keeps it in the field, leaves the row as
// it was, and tells the reason.
#pragma once

#include <string>
#include <string_view>

#include "core/types.h"

namespace folio::binder {

struct ColumnText {
  bool held = false;
  std::u16string text;    // what goes into the column (a date as YYYYMMDD)
  std::u16string reason;  // why it cannot, in the language of the page
};

// `columnType` as the data set answers it (1 string, 2 int, 3 decimal,
// 4 date, 5 url, 8 char, 9 bigint), `columnSize` its size in bytes of the
// page's code page, `codePage` the page's (949 gives Korean reasons, any
// other English ones):
//  - dates: empty, eight digits, or year, month and day with "-", "/" or
//    "." between them (stored as eight digits), of a day that exists;
//  - whole numbers: a sign and digits within the type's range, decimals
//    also a point; blanks around them are left out, empty is held;
//  - texts: at most the size's bytes, every character one the page's code
//    page writes.
ColumnText ColumnTextOf(std::u16string_view typed, LONG columnType, LONG columnSize, UINT codePage);

}  // namespace folio::binder
