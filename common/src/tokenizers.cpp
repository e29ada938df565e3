#include "common/tokenizers.h"

#include <string>

#include "common/text_splitter.h"

namespace folio::common {
namespace {

template <class C>
size_t Length(const C* text) {
  size_t n = 0;
  while (text[n]) ++n;
  return n;
}

template <class C>
int Split(const C* text, CTextArrayT<C>& out, const C* separators, C escape, const SplitRule& rule) {
  if (!text) return out.GetCount();
  TextSplitter<C>(separators, escape, rule).Whole({text, Length(text)}, [&out](std::basic_string_view<C> token) {
    out.Add(token.data());
  });
  return out.GetCount();
}

}  // namespace

int TxtSplitW(LPCWSTR text, CTextArray& out, LPCWSTR separators, WCHAR escape, bool quoteAware, bool dropSeparator,
              bool stripQuotes, bool dropEscape) {
  SplitRule rule{quoteAware, dropSeparator, stripQuotes, dropEscape, 0, 0};
  return Split<WCHAR>(text, out, separators, escape, rule);
}

int TxtSplitA(LPCSTR text, CTextArrayA& out, LPCSTR separators, char escape, bool quoteAware, bool dropSeparator,
              bool stripQuotes, UINT codePage) {
  SplitRule rule{quoteAware, dropSeparator, stripQuotes, true, 0, codePage == 0 ? GetACP() : codePage};
  return Split<char>(text, out, separators, escape, rule);
}

int TxtSplitCappedA(LPCSTR text, CTextArrayA& out, LPCSTR separators, char escape, bool quoteAware,
                    bool dropSeparator, bool stripQuotes, UINT codePage) {
  SplitRule rule{quoteAware, dropSeparator, stripQuotes, true, kSplitCap, codePage == 0 ? GetACP() : codePage};
  return Split<char>(text, out, separators, escape, rule);
}

int TxtSplitBracketsW(LPCWSTR text, CTextArray& out) {
  if (!text) return out.GetCount();
  std::u16string token;
  int depth = 0;
  for (; *text; ++text) {
    WCHAR c = *text;
    if (depth == 0 && c != u']') {
      if (c == u'+' || c == u'-') token.push_back(c);
      if (c == u'[') depth = 1;
      continue;
    }
    // Inside brackets. A stray "]" outside them is kept and takes the depth
    // below zero, so that the next bracketed group does not close.
    if (c == u'[') {
      ++depth;
    } else if (c == u']' && --depth == 0) {
      if (!token.empty()) out.Add(token.c_str());
      token.clear();
      continue;
    }
    token.push_back(c);
  }
  return out.GetCount();
}

}  // namespace folio::common
