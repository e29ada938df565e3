// Cutting blanks and tabs (and, for the right end, carriage returns where
// asked) off the ends of a text.
#pragma once

#include <string_view>

namespace folio::localdb {

inline std::u16string_view TrimBlanks(std::u16string_view s) {
  while (!s.empty() && (s.front() == u' ' || s.front() == u'\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == u' ' || s.back() == u'\t')) s.remove_suffix(1);
  return s;
}

// Blanks, tabs and carriage returns at the end.
inline std::u16string_view TrimRightLineEnd(std::u16string_view s) {
  while (!s.empty() && (s.back() == u' ' || s.back() == u'\t' || s.back() == u'\r')) s.remove_suffix(1);
  return s;
}

}  // namespace folio::localdb
