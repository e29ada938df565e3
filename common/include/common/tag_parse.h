// The tag tokenizer: turns a tag-shaped text into a flat list of elements,
// opening tags, attributes with their values and closing tags.
//
//   <C> id=COL1, name="Title", width=100 </C>
//     -> tag C; attribute id=COL1; attribute name=Title; attribute width=100;
//        closing tag C
//
// It is the one reader of the controls' tag texts (the grid's Format, the
// report's, binder's and tab strip's texts). It knows no vocabulary: callers
// compare the names (as a rule ignoring ASCII case) and read the values.
//
// Tokens: blanks, line breaks and commas between tokens are skipped; each of
// < > = , ; : / is a token of its own; a {...} block is one token, braces and
// contents kept; a word runs to a blank or one of those characters (a comma
// ending a word is consumed); double or single quotes open runs in which
// every character is kept (the quotes are not), and a backslash takes the
// next character literally. A word of more than kTagWordLimit characters
// outside quotes stops tokenizing: the elements made before it remain.
#pragma once

#include "common/item_array.h"
#include "core/types.h"

namespace folio::common {

inline constexpr int kTagWordLimit = 6144;

// One element of the result.
struct PARSE_ELEMENT {
  enum Kind : INT32 { kNone = 0, kTag = 1, kAttribute = 2, kClosingTag = 3 };

  PARSE_ELEMENT() = default;
  PARSE_ELEMENT(const PARSE_ELEMENT& other);
  PARSE_ELEMENT& operator=(const PARSE_ELEMENT& other);
  virtual ~PARSE_ELEMENT();
  // kind 0, both texts allocated and empty.
  void Clear();

  INT32 kind = kNone;
  BSTR name = nullptr;   // tag or attribute name
  BSTR value = nullptr;  // attribute value; empty for tags and valueless attributes
};

class CPaxelParse {
 public:
  // Parses the text at once (a null text gives an empty list).
  explicit CPaxelParse(LPCWSTR text = nullptr);
  CPaxelParse(const CPaxelParse&) = delete;
  CPaxelParse& operator=(const CPaxelParse&) = delete;
  ~CPaxelParse() = default;

  // Replaces the list with the elements of the text.
  void Parse(LPCWSTR text);
  int GetCount() const { return m_elements.GetCount(); }
  const PARSE_ELEMENT* GetAt(int index) const { return m_elements.GetAt(index); }

  // Reads one token at *cursor and moves the cursor past it; the token text
  // replaces *token. 1 for a token; 0 at the end of the text (token null),
  // for an empty unquoted token and for an over-long word (token unchanged).
  static int NextToken(LPCWSTR* cursor, BSTR* token);

 private:
  COwningItemArray<PARSE_ELEMENT> m_elements;
};

// The index of the character that closes the quote or bracket standing at
// text[index] (" with ", ' with ', ( with ), [ with ], { with }), or -1.
// Quotes: a backslash skips the next character. Brackets: nesting counts;
// quoted runs inside are skipped (a backslash escapes in them only).
int TxtMatchBracketW(LPCWSTR text, int index);

}  // namespace folio::common
