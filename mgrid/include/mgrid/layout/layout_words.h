// The keyword tables of the grid's layouts, both ways: alignment, border,
// font-style and cursor words. Words compare with the case of the ASCII
// letters A to Z ignored and no other folding.
#pragma once

#include <string_view>

#include "core/types.h"

namespace folio::mgrid {

// Alignment bits: 1 left, 2 centre, 4 right; 8 top, 16 middle, 32 bottom;
// -1 full (a picture stretched).
inline constexpr int kAlignFull = -1;

// A two-part word ("lefttop", "centerright" ...) or "full"; nothing for any
// other word (the caller leaves its value).
bool AlignWordToValue(std::u16string_view word, int* value);
// "full" for -1; else the horizontal word of the lowest horizontal bit set
// and the vertical word of the lowest vertical bit set, either part empty
// when none of its bits is set.
std::u16string AlignValueToWord(int value);

// "line" 1, "raisedinner" 2, "sunkeninner" 4, "raisedouter" 8,
// "sunkenouter" 16, "none" 0; nothing for any other word.
bool BorderWordToValue(std::u16string_view word, int* value);
// The word of 1, 2, 4, 8 or 16; empty for every other value (0 included).
std::u16string_view BorderValueToWord(int value);

// The font-style value of a word (0 to 7), -1 for an unknown word.
int FontStyleWordToValue(std::u16string_view word);
// "bold" .. "underbolditalic" for 1 to 7, empty otherwise.
std::u16string_view FontStyleValueToWord(int value);

// Cursor values: 1 arrow, 2 beam, 3 cross, 4 no, 5 help, 6 wait,
// 7 starting, 9 hand.
inline constexpr int kCursorArrow = 1;
// The value of a cursor word; 0 for an unknown word.
int CursorWordToValue(std::u16string_view word);
// The word of a cursor value, empty outside the table.
std::u16string_view CursorValueToWord(int value);
// The system cursor id (IDC_...) a cell shows for a cursor value: the
// arrow for every value outside the table.
LPCWSTR CursorValueToSystemId(int value);

// "true" 1, "false" 0 (ASCII case ignored); nothing for another text.
bool BooleanWord(std::u16string_view word, int* value);

}  // namespace folio::mgrid
