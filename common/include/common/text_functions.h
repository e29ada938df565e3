// Null-safe text routines for wide (UTF-16) and narrow (code-page) texts.
// A null text is the empty text unless a routine says otherwise; counts and
// positions are in characters (code units for wide texts, bytes for narrow
// ones); case-insensitive comparison folds only the ASCII letters A to Z.
// Texts these routines allocate come from the COM task allocator.
#pragma once

#include <string>
#include <string_view>

#include "core/types.h"

namespace folio::common {

// Wide texts.
int TxtLenW(LPCWSTR text);
LPWSTR TxtAllocW(int count);  // count characters; null for 0 or below
int TxtCopyW(LPWSTR target, LPCWSTR source);
int TxtCopyNW(LPWSTR target, LPCWSTR source, int count);  // target needs count + 1 places
int TxtCmpW(LPCWSTR a, LPCWSTR b);
int TxtCmpNW(LPCWSTR a, LPCWSTR b, int count);
int TxtCmpIW(LPCWSTR a, LPCWSTR b);
int TxtCmpNIW(LPCWSTR a, LPCWSTR b, int count);
int TxtCatW(LPWSTR target, LPCWSTR source);
int TxtSkipBlanksW(LPCWSTR text);
int TxtFindCharW(LPCWSTR text, WCHAR ch, int start);
LPWSTR TxtDupW(LPCWSTR text);  // null for a null or empty text
// Writes "text" with a backslash before every double quote and backslash.
// The buffer needs TxtLenW(text) * 2 + 3 places; a smaller capacity writes
// nothing and answers -1. Otherwise answers the characters written.
int TxtQuoteW(LPCWSTR text, LPWSTR buffer, size_t capacity);
// The same quoting, appended to a growing text.
void AppendQuotedW(std::u16string& out, std::u16string_view text);
void TxtUnquoteTrimW(LPWSTR text, bool unquote);
// 1 and the 1-based position of the first match ignoring ASCII case, or 0 and -1.
int TxtFindNoCaseW(LPCWSTR text, LPCWSTR needle, int* position);
int TxtToIntW(LPCWSTR text);
// The first occurrence of ch (0 finds the terminator), null when absent.
LPCWSTR TxtChrW(LPCWSTR text, WCHAR ch);
// The first occurrence of sub (the text itself for an empty sub), null when absent.
LPCWSTR TxtStrW(LPCWSTR text, LPCWSTR sub);
// 1 when the text is not empty and holds only digits, blanks, "+", "-" and ".".
int TxtIsNumericW(LPCWSTR text);
// count copies of ch and a terminator (buffer of count + 1); a zero ch or a
// count below 1 writes the empty text. Answers the characters written.
int TxtFillW(LPWSTR buffer, WCHAR ch, int count);
// *out (freed first) becomes a copy of the text without any ch; null for a
// null or empty text.
void TxtDupWithoutCharW(LPCWSTR text, WCHAR ch, LPWSTR* out);
// The length after the last character that is one of the separators; 0 when none occurs.
int TxtLastSegmentLenW(LPCWSTR text, LPCWSTR separators);
// Converts into a buffer of count characters, always terminated (a longer
// text is cut); answers the characters written.
int MultiByteToWide(LPWSTR out, LPCSTR text, int count, UINT codePage);

// Narrow texts.
int TxtLenA(LPCSTR text);
LPSTR TaskAlloc(int bytes);  // null for 0 or below
void TaskFree(void* block);
int TxtCopyA(LPSTR target, LPCSTR source);
int TxtCopyNA(LPSTR target, LPCSTR source, int count);
int TxtCmpA(LPCSTR a, LPCSTR b);
int TxtCmpIA(LPCSTR a, LPCSTR b);
int TxtCmpNIA(LPCSTR a, LPCSTR b, int count);
// Over at most count bytes; when either text is null the result orders the
// null one first (0 only when both are null).
int TxtCmpNA(LPCSTR a, LPCSTR b, int count);
int TxtCatA(LPSTR target, LPCSTR source);
int TxtSkipBlanksA(LPCSTR text);
int TxtFindCharA(LPCSTR text, char ch, int start);
LPSTR TxtDupA(LPCSTR text);
void TxtUnquoteTrimA(LPSTR text, bool unquote);
int TxtIsNumberA(LPCSTR text);
int TxtFillA(LPSTR buffer, char ch, int count);
// The value of the leading decimal digits, at most 19 of them; 0 for a null text.
long long TxtLeadingIntA(LPCSTR text);
int TxtLineEndA(LPCSTR text);
int TxtNextLineA(LPCSTR text, int position);
int TxtFindLastCharA(LPCSTR text, char ch);
std::string TxtDigitsA(LPCSTR text);
// 1 and the 1-based position of the first place where the pattern matches
// ignoring ASCII case, or 0 and -1 (also for a pattern longer than the text).
int TxtFindNoCaseA(LPCSTR text, LPCSTR pattern, int* position);
// 1 and the number of places where the pattern matches ignoring ASCII case
// (overlapping ones too), or 0 and -1.
int TxtCountNoCaseA(LPCSTR text, LPCSTR pattern, int* count);

}  // namespace folio::common
