#include "core/wtext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "core/ascii_text.h"

namespace folio::core {

size_t WcsLen(const WCHAR* s) {
  if (!s) return 0;
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}

int WcsCmp(const WCHAR* a, const WCHAR* b) {
  if (!a) a = u"";
  if (!b) b = u"";
  while (*a && *a == *b) ++a, ++b;
  return *a < *b ? -1 : (*a > *b ? 1 : 0);
}

int WcsNCmp(const WCHAR* a, const WCHAR* b, size_t n) {
  if (!a) a = u"";
  if (!b) b = u"";
  for (size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    if (!a[i]) break;
  }
  return 0;
}

int WcsICmpAscii(std::u16string_view a, std::u16string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    WCHAR x = ToLowerAscii(a[i]), y = ToLowerAscii(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool WcsIEqualAscii(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && WcsICmpAscii(a, b) == 0;
}

int StrICmpAscii(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Bytes past ASCII sort after it.
    auto x = static_cast<unsigned char>(ToLowerAscii(a[i])), y = static_cast<unsigned char>(ToLowerAscii(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool StrIEqualAscii(std::string_view a, std::string_view b) {
  return a.size() == b.size() && StrICmpAscii(a, b) == 0;
}

std::u16string ToUpperAscii(std::u16string_view s) {
  std::u16string out(s);
  for (WCHAR& c : out) c = ToUpperAscii(c);
  return out;
}

std::u16string ToLowerAscii(std::u16string_view s) {
  std::u16string out(s);
  for (WCHAR& c : out) c = ToLowerAscii(c);
  return out;
}

std::u16string Utf8ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  size_t i = 0;
  const size_t n = s.size();
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  while (i < n) {
    unsigned c = byte(i);
    if (c < 0x80) {
      out.push_back(static_cast<char16_t>(c));
      ++i;
      continue;
    }
    int extra;
    unsigned cp, min;
    if (c >= 0xC2 && c <= 0xDF) extra = 1, cp = c & 0x1F, min = 0x80;
    else if (c >= 0xE0 && c <= 0xEF) extra = 2, cp = c & 0x0F, min = 0x800;
    else if (c >= 0xF0 && c <= 0xF4) extra = 3, cp = c & 0x07, min = 0x10000;
    else {
      out.push_back(u'\uFFFD');
      ++i;
      continue;
    }
    size_t j = i + 1;
    bool ok = true;
    for (int k = 0; k < extra; ++k, ++j) {
      if (j >= n || (byte(j) & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (byte(j) & 0x3F);
    }
    if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(u'\uFFFD');
      i = j;  // skip the broken prefix, one replacement for it
      continue;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i = j;
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned cp = s[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

std::u16string Widen(std::string_view ascii) {
  std::u16string r;
  r.reserve(ascii.size());
  for (char c : ascii) r.push_back(static_cast<unsigned char>(c));
  return r;
}

namespace {

// Narrows an ASCII number text; anything outside ASCII cannot be part of one.
bool NarrowNumber(std::u16string_view s, std::string& out) {
  out.clear();
  out.reserve(s.size());
  for (char16_t c : s) {
    if (c > 0x7F) return false;
    out.push_back(static_cast<char>(c));
  }
  return true;
}

}  // namespace

std::optional<long long> ParseInt64(std::string_view s) {
  s = Trim(s, kAsciiSpaceA);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  long long v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<double> ParseDouble(std::string_view s) {
  s = Trim(s, kAsciiSpaceA);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  double v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // Underflow reads as zero; overflow has no finite value.
    bool tiny = false;
    for (const char* q = s.data(); q < p; ++q)
      if (*q == 'e' || *q == 'E') tiny = q + 1 < p && q[1] == '-';
    if (!tiny || p != s.data() + s.size()) return std::nullopt;
    return 0.0;
  }
  if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<long long> ParseInt64(std::u16string_view s) {
  std::string n;
  if (!NarrowNumber(s, n)) return std::nullopt;
  return ParseInt64(std::string_view(n));
}

std::optional<double> ParseDouble(std::u16string_view s) {
  std::string n;
  if (!NarrowNumber(s, n)) return std::nullopt;
  return ParseDouble(std::string_view(n));
}

long WToL(const WCHAR* s) {
  if (!s) return 0;
  while (IsAsciiSpace(*s)) ++s;
  bool neg = false;
  if (*s == u'+' || *s == u'-') neg = *s++ == u'-';
  unsigned long long v = 0;
  while (*s >= u'0' && *s <= u'9') {
    v = v * 10 + (*s++ - u'0');
    if (v > 0x80000000ull) v = 0x80000000ull;  // saturate as strtol does
  }
  if (!neg && v > 0x7FFFFFFF) return 0x7FFFFFFF;
  return neg ? static_cast<long>(-static_cast<long long>(v)) : static_cast<long>(v);
}

double WToF(const WCHAR* s) {
  if (!s) return 0;
  while (IsAsciiSpace(*s)) ++s;
  std::string n;
  for (; *s && *s < 0x80; ++s) {
    char c = static_cast<char>(*s);
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) break;
    n.push_back(c);
  }
  const char* b = n.c_str();
  if (*b == '+') ++b;
  double v = 0;
  // from_chars stops at the longest number it can read; the rest is ignored.
  std::from_chars(b, n.c_str() + n.size(), v, std::chars_format::general);
  return v;
}

std::u16string FormatInt(long long value) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return Widen(std::string_view(buf, r.ptr - buf));
}

std::u16string FormatUInt(unsigned long long value) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return Widen(std::string_view(buf, r.ptr - buf));
}

std::u16string FormatDouble(double value) {
  char buf[40];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return Widen(std::string_view(buf, r.ptr - buf));
}

namespace {

// A decimal as its significant digits (no zero at the end unless it is 0)
// and the power of ten of the first: 0.0125 is "125" and -2.
struct Decimal {
  char digits[24];
  int count = 0;
  int exponent = 0;
};

// The decimal of at most 15 digits that `value` is the nearest double to,
// when the value is such a decimal of up to 6 places (as amounts, prices
// and rates are): the value times a power of ten, rounded, divided back
// gives the value itself. No decimal of 15 digits or fewer changes on a
// trip through a double, so it is the one "%.15G" writes.
bool FewPlaces(double magnitude, Decimal& d) {
  static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
  if (!(magnitude < 1e15)) return false;
  for (int places = 0; places < 7; ++places) {
    // Rounded half up by a truncation (below 2^50 adding a half is exact):
    // whichever way a half goes, only a whole number that divides back to
    // the value itself is taken, and below 10^15 there is one at most.
    const double product = magnitude * kPowers[places];
    if (!(product < 1e15)) return false;
    const double scaled = static_cast<double>(static_cast<std::int64_t>(product + 0.5));
    if (scaled >= 1e15) return false;
    if (scaled / kPowers[places] != magnitude) continue;
    char whole[24];
    const int n = static_cast<int>(std::to_chars(whole, whole + sizeof whole, static_cast<std::uint64_t>(scaled)).ptr - whole);
    d.count = n;
    while (d.count > 1 && whole[d.count - 1] == '0') --d.count;
    std::copy(whole, whole + d.count, d.digits);
    d.exponent = n - 1 - places;
    return true;
  }
  return false;
}

// The shortest digits that read back as the value.
void Shortest(double magnitude, Decimal& d) {
  char scientific[32];
  const auto r = std::to_chars(scientific, scientific + sizeof scientific, magnitude, std::chars_format::scientific);
  const char* p = scientific;
  for (; p < r.ptr && *p != 'e'; ++p)
    if (*p != '.') d.digits[d.count++] = *p;
  std::from_chars(p + (p[1] == '+' ? 2 : 1), r.ptr, d.exponent);
}

}  // namespace

size_t FormatDoubleG(double value, int digits, char* out) {
  const int kind = std::fpclassify(value);
  if ((kind == FP_NORMAL || kind == FP_ZERO) && digits >= 1 && digits <= 15) {
    // The shortest digits that read back as the value are, when there are
    // no more than `digits` of them, the value rounded to `digits` places
    // less the zeros "%G" drops: no decimal of 15 digits or fewer changes on
    // a trip through a double of full precision (a subnormal one has less).
    // Finding them is far cheaper than rounding.
    const bool negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    Decimal d;
    if (kind == FP_ZERO) d.digits[0] = '0', d.count = 1;
    else if (!FewPlaces(magnitude, d)) Shortest(magnitude, d);
    const int n = d.count, exponent = d.exponent;
    if (n <= digits) {
      const char* mantissa = d.digits;
      char* o = out;
      if (negative) *o++ = '-';
      if (exponent < -4 || exponent >= digits) {
        *o++ = mantissa[0];
        if (n > 1) *o++ = '.', o = std::copy(mantissa + 1, mantissa + n, o);
        *o++ = 'E';
        *o++ = exponent < 0 ? '-' : '+';
        const int size = exponent < 0 ? -exponent : exponent;
        if (size < 10) *o++ = '0';
        o = std::to_chars(o, out + kDoubleGRoom, size).ptr;
      } else if (exponent >= 0) {
        const int whole = exponent + 1;
        for (int i = 0; i < whole; ++i) *o++ = i < n ? mantissa[i] : '0';
        if (n > whole) *o++ = '.', o = std::copy(mantissa + whole, mantissa + n, o);
      } else {
        *o++ = '0', *o++ = '.';
        o = std::fill_n(o, -exponent - 1, '0');
        o = std::copy(mantissa, mantissa + n, o);
      }
      return static_cast<size_t>(o - out);
    }
  }
  const auto r = std::to_chars(out, out + kDoubleGRoom, value, std::chars_format::general, digits);
  std::replace(out, r.ptr, 'e', 'E');
  return static_cast<size_t>(r.ptr - out);
}

std::u16string FormatDoubleG(double value, int digits) {
  char buf[kDoubleGRoom];
  return Widen(std::string_view(buf, FormatDoubleG(value, digits, buf)));
}

}  // namespace folio::core

int lstrlenW(LPCWSTR s) { return static_cast<int>(folio::core::WcsLen(s)); }
int lstrcmpW(LPCWSTR a, LPCWSTR b) { return folio::core::WcsCmp(a, b); }
int lstrcmpiW(LPCWSTR a, LPCWSTR b) {
  return folio::core::WcsICmpAscii(a ? a : u"", b ? b : u"");
}
LPWSTR lstrcpynW(LPWSTR dst, LPCWSTR src, int max) {
  if (!dst || max <= 0) return dst;
  int i = 0;
  for (; src && i < max - 1 && src[i]; ++i) dst[i] = src[i];
  dst[i] = 0;
  return dst;
}
