// Small readers of the narrow texts in answers: numbers written by "%10d"
// or in free form, prefixes, and the comma-separated fields of a line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"

namespace folio::common::answer {

// A decimal integer at the start of the text after blanks (a sign allowed),
// saturated to the int range; 0 when no digit comes.
int LeadingNumber(std::string_view text);

// A number field of fixed width: blanks (or zeros) before the digits, a
// sign when allowed, at least one digit, then nothing but blanks. False for
// anything else.
bool FieldNumber(std::string_view field, bool allowSign, long long& value);

bool BeginsNoCase(std::string_view text, std::string_view prefix);

// The fields of a line cut at ",": backslash as escape character, quotes
// recognised and stripped. An empty field reads as empty; an empty last
// field is no field.
std::vector<std::string> Fields(std::string_view line, UINT codePage);

// The first field alone, as Fields would cut it.
std::string FirstField(std::string_view line, UINT codePage);

}  // namespace folio::common::answer
