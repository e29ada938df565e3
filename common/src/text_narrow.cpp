#include "common/text_functions.h"
#include "text_generic.h"

namespace folio::common {

int TxtLenA(LPCSTR text) { return detail::Len(text); }

LPSTR TaskAlloc(int bytes) { return bytes <= 0 ? nullptr : static_cast<LPSTR>(CoTaskMemAlloc(bytes)); }
void TaskFree(void* block) { CoTaskMemFree(block); }

int TxtCopyA(LPSTR target, LPCSTR source) { return detail::Copy(target, source); }
int TxtCopyNA(LPSTR target, LPCSTR source, int count) { return detail::CopyN(target, source, count); }
int TxtCmpA(LPCSTR a, LPCSTR b) { return detail::Compare<char, false>(a, b, -1); }
int TxtCmpIA(LPCSTR a, LPCSTR b) { return detail::Compare<char, true>(a, b, -1); }
int TxtCmpNIA(LPCSTR a, LPCSTR b, int count) { return count <= 0 ? 0 : detail::Compare<char, true>(a, b, count); }

int TxtCmpNA(LPCSTR a, LPCSTR b, int count) {
  if (!a || !b) return (a ? 1 : 0) - (b ? 1 : 0);
  return count <= 0 ? 0 : detail::Compare<char, false>(a, b, count);
}

int TxtCatA(LPSTR target, LPCSTR source) { return detail::Cat(target, source); }
int TxtSkipBlanksA(LPCSTR text) { return detail::SkipBlanks(text); }
int TxtFindCharA(LPCSTR text, char ch, int start) { return detail::FindChar(text, ch, start); }
LPSTR TxtDupA(LPCSTR text) { return detail::Dup(text); }
void TxtUnquoteTrimA(LPSTR text, bool unquote) { detail::UnquoteTrim(text, unquote); }

int TxtIsNumberA(LPCSTR text) { return detail::IsNumeric(text); }
int TxtFillA(LPSTR buffer, char ch, int count) { return detail::Fill(buffer, ch, count); }

long long TxtLeadingIntA(LPCSTR text) {
  if (!text) return 0;
  // At most 19 digits: the value always fits a signed 64-bit integer.
  long long value = 0;
  for (int i = 0; i < 19 && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

int TxtLineEndA(LPCSTR text) {
  int i = 0;
  if (text)
    while (text[i] && text[i] != '\n' && text[i] != '\r') ++i;
  return i;
}

int TxtNextLineA(LPCSTR text, int position) {
  if (!text || position < 0) return 0;
  int i = position;
  while (text[i] && text[i] != '\n' && text[i] != '\r') ++i;
  if (text[i] == '\r') {
    ++i;
    if (text[i] == '\n') ++i;
  } else if (text[i] == '\n') {
    ++i;
  }
  return i;
}

int TxtFindNoCaseA(LPCSTR text, LPCSTR pattern, int* position) { return detail::FindNoCase(text, pattern, position); }

int TxtCountNoCaseA(LPCSTR text, LPCSTR pattern, int* count) {
  int matches = 0;
  detail::ForEachMatchNoCase(text, pattern, [&](int) {
    ++matches;
    return true;
  });
  if (count) *count = matches > 0 ? matches : -1;
  return matches > 0 ? 1 : 0;
}

int TxtFindLastCharA(LPCSTR text, char ch) {
  int found = -1;
  if (text)
    for (int i = 0; text[i]; ++i)
      if (text[i] == ch) found = i;
  return found;
}

std::string TxtDigitsA(LPCSTR text) {
  std::string digits;
  if (text)
    for (; *text; ++text)
      if (*text >= '0' && *text <= '9') digits.push_back(*text);
  return digits;
}

}  // namespace folio::common
