// The names of the formula language: row variables, column values and the
// built-in functions, answered from the data set (rows 1-based there, 0-based
// in the engine).
#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cwctype>
#include <locale.h>
#include <string>
#include <vector>

#include "common/display_mask.h"
#include "core/ascii_text.h"
#include "core/bstr.h"
#include "core/wtext.h"
#include "expr_internal.h"

namespace folio::common {

using core::Bstr;
using core::Variant;

namespace {

// Function codes; the high byte is the family.
enum FunctionCode : int {
  kCurRow = 257, kCurLevel = 258, kCurStatus = 259, kCount = 273, kRealCount = 274, kSubCount = 289,
  kSubRealCount = 290, kPrevRow = 305, kNextRow = 306, kFirstRow = 321, kLastRow = 322, kLevel = 337,
  kStatus = 338, kSysStatus = 339, kMCurRow = 353, kMCount = 354, kMRealCount = 355, kRowPos = 369,
  kSum = 513, kMin = 514, kMax = 515, kAvg = 516, kSubSum = 529, kSubMin = 530, kSubMax = 531, kSubAvg = 532,
  kCrosstabCount = 769, kCrosstabSum = 785, kCrosstabMin = 786, kCrosstabMax = 787, kCrosstabAvg = 788,
  kString = 1025, kInteger = 1026, kNumber = 1027, kUpper = 1041, kLower = 1042, kLeft = 1281, kRight = 1282,
  kMid = 1283, kSpace = 1297, kFill = 1298, kLTrim = 1313, kRTrim = 1314, kTrim = 1315, kLen = 1329,
  kDisplayFormat = 1330, kGreatest = 1537, kLeast = 1538, kAbs = 1793, kCeil = 1809, kFloor = 1810,
  kRound = 1811, kTruncate = 1812, kIf = 2305, kDecode = 2306,
};

// The 1-based row number of a 0-based row. An indexed name can ask for any
// 32-bit row, so the step wraps instead of overflowing.
LONG RowNumber(int row) { return static_cast<LONG>(static_cast<uint32_t>(row) + 1u); }

struct NameCode {
  const char16_t* name;
  int code;
};

constexpr NameCode kNames[] = {
    {u"currow", kCurRow}, {u"m_currow", kMCurRow}, {u"curlevel", kCurLevel}, {u"curstatus", kCurStatus},
    {u"count", kCount}, {u"rowcount", kCount}, {u"m_count", kMCount}, {u"m_rowcount", kMCount},
    {u"realcount", kRealCount}, {u"m_realcount", kMRealCount}, {u"subcount", kSubCount},
    {u"subrealcount", kSubRealCount}, {u"realsubcount", kSubRealCount}, {u"prevrow", kPrevRow},
    {u"nextrow", kNextRow}, {u"firstrow", kFirstRow}, {u"lastrow", kLastRow}, {u"level", kLevel},
    {u"status", kStatus}, {u"sysstatus", kSysStatus}, {u"rowpos", kRowPos}, {u"rowposition", kRowPos},
    {u"sum", kSum}, {u"min", kMin}, {u"max", kMax}, {u"avg", kAvg}, {u"subsum", kSubSum}, {u"submin", kSubMin},
    {u"submax", kSubMax}, {u"subavg", kSubAvg}, {u"crosstabcount", kCrosstabCount},
    {u"crosstabsum", kCrosstabSum}, {u"crosstabmin", kCrosstabMin}, {u"crosstabmax", kCrosstabMax},
    {u"crosstabavg", kCrosstabAvg}, {u"string", kString}, {u"tostring", kString}, {u"integer", kInteger},
    {u"tointeger", kInteger}, {u"number", kNumber}, {u"tonumber", kNumber}, {u"upper", kUpper},
    {u"toupper", kUpper}, {u"lower", kLower}, {u"tolower", kLower}, {u"left", kLeft}, {u"right", kRight},
    {u"mid", kMid}, {u"space", kSpace}, {u"fill", kFill}, {u"ltrim", kLTrim}, {u"lefttrim", kLTrim},
    {u"rtrim", kRTrim}, {u"righttrim", kRTrim}, {u"trim", kTrim}, {u"len", kLen},
    {u"displayformat", kDisplayFormat}, {u"greatest", kGreatest}, {u"least", kLeast}, {u"abs", kAbs},
    {u"ceil", kCeil}, {u"ceiling", kCeil}, {u"floor", kFloor}, {u"round", kRound}, {u"truncate", kTruncate},
    {u"if", kIf}, {u"decode", kDecode}, {u"case", kDecode},
};

// Data-set reads; a call that fails answers 0.
LONG Long(IDataSet* ds, HRESULT (IDataSet::*get)(LONG*)) {
  LONG v = 0;
  if (ds && FAILED((ds->*get)(&v))) v = 0;
  return v;
}
LONG Long(IDataSet* ds, HRESULT (IDataSet::*get)(LONG, LONG*), LONG a) {
  LONG v = 0;
  if (ds && FAILED((ds->*get)(a, &v))) v = 0;
  return v;
}
LONG Long(IDataSet* ds, HRESULT (IDataSet::*get)(LONG, LONG, LONG*), LONG a, LONG b) {
  LONG v = 0;
  if (ds && FAILED((ds->*get)(a, b, &v))) v = 0;
  return v;
}
LONG ColumnIndex(IDataSet* ds, std::u16string_view name) {
  LONG v = 0;
  Bstr id(name);
  if (ds && FAILED(ds->get_ColumnIndex(id, &v))) v = 0;
  return v;
}
void NameValueAt(IDataSet* ds, LONG row, std::u16string_view name, VARIANT* out) {
  Bstr id(name);
  if (ds && FAILED(ds->get_NameValue(row, id, out))) VariantClear(out);
}
void ColumnValueAt(IDataSet* ds, LONG row, LONG column, VARIANT* out) {
  if (ds && FAILED(ds->get_ColumnValue(row, column, out))) VariantClear(out);
}

void SetI4(VARIANT* out, LONG value) {
  VariantClear(out);
  out->vt = VT_I4;
  out->lVal = value;
}
void SetR8(VARIANT* out, double value) {
  VariantClear(out);
  out->vt = VT_R8;
  out->dblVal = value;
}
void SetText(VARIANT* out, std::u16string_view text) {
  VariantClear(out);
  out->vt = VT_BSTR;
  out->bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

void SetStatusLetter(VARIANT* out, LONG status) {
  const char16_t* letter = u"N";
  switch (status) {
    case 1: letter = u"I"; break;
    case 3: letter = u"U"; break;
    case 2: letter = u"D"; break;
    case 4: letter = u"L"; break;
    default: break;
  }
  SetText(out, letter);
}

LONG LowBits(long long value) { return static_cast<LONG>(static_cast<uint32_t>(static_cast<uint64_t>(value))); }

// A row argument: its number when above 0, else 0 (the current row).
LONG RowArgument(const VARIANT* v, bool readSingle = true) {
  LONG n = 0;
  switch (v ? v->vt : VT_EMPTY) {
    case VT_BSTR: n = core::WToL(v->bstrVal); break;
    case VT_I2: n = v->iVal; break;
    case VT_I4: n = v->lVal; break;
    case VT_I8: n = v->llVal > 0 ? LowBits(v->llVal) : 0; break;
    case VT_R4: n = readSingle ? expr::TruncToInt(v->fltVal) : 0; break;
    case VT_R8: n = expr::TruncToInt(v->dblVal); break;
    default: break;
  }
  return n > 0 ? n : 0;
}
LONG LevelArgument(const VARIANT* v) { return RowArgument(v, false); }

// The longest text space() and fill() make: a formula cannot ask for
// gigabytes (the multi-row grid's formulas have the same bound).
constexpr LONG kMaxRepeat = 1 << 20;

// A count or offset argument; `fallback` for a value of another type.
LONG CountArgument(const VARIANT* v, LONG fallback) {
  switch (v ? v->vt : VT_EMPTY) {
    case VT_BSTR: return core::WToL(v->bstrVal);
    case VT_I2: return v->iVal;
    case VT_I4: return v->lVal;
    case VT_I8: return LowBits(v->llVal);
    case VT_R4: return expr::TruncToInt(v->fltVal);
    case VT_R8: return expr::TruncToInt(v->dblVal);
    default: return fallback;
  }
}

// The value as a text by the platform's type change; false when it has none.
bool TextOf(const VARIANT& value, std::u16string* text) {
  Variant v(value);
  if (v.vt != VT_BSTR && FAILED(v.ChangeType(VT_BSTR))) return false;
  text->assign(core::BstrView(v.bstrVal));
  return true;
}

bool ChangeInto(const VARIANT& value, VARTYPE vt, VARIANT* out) {
  Variant v(value);
  if (v.vt != vt && FAILED(v.ChangeType(vt))) return false;
  v.Detach(out);
  return true;
}

double DoubleOf(const VARIANT* value) {
  if (!value) return 0.0;
  Variant v(*value);
  if (v.vt != VT_R8 && FAILED(v.ChangeType(VT_R8))) return 0.0;
  return v.dblVal;
}

// Case mapping by the Unicode tables of the C library's UTF-8 locale
// (surrogate pairs mapped as one character); ASCII only when that locale is
// missing.
std::u16string MapCase(std::u16string_view text, bool upper) {
  static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    char32_t mapped = c;
    if (utf8)
      mapped = static_cast<char32_t>(upper ? towupper_l(static_cast<wint_t>(c), utf8)
                                           : towlower_l(static_cast<wint_t>(c), utf8));
    else if (c < 128)
      mapped = upper ? core::ToUpperAscii(static_cast<WCHAR>(c)) : core::ToLowerAscii(static_cast<WCHAR>(c));
    if (mapped >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD800 + ((mapped - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((mapped - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(mapped));
    }
  }
  return out;
}

// "%f" of a value, in a string of the size it needs.
std::string SixDecimals(double x) {
  int n = std::snprintf(nullptr, 0, "%f", x);
  std::string text(static_cast<size_t>(n > 0 ? n : 0), '\0');
  std::snprintf(text.data(), text.size() + 1, "%f", x);
  return text;
}

double IntegerPartOf(const std::string& text, size_t point) { return std::strtod(text.substr(0, point).c_str(), nullptr); }

void CeilFloor(double x, bool ceil, VARIANT* out) {
  std::string text = SixDecimals(x);
  size_t point = text.find('.');
  if (point == std::string::npos || point + 1 >= text.size()) {
    SetR8(out, x);
    return;
  }
  bool fraction = text.find_first_not_of('0', point + 1) != std::string::npos;
  double value = IntegerPartOf(text, point);
  if (ceil && x >= 0 && fraction) value += 1.0;
  if (!ceil && x < 0 && fraction) value -= 1.0;
  SetR8(out, value);
}

}  // namespace

namespace expr {

void IntegerConstant(std::u16string_view text, VARIANT* out) {
  VariantClear(out);
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  unsigned long long magnitude = 0;
  bool saturated = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    unsigned digit = text[i] - '0';
    if (magnitude > (ULLONG_MAX - digit) / 10) {
      saturated = true;
      break;
    }
    magnitude = magnitude * 10 + digit;
  }
  const unsigned long long limit = negative ? 9223372036854775808ULL : 9223372036854775807ULL;
  if (saturated || magnitude > limit) magnitude = limit;
  long long value = negative ? static_cast<long long>(0ULL - magnitude) : static_cast<long long>(magnitude);
  if (value >= INT_MIN && value <= INT_MAX) {
    out->vt = VT_I4;
    out->lVal = static_cast<LONG>(value);
  } else {
    out->vt = VT_I8;
    out->llVal = value;
  }
}

}  // namespace expr

int CExprEvaluator::LookupName(std::u16string_view name) {
  for (const NameCode& entry : kNames)
    if (core::WcsIEqualAscii(name, entry.name)) return entry.code;
  return -1;
}

void GetRowVariable(IDataSet* ds, IDataSet* master, int row, int masterRow, std::u16string_view name,
                    VARIANT* out) {
  VariantClear(out);
  if (!ds || name.empty()) return;
  auto is = [name](const char16_t* a, const char16_t* b = nullptr) {
    return core::WcsIEqualAscii(name, a) || (b && core::WcsIEqualAscii(name, b));
  };
  LONG k = RowNumber(row);
  if (is(u"currow")) return SetI4(out, k);
  if (is(u"m_currow")) return SetI4(out, RowNumber(masterRow));
  if (is(u"count", u"rowcount")) return SetI4(out, Long(ds, &IDataSet::get_CountRow));
  if (is(u"m_count", u"m_rowcount")) return SetI4(out, Long(master, &IDataSet::get_CountRow));
  if (is(u"realcount")) return SetI4(out, Long(ds, &IDataSet::get_RealCount, 0, 0));
  if (is(u"m_realcount")) return SetI4(out, Long(master, &IDataSet::get_RealCount, 0, 0));
  if (is(u"prevrow")) return SetI4(out, Long(ds, &IDataSet::get_NextRow, k, -1));
  if (is(u"nextrow")) return SetI4(out, Long(ds, &IDataSet::get_NextRow, k, 1));
  if (is(u"firstrow")) return SetI4(out, Long(ds, &IDataSet::get_CountRow) > 0 ? 1 : 0);
  if (is(u"lastrow")) return SetI4(out, Long(ds, &IDataSet::get_CountRow));
  if (is(u"level", u"curlevel")) return SetI4(out, Long(ds, &IDataSet::get_RowLevel, k));
  if (is(u"status", u"curstatus")) return SetStatusLetter(out, Long(ds, &IDataSet::get_RowStatus, k));
  if (is(u"sysstatus")) return SetStatusLetter(out, Long(ds, &IDataSet::get_SysStatus, k));
  if (is(u"rowpos", u"rowposition")) return SetI4(out, Long(ds, &IDataSet::get_RowPosition));
  if (!master) return NameValueAt(ds, k, name, out);
  if (row >= 0) {
    LONG column = ColumnIndex(ds, name);
    if (column > 0) return ColumnValueAt(ds, k, column, out);
    return NameValueAt(master, RowNumber(masterRow), name, out);
  }
  LONG column = ColumnIndex(master, name);
  if (column > 0) return ColumnValueAt(master, RowNumber(masterRow), column, out);
  NameValueAt(ds, k, name, out);
}

int CountLevelRows(IDataSet* ds, int row, int level, int target) {
  if (!ds || target >= level) return 0;
  LONG start = Long(ds, &IDataSet::get_LevelStartRow, row, level);
  LONG end = Long(ds, &IDataSet::get_LevelEndRow, row, level);
  // The group's own bounds are included: whichever row they name (the
  // subtotal rows around the group or its first and last detail rows), the
  // level test keeps only the rows of the target level inside it.
  int count = 0;
  for (LONG r = std::max<LONG>(start, 1); r <= end; ++r)
    if (Long(ds, &IDataSet::get_RowLevel, r) == target) ++count;
  return count;
}

void CExprEvaluator::CallFunction(const Context& context, int row, int code, int argc, const VARIANT* args,
                                  VARIANT* out) const {
  VariantClear(out);
  IDataSet* ds = context.dataSet;
  if (!ds || code < 1) return;
  const LONG k = RowNumber(row);
  auto arg = [&](int i) -> const VARIANT* { return i < argc ? &args[i] : nullptr; };
  auto rowLevel = [&](LONG r) { return Long(ds, &IDataSet::get_RowLevel, r); };
  auto levelStart = [&](LONG level) { return Long(ds, &IDataSet::get_LevelStartRow, k, level); };
  auto levelEnd = [&](LONG level) { return Long(ds, &IDataSet::get_LevelEndRow, k, level); };
  auto rowOf = [&](const VARIANT* v) {
    LONG n = RowArgument(v);
    return n > 0 ? n : k;
  };

  switch (code) {
    // Row variables.
    case kCurRow: return SetI4(out, k);
    case kCurLevel: return SetI4(out, rowLevel(k));
    case kCurStatus: return SetStatusLetter(out, Long(ds, &IDataSet::get_RowStatus, k));
    case kCount: return SetI4(out, Long(ds, &IDataSet::get_CountRow));
    case kRealCount: return SetI4(out, Long(ds, &IDataSet::get_RealCount, -1, -1));
    case kRowPos: return SetI4(out, Long(ds, &IDataSet::get_RowPosition));
    case kMCurRow: return SetI4(out, RowNumber(context.masterRow));
    case kMCount: return SetI4(out, Long(context.master, &IDataSet::get_CountRow));
    case kMRealCount: return SetI4(out, Long(context.master, &IDataSet::get_RealCount, -1, -1));
    case kLevel: return SetI4(out, rowLevel(rowOf(arg(0))));
    case kStatus: return SetStatusLetter(out, Long(ds, &IDataSet::get_RowStatus, rowOf(arg(0))));
    case kSysStatus: return SetStatusLetter(out, Long(ds, &IDataSet::get_SysStatus, rowOf(arg(0))));
    case kPrevRow:
    case kNextRow: {
      LONG n = CountArgument(arg(0), 1);
      LONG offset = code == kPrevRow ? static_cast<LONG>(0u - static_cast<uint32_t>(n)) : n;
      return SetI4(out, Long(ds, &IDataSet::get_NextRow, k, offset));
    }
    case kFirstRow:
    case kLastRow: {
      if (argc == 0) {
        LONG count = Long(ds, &IDataSet::get_CountRow);
        return SetI4(out, code == kFirstRow ? (count > 0 ? 1 : count) : count);
      }
      LONG level = LevelArgument(arg(0));
      if (level <= 0) level = rowLevel(k);
      return SetI4(out, code == kFirstRow ? levelStart(level) : levelEnd(level));
    }
    case kSubCount: {
      LONG level = rowLevel(k);
      if (argc == 2) return SetI4(out, CountLevelRows(ds, k, level, LevelArgument(arg(1))));
      LONG start = levelStart(level), end = levelEnd(level);
      return SetI4(out, end < start || (start == 0 && end == 0) ? 0 : end - start + 1);
    }
    case kSubRealCount: {
      LONG level = argc ? LevelArgument(arg(0)) : 0;
      if (level <= 0) level = rowLevel(k);
      return SetI4(out, Long(ds, &IDataSet::get_RealCount, levelStart(level), levelEnd(level)));
    }

    // Aggregates over a column.
    case kSum: case kMin: case kMax: case kAvg: case kSubSum: case kSubMin: case kSubMax: case kSubAvg: {
      const VARIANT* c = arg(0);
      LONG column = 0;
      switch (c ? c->vt : VT_EMPTY) {
        case VT_BSTR: column = ColumnIndex(ds, core::BstrView(c->bstrVal)); break;
        case VT_I4: column = c->lVal; break;
        case VT_I8: column = LowBits(c->llVal); break;
        case VT_R8: column = expr::TruncToInt(c->dblVal); break;
        default: return;
      }
      if (column <= 0) return;
      LONG start = 0, end = 0;
      bool sub = code >= kSubSum;
      if (sub) {
        LONG level = rowLevel(k);
        if (argc == 2) return LevelAggregate(context, k, level, LevelArgument(arg(1)), code, out);
        start = levelStart(level);
        end = levelEnd(level);
      }
      switch (sub ? code - kSubSum + kSum : code) {
        case kSum: if (FAILED(ds->get_Sum(column, start, end, out))) VariantClear(out); return;
        case kMin: if (FAILED(ds->get_Min(column, start, end, out))) VariantClear(out); return;
        case kMax: if (FAILED(ds->get_Max(column, start, end, out))) VariantClear(out); return;
        default: {
          double avg = 0;
          if (FAILED(ds->get_Avg(column, start, end, &avg))) avg = 0;
          return SetR8(out, avg);
        }
      }
    }

    // Cross-tab columns base_1, base_2, ... of the current row.
    case kCrosstabCount: {
      int n = 0;
      while (ColumnIndex(ds, u"xkeyname_" + core::FormatInt(n + 1)) > 0) ++n;
      return SetI4(out, n);
    }
    case kCrosstabSum: case kCrosstabAvg: case kCrosstabMin: case kCrosstabMax: {
      const VARIANT* b = arg(0);
      if (!b || b->vt != VT_BSTR) return;
      std::u16string base(core::BstrView(b->bstrVal));
      Variant result;
      int found = 0;
      for (;; ++found) {
        std::u16string id = base + u"_" + core::FormatInt(found + 1);
        LONG column = ColumnIndex(ds, id);
        if (column <= 0) break;
        Variant value;
        if (code == kCrosstabSum || code == kCrosstabAvg) {
          NameValueAt(ds, k, id, &value);
          if (value.vt == VT_EMPTY) continue;
          Variant sum;
          AddValues(result, value, &sum);
          result = std::move(sum);
        } else {
          ColumnValueAt(ds, k, column, &value);
          if (value.vt == VT_EMPTY) continue;
          int keep = CompareValues(result, value, code == kCrosstabMin ? kOpLessEqual : kOpGreaterEqual);
          if (result.vt == VT_EMPTY || !keep) result = value;
        }
      }
      if (code == kCrosstabAvg) {
        if (found == 0 || FAILED(result.ChangeType(VT_R8))) return;
        Variant count(found);
        return DivideValues(result, count, out);
      }
      result.Detach(out);
      return;
    }

    // Conversions.
    case kString: case kInteger: case kNumber:
      if (argc) ChangeInto(args[0], code == kString ? VT_BSTR : code == kInteger ? VT_I4 : VT_R8, out);
      return;
    case kUpper: case kLower: {
      std::u16string text;
      if (argc && TextOf(args[0], &text)) SetText(out, MapCase(text, code == kUpper));
      return;
    }

    // Text functions.
    case kLeft: case kRight: case kMid: {
      std::u16string s;
      if (!argc || !TextOf(args[0], &s)) return;
      if (argc == 1) return SetText(out, s);
      LONG length = static_cast<LONG>(s.size());
      if (code == kLeft) {
        LONG n = CountArgument(arg(1), length);
        return SetText(out, n <= 0 ? u"" : std::u16string_view(s).substr(0, static_cast<size_t>(std::min(n, length))));
      }
      if (code == kRight) {
        LONG n = CountArgument(arg(1), 0);
        if (n <= 0) return SetText(out, u"");
        n = std::min(n, length);
        return SetText(out, std::u16string_view(s).substr(static_cast<size_t>(length - n)));
      }
      LONG start = CountArgument(arg(1), 1);
      if (start < 1) start = 1;
      if (start > length) return SetText(out, u"");
      LONG n = argc > 2 ? CountArgument(arg(2), length) : length;
      if (n < 0) n = 0;
      return SetText(out, std::u16string_view(s).substr(static_cast<size_t>(start - 1), static_cast<size_t>(n)));
    }
    case kSpace: {
      const LONG n = std::min(CountArgument(arg(0), 0), kMaxRepeat);
      return SetText(out, n > 0 ? std::u16string(static_cast<size_t>(n), u' ') : std::u16string());
    }
    case kFill: {
      if (argc < 2) return;
      std::u16string s;
      if (!TextOf(args[0], &s)) s.clear();
      if (s.empty()) return;
      const LONG n = std::min(CountArgument(arg(1), static_cast<LONG>(s.size())), kMaxRepeat);
      return SetText(out, n > 0 ? std::u16string(static_cast<size_t>(n), s[0]) : std::u16string());
    }
    case kLTrim: case kRTrim: case kTrim: {
      std::u16string s;
      if (!argc || !TextOf(args[0], &s)) return SetText(out, u"");
      return SetText(out, code == kLTrim ? core::TrimLeft(s) : code == kRTrim ? core::TrimRight(s) : core::Trim(s));
    }
    case kLen: {
      if (!argc) return;
      std::u16string s;
      return SetI4(out, TextOf(args[0], &s) ? static_cast<LONG>(s.size()) : -1);
    }
    case kDisplayFormat: {
      if (argc < 2 || args[1].vt != VT_BSTR) return;
      std::u16string value;
      if (!TextOf(args[0], &value)) return;
      std::u16string mask(core::BstrView(args[1].bstrVal));
      return SetText(out, ApplyDisplayMask(mask.c_str(), value.c_str()).view());
    }

    // Choice.
    case kGreatest: case kLeast: {
      if (!argc) return;
      if (argc == 1 || CompareValues(args[0], args[1], code == kGreatest ? kOpGreaterEqual : kOpLessEqual)) {
        VariantCopy(out, &args[0]);
        return;
      }
      VariantCopy(out, &args[1]);
      return;
    }

    // Numbers.
    case kAbs: {
      const VARIANT* x = arg(0);
      if (!x) return SetR8(out, 0.0);
      if (x->vt == VT_I2 || x->vt == VT_I4) {
        LONG v = x->vt == VT_I2 ? x->iVal : x->lVal;
        return SetI4(out, v < 0 ? static_cast<LONG>(0u - static_cast<uint32_t>(v)) : v);
      }
      if (x->vt == VT_I8) {
        out->vt = VT_I8;
        out->llVal = x->llVal < 0 ? static_cast<long long>(0ULL - static_cast<uint64_t>(x->llVal)) : x->llVal;
        return;
      }
      return SetR8(out, std::fabs(DoubleOf(x)));
    }
    case kCeil: case kFloor:
      return CeilFloor(DoubleOf(arg(0)), code == kCeil, out);
    case kRound: case kTruncate: {
      double x = DoubleOf(arg(0));
      LONG n = 0;
      if (const VARIANT* d = arg(1)) {
        Variant v(*d);
        if (v.vt == VT_I4 || SUCCEEDED(v.ChangeType(VT_I4))) n = v.lVal > 0 ? v.lVal : 0;
      }
      if (code == kRound) {
        double scale = std::pow(10.0, static_cast<double>(n));
        double p = x * scale;
        p = p > 0 ? std::floor(p + 0.5) : std::ceil(p - 0.5);
        return SetR8(out, p / scale);
      }
      std::string text = SixDecimals(x);
      size_t point = text.find('.');
      if (point != std::string::npos && n < 6) text.resize(point + 1 + static_cast<size_t>(n));
      return SetR8(out, std::strtod(text.c_str(), nullptr));
    }

    // Conditionals.
    case kIf: {
      if (argc < 2) return;
      bool yes = args[0].vt == VT_I4 ? args[0].lVal != 0 : LogicalValues(args[0], Variant(1), kOpAnd) != 0;
      if (yes)
        VariantCopy(out, &args[1]);
      else if (argc > 2)
        VariantCopy(out, &args[2]);
      return;
    }
    case kDecode: {
      if (argc < 2) return;
      std::u16string value;
      if (!TextOf(args[0], &value)) return;
      for (int i = 1; i + 1 < argc; i += 2) {
        std::u16string key;
        if (TextOf(args[i], &key) && key == value) {
          VariantCopy(out, &args[i + 1]);
          return;
        }
      }
      if (argc % 2 == 0) VariantCopy(out, &args[argc - 1]);
      return;
    }
    default: return;
  }
}

void CExprEvaluator::Aggregate(const Context& context, int row, int code, int argIndex, int argc,
                               const VARIANT* args, VARIANT* out) const {
  VariantClear(out);
  IDataSet* ds = context.dataSet;
  if (!ds) return;
  const LONG k = RowNumber(row);
  bool sub = code >= kSubSum;
  int kind = sub ? code - kSubSum + kSum : code;
  LONG first = 1, last = Long(ds, &IDataSet::get_CountRow);
  // The whole data set reads its names without the master.
  Context rows = context;
  if (sub) {
    LONG level = Long(ds, &IDataSet::get_RowLevel, k);
    if (argc >= 2 && LevelArgument(&args[1]) > 0) level = LevelArgument(&args[1]);
    first = Long(ds, &IDataSet::get_LevelStartRow, k, level);
    last = Long(ds, &IDataSet::get_LevelEndRow, k, level);
  } else {
    rows.master = nullptr;
  }
  Variant result;
  for (LONG r = first; r <= last; ++r) {
    if (r < 1 || Long(ds, &IDataSet::get_RowLevel, r) != 0) continue;
    Variant value;
    OperandValue(rows, static_cast<int>(r - 1), argIndex, &value);
    Variant next;
    switch (kind) {
      case kSum:
      case kAvg:
        AddValues(result, value, &next);
        result = std::move(next);
        break;
      case kMin:
        if (!CompareValues(result, value, kOpLessEqual)) result = std::move(value);
        break;
      case kMax:
        if (!CompareValues(result, value, kOpGreaterEqual)) result = std::move(value);
        break;
      default: break;
    }
  }
  if (kind == kAvg) {
    LONG count = sub ? Long(ds, &IDataSet::get_RealCount, first, last) : Long(ds, &IDataSet::get_RealCount, 0, 0);
    if (count < 1) return;
    return DivideValues(result, Variant(static_cast<int>(count)), out);
  }
  result.Detach(out);
}

void CExprEvaluator::LevelAggregate(const Context& context, int row1, int level, int target, int code,
                                    VARIANT* out) const {
  VariantClear(out);
  IDataSet* ds = context.dataSet;
  if (!(target < level)) return;
  LONG start = Long(ds, &IDataSet::get_LevelStartRow, row1, level);
  LONG end = Long(ds, &IDataSet::get_LevelEndRow, row1, level);
  Context collect = context;
  collect.detail = 1;
  int32_t intSum = 0;
  double doubleSum = 0;
  int counted = 0;
  int32_t intBest = code == kSubMin ? INT_MAX : INT_MIN;
  double doubleBest = code == kSubMin ? 1.7e308 : -1.7e308;
  std::u16string textBest = code == kSubMin ? std::u16string(1, u'\uFFFF') : std::u16string();
  bool seenInt = false, seenDouble = false, seenText = false;
  Variant last;
  // From the last row to the first, bounds included (see CountLevelRows).
  for (LONG r = end; r >= std::max<LONG>(start, 1); --r) {
    if (Long(ds, &IDataSet::get_RowLevel, r) != target) continue;
    Variant value;
    EvaluateList(collect, static_cast<int>(r - 1), 0, &value);
    bool isInt = value.vt == VT_I2 || value.vt == VT_I4, isReal = value.vt == VT_R4 || value.vt == VT_R8;
    int32_t i = value.vt == VT_I2 ? value.iVal : value.vt == VT_I4 ? value.lVal : 0;
    double d = value.vt == VT_R4 ? value.fltVal : value.vt == VT_R8 ? value.dblVal : 0.0;
    switch (code) {
      case kSubSum:
        if (!isInt && !isReal) return;
        if (isInt) intSum = static_cast<int32_t>(static_cast<uint32_t>(intSum) + static_cast<uint32_t>(i));
        if (isReal) doubleSum += d;
        break;
      case kSubAvg:
        if (!isInt && !isReal) return;
        doubleSum += isInt ? i : d;
        ++counted;
        break;
      default: {
        bool min = code == kSubMin;
        if (isInt) {
          seenInt = true;
          if (min ? i < intBest : i > intBest) intBest = i;
        } else if (isReal) {
          seenDouble = true;
          if (min ? d < doubleBest : d > doubleBest) doubleBest = d;
        } else if (value.vt == VT_BSTR) {
          seenText = true;
          std::u16string_view t = core::BstrView(value.bstrVal);
          if (min ? t < std::u16string_view(textBest) : t > std::u16string_view(textBest)) textBest = t;
        } else {
          return;
        }
        break;
      }
    }
    last = std::move(value);
  }
  switch (code) {
    case kSubSum:
      if (intSum != 0) return SetI4(out, intSum);
      if (doubleSum != 0) return SetR8(out, doubleSum);
      last.Detach(out);
      return;
    case kSubAvg:
      if (counted > 0) SetR8(out, doubleSum / counted);  // no value: empty
      return;
    default:
      if (seenInt) return SetI4(out, intBest);
      if (seenDouble) return SetR8(out, doubleBest);
      if (seenText) return SetText(out, textBest);
      return;
  }
}

}  // namespace folio::common
