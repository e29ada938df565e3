#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/tag_parse.h"
#include "core/bstr.h"
#include "core/wtext.h"

using namespace folio::common;
using folio::core::Bstr;

namespace {

// An element list written as "kind:name=value" items joined by " | ".
std::string Dump(const CPaxelParse& parse) {
  std::string out;
  for (int i = 0; i < parse.GetCount(); ++i) {
    const PARSE_ELEMENT* e = parse.GetAt(i);
    if (i) out += " | ";
    out += std::to_string(e->kind) + ":" + folio::core::Utf16ToUtf8(folio::core::BstrView(e->name)) + "=" +
           folio::core::Utf16ToUtf8(folio::core::BstrView(e->value));
  }
  return out;
}

TEST(CPaxelParse, ElementListsOfTagTexts) {
  struct Case {
    const char16_t* text;
    const char* elements;
  } cases[] = {
      {u"<C> id=COL1, name=\"Title\", width=100 </C>", "1:C= | 2:id=COL1 | 2:name=Title | 2:width=100 | 3:C="},
      {u"<C> visible </C>", "1:C= | 2:visible= | 3:C="},
      {u"<C> a=\"\" </C>", "1:C= | 2:a= | 3:C="},
      {u"<C> v=\"say \\\"hi\\\"\" </C>", "1:C= | 2:v=say \"hi\" | 3:C="},
      {u"<C> name='it''s'", "1:C= | 2:name=its"},
      {u"<C> fmt={x, <y>} </C>", "1:C= | 2:fmt={x, <y>} | 3:C="},
      {u"<C", "1:C="},
      {u"<C> id=", "1:C= | 2:id="},
      {u"abc <C> id=1 </C>", "3:C="},  // a word before the first < loses that tag
      {u"<C> a=1,b=2", "1:C= | 2:a=1 | 2:b=2"},
      {u"<C> a=,b=2", "1:C= | 2:a= | 2:b=2"},  // a comma right after = ends the attribute
      // and the rules those follow from
      {u"<C> name==x", "1:C= | 2:name== | 2:x="},
      {u"<C> a=/ b=>", "1:C= | 2:a=/ | 2:b=>"},
      {u"<C extra> a=1", "1:C= | 2:a=1"},
      {u"<C> a; b: c", "1:C= | 2:a= | 2:b= | 2:c="},
      {u"<C> a=1 <D> b=2 </D></C>", "1:C= | 2:a=1 | 1:D= | 2:b=2 | 3:D= | 3:C="},
      {u"<C> a=\\<b </C>", "1:C= | 2:a=<b | 3:C="},
      {u"<C> a=\"x\ny\"", "1:C= | 2:a=x\ny"},
      {u"<C> a=\"open", "1:C= | 2:a=open"},
      {u"<C> a={open, <C>", "1:C= | 2:a={open, <C>"},  // an unclosed block takes the rest
      {u"<C> a=1 \\ b=2", "1:C= | 2:a=1"},             // an empty unquoted token ends the stream
      {u"", ""},
      {nullptr, ""},
  };
  for (const Case& c : cases) {
    CPaxelParse parse(c.text);
    EXPECT_EQ(Dump(parse), c.elements) << (c.text ? folio::core::Utf16ToUtf8(c.text) : "(null)");
  }
}

TEST(CPaxelParse, AnOverLongWordStopsWithTheElementsMadeSoFar) {
  std::u16string longWord(kTagWordLimit + 1, u'w');
  std::u16string text = u"<C> a=1, name=" + longWord + u" b=2";
  CPaxelParse parse(text.c_str());
  EXPECT_EQ(Dump(parse), "1:C= | 2:a=1 | 2:name=");
  // A word of exactly the limit, and any length inside quotes, are kept.
  std::u16string fits(kTagWordLimit, u'f'), quoted(3 * kTagWordLimit, u'q');
  text = u"<C> a=" + fits + u" b=\"" + quoted + u"\"";
  parse.Parse(text.c_str());
  ASSERT_EQ(parse.GetCount(), 3);
  EXPECT_EQ(SysStringLen(parse.GetAt(1)->value), static_cast<UINT>(kTagWordLimit));
  EXPECT_EQ(SysStringLen(parse.GetAt(2)->value), static_cast<UINT>(3 * kTagWordLimit));
  parse.Parse(nullptr);
  EXPECT_EQ(parse.GetCount(), 0);
}

TEST(CPaxelParse, NextTokenReadsOneTokenAndMovesTheCursor) {
  const char16_t* text = u"  <name=\"a b\",, {x} rest";
  LPCWSTR cursor = text;
  Bstr token;
  std::vector<std::u16string> tokens;
  while (CPaxelParse::NextToken(&cursor, &token)) tokens.emplace_back(token.view());
  EXPECT_EQ(tokens, (std::vector<std::u16string>{u"<", u"name", u"=", u"a b", u"{x}", u"rest"}));
  EXPECT_EQ(token.get(), nullptr);  // the end of the text
  EXPECT_EQ(*cursor, 0);
  // An over-long word leaves the token unchanged.
  std::u16string longWord(kTagWordLimit + 1, u'w');
  cursor = longWord.c_str();
  BSTR kept = SysAllocString(u"kept");
  EXPECT_EQ(CPaxelParse::NextToken(&cursor, &kept), 0);
  EXPECT_EQ(folio::core::BstrView(kept), u"kept");
  SysFreeString(kept);
  // "" is a token; a lone backslash before a blank is none.
  cursor = u"\"\" \\ x";
  EXPECT_EQ(CPaxelParse::NextToken(&cursor, &token), 1);
  EXPECT_EQ(token.view(), u"");
  EXPECT_EQ(CPaxelParse::NextToken(&cursor, &token), 0);
  EXPECT_EQ(CPaxelParse::NextToken(nullptr, &token), 0);
}

TEST(TxtMatchBracketW, QuotesNestingAndEscapes) {
  struct Case {
    const char16_t* text;
    int index;
    int expected;
  } cases[] = {
      {u"\"a\\\"b\"", 0, 5},      // an escaped quote does not close
      {u"'a\"b'", 0, 4},          // the other quote is a character
      {u"(a(b)c)", 0, 6},         // nesting
      {u"(a\")\"b)", 0, 6},       // a bracket inside quotes is not counted
      {u"(\"a\\\"b)\")", 0, 8},   // an escape inside a quoted run
      {u"(a\\)b)", 0, 3},         // a backslash outside quotes is ordinary
      {u"[x[y]]", 0, 5},
      {u"{a}", 0, 2},
      {u"x(y)", 1, 3},
      {u"(a(b)", 0, -1},
      {u"\"abc\\", 0, -1},
      {u"(\"abc\\", 0, -1},
      {u"abc", 0, -1},
      {u"ab", 5, -1},
      {nullptr, 0, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TxtMatchBracketW(c.text, c.index), c.expected)
        << (c.text ? folio::core::Utf16ToUtf8(c.text) : "(null)");
}

TEST(PARSE_ELEMENT, CopyAndClear) {
  PARSE_ELEMENT e;
  EXPECT_EQ(e.kind, 0);
  EXPECT_EQ(e.name, nullptr);
  e.kind = PARSE_ELEMENT::kAttribute;
  e.name = SysAllocString(u"n");
  e.value = SysAllocString(u"v");
  PARSE_ELEMENT copy(e);
  PARSE_ELEMENT& alias = copy;
  copy = alias;  // a self-assignment keeps the texts
  EXPECT_EQ(copy.kind, 2);
  EXPECT_EQ(folio::core::BstrView(copy.value), u"v");
  e.Clear();
  EXPECT_EQ(e.kind, 0);
  ASSERT_NE(e.name, nullptr);
  EXPECT_EQ(SysStringLen(e.name), 0u);
  EXPECT_EQ(folio::core::BstrView(copy.name), u"n");
}

}  // namespace
