// The string functions: Len, Left, Mid, InStr, Replace, Split, Join, ...,
// their byte forms (LenB, MidB, AscB, ...: the bytes of the text's Unicode
// form), and Asc and Chr in the system's code page.
#include <cstring>

#include "core/char_case.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "vbs_arrays.h"
#include "vbs_library.h"

namespace folio::script::vbs {

namespace lib {

std::u16string Folded(std::u16string_view text) {
  std::u16string folded(text);
  if (!folded.empty()) CharLowerBuffW(folded.data(), static_cast<DWORD>(folded.size()));
  return folded;
}

}  // namespace lib

namespace {

using namespace lib;

size_t Find(std::u16string_view in, std::u16string_view what, size_t from, bool ignoreCase) {
  if (!ignoreCase) return in.find(what, from);
  return Folded(in).find(Folded(what), from);
}

size_t FindLast(std::u16string_view in, std::u16string_view what, size_t before, bool ignoreCase) {
  if (!ignoreCase) return in.rfind(what, before);
  return Folded(in).rfind(Folded(what), before);
}

// The bytes of a text's Unicode form, as the byte functions see it.
std::string_view Bytes(const VARIANT& v) {
  if (v.vt != VT_BSTR || !v.bstrVal) return {};
  return std::string_view(reinterpret_cast<const char*>(v.bstrVal), SysStringByteLen(v.bstrVal));
}

void SetBytes(Variant& out, std::string_view bytes) {
  out.Clear();
  out.bstrVal = SysAllocStringByteLen(bytes.data(), static_cast<UINT>(bytes.size()));
  if (!out.bstrVal) Throw(kOutOfMemory);
  out.vt = VT_BSTR;
}

// A text argument as bytes: a text's own, any other value's text's.
Variant ByteText(Runtime& rt, Args a, size_t i) {
  Variant scratch;
  const VARIANT& v = Plain(rt, a, i, scratch);
  if (v.vt == VT_BSTR) return Variant(v);
  return TextValue(TextOf(v, rt.Locale()));
}

void Len(Runtime& rt, Args a, Variant& out) {
  Variant scratch;
  const VARIANT& v = Plain(rt, a, 0, scratch);
  if (v.vt == VT_NULL) return SetNull(out);
  if (v.vt == VT_BSTR) return SetLong(out, static_cast<long>(SysStringLen(v.bstrVal)));
  SetLong(out, static_cast<long>(TextOf(v, rt.Locale()).size()));
}

void LenB(Runtime& rt, Args a, Variant& out) {
  if (IsNull(rt, a, 0)) return SetNull(out);
  const Variant text = ByteText(rt, a, 0);
  SetLong(out, static_cast<long>(Bytes(text).size()));
}

void Left(Runtime& rt, Args a, Variant& out) {
  const long n = Count(rt, a, 1, 0);
  if (IsNull(rt, a, 0)) return SetNull(out);
  const std::u16string s = Text(rt, a, 0);
  SetText(out, std::u16string_view(s).substr(0, static_cast<size_t>(n)));
}

void Right(Runtime& rt, Args a, Variant& out) {
  const long n = Count(rt, a, 1, 0);
  if (IsNull(rt, a, 0)) return SetNull(out);
  const std::u16string s = Text(rt, a, 0);
  const size_t take = std::min(s.size(), static_cast<size_t>(n));
  SetText(out, std::u16string_view(s).substr(s.size() - take));
}

void Mid(Runtime& rt, Args a, Variant& out) {
  const long start = Count(rt, a, 1, 1);
  const long length = Given(a, 2) ? Count(rt, a, 2, 0) : -1;
  if (IsNull(rt, a, 0)) return SetNull(out);
  const std::u16string s = Text(rt, a, 0);
  if (static_cast<size_t>(start) > s.size()) return SetText(out, u"");
  SetText(out, std::u16string_view(s).substr(static_cast<size_t>(start - 1),
                                             length < 0 ? std::u16string_view::npos : static_cast<size_t>(length)));
}

void LeftB(Runtime& rt, Args a, Variant& out) {
  const long n = Count(rt, a, 1, 0);
  if (IsNull(rt, a, 0)) return SetNull(out);
  const Variant text = ByteText(rt, a, 0);
  SetBytes(out, Bytes(text).substr(0, static_cast<size_t>(n)));
}

void RightB(Runtime& rt, Args a, Variant& out) {
  const long n = Count(rt, a, 1, 0);
  if (IsNull(rt, a, 0)) return SetNull(out);
  const Variant text = ByteText(rt, a, 0);
  const std::string_view bytes = Bytes(text);
  const size_t take = std::min(bytes.size(), static_cast<size_t>(n));
  SetBytes(out, bytes.substr(bytes.size() - take));
}

void MidB(Runtime& rt, Args a, Variant& out) {
  const long start = Count(rt, a, 1, 1);
  const long length = Given(a, 2) ? Count(rt, a, 2, 0) : -1;
  if (IsNull(rt, a, 0)) return SetNull(out);
  const Variant text = ByteText(rt, a, 0);
  const std::string_view bytes = Bytes(text);
  if (static_cast<size_t>(start) > bytes.size()) return SetBytes(out, {});
  SetBytes(out, bytes.substr(static_cast<size_t>(start - 1),
                             length < 0 ? std::string_view::npos : static_cast<size_t>(length)));
}

// InStr([start, ]string1, string2[, compare])
void InStr(Runtime& rt, Args a, Variant& out) {
  size_t first = 0;
  long start = 1;
  if (a.size() >= 3) {
    if (IsNull(rt, a, 0)) Throw(kInvalidUseOfNull);
    start = Count(rt, a, 0, 1);
    first = 1;
  } else if (a.size() < 2) {
    Throw(kWrongArguments, u"InStr");
  }
  const bool ignoreCase = TextCompare(rt, a, first + 2);
  if (IsNull(rt, a, first) || IsNull(rt, a, first + 1)) return SetNull(out);
  const std::u16string in = Text(rt, a, first), what = Text(rt, a, first + 1);
  if (static_cast<size_t>(start) > in.size()) return SetLong(out, 0);
  if (what.empty()) return SetLong(out, start);
  const size_t at = Find(in, what, static_cast<size_t>(start - 1), ignoreCase);
  SetLong(out, at == std::u16string::npos ? 0 : static_cast<long>(at) + 1);
}

void InStrB(Runtime& rt, Args a, Variant& out) {
  size_t first = 0;
  long start = 1;
  if (a.size() >= 3) {
    start = Count(rt, a, 0, 1);
    first = 1;
  }
  if (IsNull(rt, a, first) || IsNull(rt, a, first + 1)) return SetNull(out);
  const Variant in = ByteText(rt, a, first), what = ByteText(rt, a, first + 1);
  const std::string_view haystack = Bytes(in), needle = Bytes(what);
  if (static_cast<size_t>(start) > haystack.size()) return SetLong(out, 0);
  if (needle.empty()) return SetLong(out, start);
  const size_t at = haystack.find(needle, static_cast<size_t>(start - 1));
  SetLong(out, at == std::string_view::npos ? 0 : static_cast<long>(at) + 1);
}

// InStrRev(string1, string2[, start[, compare]])
void InStrRev(Runtime& rt, Args a, Variant& out) {
  long start = -1;
  if (Given(a, 2)) {
    start = Long(rt, a, 2);
    if (start == 0 || start < -1) Throw(kInvalidCall);
  }
  const bool ignoreCase = TextCompare(rt, a, 3);
  if (IsNull(rt, a, 0) || IsNull(rt, a, 1)) return SetNull(out);
  const std::u16string in = Text(rt, a, 0), what = Text(rt, a, 1);
  if (start == -1) start = static_cast<long>(in.size());
  if (static_cast<size_t>(start) > in.size()) return SetLong(out, 0);
  if (what.empty()) return SetLong(out, start);
  if (what.size() > static_cast<size_t>(start)) return SetLong(out, 0);
  const size_t at = FindLast(std::u16string_view(in).substr(0, static_cast<size_t>(start)), what,
                             std::u16string::npos, ignoreCase);
  SetLong(out, at == std::u16string::npos ? 0 : static_cast<long>(at) + 1);
}

void StrComp(Runtime& rt, Args a, Variant& out) {
  const bool ignoreCase = TextCompare(rt, a, 2);
  if (IsNull(rt, a, 0) || IsNull(rt, a, 1)) return SetNull(out);
  std::u16string x = Text(rt, a, 0), y = Text(rt, a, 1);
  if (ignoreCase) {
    x = Folded(x);
    y = Folded(y);
  }
  const int c = x.compare(y);
  SetInteger(out, c < 0 ? -1 : c > 0 ? 1 : 0);
}

void StrReverse(Runtime& rt, Args a, Variant& out) {
  std::u16string s = Text(rt, a, 0);
  std::reverse(s.begin(), s.end());
  SetText(out, s);
}

void Space(Runtime& rt, Args a, Variant& out) {
  const long n = Count(rt, a, 0, 0);
  if (static_cast<size_t>(n) > kMaxTextLength) Throw(kOutOfStringSpace);
  SetText(out, std::u16string(static_cast<size_t>(n), u' '));
}

void String(Runtime& rt, Args a, Variant& out) {
  const long n = Count(rt, a, 0, 0);
  if (IsNull(rt, a, 1)) return SetNull(out);
  Variant scratch;
  const VARIANT& c = Plain(rt, a, 1, scratch);
  char16_t unit;
  if (c.vt == VT_BSTR) {
    if (SysStringLen(c.bstrVal) == 0) Throw(kInvalidCall);
    unit = c.bstrVal[0];
  } else {
    const long code = LongOf(c, rt.Locale());
    unit = static_cast<char16_t>(code & 0xFF);  // a character code modulo 256, as the language takes it
  }
  if (static_cast<size_t>(n) > kMaxTextLength) Throw(kOutOfStringSpace);
  SetText(out, std::u16string(static_cast<size_t>(n), unit));
}

template <int Sides>
void TrimSides(Runtime& rt, Args a, Variant& out) {
  if (IsNull(rt, a, 0)) return SetNull(out);
  const std::u16string s = Text(rt, a, 0);
  size_t first = 0, last = s.size();
  if (Sides & 1) while (first < last && s[first] == u' ') ++first;
  if (Sides & 2) while (last > first && s[last - 1] == u' ') --last;
  SetText(out, std::u16string_view(s).substr(first, last - first));
}

template <bool Upper>
void Case(Runtime& rt, Args a, Variant& out) {
  if (IsNull(rt, a, 0)) return SetNull(out);
  std::u16string s = Text(rt, a, 0);
  if (!s.empty()) {
    if (Upper) CharUpperBuffW(s.data(), static_cast<DWORD>(s.size()));
    else CharLowerBuffW(s.data(), static_cast<DWORD>(s.size()));
  }
  SetText(out, s);
}

// Replace(expression, find, replaceWith[, start[, count[, compare]]]): the
// text from `start` on, with at most `count` (-1: every) occurrences replaced.
void Replace(Runtime& rt, Args a, Variant& out) {
  const long start = Given(a, 3) ? Count(rt, a, 3, 1) : 1;
  const long count = Given(a, 4) ? Count(rt, a, 4, -1) : -1;
  const bool ignoreCase = TextCompare(rt, a, 5);
  if (IsNull(rt, a, 0)) return SetNull(out);
  if (IsNull(rt, a, 1) || IsNull(rt, a, 2)) Throw(kInvalidUseOfNull);
  const std::u16string all = Text(rt, a, 0), what = Text(rt, a, 1), with = Text(rt, a, 2);
  if (static_cast<size_t>(start) > all.size()) return SetText(out, u"");
  const std::u16string_view in = std::u16string_view(all).substr(static_cast<size_t>(start - 1));
  if (what.empty() || count == 0) return SetText(out, in);
  const std::u16string foldedIn = ignoreCase ? Folded(in) : std::u16string();
  const std::u16string foldedWhat = ignoreCase ? Folded(what) : std::u16string();
  const std::u16string_view searchIn = ignoreCase ? std::u16string_view(foldedIn) : in;
  const std::u16string_view searchWhat = ignoreCase ? std::u16string_view(foldedWhat) : std::u16string_view(what);
  std::u16string result;
  size_t from = 0;
  for (long done = 0; count < 0 || done < count; ++done) {
    const size_t at = searchIn.find(searchWhat, from);
    if (at == std::u16string_view::npos) break;
    result.append(in.substr(from, at - from));
    result += with;
    from = at + what.size();
    if (result.size() > kMaxTextLength) Throw(kOutOfStringSpace);
  }
  result.append(in.substr(from));
  SetText(out, result);
}

// Split(expression[, delimiter[, count[, compare]]])
void Split(Runtime& rt, Args a, Variant& out) {
  const std::u16string delimiter = Given(a, 1) ? Text(rt, a, 1) : std::u16string(u" ");
  const long count = Given(a, 2) ? Count(rt, a, 2, -1) : -1;
  const bool ignoreCase = TextCompare(rt, a, 3);
  std::vector<Variant> parts;
  if (IsNull(rt, a, 0)) Throw(kInvalidUseOfNull);
  const std::u16string s = Text(rt, a, 0);
  if (!s.empty() && count != 0) {
    if (delimiter.empty()) {
      parts.push_back(TextValue(s));
    } else {
      const std::u16string foldedS = ignoreCase ? Folded(s) : std::u16string();
      const std::u16string foldedD = ignoreCase ? Folded(delimiter) : std::u16string();
      const std::u16string_view searchIn = ignoreCase ? std::u16string_view(foldedS) : std::u16string_view(s);
      const std::u16string_view searchD = ignoreCase ? std::u16string_view(foldedD) : std::u16string_view(delimiter);
      size_t from = 0;
      for (;;) {
        if (count > 0 && static_cast<long>(parts.size()) == count - 1) {
          parts.push_back(TextValue(std::u16string_view(s).substr(from)));
          break;
        }
        const size_t at = searchIn.find(searchD, from);
        if (at == std::u16string_view::npos) {
          parts.push_back(TextValue(std::u16string_view(s).substr(from)));
          break;
        }
        parts.push_back(TextValue(std::u16string_view(s).substr(from, at - from)));
        if (parts.size() > kMaxArrayElements) Throw(kOutOfMemory);
        from = at + delimiter.size();
      }
    }
  }
  out = ArrayOf(std::move(parts));
}

// The elements of a one-dimensional array argument.
std::vector<const VARIANT*> Elements(Runtime& rt, Args a, size_t i) {
  Variant scratch;
  const VARIANT& v = Plain(rt, a, i, scratch);
  if (!IsArray(v)) Throw(kTypeMismatch);
  if (!v.parray) return {};
  if (v.parray->cDims != 1) Throw(kSubscript);
  std::vector<const VARIANT*> items;
  // The array is the caller's (a variable's): it outlives the call.
  const auto* data = static_cast<const VARIANT*>(v.parray->pvData);
  const size_t count = ElementCount(v.parray);
  if (&v == &scratch) Throw(kTypeMismatch);
  for (size_t k = 0; k < count; ++k) items.push_back(&data[k]);
  return items;
}

void Join(Runtime& rt, Args a, Variant& out) {
  const std::u16string delimiter = Given(a, 1) ? Text(rt, a, 1) : std::u16string(u" ");
  std::u16string joined;
  bool first = true;
  for (const VARIANT* item : Elements(rt, a, 0)) {
    if (!first) joined += delimiter;
    first = false;
    Variant scratch;
    AppendText(joined, rt.Plain(*item, scratch), rt.Locale());
    if (joined.size() > kMaxTextLength) Throw(kOutOfStringSpace);
  }
  SetText(out, joined);
}

// Filter(inputStrings, value[, include[, compare]])
void Filter(Runtime& rt, Args a, Variant& out) {
  const std::u16string value = Text(rt, a, 1);
  bool include = true;
  if (Given(a, 2)) {
    Variant scratch;
    include = Truth(Plain(rt, a, 2, scratch), rt.Locale());
  }
  const bool ignoreCase = TextCompare(rt, a, 3);
  std::vector<Variant> kept;
  for (const VARIANT* item : Elements(rt, a, 0)) {
    Variant scratch;
    const VARIANT& plain = rt.Plain(*item, scratch);
    if (plain.vt == VT_NULL) Throw(kInvalidUseOfNull);
    const std::u16string text = TextOf(plain, rt.Locale());
    const bool found = Find(text, value, 0, ignoreCase) != std::u16string::npos;
    if (found == include) kept.push_back(TextValue(text));
  }
  out = ArrayOf(std::move(kept));
}

// Asc: the first character's code in the system's code page: a double-byte
// character is its two bytes as one number, an Integer (Asc("가") is -20319
// in code page 949).
void Asc(Runtime& rt, Args a, Variant& out) {
  const std::u16string s = Text(rt, a, 0);
  if (s.empty()) Throw(kInvalidCall);
  const size_t units = s.size() > 1 && (s[0] >= 0xD800 && s[0] <= 0xDBFF) && core::IsLowSurrogate(s[1]) ? 2 : 1;
  char bytes[8] = {};
  BOOL defaulted = FALSE;
  const UINT cp = GetACP();
  const int n = WideCharToMultiByte(cp, 0, s.data(), static_cast<int>(units), bytes, sizeof bytes, nullptr,
                                    cp == CP_UTF8 ? nullptr : &defaulted);
  if (n <= 0) return SetInteger(out, '?');
  if (n == 1) return SetInteger(out, static_cast<unsigned char>(bytes[0]));
  const unsigned code = (static_cast<unsigned char>(bytes[0]) << 8) | static_cast<unsigned char>(bytes[1]);
  SetInteger(out, static_cast<SHORT>(static_cast<unsigned short>(code)));
}

void AscW(Runtime& rt, Args a, Variant& out) {
  const std::u16string s = Text(rt, a, 0);
  if (s.empty()) Throw(kInvalidCall);
  SetInteger(out, static_cast<SHORT>(s[0]));
}

void AscB(Runtime& rt, Args a, Variant& out) {
  const Variant text = ByteText(rt, a, 0);
  const std::string_view bytes = Bytes(text);
  if (bytes.empty()) Throw(kInvalidCall);
  SetInteger(out, static_cast<unsigned char>(bytes[0]));
}

// Chr: the character of a code in the system's code page; a code above 255
// is a double-byte character's two bytes.
void Chr(Runtime& rt, Args a, Variant& out) {
  const long code = Long(rt, a, 0);
  if (code < -32768 || code > 65535) Throw(kInvalidCall);
  const unsigned value = static_cast<unsigned>(code) & 0xFFFF;
  char bytes[2];
  int count = 1;
  if (value > 0xFF) {
    bytes[0] = static_cast<char>(value >> 8);
    bytes[1] = static_cast<char>(value & 0xFF);
    count = 2;
  } else {
    bytes[0] = static_cast<char>(value);
  }
  char16_t units[4] = {};
  const int n = MultiByteToWideChar(GetACP(), 0, bytes, count, units, 4);
  if (count == 2 && (n != 1 || !IsDBCSLeadByte(static_cast<BYTE>(bytes[0])))) Throw(kInvalidCall);
  if (n <= 0) Throw(kInvalidCall);
  SetText(out, std::u16string_view(units, static_cast<size_t>(n)));
}

void ChrW(Runtime& rt, Args a, Variant& out) {
  const long code = Long(rt, a, 0);
  if (code < -32768 || code > 65535) Throw(kInvalidCall);
  const char16_t unit = static_cast<char16_t>(static_cast<unsigned>(code) & 0xFFFF);
  SetText(out, std::u16string_view(&unit, 1));
}

void ChrB(Runtime& rt, Args a, Variant& out) {
  const long code = Long(rt, a, 0);
  if (code < 0 || code > 255) Throw(kInvalidCall);
  const char byte = static_cast<char>(code);
  SetBytes(out, std::string_view(&byte, 1));
}

// Escape: every character but letters, digits and @*_+-./ as %XX, or %uXXXX
// above 255; Unescape turns them back.
void Escape(Runtime& rt, Args a, Variant& out) {
  if (IsNull(rt, a, 0)) return SetNull(out);
  const std::u16string s = Text(rt, a, 0);
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::u16string escaped;
  for (char16_t c : s) {
    const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                       c == u'@' || c == u'*' || c == u'_' || c == u'+' || c == u'-' || c == u'.' || c == u'/';
    if (plain) {
      escaped += c;
    } else if (c < 0x100) {
      escaped += u'%';
      escaped += static_cast<char16_t>(kHex[c >> 4]);
      escaped += static_cast<char16_t>(kHex[c & 15]);
    } else {
      escaped += u"%u";
      for (int shift = 12; shift >= 0; shift -= 4) escaped += static_cast<char16_t>(kHex[(c >> shift) & 15]);
    }
  }
  SetText(out, escaped);
}

void Unescape(Runtime& rt, Args a, Variant& out) {
  if (IsNull(rt, a, 0)) return SetNull(out);
  const std::u16string s = Text(rt, a, 0);
  std::u16string plain;
  for (size_t i = 0; i < s.size(); ++i) {
    auto hex = [&](size_t at, size_t n, unsigned* value) {
      *value = 0;
      if (at + n > s.size()) return false;
      for (size_t k = 0; k < n; ++k) {
        const int digit = core::HexDigitValue(s[at + k]);
        if (digit < 0) return false;
        *value = *value * 16 + static_cast<unsigned>(digit);
      }
      return true;
    };
    unsigned value = 0;
    if (s[i] == u'%' && i + 1 < s.size() && s[i + 1] == u'u' && hex(i + 2, 4, &value)) {
      plain += static_cast<char16_t>(value);
      i += 5;
    } else if (s[i] == u'%' && hex(i + 1, 2, &value)) {
      plain += static_cast<char16_t>(value);
      i += 2;
    } else {
      plain += s[i];
    }
  }
  SetText(out, plain);
}

constexpr Builtin kStrings[] = {
    {u"Len", 1, 1, Len},
    {u"LenB", 1, 1, LenB},
    {u"Left", 2, 2, Left},
    {u"LeftB", 2, 2, LeftB},
    {u"Right", 2, 2, Right},
    {u"RightB", 2, 2, RightB},
    {u"Mid", 2, 3, Mid},
    {u"MidB", 2, 3, MidB},
    {u"InStr", 2, 4, InStr},
    {u"InStrB", 2, 4, InStrB},
    {u"InStrRev", 2, 4, InStrRev},
    {u"StrComp", 2, 3, StrComp},
    {u"StrReverse", 1, 1, StrReverse},
    {u"Space", 1, 1, Space},
    {u"String", 2, 2, String},
    {u"LTrim", 1, 1, TrimSides<1>},
    {u"RTrim", 1, 1, TrimSides<2>},
    {u"Trim", 1, 1, TrimSides<3>},
    {u"LCase", 1, 1, Case<false>},
    {u"UCase", 1, 1, Case<true>},
    {u"Replace", 3, 6, Replace},
    {u"Split", 1, 4, Split},
    {u"Join", 1, 2, Join},
    {u"Filter", 2, 4, Filter},
    {u"Asc", 1, 1, Asc},
    {u"AscW", 1, 1, AscW},
    {u"AscB", 1, 1, AscB},
    {u"Chr", 1, 1, Chr},
    {u"ChrW", 1, 1, ChrW},
    {u"ChrB", 1, 1, ChrB},
    {u"Escape", 1, 1, Escape},
    {u"Unescape", 1, 1, Unescape},
};

}  // namespace

std::span<const Builtin> StringFunctions() { return kStrings; }

}  // namespace folio::script::vbs
