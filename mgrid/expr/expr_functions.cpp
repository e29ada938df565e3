// The functions an expression can call and the system-variable names.
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <locale.h>

#include <optional>

#include "common/display_mask.h"
#include "core/ascii_text.h"
#include "core/clock.h"
#include "core/variant_compare.h"
#include "core/wtext.h"
#include "expr_ops.h"
#include "mgrid/expr/expr_engine.h"

namespace folio::mgrid {

namespace {

using Args = VARIANT**;

double Num(const VARIANT* v) {
  double d = 0;
  if (ExprNumber(*v, &d)) return d;
  core::Variant r8;
  if (SUCCEEDED(VariantChangeType(&r8, v, 0, VT_R8))) return r8.dblVal;
  return 0;
}
std::u16string Str(const VARIANT* v) {
  std::u16string s;
  ExprText(*v, &s);
  return s;
}
std::u16string Utf16(const char* s) { return std::u16string(s, s + std::strlen(s)); }

// A date argument; one that cannot be read is run-time error 9 ("DATE").
double DateOf(const VARIANT* v, SYSTEMTIME* st) {
  double d = 0;
  if (v->vt == VT_BSTR) {
    core::Variant date;
    if (FAILED(VariantChangeType(&date, v, 0, VT_DATE))) ThrowExprError(kExprInvalidArguments, u"DATE");
    d = date.date;
  } else if (!ExprNumber(*v, &d)) {
    ThrowExprError(kExprInvalidArguments, u"DATE");
  }
  if (st && !VariantTimeToSystemTime(d, st)) ThrowExprError(kExprInvalidArguments, u"DATE");
  return d;
}

// Date texts in the language of the user's locale, through a locale object
// of this call (never the process's switched locale: other threads format too).
std::u16string FormatDate(const SYSTEMTIME& st, const char* format) {
  std::tm tm{};
  tm.tm_year = st.wYear - 1900, tm.tm_mon = st.wMonth - 1, tm.tm_mday = st.wDay;
  tm.tm_hour = st.wHour, tm.tm_min = st.wMinute, tm.tm_sec = st.wSecond, tm.tm_wday = st.wDayOfWeek;
  locale_t locale = newlocale(LC_TIME_MASK, "", locale_t(0));
  if (!locale) locale = newlocale(LC_TIME_MASK, "C", locale_t(0));
  char buffer[256] = {};
  size_t n = locale ? strftime_l(buffer, sizeof buffer, format, &tm, locale) : 0;
  if (locale) freelocale(locale);
  // The C library's text is UTF-8.
  return core::Utf8ToUtf16(std::string_view(buffer, n));
}

void DateText(Args a, VARIANT* r, const char* format) {
  SYSTEMTIME st;
  DateOf(a[0], &st);
  ExprSetText(r, FormatDate(st, format));
}

std::u16string NumberText(double d) {
  core::Variant v(d);
  std::u16string s;
  ExprText(v, &s);
  return s;
}

XExprParent* Host(XExprWorker* w) { return w ? w->GetHost() : nullptr; }

// ---- host-reading functions ----
void FnColumn(XExprWorker* w, Args a, int, VARIANT* r) {
  if (XExprParent* host = Host(w)) host->GetColumnValue(-1, long(Num(a[0])), r);
}
void FnKeyword(XExprWorker* w, Args a, int, VARIANT* r) {
  if (XExprParent* host = Host(w)) host->GetSystemVariable(long(Num(a[0])), r);
}
void FnColval(XExprWorker* w, Args a, int, VARIANT* r) {
  if (XExprParent* host = Host(w)) host->GetColumnValue(long(Num(a[1])), long(Num(a[0])), r);
}
template <int kKind>
void FnGroup(XExprWorker* w, Args a, int n, VARIANT* r) {
  XExprParent* host = Host(w);
  if (!host) return;
  std::u16string column = n > 0 ? Str(a[0]) : std::u16string();
  host->GetGroupValue(kKind, column.c_str(), n > 1 ? long(Num(a[1])) : -1, r);
}

// ---- texts ----
void FnAlltrim(XExprWorker*, Args a, int, VARIANT* r) { ExprSetText(r, core::Trim(Str(a[0]))); }
void FnLtrim(XExprWorker*, Args a, int, VARIANT* r) { ExprSetText(r, core::TrimLeft(Str(a[0]))); }
void FnRtrim(XExprWorker*, Args a, int, VARIANT* r) { ExprSetText(r, core::TrimRight(Str(a[0]))); }
void FnUpper(XExprWorker*, Args a, int, VARIANT* r) {
  std::u16string s = Str(a[0]);
  for (auto& c : s) c = core::ToUpperAscii(c);
  ExprSetText(r, s);
}
void FnLower(XExprWorker*, Args a, int, VARIANT* r) {
  std::u16string s = Str(a[0]);
  for (auto& c : s) c = core::ToLowerAscii(c);
  ExprSetText(r, s);
}
size_t Count(double n, size_t limit) { return !(n > 0) ? 0 : n >= double(limit) ? limit : size_t(n); }
void FnLeft(XExprWorker*, Args a, int, VARIANT* r) {
  std::u16string s = Str(a[0]);
  ExprSetText(r, s.substr(0, Count(Num(a[1]), s.size())));
}
void FnRight(XExprWorker*, Args a, int, VARIANT* r) {
  std::u16string s = Str(a[0]);
  size_t n = Count(Num(a[1]), s.size());
  ExprSetText(r, s.substr(s.size() - n));
}
void FnSubstr(XExprWorker*, Args a, int, VARIANT* r) {
  std::u16string s = Str(a[0]);
  double start = Num(a[1]), count = Num(a[2]);
  size_t from = start < 1 ? 0 : start > double(s.size()) ? s.size() : size_t(start) - 1;
  size_t n = count <= 0 ? std::u16string::npos : Count(count, s.size());
  ExprSetText(r, s.substr(from, n));
}
void FnStuff(XExprWorker*, Args a, int, VARIANT* r) {
  std::u16string s = Str(a[0]);
  double start = Num(a[1]), count = Num(a[2]);
  size_t head = Count(start - 1, s.size());
  size_t tail = Count(start - 1 + count, s.size());
  if (tail < head) tail = head;
  ExprSetText(r, s.substr(0, head) + Str(a[3]) + s.substr(tail));
}
// Counts are bounded so that a layout cannot ask for gigabytes of text.
constexpr double kMaxRepeat = 1 << 20;
void FnSpace(XExprWorker*, Args a, int, VARIANT* r) {
  ExprSetText(r, std::u16string(Count(Num(a[0]), size_t(kMaxRepeat)), u' '));
}
void FnReplicate(XExprWorker*, Args a, int, VARIANT* r) {
  std::u16string s = Str(a[0]), out;
  size_t n = Count(Num(a[1]), s.empty() ? size_t(kMaxRepeat) : size_t(kMaxRepeat) / (s.size() + 1));
  for (size_t i = 0; i < n; ++i) out += (i ? u" " : u"") + s;
  ExprSetText(r, out);
}
void FnChr(XExprWorker*, Args a, int, VARIANT* r) {
  double n = Num(a[0]);
  // Codes outside 0 to 127 have no character here.
  ExprSetText(r, n >= 0 && n < 128 ? std::u16string(1, char16_t(int(n))) : std::u16string());
}
void FnChrtran(XExprWorker*, Args a, int, VARIANT* r) {
  std::u16string s = Str(a[0]), from = Str(a[1]), to = Str(a[2]), out;
  for (char16_t c : s) {
    size_t k = from.find(c);
    if (k == std::u16string::npos) {
      out += c;
    } else if (k < to.size()) {
      out += to[k];
    }
  }
  ExprSetText(r, out);
}
void FnStrtran(XExprWorker*, Args a, int, VARIANT* r) {
  std::u16string s = Str(a[0]), find = Str(a[1]), repl = Str(a[2]);
  double start = Num(a[3]), count = Num(a[4]);
  if (find.empty()) return ExprSetText(r, s);  // nothing to find: the text stays
  size_t at = start < 1 ? 0 : Count(start - 1, s.size());
  std::u16string out = s.substr(0, at);
  // A negative count, or one past any text's length (or not a number), replaces every match.
  long long left = count >= 0 && count < 9.0e18 ? static_cast<long long>(count) : -1;
  while (left != 0) {
    size_t k = s.find(find, at);
    if (k == std::u16string::npos) break;
    out += s.substr(at, k - at) + repl;
    at = k + find.size();
    if (left > 0) --left;
  }
  ExprSetText(r, out + s.substr(at));
}
std::u16string PadText(const VARIANT* v) {
  switch (v->vt) {
    case VT_BSTR: return std::u16string(core::TextOf(*v));
    case VT_BOOL: return v->boolVal ? u".T." : u".F.";
    case VT_DATE: return Str(v);
    default: {
      double d = 0;
      if (!ExprNumber(*v, &d)) return Str(v);
      char buffer[400];
      std::snprintf(buffer, sizeof buffer, "%.0f", d);
      return Utf16(buffer);
    }
  }
}
template <int kSide>  // 0 left, 1 right, 2 centre
void FnPad(XExprWorker*, Args a, int, VARIANT* r) {
  static const char16_t* const kNames[] = {u"PADL", u"PADR", u"PADC"};
  std::u16string text = PadText(a[0]), pad = Str(a[2]);
  size_t width = Count(Num(a[1]), size_t(kMaxRepeat));
  if (pad.empty()) ThrowExprError(kExprInvalidArguments, kNames[kSide]);
  // The pads are counted first and the text built once: padding piece by
  // piece at the front made a long width cost the square of its length.
  if (kSide == 0 && text.size() >= width) return ExprSetText(r, text.substr(0, width));
  const size_t pads = text.size() >= width ? 0 : (width - text.size() + pad.size() - 1) / pad.size();
  // The centre pads alternate, the first one behind the text.
  const size_t behind = kSide == 0 ? 0 : kSide == 1 ? pads : (pads + 1) / 2;
  std::u16string out;
  out.reserve(text.size() + pads * pad.size());
  for (size_t i = behind; i < pads; ++i) out += pad;
  out += text;
  for (size_t i = 0; i < behind; ++i) out += pad;
  if (kSide == 0) return ExprSetText(r, out.substr(out.size() - width));
  ExprSetText(r, out.substr(0, width));
}
void FnStr(XExprWorker*, Args a, int, VARIANT* r) {
  double x = Num(a[0]);
  int width = int(std::fmax(-1, std::fmin(Num(a[1]), 1000)));
  int decimals = int(std::fmax(0, std::fmin(Num(a[2]), 100)));
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, x);
  std::string s = buffer;
  size_t point = s.find('.');
  size_t before = decimals == 0 || point == std::string::npos ? s.size() : point;
  if (int(s.size()) < width) {
    s.insert(0, width - s.size(), ' ');
  } else if (width < int(before)) {
    s = "*";
  } else if (int(s.size()) > width) {
    s.resize(width);
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  ExprSetText(r, Utf16(s.c_str()));
}
void FnDtoc(XExprWorker*, Args a, int, VARIANT* r) { DateText(a, r, Num(a[1]) == 1 ? "%Y%m%d" : "%Y-%m-%d"); }
void FnDtos(XExprWorker*, Args a, int, VARIANT* r) { DateText(a, r, "%Y%m%d"); }
void FnDmy(XExprWorker*, Args a, int, VARIANT* r) { DateText(a, r, "%d %B %y"); }
void FnMdy(XExprWorker*, Args a, int, VARIANT* r) { DateText(a, r, "%B %d, %y"); }
void FnCdow(XExprWorker*, Args a, int, VARIANT* r) { DateText(a, r, "%A"); }
void FnCmonth(XExprWorker*, Args a, int, VARIANT* r) { DateText(a, r, "%B"); }
void FnTime(XExprWorker*, Args a, int, VARIANT* r) {
  SYSTEMTIME st;
  if (Num(a[0]) == 0) {
    GetLocalTime(&st);
  } else {
    DateOf(a[0], &st);
  }
  ExprSetText(r, FormatDate(st, "%H:%M:%S"));
}
void FnTostring(XExprWorker*, Args a, int, VARIANT* r) {
  const VARIANT* v = a[0];
  char buffer[400];
  switch (v->vt) {
    case VT_BSTR: return ExprSetText(r, core::TextOf(*v));
    case VT_I4: std::snprintf(buffer, sizeof buffer, "%d", int(v->lVal)); break;
    case VT_I8: std::snprintf(buffer, sizeof buffer, "%lld", (long long)v->llVal); break;
    case VT_R8: {
      std::snprintf(buffer, sizeof buffer, "%f", v->dblVal);
      std::string s = buffer;
      if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
      }
      return ExprSetText(r, Utf16(s.c_str()));
    }
    default: ThrowExprError(kExprInvalidArguments, u"TOSTRING");
  }
  ExprSetText(r, Utf16(buffer));
}
void FnVartype(XExprWorker*, Args a, int, VARIANT* r) {
  VARTYPE vt = a[0]->vt;
  const char16_t* letter = vt == VT_R8 ? u"N" : vt == VT_DATE ? u"D" : vt == VT_BSTR ? u"C" : vt == VT_BOOL ? u"L"
                           : vt == VT_NULL ? u"X" : u"U";
  ExprSetText(r, letter);
}
void FnAbs(XExprWorker*, Args a, int, VARIANT* r) { ExprSetText(r, NumberText(std::fabs(Num(a[0])))); }
void FnCeil(XExprWorker*, Args a, int, VARIANT* r) { ExprSetText(r, NumberText(std::ceil(Num(a[0])))); }
void FnFloor(XExprWorker*, Args a, int, VARIANT* r) { ExprSetText(r, NumberText(std::floor(Num(a[0])))); }
void FnRound(XExprWorker*, Args a, int, VARIANT* r) {
  double scale = std::pow(10, Num(a[1]));
  ExprSetText(r, NumberText(std::floor(Num(a[0]) * scale + 0.5) / scale));
}
void FnTruncate(XExprWorker*, Args a, int, VARIANT* r) {
  double scale = std::pow(10, Num(a[1]));
  ExprSetText(r, NumberText(std::floor(Num(a[0]) * scale) / scale));
}
void FnDisplayformat(XExprWorker*, Args a, int, VARIANT* r) {
  const VARIANT* v = a[0];
  char buffer[400] = {};
  std::u16string text;
  switch (v->vt) {
    case VT_I4: std::snprintf(buffer, sizeof buffer, "%d", int(v->lVal)), text = Utf16(buffer); break;
    case VT_R4: std::snprintf(buffer, sizeof buffer, "%f", double(v->fltVal)), text = Utf16(buffer); break;
    case VT_R8: std::snprintf(buffer, sizeof buffer, "%f", v->dblVal), text = Utf16(buffer); break;
    case VT_I8: std::snprintf(buffer, sizeof buffer, "%lld", (long long)v->llVal), text = Utf16(buffer); break;
    case VT_BSTR: text = core::TextOf(*v); break;
    default: break;
  }
  std::u16string mask = Str(a[1]);
  ExprSetText(r, common::ApplyDisplayMask(mask.c_str(), text.c_str()).view());
}

// ---- numbers ----
void FnAsc(XExprWorker*, Args a, int, VARIANT* r) {
  std::u16string s = Str(a[0]);
  ExprSetNumber(r, s.empty() ? 0 : s[0]);
}
void FnLen(XExprWorker*, Args a, int, VARIANT* r) { ExprSetNumber(r, double(Str(a[0]).size())); }
double FindNth(const std::u16string& find, const std::u16string& s, double n) {
  if (n < 1) return 0;
  size_t at = 0;
  for (double k = 1;; ++k) {
    size_t hit = s.find(find, at);
    if (hit == std::u16string::npos) return 0;
    if (k >= n) return double(hit + 1);
    at = hit + 1;
    if (at > s.size()) return 0;
  }
}
void FnAt(XExprWorker*, Args a, int, VARIANT* r) { ExprSetNumber(r, FindNth(Str(a[0]), Str(a[1]), Num(a[2]))); }
void FnAtc(XExprWorker*, Args a, int, VARIANT* r) {
  std::u16string find = Str(a[0]), s = Str(a[1]);
  for (auto& c : find) c = core::ToUpperAscii(c);
  for (auto& c : s) c = core::ToUpperAscii(c);
  ExprSetNumber(r, FindNth(find, s, Num(a[2])));
}
void FnOccurs(XExprWorker*, Args a, int, VARIANT* r) {
  std::u16string find = Str(a[0]), s = Str(a[1]);
  double n = 0;
  // An empty search text occurs nowhere (the count must end).
  for (size_t at = 0; !find.empty();) {
    size_t hit = s.find(find, at);
    if (hit == std::u16string::npos) break;
    ++n, at = hit + find.size();
  }
  ExprSetNumber(r, n);
}
double Atof(const std::u16string& s) {
  std::string bytes;
  for (char16_t c : s) bytes += c < 128 ? char(c) : '?';
  return std::atof(bytes.c_str());
}
void FnVal(XExprWorker*, Args a, int, VARIANT* r) { ExprSetNumber(r, Atof(Str(a[0]))); }
void FnTonumber(XExprWorker*, Args a, int, VARIANT* r) {
  const VARIANT* v = a[0];
  if (v->vt == VT_BSTR) return ExprSetNumber(r, Atof(std::u16string(core::TextOf(*v))));
  if (v->vt == VT_I4 || v->vt == VT_I8 || v->vt == VT_R8) return ExprSetNumber(r, Num(v));
  ThrowExprError(kExprInvalidArguments, u"TONUMBER");
}
void FnToint(XExprWorker*, Args a, int, VARIANT* r) {
  const VARIANT* v = a[0];
  long long value = 0;
  if (v->vt == VT_BSTR) {
    std::string bytes;
    for (char16_t c : core::TextOf(*v)) bytes += c < 128 ? char(c) : '?';
    long parsed = std::strtol(bytes.c_str(), nullptr, 10);
    value = int(std::fmax(INT32_MIN, std::fmin(INT32_MAX, double(parsed))));
  } else if (v->vt == VT_R8) {
    double d = std::trunc(v->dblVal);
    value = std::isnan(d) ? 0 : (long long)std::fmax(INT32_MIN, std::fmin(INT32_MAX, d));
  } else if (v->vt == VT_I4) {
    value = v->lVal;
  } else if (v->vt == VT_I8) {
    value = v->llVal;
  } else {
    ThrowExprError(kExprInvalidArguments, u"TOINT");
  }
  VariantClear(r);
  r->vt = VT_I8, r->llVal = value;
}
void FnInt(XExprWorker*, Args a, int, VARIANT* r) {
  double d = std::trunc(Num(a[0]));
  ExprSetNumber(r, std::isnan(d) ? 0 : std::fmax(INT32_MIN, std::fmin(INT32_MAX, d)));
}
void FnSign(XExprWorker*, Args a, int, VARIANT* r) {
  double d = Num(a[0]);
  ExprSetNumber(r, d > 0 ? 1 : d < 0 ? -1 : 0);
}
void FnMod(XExprWorker*, Args a, int, VARIANT* r) {
  const double divisor = Num(a[1]);
  if (divisor == 0) ThrowExprError(kExprDivideByZero);
  ExprSetNumber(r, std::fmod(Num(a[0]), divisor));
}
void FnSqrt(XExprWorker*, Args a, int, VARIANT* r) {
  double d = Num(a[0]);
  if (d < 0) ThrowExprError(kExprSqrtNegative);
  ExprSetNumber(r, std::sqrt(d));
}
void FnLog(XExprWorker*, Args a, int, VARIANT* r) {
  double d = Num(a[0]);
  if (!(d > 0)) ThrowExprError(kExprLogNegative);
  ExprSetNumber(r, std::log(d));
}
void FnLog10(XExprWorker*, Args a, int, VARIANT* r) {
  double d = Num(a[0]);
  if (!(d > 0)) ThrowExprError(kExprLog10Negative);
  ExprSetNumber(r, std::log10(d));
}
template <double (*kFn)(double)>
void FnMath(XExprWorker*, Args a, int, VARIANT* r) {
  ExprSetNumber(r, kFn(Num(a[0])));
}
double Exp(double x) { return std::exp(x); }
double Sin(double x) { return std::sin(x); }
double Cos(double x) { return std::cos(x); }
double Tan(double x) { return std::tan(x); }
double Atan(double x) { return std::atan(x); }
void FnPi(XExprWorker*, Args, int, VARIANT* r) { ExprSetNumber(r, 3.1415926535); }
void FnSeconds(XExprWorker*, Args, int, VARIANT* r) {
  SYSTEMTIME st;
  GetLocalTime(&st);
  ExprSetNumber(r, st.wHour * 3600 + st.wMinute * 60 + st.wSecond);
}
template <int kPart>
void FnDatePart(XExprWorker*, Args a, int, VARIANT* r) {
  SYSTEMTIME st;
  DateOf(a[0], &st);
  const WORD parts[] = {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
  ExprSetNumber(r, parts[kPart]);
}

// ---- dates ----
void FnCtod(XExprWorker*, Args a, int, VARIANT* r) {
  std::u16string s = Str(a[0]);
  core::Variant source(std::u16string_view{s}), date;
  if (FAILED(VariantChangeType(&date, &source, 0, VT_DATE))) ThrowExprError(kExprInvalidArguments, u"DATE");
  ExprSetDate(r, date.date);
}
void MakeDate(double y, double mo, double d, double h, double mi, double s, VARIANT* r) {
  auto part = [](double v) { return std::isfinite(v) && v >= 0 && v <= 65535 ? WORD(v) : WORD(0xFFFF); };
  SYSTEMTIME st{part(y), part(mo), 0, part(d), part(h), part(mi), part(s), 0};
  double value = 0;
  if (!SystemTimeToVariantTime(&st, &value)) ThrowExprError(kExprInvalidArguments, u"DATE");
  ExprSetDate(r, value);
}
void FnDate(XExprWorker*, Args a, int, VARIANT* r) {
  double y = std::trunc(Num(a[0])), m = std::trunc(Num(a[1])), d = std::trunc(Num(a[2]));
  if (y == 0 && m == 0 && d == 0) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return MakeDate(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, r);
  }
  MakeDate(y, m, d, 0, 0, 0, r);
}
void FnDatetime(XExprWorker*, Args a, int, VARIANT* r) {
  double p[6];
  for (int i = 0; i < 6; ++i) p[i] = std::trunc(Num(a[i]));
  SYSTEMTIME now;
  GetLocalTime(&now);
  if (p[0] != 0 || p[1] != 0 || p[2] != 0) return MakeDate(p[0], p[1], p[2], p[3], p[4], p[5], r);
  if (p[3] != 0 || p[4] != 0 || p[5] != 0) return MakeDate(now.wYear, now.wMonth, now.wDay, p[3], p[4], p[5], r);
  MakeDate(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, r);
}

// ---- logical and choice ----
void FnEmpty(XExprWorker*, Args a, int, VARIANT* r) {
  const VARIANT* v = a[0];
  bool empty = false;
  switch (v->vt) {
    case VT_R8: case VT_I4: case VT_I8: empty = Num(v) == 0; break;
    case VT_DATE: empty = v->date == 0 || v->date > 2958465 || v->date < -657434; break;
    case VT_BSTR: empty = core::TextOf(*v).empty(); break;
    case VT_BOOL: empty = v->boolVal == VARIANT_FALSE; break;
    default: break;
  }
  ExprSetBool(r, empty);
}
// The order of b against a, b taken in a's kind; nothing when a's kind has
// no order or b cannot be taken in it.
std::optional<HRESULT> OrderByKind(const VARIANT* a, const VARIANT* b) {
  if (a->vt != VT_R8 && a->vt != VT_DATE && a->vt != VT_I4 && a->vt != VT_I8 && a->vt != VT_BOOL && a->vt != VT_BSTR)
    return std::nullopt;
  core::Variant value;
  if (FAILED(VariantChangeType(&value, b, 0, a->vt))) return std::nullopt;
  const HRESULT order = ExprOrder(*a, value);
  return order == VARCMP_NULL ? std::nullopt : std::optional<HRESULT>(order);
}
void FnBetween(XExprWorker*, Args a, int, VARIANT* r) {
  const std::optional<HRESULT> low = OrderByKind(a[0], a[1]), high = OrderByKind(a[0], a[2]);
  ExprSetBool(r, low == VARCMP_GT && high == VARCMP_LT);
}
bool Like(std::u16string_view p, std::u16string_view s) {
  // Iterative match with one backtrack point for the last "*".
  size_t i = 0, j = 0, star = std::u16string_view::npos, mark = 0;
  while (j < s.size()) {
    if (i < p.size() && (p[i] == u'?' || p[i] == s[j])) {
      ++i, ++j;
    } else if (i < p.size() && p[i] == u'*') {
      star = i++, mark = j;
    } else if (star != std::u16string_view::npos) {
      i = star + 1, j = ++mark;
    } else {
      return false;
    }
  }
  while (i < p.size() && p[i] == u'*') ++i;
  return i == p.size();
}
void FnLike(XExprWorker*, Args a, int, VARIANT* r) { ExprSetBool(r, Like(Str(a[0]), Str(a[1]))); }
template <int kTest>
void FnIs(XExprWorker*, Args a, int, VARIANT* r) {
  std::u16string s = Str(a[0]);
  if (s.empty()) return ExprSetBool(r, false);
  char16_t c = s[0];
  bool upper = c >= u'A' && c <= u'Z', lower = c >= u'a' && c <= u'z';
  const bool tests[] = {upper || lower, c >= u'0' && c <= u'9', !upper, !lower};
  ExprSetBool(r, tests[kTest]);
}
void FnIif(XExprWorker*, Args a, int, VARIANT* r) {
  bool condition = a[0]->vt == VT_BOOL ? a[0]->boolVal != VARIANT_FALSE : Num(a[0]) != 0;
  VariantClear(r);
  VariantCopy(r, condition ? a[1] : a[2]);
}
template <int kSign>  // 1 greatest, -1 least
void FnExtreme(XExprWorker*, Args a, int n, VARIANT* r) {
  const char16_t* name = kSign > 0 ? u"MAX" : u"MIN";
  VARTYPE kind = a[0]->vt;
  if (kind != VT_R8 && kind != VT_DATE && kind != VT_BSTR && kind != VT_BOOL) ThrowExprError(kExprArgumentType, name, 1);
  // Later arguments are taken in the first one's kind.
  core::Variant best(*a[0]);
  for (int i = 1; i < n; ++i) {
    if (a[i]->vt == VT_EMPTY) continue;
    core::Variant value;
    if (a[i]->vt == kind) {
      VariantCopy(&value, a[i]);
    } else if (FAILED(VariantChangeType(&value, a[i], 0, kind))) {
      ThrowExprError(kExprArgumentType, name, i + 1);
    }
    const HRESULT order = ExprOrder(best, value);
    if (order == (kSign > 0 ? VARCMP_LT : VARCMP_GT)) best = std::move(value);
  }
  VariantClear(r);
  best.Detach(r);
}
// DECODE's equality: both Null, or of one kind and equal as automation
// compares VARIANTs; values of two kinds never are.
bool Equal(VARIANT* a, VARIANT* b) {
  if (a->vt == VT_NULL && b->vt == VT_NULL) return true;
  return a->vt == b->vt && VarCmp(a, b, LOCALE_USER_DEFAULT, 0) == VARCMP_EQ;
}
void FnDecode(XExprWorker*, Args a, int n, VARIANT* r) {
  int pairs = (n - 1) / 2;
  for (int i = 0; i < pairs; ++i) {
    if (Equal(a[0], a[1 + 2 * i])) {
      VariantClear(r);
      VariantCopy(r, a[2 + 2 * i]);
      return;
    }
  }
  if ((n - 1) % 2 == 1) {
    VariantClear(r);
    VariantCopy(r, a[n - 1]);
    return;
  }
  ExprSetText(r, u"");
}

constexpr VARTYPE N = VT_R8, S = VT_BSTR, D = VT_DATE, L = VT_BOOL, A = kExprAny;
constexpr USHORT kMany = kExprNoMaximum;

const XExprFunctionInfo kFunctions[kExprFunctionCount] = {
    {u"COLUMN", FnColumn, A, 1, 1, {{N, u""}}},
    {u"KEYWORD", FnKeyword, N, 1, 1, {{N, u""}}},
    {u"ABS", FnAbs, S, 1, 1, {{N, u""}}},
    {u"ALLTRIM", FnAlltrim, S, 1, 1, {{S, u""}}},
    {u"ASC", FnAsc, N, 1, 1, {{S, u""}}},
    {u"AT", FnAt, N, 2, 3, {{S, u""}, {S, u""}, {N, u"1"}}},
    {u"ATAN", FnMath<Atan>, N, 1, 1, {{N, u""}}},
    {u"ATC", FnAtc, N, 2, 3, {{S, u""}, {S, u""}, {N, u"1"}}},
    {u"BETWEEN", FnBetween, L, 3, 3, {{A, u""}, {A, u""}, {A, u""}}},
    {u"CDOW", FnCdow, S, 1, 1, {{D, u""}}},
    {u"CEIL", FnCeil, S, 1, 1, {{N, u""}}},
    {u"CHR", FnChr, S, 1, 1, {{N, u""}}},
    {u"CHRTRAN", FnChrtran, S, 3, 3, {{S, u""}, {S, u""}, {S, u""}}},
    {u"CMONTH", FnCmonth, S, 1, 1, {{D, u""}}},
    {u"COLVAL", FnColval, A, 0, 2, {{N, u"-1"}, {N, u"-1"}}},
    {u"COS", FnMath<Cos>, N, 1, 1, {{N, u""}}},
    {u"CTOD", FnCtod, D, 1, 1, {{S, u""}}},
    {u"CTOT", FnCtod, D, 1, 1, {{S, u""}}},
    {u"DATE", FnDate, D, 0, 3, {{N, u"0"}, {N, u"0"}, {N, u"0"}}},
    {u"DATETIME", FnDatetime, D, 0, 6, {{N, u"0"}, {N, u"0"}, {N, u"0"}, {N, u"0"}, {N, u"0"}, {N, u"0"}}},
    {u"DAY", FnDatePart<2>, N, 1, 1, {{D, u""}}},
    {u"DMY", FnDmy, S, 1, 1, {{D, u""}}},
    {u"DTOC", FnDtoc, S, 1, 2, {{D, u""}, {N, u"0"}}},
    {u"DTOS", FnDtos, S, 1, 1, {{D, u""}}},
    {u"EMPTY", FnEmpty, L, 1, 1, {{A, u""}}},
    {u"EXP", FnMath<Exp>, N, 1, 1, {{N, u""}}},
    {u"FLOOR", FnFloor, S, 1, 1, {{N, u""}}},
    {u"HOUR", FnDatePart<3>, N, 1, 1, {{D, u""}}},
    {u"IIF", FnIif, A, 3, 3, {{L, u""}, {A, u""}, {A, u""}}},
    {u"INT", FnInt, N, 1, 1, {{N, u""}}},
    {u"ISALPHA", FnIs<0>, L, 1, 1, {{S, u""}}},
    {u"ISDIGIT", FnIs<1>, L, 1, 1, {{S, u""}}},
    {u"ISLOWER", FnIs<2>, L, 1, 1, {{S, u""}}},
    {u"ISUPPER", FnIs<3>, L, 1, 1, {{S, u""}}},
    {u"LEFT", FnLeft, S, 2, 2, {{S, u""}, {N, u""}}},
    {u"LEN", FnLen, N, 1, 1, {{S, u""}}},
    {u"LIKE", FnLike, L, 2, 2, {{S, u""}, {S, u""}}},
    {u"LOG", FnLog, N, 1, 1, {{N, u""}}},
    {u"LOG10", FnLog10, N, 1, 1, {{N, u""}}},
    {u"LOWER", FnLower, S, 1, 1, {{S, u""}}},
    {u"LTRIM", FnLtrim, S, 1, 1, {{S, u""}}},
    {u"MAX", FnExtreme<1>, A, 2, kMany, {{A, u""}, {A, u""}}},
    {u"MDY", FnMdy, S, 1, 1, {{D, u""}}},
    {u"MIN", FnExtreme<-1>, A, 2, kMany, {{A, u""}, {A, u""}}},
    {u"MINUTE", FnDatePart<4>, N, 1, 1, {{D, u""}}},
    {u"MOD", FnMod, N, 2, 2, {{N, u""}, {N, u""}}},
    {u"MONTH", FnDatePart<1>, N, 1, 1, {{D, u""}}},
    {u"OCCURS", FnOccurs, N, 2, 2, {{S, u""}, {S, u""}}},
    {u"PADC", FnPad<2>, S, 2, 3, {{A, u""}, {N, u""}, {S, u" "}}},
    {u"PADL", FnPad<0>, S, 2, 3, {{A, u""}, {N, u""}, {S, u" "}}},
    {u"PADR", FnPad<1>, S, 2, 3, {{A, u""}, {N, u""}, {S, u" "}}},
    {u"PI", FnPi, N, 0, 0, {}},
    {u"REPLICATE", FnReplicate, S, 2, 2, {{S, u""}, {N, u""}}},
    {u"RIGHT", FnRight, S, 2, 2, {{S, u""}, {N, u""}}},
    {u"ROUND", FnRound, S, 2, 2, {{N, u""}, {N, u""}}},
    {u"RTRIM", FnRtrim, S, 1, 1, {{S, u""}}},
    {u"SEC", FnDatePart<5>, N, 1, 1, {{D, u""}}},
    {u"SECONDS", FnSeconds, N, 0, 0, {}},
    {u"SIGN", FnSign, N, 1, 1, {{N, u""}}},
    {u"SIN", FnMath<Sin>, N, 1, 1, {{N, u""}}},
    {u"SPACE", FnSpace, S, 1, 1, {{N, u""}}},
    {u"SQRT", FnSqrt, N, 1, 1, {{N, u""}}},
    {u"STR", FnStr, S, 1, 3, {{N, u""}, {N, u"10"}, {N, u"0"}}},
    {u"STRTRAN", FnStrtran, S, 2, 5, {{S, u""}, {S, u""}, {S, u""}, {N, u"1"}, {N, u"-1"}}},
    {u"STUFF", FnStuff, S, 4, 4, {{S, u""}, {N, u""}, {N, u""}, {S, u""}}},
    {u"SUBSTR", FnSubstr, S, 1, 3, {{S, u""}, {N, u"1"}, {N, u"-1"}}},
    {u"TAN", FnMath<Tan>, N, 1, 1, {{N, u""}}},
    {u"TIME", FnTime, S, 0, 1, {{N, u"0"}}},
    {u"TRIM", FnAlltrim, S, 1, 1, {{S, u""}}},
    {u"UPPER", FnUpper, S, 1, 1, {{S, u""}}},
    {u"VAL", FnVal, N, 1, 1, {{S, u""}}},
    {u"VARTYPE", FnVartype, S, 1, 2, {{A, u""}, {L, u".F."}}},
    {u"YEAR", FnDatePart<0>, N, 1, 1, {{D, u""}}},
    {u"MID", FnSubstr, S, 1, 3, {{S, u""}, {N, u"1"}, {N, u"-1"}}},
    {u"TOSTRING", FnTostring, S, 1, 1, {{N, u""}}},
    {u"TOINT", FnToint, N, 1, 1, {{S, u""}}},
    {u"TONUMBER", FnTonumber, N, 1, 1, {{S, u""}}},
    {u"GREATEST", FnExtreme<1>, A, 2, kMany, {{A, u""}, {A, u""}}},
    {u"LEAST", FnExtreme<-1>, A, 2, kMany, {{A, u""}, {A, u""}}},
    {u"DECODE", FnDecode, A, 3, kMany, {{A, u""}, {A, u""}, {A, u""}}},
    {u"IF", FnIif, A, 3, 3, {{L, u""}, {A, u""}, {A, u""}}},
    {u"TRUNCATE", FnTruncate, S, 2, 2, {{N, u""}, {N, u""}}},
    {u"DISPLAYFORMAT", FnDisplayformat, S, 2, 2, {{A, u""}, {S, u""}}},
    {u"GFAVG", FnGroup<1>, N, 1, 1, {{S, u""}}},
    {u"GFMAX", FnGroup<2>, N, 1, 1, {{S, u""}}},
    {u"GFMIN", FnGroup<3>, N, 1, 1, {{S, u""}}},
    {u"GFSUBAVG", FnGroup<4>, N, 1, 2, {{S, u""}, {N, u"-1"}}},
    {u"GFSUBCOUNT", FnGroup<5>, N, 0, 0, {}},
    {u"GFSUBMAX", FnGroup<6>, N, 1, 2, {{S, u""}, {N, u"-1"}}},
    {u"GFSUBMIN", FnGroup<7>, N, 1, 2, {{S, u""}, {N, u"-1"}}},
    {u"GFSUBREALCOUNT", FnGroup<8>, N, 0, 0, {}},
    {u"GFSUBSUM", FnGroup<9>, N, 1, 2, {{S, u""}, {N, u"-1"}}},
    {u"GFSUM", FnGroup<10>, N, 1, 1, {{S, u""}}},
};

const char16_t* const kSystemVariables[kExprSystemVariableCount] = {
    u"CURLEVEL", u"CURREC", u"FIRSTREC", u"LASTREC", u"NEXTREC",
    u"PREVREC",  u"REALCOUNT", u"RECCOUNT", u"STATUS", u"SYSSTATUS",
};

}  // namespace

const XExprFunctionInfo* ExprFunctionTable() { return kFunctions; }
const char16_t* const* ExprSystemVariables() { return kSystemVariables; }

}  // namespace folio::mgrid
