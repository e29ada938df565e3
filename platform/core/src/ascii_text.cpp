#include "core/ascii_text.h"

namespace folio::core {

namespace {

// An all-blank text trims to the empty view at its end (from the left) or
// at its start (from the right), so callers may still measure offsets.
template <class View>
View Left(View text, View blanks) {
  const size_t first = text.find_first_not_of(blanks);
  return text.substr(first == View::npos ? text.size() : first);
}

template <class View>
View Right(View text, View blanks) {
  const size_t last = text.find_last_not_of(blanks);
  return text.substr(0, last == View::npos ? 0 : last + 1);
}

// The text with `map` applied to each character.
template <class Char, class Map>
std::basic_string<Char> Mapped(std::basic_string_view<Char> text, Map map) {
  std::basic_string<Char> out(text);
  for (Char& c : out) c = map(c);
  return out;
}

}  // namespace

std::u16string_view TrimLeft(std::u16string_view text, std::u16string_view blanks) { return Left(text, blanks); }
std::u16string_view TrimRight(std::u16string_view text, std::u16string_view blanks) { return Right(text, blanks); }
std::u16string_view Trim(std::u16string_view text, std::u16string_view blanks) {
  return Right(Left(text, blanks), blanks);
}
std::string_view TrimLeft(std::string_view text, std::string_view blanks) { return Left(text, blanks); }
std::string_view TrimRight(std::string_view text, std::string_view blanks) { return Right(text, blanks); }
std::string_view Trim(std::string_view text, std::string_view blanks) { return Right(Left(text, blanks), blanks); }

std::string ToUpperAscii(std::string_view text) { return Mapped(text, [](char c) { return ToUpperAscii(c); }); }
std::string ToLowerAscii(std::string_view text) { return Mapped(text, [](char c) { return ToLowerAscii(c); }); }

}  // namespace folio::core
