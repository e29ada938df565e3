// Tokenizers. Each appends its tokens to the caller's array (not cleared
// first) and answers the array's new count. Tokens have no length limit of
// their own: the work buffer grows with the token.
#pragma once

#include "common/text_array.h"
#include "core/codepage.h"

namespace folio::common {

// Cuts the text at any of the separator characters. escape 0 means none.
//  - outside quotes the escape character is dropped;
//  - quoteAware: double and single quotes open quoted runs in which
//    separators do not cut; inside them the escape character takes the next
//    character with it (the escape itself is kept unless both stripQuotes and
//    dropEscape are set);
//  - dropSeparator off: the separator starts the next token;
//  - a CR is dropped when LF is a separator;
//  - an empty last token is not added.
int TxtSplitW(LPCWSTR text, CTextArray& out, LPCWSTR separators, WCHAR escape, bool quoteAware, bool dropSeparator,
              bool stripQuotes, bool dropEscape);

// The grid's form of TxtSplitW: dropChar is removed wherever it stands
// outside quotes (inside quotes it is kept, with the character after it);
// answers the number of pieces.
inline int TxtSplitSkipW(LPCWSTR text, CTextArray& out, LPCWSTR separators, WCHAR dropChar, bool quoteAware,
                         bool dropSeparators, bool stripQuotes) {
  return TxtSplitW(text, out, separators, dropChar, quoteAware, dropSeparators, stripQuotes, false);
}

// The narrow form; the escape character inside quotes is kept unless
// stripQuotes is set. A double-byte character of the code page is one
// character: its trail byte is never taken for a separator, quote or escape.
int TxtSplitA(LPCSTR text, CTextArrayA& out, LPCSTR separators, char escape, bool quoteAware, bool dropSeparator,
              bool stripQuotes, UINT codePage = CP_ACP);

// As TxtSplitA, but no token grows beyond 65535 bytes: a longer run is cut
// there as if a separator stood before the character that does not fit (the
// character itself is kept and starts the next token), never inside a
// double-byte character, and the quoted state ends.
inline constexpr size_t kSplitCap = 65535;
int TxtSplitCappedA(LPCSTR text, CTextArrayA& out, LPCSTR separators, char escape, bool quoteAware,
                    bool dropSeparator, bool stripQuotes, UINT codePage = CP_ACP);

// Bracketed lists such as «+[Col A]-[Col B]»: one token per bracketed group,
// with the signs written before it; blanks outside brackets are dropped.
int TxtSplitBracketsW(LPCWSTR text, CTextArray& out);

}  // namespace folio::common
