// Blank trimming and the ASCII character tests that the text parsers share,
// for UTF-16 and narrow texts alike (the UTF-16 case mappings of single
// characters and whole texts are in core/wtext.h).
//
// Which characters count as blanks differs between formats, so a trim takes
// its set: space and tab unless it names another. The usual others are
// kLineBlanks (line ends too), kAsciiSpace (all of ASCII white space) and
// kHtmlSpace (HTML's white space: ASCII's without the vertical tab).
#pragma once

#include <string>
#include <string_view>

namespace folio::core {

inline constexpr std::u16string_view kBlanks = u" \t";
inline constexpr std::u16string_view kLineBlanks = u" \t\r\n";
inline constexpr std::u16string_view kAsciiSpace = u" \t\r\n\v\f";
inline constexpr std::u16string_view kHtmlSpace = u" \t\r\n\f";
inline constexpr std::string_view kBlanksA = " \t";
inline constexpr std::string_view kLineBlanksA = " \t\r\n";
inline constexpr std::string_view kAsciiSpaceA = " \t\r\n\v\f";

// The text without the characters of `blanks` at its start, its end, or
// both; a view into the text given.
std::u16string_view TrimLeft(std::u16string_view text, std::u16string_view blanks = kBlanks);
std::u16string_view TrimRight(std::u16string_view text, std::u16string_view blanks = kBlanks);
std::u16string_view Trim(std::u16string_view text, std::u16string_view blanks = kBlanks);
std::string_view TrimLeft(std::string_view text, std::string_view blanks = kBlanksA);
std::string_view TrimRight(std::string_view text, std::string_view blanks = kBlanksA);
std::string_view Trim(std::string_view text, std::string_view blanks = kBlanksA);
inline std::u16string_view TrimHtmlSpace(std::u16string_view text) { return Trim(text, kHtmlSpace); }

// Whether a character is in kBlanks, kLineBlanks, kHtmlSpace or kAsciiSpace,
// or is an ASCII letter or digit; a byte past ASCII is none of them.
constexpr bool IsBlank(char32_t c) { return c == ' ' || c == '\t'; }
constexpr bool IsLineBlank(char32_t c) { return IsBlank(c) || c == '\r' || c == '\n'; }
constexpr bool IsHtmlSpace(char32_t c) { return IsLineBlank(c) || c == '\f'; }
constexpr bool IsAsciiSpace(char32_t c) { return IsHtmlSpace(c) || c == '\v'; }
constexpr bool IsAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
constexpr bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
// The value of a hexadecimal digit of either case; -1 for any other character.
constexpr int HexDigitValue(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

// Case mapping of A-Z and a-z only; every other byte stays as it is.
constexpr char ToUpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
constexpr char ToLowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
std::string ToUpperAscii(std::string_view text);
std::string ToLowerAscii(std::string_view text);

}  // namespace folio::core
