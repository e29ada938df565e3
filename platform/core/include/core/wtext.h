// UTF-16 text helpers. wchar_t is 32 bits here, so the wide texts components
// exchange (WCHAR, BSTR, OLECHAR) are char16_t and need their own routines.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/types.h"

namespace folio::core {

// Length of a zero-terminated text; a null pointer is the empty text.
size_t WcsLen(const WCHAR* s);
int WcsCmp(const WCHAR* a, const WCHAR* b);
int WcsNCmp(const WCHAR* a, const WCHAR* b, size_t n);
// Compare ignoring ASCII case only (A-Z/a-z); other characters compare by value.
int WcsICmpAscii(std::u16string_view a, std::u16string_view b);
bool WcsIEqualAscii(std::u16string_view a, std::u16string_view b);
int StrICmpAscii(std::string_view a, std::string_view b);
bool StrIEqualAscii(std::string_view a, std::string_view b);
constexpr WCHAR ToUpperAscii(WCHAR c) { return c >= u'a' && c <= u'z' ? WCHAR(c - 32) : c; }
constexpr WCHAR ToLowerAscii(WCHAR c) { return c >= u'A' && c <= u'Z' ? WCHAR(c + 32) : c; }
std::u16string ToUpperAscii(std::u16string_view s);
std::u16string ToLowerAscii(std::u16string_view s);

// The second unit of a character written as two (a surrogate pair): a text
// is never cut just before one.
constexpr bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// A path on a drive: its letter and colon, alone or before a separator
// (C:, C:\data, c:/data).
constexpr bool IsDrivePath(std::u16string_view path) {
  return path.size() >= 2 && ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z')) &&
         path[1] == u':' && (path.size() == 2 || path[2] == u'\\' || path[2] == u'/');
}

// UTF-8 <-> UTF-16. Broken sequences and lone surrogates become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view s);
std::string Utf16ToUtf8(std::u16string_view s);
// Latin-1/ASCII literal widening, for fixed texts of our own.
std::u16string Widen(std::string_view ascii);

// Locale-independent numbers ("." is the decimal point).
// Whole-text parses: leading and trailing blanks allowed, nothing else.
std::optional<long long> ParseInt64(std::u16string_view s);
std::optional<double> ParseDouble(std::u16string_view s);
std::optional<long long> ParseInt64(std::string_view s);
std::optional<double> ParseDouble(std::string_view s);
// Lenient prefix parses in the manner of atoi/atof: skip blanks, read what
// forms a number, ignore the rest; 0 when nothing does.
long WToL(const WCHAR* s);
inline int WToI(const WCHAR* s) { return static_cast<int>(WToL(s)); }
double WToF(const WCHAR* s);

std::u16string FormatInt(long long value);
std::u16string FormatUInt(unsigned long long value);
// Shortest text that reads back to the same double.
std::u16string FormatDouble(double value);
// At most `digits` significant digits, the way "%.<digits>G" writes them.
std::u16string FormatDoubleG(double value, int digits);
// The same text in ASCII, written to `out` (kDoubleGRoom bytes); its length.
inline constexpr size_t kDoubleGRoom = 64;
size_t FormatDoubleG(double value, int digits, char* out);

}  // namespace folio::core

int lstrlenW(LPCWSTR s);
int lstrcmpW(LPCWSTR a, LPCWSTR b);
int lstrcmpiW(LPCWSTR a, LPCWSTR b);
LPWSTR lstrcpynW(LPWSTR dst, LPCWSTR src, int max);
