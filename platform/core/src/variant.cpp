#include "core/variant.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "core/ascii_text.h"
#include "core/locale.h"
#include "core/variant_compare.h"
#include "core/wtext.h"

namespace {

using folio::core::Widen;
using Int128 = __int128;

// ---------------------------------------------------------------------------
// Exact decimal numbers: mant * 10^-scale. Integers, currency and DECIMAL
// values convert through this form so that no digit is lost on the way.

constexpr int kMaxScale = 28;

Int128 Pow10(int n) {
  Int128 r = 1;
  while (n-- > 0) r *= 10;
  return r;
}

const Int128 kMaxDecimalMant = (Int128(1) << 96) - 1;

struct Exact {
  Int128 mant = 0;
  int scale = 0;
};

// Divides by 10^digits, rounding half to even.
Int128 DivRoundHalfEven(Int128 mant, int digits) {
  if (digits <= 0) return mant;
  if (digits > 38) return 0;
  Int128 p = Pow10(digits);
  Int128 q = mant / p, r = mant % p;
  Int128 twice = (r < 0 ? -r : r) * 2;
  if (twice > p || (twice == p && (q % 2 != 0))) q += mant < 0 ? -1 : 1;
  return q;
}

std::string ExactToString(Exact e) {
  bool neg = e.mant < 0;
  unsigned __int128 m = neg ? static_cast<unsigned __int128>(-(e.mant + 1)) + 1 : static_cast<unsigned __int128>(e.mant);
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
    m /= 10;
  } while (m);
  if (e.scale > 0) {
    if (static_cast<int>(digits.size()) <= e.scale) digits.insert(0, e.scale - digits.size() + 1, '0');
    digits.insert(digits.size() - e.scale, ".");
    while (digits.back() == '0') digits.pop_back();
    if (digits.back() == '.') digits.pop_back();
  }
  if (neg && digits != "0") digits.insert(0, "-");
  return digits;
}

double ExactToDouble(Exact e) {
  if (e.scale == 0 && e.mant >= -(Int128(1) << 53) && e.mant <= (Int128(1) << 53)) return static_cast<double>(e.mant);
  std::string s = ExactToString(e);
  double v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

// Reads "[-+]digits[.digits][e[-+]digits]" exactly when it fits.
std::optional<Exact> ParseExact(std::string_view s) {
  size_t i = 0;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  Exact e;
  bool any = false, point = false;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9') break;
    any = true;
    if (e.mant > Pow10(36)) return std::nullopt;
    e.mant = e.mant * 10 + (c - '0');
    if (point) ++e.scale;
  }
  if (!any) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool eneg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) eneg = s[i++] == '-';
    int exp = 0;
    bool digit = false;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
      digit = true;
      if (exp < 1000) exp = exp * 10 + (s[i] - '0');
    }
    if (!digit) return std::nullopt;
    e.scale += eneg ? exp : -exp;
  }
  if (i != s.size()) return std::nullopt;
  if (e.scale < 0) {
    if (e.scale < -38) return std::nullopt;
    Int128 p = Pow10(-e.scale);
    if (e.mant > std::numeric_limits<Int128>::max() / p) return std::nullopt;
    e.mant *= p;
    e.scale = 0;
  }
  while (e.scale > kMaxScale && e.mant % 10 == 0 && e.mant) e.mant /= 10, --e.scale;
  if (e.mant == 0) e.scale = std::min(e.scale, kMaxScale);
  if (e.scale > kMaxScale) return std::nullopt;
  if (neg) e.mant = -e.mant;
  return e;
}

// ---------------------------------------------------------------------------
// Dates: days since 1899-12-30, the fraction is the time of day (for dates
// before the epoch the fraction still counts forward from midnight).

constexpr double kMinDate = -657434.0;  // 0100-01-01
constexpr double kMaxDate = 2958465.99999999;  // 9999-12-31 23:59:59

long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& y, unsigned& m, unsigned& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long yy = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<int>(yy + (m <= 2));
}

constexpr long long kOleEpochDays = -25569;  // 1899-12-30 from 1970-01-01

unsigned DaysInMonth(int y, unsigned m) {
  static const unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : days[m - 1];
}

bool MakeDate(int y, unsigned mo, unsigned d, unsigned h, unsigned mi, unsigned s, double& out) {
  if (y < 100 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo) || h > 23 || mi > 59 || s > 59)
    return false;
  double days = static_cast<double>(DaysFromCivil(y, mo, d) - kOleEpochDays);
  double time = (h * 3600.0 + mi * 60.0 + s) / 86400.0;
  out = days >= 0 ? days + time : days - time;
  return true;
}

struct DateParts {
  int y;
  unsigned mo, d, h, mi, s, ms;
};

bool SplitDate(double date, DateParts& p) {
  if (!(date >= kMinDate && date <= kMaxDate + 1)) return false;
  double whole = std::trunc(date);
  double frac = std::fabs(date - whole);
  long long ms = std::llround(frac * 86400000.0);
  long long day = static_cast<long long>(whole);
  if (ms >= 86400000) {
    ms -= 86400000;
    day += date >= 0 ? 1 : -1;
  }
  CivilFromDays(day + kOleEpochDays, p.y, p.mo, p.d);
  p.h = static_cast<unsigned>(ms / 3600000);
  p.mi = static_cast<unsigned>(ms / 60000 % 60);
  p.s = static_cast<unsigned>(ms / 1000 % 60);
  p.ms = static_cast<unsigned>(ms % 1000);
  return true;
}

std::u16string DateToText(double date) {
  DateParts p;
  if (!SplitDate(date, p)) return {};
  // Round to whole seconds as dates are shown.
  if (p.ms >= 500) {
    double rounded = date + (date >= 0 ? 1.0 : -1.0) * (1000 - p.ms) / 86400000.0;
    SplitDate(rounded, p);
  }
  char buf[32];
  // The date alone when there is no time; the time alone on day 0.
  bool hasTime = p.h || p.mi || p.s;
  bool hasDate = std::trunc(date) != 0;
  if (hasDate && hasTime)
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02u:%02u:%02u", p.y, p.mo, p.d, p.h, p.mi, p.s);
  else if (hasDate)
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", p.y, p.mo, p.d);
  else
    std::snprintf(buf, sizeof buf, "%02u:%02u:%02u", p.h, p.mi, p.s);
  return Widen(buf);
}

// "YYYY-MM-DD", "YYYY/MM/DD" or "YYYY.MM.DD", optionally followed by a time;
// or a time alone "HH:MM[:SS]". With `stored` also eight digits
// (YYYYMMDD), and a time's fraction of a second and zone (Z, +09, -05:30,
// left as written).
std::optional<double> TextToDate(std::string_view s, bool stored) {
  auto num = [&](size_t& i, int maxDigits, unsigned& out) {
    size_t start = i;
    out = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && static_cast<int>(i - start) < maxDigits)
      out = out * 10 + (s[i++] - '0');
    return i > start;
  };
  double fraction = 0;
  auto time = [&](size_t& i, unsigned& h, unsigned& mi, unsigned& sec) {
    sec = 0;
    if (!num(i, 2, h) || i >= s.size() || s[i] != ':') return false;
    ++i;
    if (!num(i, 2, mi)) return false;
    if (i < s.size() && s[i] == ':') {
      ++i;
      if (!num(i, 2, sec)) return false;
      if (stored && i < s.size() && s[i] == '.') {
        unsigned ms = 0;
        const size_t start = ++i;
        if (!num(i, 3, ms)) return false;
        for (size_t n = i - start; n < 3; ++n) ms *= 10;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;  // finer than a millisecond
        fraction = ms / 86400000.0;
      }
    }
    if (stored && i < s.size() && s[i] == 'Z') {
      ++i;
    } else if (stored && i < s.size() && (s[i] == '+' || s[i] == '-')) {
      unsigned zone;
      size_t start = ++i;
      if (!num(i, 2, zone) || i - start != 2) return false;
      if (i < s.size() && s[i] == ':') ++i;
      start = i;
      if (num(i, 2, zone) && i - start != 2) return false;
    }
    return true;
  };
  size_t i = 0;
  unsigned h = 0, mi = 0, sec = 0;
  size_t probe = 0;
  unsigned first;
  num(probe, 8, first);
  if (probe < s.size() && s[probe] == ':') {
    if (!time(i, h, mi, sec) || i != s.size() || h > 23 || mi > 59 || sec > 59) return std::nullopt;
    return (h * 3600.0 + mi * 60.0 + sec) / 86400.0 + fraction;
  }
  unsigned y, mo, d;
  if (stored && probe == 8 && probe == s.size()) {
    y = first / 10000, mo = first / 100 % 100, d = first % 100;
    i = probe;
  } else {
    if (!num(i, 4, y) || i >= s.size()) return std::nullopt;
    char sep = s[i];
    if (sep != '-' && sep != '/' && sep != '.') return std::nullopt;
    ++i;
    if (!num(i, 2, mo) || i >= s.size() || s[i] != sep) return std::nullopt;
    ++i;
    if (!num(i, 2, d)) return std::nullopt;
  }
  if (i < s.size()) {
    if (s[i] != ' ' && s[i] != 'T') return std::nullopt;
    while (i < s.size() && (s[i] == ' ' || s[i] == 'T')) ++i;
    if (!time(i, h, mi, sec) || i != s.size()) return std::nullopt;
  }
  double out;
  if (!MakeDate(static_cast<int>(y), mo, d, h, mi, sec, out)) return std::nullopt;
  return out >= 0 ? out + fraction : out - fraction;
}

// ---------------------------------------------------------------------------
// Reading a source value.

struct Numeric {
  bool exact;
  Exact e;
  double real;
};

std::string TrimmedAscii(BSTR text, bool& ascii) {
  auto v = folio::core::BstrView(text);
  std::string out;
  ascii = true;
  for (char16_t c : folio::core::Trim(v, folio::core::kLineBlanks)) {
    if (c > 0x7F) ascii = false;
    out.push_back(static_cast<char>(c & 0x7F));
  }
  return out;
}

// "[+-]digits[.digits][e[+-]digits]" (digits on at least one side of the point).
bool IsNumberSyntax(std::string_view s) {
  size_t i = 0;
  auto digits = [&] {
    size_t start = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i > start;
  };
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  bool whole = digits();
  bool fraction = false;
  if (i < s.size() && s[i] == '.') {
    ++i;
    fraction = digits();
  }
  if (!whole && !fraction) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (!digits()) return false;
  }
  return i == s.size();
}

HRESULT TextToNumeric(BSTR text, Numeric& n) {
  bool ascii;
  std::string s = TrimmedAscii(text, ascii);
  if (!ascii || s.empty()) return DISP_E_TYPEMISMATCH;
  if (auto e = ParseExact(s)) {
    n = {true, *e, 0};
    return S_OK;
  }
  auto d = folio::core::ParseDouble(std::string_view(s));
  if (!d) return IsNumberSyntax(s) ? DISP_E_OVERFLOW : DISP_E_TYPEMISMATCH;
  n = {false, {}, *d};
  return S_OK;
}

// A number as the people of a locale type it: blanks around it, a sign
// before or after it or parentheses around it, the locale's currency
// symbol, its thousands separators within the whole digits, its decimal
// separator, an exponent; or &H and &O with hexadecimal or octal digits
// (four digits or fewer an Integer, more a Long, both signed).
HRESULT LocaleTextToNumeric(BSTR text, LCID locale, Numeric& n) {
  std::u16string_view s = folio::core::Trim(folio::core::BstrView(text), u" \t\r\n");
  if (s.size() > 2 && s[0] == u'&') {
    const char16_t kind = static_cast<char16_t>(s[1] | 0x20);
    if (kind == u'h' || kind == u'o') {
      const unsigned base = kind == u'h' ? 16 : 8;
      unsigned long long value = 0;
      size_t digits = 0;
      for (size_t i = 2; i < s.size(); ++i) {
        const int digit = folio::core::HexDigitValue(s[i]);
        if (digit < 0 || static_cast<unsigned>(digit) >= base) return DISP_E_TYPEMISMATCH;
        value = value * base + static_cast<unsigned>(digit);
        if (value > 0xFFFFFFFFull) return DISP_E_OVERFLOW;
        ++digits;
      }
      const bool narrow = base == 16 ? digits <= 4 : value <= 0177777;
      const Int128 signedValue = narrow ? static_cast<SHORT>(value) : static_cast<LONG>(static_cast<ULONG>(value));
      n = {true, {signedValue, 0}, 0};
      return S_OK;
    }
  }
  const std::u16string decimal = folio::core::LocaleInfo(locale, LOCALE_SDECIMAL);
  const std::u16string thousand = folio::core::LocaleInfo(locale, LOCALE_STHOUSAND);
  const std::u16string currency = folio::core::LocaleInfo(locale, LOCALE_SCURRENCY);
  auto at = [&](size_t i, const std::u16string& what) {
    return !what.empty() && s.substr(i, what.size()) == what;
  };
  std::string canonical;
  bool negative = false, sign = false, parens = false, money = false, digits = false, point = false, exponent = false;
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < s.size() && (s[i] == u' ' || s[i] == u'\t')) ++i;
  };
  // What may stand before the digits: a sign or an opening parenthesis, the currency symbol.
  for (;;) {
    skipBlanks();
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-') && !sign && !parens) {
      negative = s[i] == u'-';
      sign = true;
      ++i;
    } else if (i < s.size() && s[i] == u'(' && !sign && !parens) {
      parens = true;
      ++i;
    } else if (at(i, currency) && !money) {
      money = true;
      i += currency.size();
    } else {
      break;
    }
  }
  for (; i < s.size(); ++i) {
    const char16_t c = s[i];
    if (c >= u'0' && c <= u'9') {
      canonical += static_cast<char>(c);
      digits = true;
    } else if (!point && at(i, decimal)) {
      canonical += '.';
      point = true;
      i += decimal.size() - 1;
    } else if (!point && digits && at(i, thousand)) {
      i += thousand.size() - 1;
    } else {
      break;
    }
  }
  if (!digits) return DISP_E_TYPEMISMATCH;
  if (i < s.size() && (s[i] == u'e' || s[i] == u'E' || s[i] == u'd' || s[i] == u'D')) {
    size_t j = i + 1;
    std::string tail = "e";
    if (j < s.size() && (s[j] == u'+' || s[j] == u'-')) tail += static_cast<char>(s[j++]);
    size_t start = j;
    while (j < s.size() && s[j] >= u'0' && s[j] <= u'9') tail += static_cast<char>(s[j++]);
    if (j > start) {
      canonical += tail;
      i = j;
      exponent = true;
    }
  }
  (void)exponent;
  // What may follow: the currency symbol, a sign, the closing parenthesis.
  for (;;) {
    skipBlanks();
    if (i >= s.size()) break;
    if (at(i, currency) && !money) {
      money = true;
      i += currency.size();
    } else if ((s[i] == u'+' || s[i] == u'-') && !sign && !parens) {
      negative = s[i] == u'-';
      sign = true;
      ++i;
    } else if (s[i] == u')' && parens) {
      parens = false;
      negative = true;
      ++i;
    } else {
      return DISP_E_TYPEMISMATCH;
    }
  }
  if (parens) return DISP_E_TYPEMISMATCH;
  if (negative) canonical.insert(canonical.begin(), '-');
  if (auto e = ParseExact(canonical)) {
    n = {true, *e, 0};
    return S_OK;
  }
  auto d = folio::core::ParseDouble(std::string_view(canonical));
  if (!d) return IsNumberSyntax(canonical) ? DISP_E_OVERFLOW : DISP_E_TYPEMISMATCH;
  if (!std::isfinite(*d)) return DISP_E_OVERFLOW;
  n = {false, {}, *d};
  return S_OK;
}

HRESULT GetDefaultValue(IDispatch* disp, VARIANT& out) {
  if (!disp) return DISP_E_TYPEMISMATCH;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  VariantInit(&out);
  HRESULT hr = disp->Invoke(DISPID_VALUE, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &out, nullptr,
                            nullptr);
  if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
  if (out.vt == VT_DISPATCH) {
    VariantClear(&out);
    return DISP_E_TYPEMISMATCH;
  }
  return S_OK;
}

// `locale` 0 reads texts the locale-independent way; a locale the
// platform knows, as its people type numbers.
HRESULT ToNumeric(const VARIANT& v, Numeric& n, LCID locale = 0) {
  auto exact = [&](Int128 m, int scale = 0) {
    n = {true, {m, scale}, 0};
    return S_OK;
  };
  auto real = [&](double d) {
    n = {false, {}, d};
    return S_OK;
  };
  switch (v.vt) {
    case VT_EMPTY: return exact(0);
    case VT_I1: return exact(v.cVal);
    case VT_UI1: return exact(v.bVal);
    case VT_I2: return exact(v.iVal);
    case VT_UI2: return exact(v.uiVal);
    case VT_I4: return exact(v.lVal);
    case VT_UI4: return exact(v.ulVal);
    case VT_INT: return exact(v.intVal);
    case VT_UINT: return exact(v.uintVal);
    case VT_I8: return exact(v.llVal);
    case VT_UI8: return exact(v.ullVal);
    case VT_BOOL: return exact(v.boolVal ? -1 : 0);
    case VT_ERROR: return DISP_E_TYPEMISMATCH;
    case VT_R4: return real(v.fltVal);
    case VT_R8:
    case VT_DATE: return real(v.dblVal);
    case VT_CY: return exact(v.cyVal.int64, 4);
    case VT_DECIMAL: {
      if (v.decVal.scale > kMaxScale) return DISP_E_OVERFLOW;
      Int128 m = (Int128(v.decVal.Hi32) << 64) | v.decVal.Lo64;
      return exact(v.decVal.sign & DECIMAL_NEG ? -m : m, v.decVal.scale);
    }
    case VT_BSTR: return locale ? LocaleTextToNumeric(v.bstrVal, locale, n) : TextToNumeric(v.bstrVal, n);
    default: return DISP_E_TYPEMISMATCH;
  }
}

template <class T>
HRESULT ToInteger(const Numeric& n, T& out) {
  Int128 value;
  if (n.exact) {
    value = DivRoundHalfEven(n.e.mant, n.e.scale);
  } else {
    if (!std::isfinite(n.real)) return DISP_E_OVERFLOW;
    double r = std::nearbyint(n.real);  // the default rounding mode: half to even
    if (r < -1.8e19 || r > 1.9e19) return DISP_E_OVERFLOW;
    value = static_cast<Int128>(r);
  }
  if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max()) return DISP_E_OVERFLOW;
  out = static_cast<T>(value);
  return S_OK;
}

double NumericToDouble(const Numeric& n) { return n.exact ? ExactToDouble(n.e) : n.real; }

HRESULT NumericToExact(const Numeric& n, Exact& e) {
  if (n.exact) {
    e = n.e;
    return S_OK;
  }
  if (!std::isfinite(n.real)) return DISP_E_OVERFLOW;
  // Fifteen significant digits, as doubles are read into decimals.
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, n.real, std::chars_format::scientific, 14);
  auto parsed = ParseExact(std::string_view(buf, r.ptr - buf));
  if (!parsed) {
    // Very small values round to zero; others do not fit.
    if (std::fabs(n.real) < 1) {
      e = {0, 0};
      return S_OK;
    }
    return DISP_E_OVERFLOW;
  }
  e = *parsed;
  while (e.scale > 0 && e.mant % 10 == 0) e.mant /= 10, --e.scale;
  if (e.scale > kMaxScale) e.mant = DivRoundHalfEven(e.mant, e.scale - kMaxScale), e.scale = kMaxScale;
  return S_OK;
}

HRESULT ToCurrency(const Numeric& n, CY& out) {
  Int128 m;
  if (n.exact) {
    m = n.e.scale <= 4 ? n.e.mant * Pow10(4 - n.e.scale) : DivRoundHalfEven(n.e.mant, n.e.scale - 4);
  } else {
    if (!std::isfinite(n.real)) return DISP_E_OVERFLOW;
    double r = std::nearbyint(n.real * 10000.0);
    if (r < -9.3e18 || r > 9.3e18) return DISP_E_OVERFLOW;
    m = static_cast<Int128>(r);
  }
  if (m < std::numeric_limits<LONGLONG>::min() || m > std::numeric_limits<LONGLONG>::max()) return DISP_E_OVERFLOW;
  out.int64 = static_cast<LONGLONG>(m);
  return S_OK;
}

HRESULT ToDecimal(const Numeric& n, DECIMAL& out) {
  Exact e;
  HRESULT hr = NumericToExact(n, e);
  if (FAILED(hr)) return hr;
  Int128 mag = e.mant < 0 ? -e.mant : e.mant;
  while (mag > kMaxDecimalMant && e.scale > 0) mag = DivRoundHalfEven(mag, 1), --e.scale;
  if (mag > kMaxDecimalMant) return DISP_E_OVERFLOW;
  std::memset(&out, 0, sizeof out);
  out.scale = static_cast<BYTE>(e.scale);
  out.sign = e.mant < 0 ? DECIMAL_NEG : 0;
  out.Hi32 = static_cast<ULONG>(mag >> 64);
  out.Lo64 = static_cast<ULONGLONG>(mag);
  return S_OK;
}

HRESULT ToText(const VARIANT& v, USHORT flags, std::u16string& out, LCID locale) {
  switch (v.vt) {
    case VT_EMPTY: out.clear(); return S_OK;
    case VT_BOOL:
      if (flags & (VARIANT_ALPHABOOL | VARIANT_LOCALBOOL)) out = v.boolVal ? u"True" : u"False";
      else out = v.boolVal ? u"-1" : u"0";
      return S_OK;
    case VT_R4: out = folio::core::FormatDoubleG(v.fltVal, 7); return S_OK;
    case VT_R8: out = folio::core::FormatDoubleG(v.dblVal, 15); return S_OK;
    case VT_DATE:
      if (!(v.date >= kMinDate && v.date <= kMaxDate + 1)) return DISP_E_OVERFLOW;
      out = locale ? folio::core::FormatOleDate(locale, v.date) : DateToText(v.date);
      return S_OK;
    case VT_BSTR: out = folio::core::BstrView(v.bstrVal); return S_OK;
    default: {
      Numeric n;
      HRESULT hr = ToNumeric(v, n);
      if (FAILED(hr)) return hr;
      out = Widen(ExactToString(n.e));
      return S_OK;
    }
  }
}

HRESULT ToBool(const VARIANT& v, VARIANT_BOOL& out, LCID locale) {
  if (v.vt == VT_BSTR) {
    bool ascii;
    std::string s = TrimmedAscii(v.bstrVal, ascii);
    if (ascii && (folio::core::StrIEqualAscii(s, "true") || s == "#TRUE#")) {
      out = VARIANT_TRUE;
      return S_OK;
    }
    if (ascii && (folio::core::StrIEqualAscii(s, "false") || s == "#FALSE#")) {
      out = VARIANT_FALSE;
      return S_OK;
    }
  }
  Numeric n;
  HRESULT hr = ToNumeric(v, n, locale);
  if (FAILED(hr)) return hr;
  bool nonzero = n.exact ? n.e.mant != 0 : n.real != 0;
  out = nonzero ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT ToDate(const VARIANT& v, double& out, LCID locale) {
  if (v.vt == VT_BSTR && locale) {
    // A text is a date as the locale writes one; a number is no date.
    if (std::optional<double> date = folio::core::ParseLocaleDate(folio::core::BstrView(v.bstrVal), locale)) {
      out = *date;
      return S_OK;
    }
    return DISP_E_TYPEMISMATCH;
  }
  if (v.vt == VT_BSTR) {
    bool ascii;
    std::string s = TrimmedAscii(v.bstrVal, ascii);
    if (ascii) {
      if (auto d = TextToDate(s, false)) {
        out = *d;
        return S_OK;
      }
    }
  }
  Numeric n;
  HRESULT hr = ToNumeric(v, n);
  if (FAILED(hr)) return hr;
  double d = NumericToDouble(n);
  if (!(d >= kMinDate && d <= kMaxDate + 1)) return DISP_E_OVERFLOW;
  out = d;
  return S_OK;
}

// Converts a plain (not by-reference) source into result, which is empty.
HRESULT Convert(const VARIANT& src, USHORT flags, VARTYPE vt, VARIANT& result, LCID locale) {
  if (src.vt == VT_DISPATCH && vt != VT_DISPATCH && vt != VT_UNKNOWN && vt != VT_EMPTY) {
    if (flags & VARIANT_NOVALUEPROP) return DISP_E_TYPEMISMATCH;
    VARIANT value;
    HRESULT hr = GetDefaultValue(src.pdispVal, value);
    if (FAILED(hr)) return hr;
    hr = Convert(value, flags, vt, result, locale);
    VariantClear(&value);
    return hr;
  }
  if (src.vt == vt) return VariantCopy(&result, &src);
  if ((src.vt & VT_ARRAY) || (vt & VT_ARRAY)) return DISP_E_TYPEMISMATCH;
  if (src.vt == VT_NULL) return vt == VT_EMPTY ? S_OK : DISP_E_TYPEMISMATCH;
  if (src.vt == VT_ERROR || src.vt == VT_UNKNOWN) {
    if (vt == VT_EMPTY) return S_OK;
    if (src.vt == VT_UNKNOWN && vt == VT_DISPATCH) {
      result.vt = VT_DISPATCH;
      result.pdispVal = nullptr;
      if (!src.punkVal) return S_OK;
      HRESULT hr = src.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&result.pdispVal));
      if (FAILED(hr)) result.vt = VT_EMPTY;
      return FAILED(hr) ? DISP_E_TYPEMISMATCH : S_OK;
    }
    return DISP_E_TYPEMISMATCH;
  }
  if (src.vt == VT_DISPATCH) {  // to VT_UNKNOWN or VT_EMPTY
    if (vt == VT_EMPTY) return S_OK;
    result.vt = VT_UNKNOWN;
    result.punkVal = src.pdispVal;
    if (src.pdispVal) src.pdispVal->AddRef();
    return S_OK;
  }

  Numeric n;
  HRESULT hr = S_OK;
  auto integer = [&](auto& field) {
    hr = ToNumeric(src, n, locale);
    if (SUCCEEDED(hr)) hr = ToInteger(n, field);
    if (SUCCEEDED(hr)) result.vt = vt;
    return hr;
  };
  switch (vt) {
    case VT_EMPTY: return S_OK;
    case VT_NULL: return src.vt == VT_EMPTY ? (result.vt = VT_NULL, S_OK) : DISP_E_TYPEMISMATCH;
    case VT_I1: return integer(result.cVal);
    case VT_UI1: return integer(result.bVal);
    case VT_I2: return integer(result.iVal);
    case VT_UI2: return integer(result.uiVal);
    case VT_I4: return integer(result.lVal);
    case VT_UI4: return integer(result.ulVal);
    case VT_INT: return integer(result.intVal);
    case VT_UINT: return integer(result.uintVal);
    case VT_I8: return integer(result.llVal);
    case VT_UI8: return integer(result.ullVal);
    case VT_R4:
    case VT_R8: {
      hr = ToNumeric(src, n, locale);
      if (FAILED(hr)) return hr;
      double d = NumericToDouble(n);
      if (!std::isfinite(d)) return DISP_E_OVERFLOW;
      if (vt == VT_R4) {
        if (std::fabs(d) > FLT_MAX) return DISP_E_OVERFLOW;
        result.fltVal = static_cast<float>(d);
      } else {
        result.dblVal = d;
      }
      result.vt = vt;
      return S_OK;
    }
    case VT_CY:
      hr = ToNumeric(src, n, locale);
      if (SUCCEEDED(hr)) hr = ToCurrency(n, result.cyVal);
      if (SUCCEEDED(hr)) result.vt = VT_CY;
      return hr;
    case VT_DECIMAL: {
      DECIMAL d;
      hr = ToNumeric(src, n, locale);
      if (SUCCEEDED(hr)) hr = ToDecimal(n, d);
      if (SUCCEEDED(hr)) {
        result.decVal = d;
        result.vt = VT_DECIMAL;
      }
      return hr;
    }
    case VT_DATE:
      hr = ToDate(src, result.date, locale);
      if (SUCCEEDED(hr)) result.vt = VT_DATE;
      return hr;
    case VT_BOOL:
      hr = ToBool(src, result.boolVal, locale);
      if (SUCCEEDED(hr)) result.vt = VT_BOOL;
      return hr;
    case VT_BSTR: {
      std::u16string text;
      hr = ToText(src, flags, text, locale);
      if (FAILED(hr)) return hr;
      result.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
      if (!result.bstrVal) return E_OUTOFMEMORY;
      result.vt = VT_BSTR;
      return S_OK;
    }
    case VT_ERROR:
    case VT_UNKNOWN:
    case VT_DISPATCH: return DISP_E_TYPEMISMATCH;
    default: return DISP_E_BADVARTYPE;
  }
}

}  // namespace

void VariantInit(VARIANTARG* pvarg) {
  if (!pvarg) return;
  pvarg->vt = VT_EMPTY;
  pvarg->wReserved1 = pvarg->wReserved2 = pvarg->wReserved3 = 0;
  pvarg->llVal = 0;
}

HRESULT VariantClear(VARIANTARG* pvarg) {
  if (!pvarg) return E_INVALIDARG;
  if (!(pvarg->vt & VT_BYREF)) {
    if (pvarg->vt & VT_ARRAY) {
      HRESULT hr = SafeArrayDestroy(pvarg->parray);
      if (FAILED(hr)) return hr;
    } else {
      switch (pvarg->vt) {
        case VT_BSTR: SysFreeString(pvarg->bstrVal); break;
        case VT_UNKNOWN:
        case VT_DISPATCH:
          if (pvarg->punkVal) pvarg->punkVal->Release();
          break;
        default: break;
      }
    }
  }
  VariantInit(pvarg);
  return S_OK;
}

HRESULT VariantCopy(VARIANTARG* dest, const VARIANTARG* src) {
  if (!dest || !src) return E_INVALIDARG;
  if (dest == src) return S_OK;
  VARIANT copy = *src;
  if (!(src->vt & VT_BYREF)) {
    if (src->vt & VT_ARRAY) {
      HRESULT hr = SafeArrayCopy(src->parray, &copy.parray);
      if (FAILED(hr)) return hr;
    } else if (src->vt == VT_BSTR && src->bstrVal) {
      copy.bstrVal = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(src->bstrVal), SysStringByteLen(src->bstrVal));
      if (!copy.bstrVal) return E_OUTOFMEMORY;
    } else if ((src->vt == VT_UNKNOWN || src->vt == VT_DISPATCH) && src->punkVal) {
      src->punkVal->AddRef();
    }
  }
  HRESULT hr = VariantClear(dest);
  if (FAILED(hr)) {
    VariantClear(&copy);
    return hr;
  }
  *dest = copy;
  return S_OK;
}

HRESULT VariantCopyInd(VARIANT* dest, const VARIANTARG* src) {
  if (!dest || !src) return E_INVALIDARG;
  if (!(src->vt & VT_BYREF)) return VariantCopy(dest, src);
  VARTYPE base = src->vt & ~VT_BYREF;
  if (!src->byref) return E_INVALIDARG;
  VARIANT value;
  VariantInit(&value);
  if (base == VT_VARIANT) {
    const VARIANT* inner = src->pvarVal;
    if (inner->vt & VT_BYREF) return E_INVALIDARG;  // a reference to a reference is not a value
    HRESULT hr = VariantCopy(&value, inner);
    if (FAILED(hr)) return hr;
  } else if (base & VT_ARRAY) {
    HRESULT hr = SafeArrayCopy(*src->pparray, &value.parray);
    if (FAILED(hr)) return hr;
    value.vt = base;
  } else if (base == VT_BSTR) {
    BSTR s = *src->pbstrVal;
    value.bstrVal = s ? SysAllocStringByteLen(reinterpret_cast<LPCSTR>(s), SysStringByteLen(s)) : nullptr;
    if (s && !value.bstrVal) return E_OUTOFMEMORY;
    value.vt = VT_BSTR;
  } else if (base == VT_UNKNOWN || base == VT_DISPATCH) {
    value.punkVal = *src->ppunkVal;
    if (value.punkVal) value.punkVal->AddRef();
    value.vt = base;
  } else if (base == VT_DECIMAL) {
    value.decVal = *src->pdecVal;
    value.vt = VT_DECIMAL;
  } else if (size_t n = folio::core::ScalarSize(base)) {
    std::memcpy(&value.llVal, src->byref, n);
    value.vt = base;
  } else {
    return DISP_E_BADVARTYPE;
  }
  HRESULT hr = VariantClear(dest);
  if (FAILED(hr)) {
    VariantClear(&value);
    return hr;
  }
  *dest = value;
  return S_OK;
}

HRESULT VariantChangeTypeEx(VARIANTARG* dest, const VARIANTARG* src, LCID lcid, USHORT flags, VARTYPE vt) {
  if (!dest || !src) return E_INVALIDARG;
  if (vt & VT_BYREF) return DISP_E_TYPEMISMATCH;
  VARIANT source;
  VariantInit(&source);
  HRESULT hr = VariantCopyInd(&source, src);
  if (FAILED(hr)) return hr;
  VARIANT result;
  VariantInit(&result);
  // The default locales read and write the locale-independent way; a
  // locale named by its id, as its people do.
  const bool named = lcid != LOCALE_USER_DEFAULT && lcid != LOCALE_SYSTEM_DEFAULT && lcid != 0;
  const LCID locale = named ? folio::core::KnownLocale(lcid).value_or(0) : 0;
  hr = Convert(source, flags, vt, result, locale);
  VariantClear(&source);
  if (FAILED(hr)) {
    VariantClear(&result);
    return hr;
  }
  VariantClear(dest);
  *dest = result;
  return S_OK;
}

HRESULT VariantChangeType(VARIANTARG* dest, const VARIANTARG* src, USHORT flags, VARTYPE vt) {
  return VariantChangeTypeEx(dest, src, LOCALE_USER_DEFAULT, flags, vt);
}

// ---------------------------------------------------------------------------
// VarCmp

namespace {

bool IsNumberType(VARTYPE vt) {
  switch (vt) {
    case VT_I1: case VT_UI1: case VT_I2: case VT_UI2: case VT_I4: case VT_UI4: case VT_INT: case VT_UINT:
    case VT_I8: case VT_UI8: case VT_BOOL: case VT_R4: case VT_R8: case VT_DATE: case VT_CY: case VT_DECIMAL:
      return true;
    default: return false;
  }
}

template <class T>
HRESULT Order(T a, T b) {
  return a < b ? VARCMP_LT : (b < a ? VARCMP_GT : VARCMP_EQ);
}

// Two exact numbers: the one of the smaller scale is brought to the other's
// while its mantissa allows; past that the integer parts decide first.
HRESULT OrderExact(Exact a, Exact b) {
  if (a.scale > b.scale) {
    const HRESULT reversed = OrderExact(b, a);
    return reversed == VARCMP_LT ? VARCMP_GT : reversed == VARCMP_GT ? VARCMP_LT : reversed;
  }
  const int shift = b.scale - a.scale;
  const Int128 whole = a.mant;  // a has no more places than b
  const Int128 limit = (Int128(1) << 100) / Pow10(std::min(shift, 30));
  if (shift <= 30 && whole < limit && whole > -limit) return Order(a.mant * Pow10(shift), b.mant);
  const Int128 bWhole = b.mant / Pow10(shift);
  if (whole != bWhole) return Order(whole, bWhole);
  // Equal integer parts at a's scale: b's remaining places decide.
  const Int128 rest = b.mant % Pow10(shift);
  return rest == 0 ? VARCMP_EQ : rest > 0 ? VARCMP_LT : VARCMP_GT;
}

// Two numbers (VT_EMPTY counting as 0) by their values. A single beside a
// double compares with the double rounded to single precision, and a real
// beside a currency as a currency (rounded to four places).
HRESULT OrderNumbers(const VARIANT& a, const VARIANT& b) {
  Numeric x{}, y{};
  HRESULT hr = ToNumeric(a, x);
  if (SUCCEEDED(hr)) hr = ToNumeric(b, y);
  if (FAILED(hr)) return hr;
  if (!x.exact && !y.exact) {
    if ((a.vt == VT_R4) != (b.vt == VT_R4) && (a.vt == VT_R4 || b.vt == VT_R4))
      return Order(static_cast<float>(x.real), static_cast<float>(y.real));
    return Order(x.real, y.real);
  }
  if (x.exact && y.exact) return OrderExact(x.e, y.e);
  if (a.vt == VT_CY || b.vt == VT_CY) {
    Numeric& real = x.exact ? y : x;
    CY cy{};
    if (SUCCEEDED(ToCurrency(real, cy))) real = {true, {cy.int64, 4}, 0};
    if (x.exact && y.exact) return OrderExact(x.e, y.e);
  }
  const long double p = x.exact ? static_cast<long double>(x.e.mant) / static_cast<long double>(Pow10(x.e.scale))
                                : x.real;
  const long double q = y.exact ? static_cast<long double>(y.e.mant) / static_cast<long double>(Pow10(y.e.scale))
                                : y.real;
  return Order(p, q);
}

}  // namespace

HRESULT VarCmp(LPVARIANT pvarLeft, LPVARIANT pvarRight, LCID lcid, ULONG dwFlags) {
  if (!pvarLeft || !pvarRight) return E_INVALIDARG;
  folio::core::Variant left, right;
  HRESULT hr = VariantCopyInd(&left, pvarLeft);
  if (SUCCEEDED(hr)) hr = VariantCopyInd(&right, pvarRight);
  if (FAILED(hr)) return hr;
  const VARTYPE l = left.vt, r = right.vt;
  auto comparable = [](VARTYPE vt) { return vt == VT_EMPTY || vt == VT_NULL || vt == VT_BSTR || IsNumberType(vt); };
  if (!comparable(l) || !comparable(r)) {
    auto known = [](VARTYPE vt) { return (vt & VT_ARRAY) || vt == VT_DISPATCH || vt == VT_UNKNOWN || vt == VT_ERROR; };
    return (comparable(l) || known(l)) && (comparable(r) || known(r)) ? DISP_E_TYPEMISMATCH : DISP_E_BADVARTYPE;
  }
  if (l == VT_NULL || r == VT_NULL) return VARCMP_NULL;
  // Texts beside texts, and the empty value beside a text as the empty text.
  if ((l == VT_BSTR || l == VT_EMPTY) && (r == VT_BSTR || r == VT_EMPTY) && (l == VT_BSTR || r == VT_BSTR))
    return VarBstrCmp(l == VT_BSTR ? left.bstrVal : nullptr, r == VT_BSTR ? right.bstrVal : nullptr, lcid, dwFlags);
  // A number is less than any text.
  if (l == VT_BSTR) return VARCMP_GT;
  if (r == VT_BSTR) return VARCMP_LT;
  return OrderNumbers(left, right);
}

INT SystemTimeToVariantTime(const SYSTEMTIME* st, DOUBLE* date) {
  if (!st || !date) return FALSE;
  double d;
  if (!MakeDate(st->wYear, st->wMonth, st->wDay, st->wHour, st->wMinute, st->wSecond, d)) return FALSE;
  double ms = st->wMilliseconds / 86400000.0;
  *date = d >= 0 ? d + ms : d - ms;
  return TRUE;
}

INT VariantTimeToSystemTime(DOUBLE date, SYSTEMTIME* st) {
  DateParts p;
  if (!st || !SplitDate(date, p)) return FALSE;
  st->wYear = static_cast<WORD>(p.y);
  st->wMonth = static_cast<WORD>(p.mo);
  st->wDay = static_cast<WORD>(p.d);
  st->wHour = static_cast<WORD>(p.h);
  st->wMinute = static_cast<WORD>(p.mi);
  st->wSecond = static_cast<WORD>(p.s);
  st->wMilliseconds = static_cast<WORD>(p.ms);
  long long days = DaysFromCivil(p.y, p.mo, p.d);
  st->wDayOfWeek = static_cast<WORD>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  return TRUE;
}

namespace folio::core {

size_t ScalarSize(VARTYPE base) {
  switch (base) {
    case VT_I1:
    case VT_UI1: return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL: return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR: return 4;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_CY:
    case VT_DATE: return 8;
    default: return 0;
  }
}

Variant Variant::Missing() {
  Variant v;
  v.vt = VT_ERROR;
  v.scode = DISP_E_PARAMNOTFOUND;
  return v;
}

std::optional<DATE> StoredDateOfText(std::u16string_view text) {
  text = Trim(text, u" ");
  std::string ascii;
  for (char16_t c : text) {
    if (c > 0x7F) return std::nullopt;
    ascii.push_back(static_cast<char>(c));
  }
  return TextToDate(ascii, true);
}

std::u16string VariantToText(const VARIANT& v) {
  VARIANT text;
  VariantInit(&text);
  if (FAILED(VariantChangeType(&text, &v, 0, VT_BSTR))) return {};
  std::u16string out(BstrView(text.bstrVal));
  VariantClear(&text);
  return out;
}

}  // namespace folio::core
