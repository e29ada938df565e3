// What the in-cell editor lets a user type: the character filter by the
// column's input mode and the value's kind (signs, decimals, digit limits),
// thousands separators while typing, the date rule, and the trim applied
// when a key leaves the editor. Texts are judged as the editor holds them;
// limits of text and date kinds count bytes of the page's code page.
#pragma once

#include <string>
#include <string_view>

#include "common/valid_date.h"
#include "core/types.h"

namespace folio::grid {

// The editor's kinds of value.
enum EditKind : int { kKindText = 0, kKindDecimal = 1, kKindInteger = 2, kKindDate = 3, kKindBigInteger = 4 };

struct EditRules {
  int kind = kKindText;
  int inputMode = 0;  // the column's `edit` (GridEdit)
  int maxLength = 0;  // text/date: bytes; decimal: digits; integers: digits (at most 10 / 19)
  int decimals = 0;
  bool autoComma = false;
  bool dateCheck = false;
  UINT codePage = 0;

  // Stores the limits as the start of an edit does: negative decimals
  // become 0, the integer kinds have none, and their digit limits are
  // lowered to 10 and 19.
  void Set(int kind, int inputMode, int maxLength, int decimals);
};

// A typed character judged against the text and its selection [start,
// end): the character to insert (the input mode may change its case), or
// 0 when it is refused.
char16_t FilterTypedChar(const EditRules& rules, std::u16string_view text, int start, int end, char16_t ch);

// The digits of a number's text (a leading '-', the '.' and, with
// autoComma, the commas left out), and those after the point.
int CountDigits(const EditRules& rules, std::u16string_view text);
int CountDecimalDigits(std::u16string_view text);

// Thousands separators: the integer part grouped by three, the '.' and the
// decimals unchanged; an empty text and "-" stay.
std::u16string GroupThousands(std::u16string_view text);
std::u16string RemoveCommas(std::u16string_view text);

// Whether a decimal text keeps within the digits allowed before and after
// the point (what a deletion must not break).
bool DecimalWithinLimits(const EditRules& rules, std::u16string_view text);

// The date rule after a character was typed into `text` (the digits of
// YYYYMMDD); `before` is the text before the character. Answers the text
// the editor keeps.
std::u16string ApplyDateRule(std::u16string_view text, std::u16string_view before);
using common::IsValidDate;

// The text cut to the limits when a key leaves the editor (decimal and
// date kinds; others unchanged).
std::u16string TrimToLimits(const EditRules& rules, std::u16string_view text);

// A decimal text cut to `size - decimals` integer digits and `decimals`
// decimal digits (a leading '-' not counted), as a commit with DecRealData
// writes it.
std::u16string CutDecimalDigits(std::u16string_view text, int size, int decimals);

}  // namespace folio::grid
