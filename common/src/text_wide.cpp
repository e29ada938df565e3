#include "common/text_functions.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "text_generic.h"

namespace folio::common {

int TxtLenW(LPCWSTR text) { return detail::Len(text); }

LPWSTR TxtAllocW(int count) {
  if (count <= 0) return nullptr;
  return static_cast<LPWSTR>(CoTaskMemAlloc(static_cast<size_t>(count) * sizeof(WCHAR)));
}

int TxtCopyW(LPWSTR target, LPCWSTR source) { return detail::Copy(target, source); }
int TxtCopyNW(LPWSTR target, LPCWSTR source, int count) { return detail::CopyN(target, source, count); }
int TxtCmpW(LPCWSTR a, LPCWSTR b) { return detail::Compare<WCHAR, false>(a, b, -1); }
int TxtCmpNW(LPCWSTR a, LPCWSTR b, int count) {
  return count <= 0 ? 0 : detail::Compare<WCHAR, false>(a, b, count);
}
int TxtCmpIW(LPCWSTR a, LPCWSTR b) { return detail::Compare<WCHAR, true>(a, b, -1); }
int TxtCmpNIW(LPCWSTR a, LPCWSTR b, int count) { return count <= 0 ? 0 : detail::Compare<WCHAR, true>(a, b, count); }
int TxtCatW(LPWSTR target, LPCWSTR source) { return detail::Cat(target, source); }
int TxtSkipBlanksW(LPCWSTR text) { return detail::SkipBlanks(text); }
int TxtFindCharW(LPCWSTR text, WCHAR ch, int start) { return detail::FindChar(text, ch, start); }
LPWSTR TxtDupW(LPCWSTR text) { return detail::Dup(text); }

void AppendQuotedW(std::u16string& out, std::u16string_view text) {
  out.push_back(u'"');
  for (WCHAR c : text) {
    if (c == u'"' || c == u'\\') out.push_back(u'\\');
    out.push_back(c);
  }
  out.push_back(u'"');
}

int TxtQuoteW(LPCWSTR text, LPWSTR buffer, size_t capacity) {
  size_t length = static_cast<size_t>(TxtLenW(text));
  if (!buffer || capacity < length * 2 + 3) return -1;
  std::u16string quoted;
  AppendQuotedW(quoted, {text ? text : u"", length});
  quoted.copy(buffer, quoted.size());
  buffer[quoted.size()] = 0;
  return static_cast<int>(quoted.size());
}

void TxtUnquoteTrimW(LPWSTR text, bool unquote) { detail::UnquoteTrim(text, unquote); }

int TxtFindNoCaseW(LPCWSTR text, LPCWSTR needle, int* position) { return detail::FindNoCase(text, needle, position); }

int TxtToIntW(LPCWSTR text) { return core::WToI(text); }

LPCWSTR TxtChrW(LPCWSTR text, WCHAR ch) {
  if (!text) return nullptr;
  for (;; ++text) {
    if (*text == ch) return text;
    if (!*text) return nullptr;
  }
}

LPCWSTR TxtStrW(LPCWSTR text, LPCWSTR sub) {
  if (!text) return nullptr;
  int n = TxtLenW(sub);
  if (n == 0) return text;
  for (; *text; ++text)
    if (TxtCmpNW(text, sub, n) == 0) return text;
  return nullptr;
}

int TxtIsNumericW(LPCWSTR text) { return detail::IsNumeric(text); }
int TxtFillW(LPWSTR buffer, WCHAR ch, int count) { return detail::Fill(buffer, ch, count); }

void TxtDupWithoutCharW(LPCWSTR text, WCHAR ch, LPWSTR* out) {
  if (!out) return;
  CoTaskMemFree(*out);
  *out = nullptr;
  int n = TxtLenW(text);
  if (n == 0) return;
  LPWSTR copy = TxtAllocW(n + 1);
  if (!copy) return;
  int w = 0;
  for (int r = 0; r < n; ++r)
    if (text[r] != ch) copy[w++] = text[r];
  copy[w] = 0;
  *out = copy;
}

int TxtLastSegmentLenW(LPCWSTR text, LPCWSTR separators) {
  int n = TxtLenW(text);
  for (int i = n - 1; i >= 0; --i)
    if (TxtChrW(separators, text[i])) return n - i - 1;
  return 0;
}

int MultiByteToWide(LPWSTR out, LPCSTR text, int count, UINT codePage) {
  if (!out || count <= 0) return 0;
  out[0] = 0;
  if (!text || !*text) return 0;
  std::u16string wide = core::ToWide(text, codePage);
  int n = static_cast<int>(wide.size());
  if (n > count - 1) n = count - 1;
  wide.copy(out, n);
  out[n] = 0;
  return n;
}

}  // namespace folio::common
