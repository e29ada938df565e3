// Splits collected PARAM tag texts into single tags, each with the value of
// its name attribute, so that the translator can drop duplicate PARAMs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"

namespace folio::dochost {

struct ParamEntry {
  std::u16string text;  // the tokens up to and including the tag's ">", then "\r\n"
  std::u16string name;  // the name attribute's value without its quotes; empty when none
};

// The most characters of a word outside quotes.
inline constexpr size_t kParamWordLimit = 6144;

// Appends the tags of text to entries and answers how many were found. Text
// after the last ">" is not a tag; a word too long, or a "{" without its
// "}", ends the split there (the tags before it stand).
int SplitParamTags(std::u16string_view text, std::vector<ParamEntry>& entries);

// The next token at *cursor (advanced past it): a blank, CR or LF; one of
// < > = , ; : /; a {...} group; or a word (quoted sections and backslash
// escapes inside it). False at the end of the text, for a word too long and
// for a group without its end.
bool NextParamToken(std::u16string_view text, size_t* cursor, std::u16string* token);

// Text utilities of the splitter.
int CompareWithCase(std::u16string_view a, std::u16string_view b);
// Folds A-Z only.
int CompareNoCase(std::u16string_view a, std::u16string_view b);
// The index of the character that closes the bracket ( { [ or the quote " '
// at index, skipping nested brackets and quoted sections (backslash
// escapes inside quotes); -1 when it is not closed or index holds none.
int FindClosing(std::u16string_view text, size_t index);

}  // namespace folio::dochost
