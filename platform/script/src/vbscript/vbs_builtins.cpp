#include "vbs_builtins.h"

#include "core/wtext.h"
#include "vbs_errors.h"
#include "vbs_values.h"

namespace folio::script::vbs {

namespace {

using Args = std::vector<Variant>;

[[noreturn]] void Throw(int number) { throw ScriptFailure::Of(number); }

Variant Null() {
  Variant v;
  v.vt = VT_NULL;
  return v;
}
bool IsNull(const Variant& v) { return v.vt == VT_NULL; }
Variant Text(std::u16string_view text) { return Variant(text); }
Variant Long(long long value) {
  Variant v;
  v.vt = VT_I4;
  v.lVal = static_cast<LONG>(value);
  return v;
}

// A count or position argument: a whole number of at least `least`.
long Count(const Variant& v, long least) {
  const long n = ToLong(v);
  if (n < least) Throw(kInvalidCall);
  return n;
}

bool TextCompare(const Args& args, size_t at) {
  if (args.size() <= at) return false;
  const long mode = ToLong(args[at]);
  if (mode != 0 && mode != 1) Throw(kInvalidCall);
  return mode == 1;
}

size_t Find(std::u16string_view in, std::u16string_view what, size_t from, bool ignoreCase) {
  if (!ignoreCase) return in.find(what, from);
  const std::u16string lowerIn = folio::core::ToLowerAscii(in), lowerWhat = folio::core::ToLowerAscii(what);
  return lowerIn.find(lowerWhat, from);
}

Variant Len(const Args& a) { return IsNull(a[0]) ? Null() : Long(static_cast<long long>(ToText(a[0]).size())); }

Variant Left(const Args& a) {
  const long n = Count(a[1], 0);
  if (IsNull(a[0])) return Null();
  const std::u16string s = ToText(a[0]);
  return Text(std::u16string_view(s).substr(0, static_cast<size_t>(n)));
}

Variant Mid(const Args& a) {
  const long start = Count(a[1], 1);
  const long length = a.size() > 2 ? Count(a[2], 0) : -1;
  if (IsNull(a[0])) return Null();
  const std::u16string s = ToText(a[0]);
  if (static_cast<size_t>(start) > s.size()) return Text(u"");
  return Text(std::u16string_view(s).substr(static_cast<size_t>(start - 1),
                                            length < 0 ? std::u16string_view::npos : static_cast<size_t>(length)));
}

// InStr([start, ]string1, string2[, compare])
Variant InStr(const Args& a) {
  size_t first = 0;
  long start = 1;
  if (a.size() >= 3) {
    start = Count(a[0], 1);
    first = 1;
  }
  if (IsNull(a[first]) || IsNull(a[first + 1])) return Null();
  const std::u16string in = ToText(a[first]), what = ToText(a[first + 1]);
  const bool ignoreCase = TextCompare(a, first + 2);
  if (in.empty() || static_cast<size_t>(start) > in.size()) return Long(0);
  if (what.empty()) return Long(start);
  const size_t at = Find(in, what, static_cast<size_t>(start - 1), ignoreCase);
  return Long(at == std::u16string::npos ? 0 : static_cast<long long>(at) + 1);
}

// Replace(expression, find, replaceWith[, start[, count[, compare]]]): the
// text from `start` on, with at most `count` (-1: every) occurrences replaced.
Variant Replace(const Args& a) {
  const long start = a.size() > 3 ? Count(a[3], 1) : 1;
  const long count = a.size() > 4 ? Count(a[4], -1) : -1;
  const bool ignoreCase = TextCompare(a, 5);
  if (IsNull(a[0])) return Null();
  if (IsNull(a[1]) || IsNull(a[2])) Throw(kInvalidUseOfNull);
  const std::u16string all = ToText(a[0]), what = ToText(a[1]), with = ToText(a[2]);
  if (static_cast<size_t>(start) > all.size()) return Text(u"");
  const std::u16string in = all.substr(static_cast<size_t>(start - 1));
  if (what.empty() || count == 0) return Text(in);
  std::u16string out;
  size_t from = 0;
  for (long done = 0; count < 0 || done < count; ++done) {
    const size_t at = Find(in, what, from, ignoreCase);
    if (at == std::u16string::npos) break;
    out.append(in, from, at - from);
    out += with;
    from = at + what.size();
  }
  out.append(in, from, std::u16string::npos);
  return Text(out);
}

Variant UCase(const Args& a) { return IsNull(a[0]) ? Null() : Text(folio::core::ToUpperAscii(ToText(a[0]))); }
Variant LCase(const Args& a) { return IsNull(a[0]) ? Null() : Text(folio::core::ToLowerAscii(ToText(a[0]))); }

Variant Trim(const Args& a) {
  if (IsNull(a[0])) return Null();
  const std::u16string s = ToText(a[0]);
  const size_t first = s.find_first_not_of(u' ');
  if (first == std::u16string::npos) return Text(u"");
  return Text(std::u16string_view(s).substr(first, s.find_last_not_of(u' ') - first + 1));
}

Variant CStr(const Args& a) { return Text(ToText(a[0])); }

Variant CLng(const Args& a) {
  if (IsNull(a[0])) Throw(kInvalidUseOfNull);
  return Long(ToLong(a[0]));
}

Variant CBool(const Args& a) {
  if (IsNull(a[0])) Throw(kInvalidUseOfNull);
  return Variant(ToBool(a[0]));
}

constexpr Builtin kBuiltins[] = {
    {u"Len", 1, 1, Len},         {u"Left", 2, 2, Left},       {u"Mid", 2, 3, Mid},     {u"InStr", 2, 4, InStr},
    {u"Replace", 3, 6, Replace}, {u"UCase", 1, 1, UCase},     {u"LCase", 1, 1, LCase}, {u"Trim", 1, 1, Trim},
    {u"CStr", 1, 1, CStr},       {u"CLng", 1, 1, CLng},       {u"CBool", 1, 1, CBool},
};

struct NumberConstant {
  const char16_t* name;
  int value;
};

constexpr NumberConstant kNumbers[] = {
    {u"vbBinaryCompare", 0}, {u"vbTextCompare", 1},    {u"vbTrue", -1},          {u"vbFalse", 0},
    {u"vbOKOnly", 0},        {u"vbOKCancel", 1},       {u"vbAbortRetryIgnore", 2}, {u"vbYesNoCancel", 3},
    {u"vbYesNo", 4},         {u"vbRetryCancel", 5},    {u"vbCritical", 16},      {u"vbQuestion", 32},
    {u"vbExclamation", 48},  {u"vbInformation", 64},   {u"vbDefaultButton1", 0}, {u"vbDefaultButton2", 256},
    {u"vbDefaultButton3", 512}, {u"vbDefaultButton4", 768}, {u"vbApplicationModal", 0}, {u"vbSystemModal", 4096},
    {u"vbOK", 1},            {u"vbCancel", 2},         {u"vbAbort", 3},          {u"vbRetry", 4},
    {u"vbIgnore", 5},        {u"vbYes", 6},            {u"vbNo", 7},
};

struct TextConstant {
  const char16_t* name;
  const char16_t* value;
};

constexpr TextConstant kTexts[] = {
    {u"vbCr", u"\r"}, {u"vbLf", u"\n"}, {u"vbCrLf", u"\r\n"}, {u"vbNewLine", u"\r\n"}, {u"vbTab", u"\t"},
    {u"vbNullString", u""},
};

}  // namespace

const Builtin* FindBuiltin(std::u16string_view lower) {
  for (const Builtin& b : kBuiltins)
    if (folio::core::WcsIEqualAscii(b.name, lower)) return &b;
  return nullptr;
}

std::optional<Variant> FindConstant(std::u16string_view lower) {
  for (const NumberConstant& c : kNumbers)
    if (folio::core::WcsIEqualAscii(c.name, lower)) return Long(c.value);
  for (const TextConstant& c : kTexts)
    if (folio::core::WcsIEqualAscii(c.name, lower)) return Text(c.value);
  return std::nullopt;
}

}  // namespace folio::script::vbs
