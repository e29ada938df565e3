// The routines that wide and narrow texts share, written once over the
// character type. Wide texts compare as unsigned 16-bit units, narrow texts
// as signed bytes.
#pragma once

#include <cstring>

#include "core/taskmem.h"
#include "core/types.h"

namespace folio::common::detail {

inline int Unit(WCHAR c) { return static_cast<int>(static_cast<unsigned short>(c)); }
inline int Unit(char c) { return static_cast<int>(static_cast<signed char>(c)); }

template <class C>
C FoldAscii(C c) {
  return c >= 'A' && c <= 'Z' ? static_cast<C>(c + 32) : c;
}

template <class C>
int Len(const C* s) {
  int n = 0;
  if (s)
    while (s[n]) ++n;
  return n;
}

template <class C>
int Copy(C* target, const C* source) {
  if (!target) return 0;
  int n = 0;
  if (source)
    for (; source[n]; ++n) target[n] = source[n];
  target[n] = 0;
  return n;
}

template <class C>
int CopyN(C* target, const C* source, int count) {
  if (!target) return 0;
  int n = 0;
  if (source)
    for (; n < count && source[n]; ++n) target[n] = source[n];
  target[n] = 0;
  return n;
}

// count < 0 means no limit.
template <class C, bool Fold>
int Compare(const C* a, const C* b, int count) {
  static const C empty[1] = {0};
  if (!a) a = empty;
  if (!b) b = empty;
  for (int i = 0; count < 0 || i < count; ++i) {
    C x = Fold ? FoldAscii(a[i]) : a[i];
    C y = Fold ? FoldAscii(b[i]) : b[i];
    if (x != y) return Unit(x) - Unit(y);
    if (!x) break;
  }
  return 0;
}

template <class C>
int Cat(C* target, const C* source) {
  if (!target || !source) return 0;
  return Copy(target + Len(target), source);
}

template <class C>
int SkipBlanks(const C* s) {
  int i = 0;
  if (s)
    while (s[i] == ' ' || s[i] == '\t') ++i;
  return i;
}

template <class C>
int FindChar(const C* s, C ch, int start) {
  if (!s || start < 0) return -1;
  for (int i = 0; i < start; ++i)
    if (!s[i]) return -1;
  for (int i = start; s[i]; ++i)
    if (s[i] == ch) return i;
  return -1;
}

template <class C>
C* Dup(const C* s) {
  int n = Len(s);
  if (n == 0) return nullptr;
  auto* copy = static_cast<C*>(CoTaskMemAlloc((n + 1) * sizeof(C)));
  if (copy) std::memcpy(copy, s, (n + 1) * sizeof(C));
  return copy;
}

// In place: with unquote and a double quote present, keeps what stands after
// the first double quote up to the next one (a backslash takes the next
// character literally); otherwise trims blanks and tabs at both ends.
template <class C>
void UnquoteTrim(C* s, bool unquote) {
  if (!s) return;
  int quote = unquote ? FindChar<C>(s, '"', 0) : -1;
  int w = 0;
  if (quote >= 0) {
    for (int r = quote + 1; s[r] && s[r] != '"'; ++r) {
      if (s[r] == '\\' && s[r + 1]) ++r;
      s[w++] = s[r];
    }
    s[w] = 0;
    return;
  }
  int start = SkipBlanks(s);
  int end = Len(s);
  while (end > start && (s[end - 1] == ' ' || s[end - 1] == '\t')) --end;
  for (int r = start; r < end; ++r) s[w++] = s[r];
  s[w] = 0;
}

// 1 when the text is not empty and holds only digits, blanks, "+", "-" and ".".
template <class C>
int IsNumeric(const C* s) {
  if (!s || !*s) return 0;
  for (; *s; ++s) {
    C c = *s;
    if (!((c >= '0' && c <= '9') || c == ' ' || c == '+' || c == '-' || c == '.')) return 0;
  }
  return 1;
}

template <class C>
int Fill(C* buffer, C ch, int count) {
  if (!buffer) return 0;
  if (!ch || count < 1) {
    buffer[0] = 0;
    return 0;
  }
  for (int i = 0; i < count; ++i) buffer[i] = ch;
  buffer[count] = 0;
  return count;
}

// Calls `match` with the 1-based position of each place, from the first,
// where `pattern` matches the text ignoring ASCII case, while it answers
// true. An empty pattern matches at every position up to the text's end.
template <class C, class F>
void ForEachMatchNoCase(const C* text, const C* pattern, F match) {
  const int textLength = Len(text), patternLength = Len(pattern);
  for (int start = 0; start <= textLength - patternLength; ++start)
    if ((patternLength == 0 || Compare<C, true>(text + start, pattern, patternLength) == 0) && !match(start + 1)) return;
}

// 1 and the 1-based position of the first match ignoring ASCII case, or 0
// and -1.
template <class C>
int FindNoCase(const C* text, const C* pattern, int* position) {
  int found = -1;
  ForEachMatchNoCase(text, pattern, [&](int at) {
    found = at;
    return false;
  });
  if (position) *position = found;
  return found > 0 ? 1 : 0;
}

}  // namespace folio::common::detail
