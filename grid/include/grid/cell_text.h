// Texts of cells as the grid writes them into the data set.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace folio::grid {

// What of a pasted text a column accepts, by the data set's type code, size
// and decimal count:
//  - text types (0, 1, 4, 5, 8): the first `limit` characters;
//  - numbers (2, 3, 7, 9): `limit` characters, less the decimals of a
//    decimal column, one more after a leading "-", and, from the first "."
//    on, room for the point and the decimals;
//  - other types: nothing (no value to write).
std::optional<std::u16string> FitPasteText(std::u16string_view text, int type, int limit, int decimals);

}  // namespace folio::grid
