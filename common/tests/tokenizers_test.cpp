#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/tokenizers.h"
#include "core/wtext.h"

using namespace folio::common;

namespace {

std::vector<std::u16string> Tokens(const CTextArray& a) {
  std::vector<std::u16string> out;
  for (int i = 0; i < a.GetCount(); ++i) out.emplace_back(a.GetAt(i) ? a.GetAt(i) : u"");
  return out;
}
std::vector<std::string> Tokens(const CTextArrayA& a) {
  std::vector<std::string> out;
  for (int i = 0; i < a.GetCount(); ++i) out.emplace_back(a.GetAt(i) ? a.GetAt(i) : "");
  return out;
}

struct WideCase {
  const char16_t* text;
  const char16_t* separators;
  WCHAR escape;
  bool quoteAware, dropSeparator, stripQuotes, dropEscape;
  std::vector<std::u16string> expected;
};

TEST(TxtSplitW, CutsByTheTable) {
  const WideCase cases[] = {
      {u"a,,b", u",", 0, false, true, false, false, {u"a", u"", u"b"}},
      {u"a,b,", u",", 0, false, true, false, false, {u"a", u"b"}},
      {u"", u",", 0, false, true, false, false, {}},
      {u"a, 'b,c' ,d", u",", u' ', true, true, true, true, {u"a", u"b,c", u"d"}},
      // Without drop-separator the separator starts the next token.
      {u"a;b:c", u";:", 0, false, false, false, false, {u"a", u";b", u":c"}},
      // Quotes kept; the escape inside quotes keeps itself and the next character.
      {u"\"x\\\"y\",z", u",", u'\\', true, true, false, false, {u"\"x\\\"y\"", u"z"}},
      // Strip quotes and drop escape: only the escaped character stays.
      {u"\"x\\\"y\",z", u",", u'\\', true, true, true, true, {u"x\"y", u"z"}},
      // Outside quotes the escape character is dropped.
      {u"a\\,b", u",", u'\\', true, true, true, true, {u"a", u"b"}},
      // CR dropped when LF separates; kept otherwise.
      {u"l1\r\nl2\r\n", u"\n", 0, true, true, false, false, {u"l1", u"l2"}},
      {u"a\rb", u",", 0, false, true, false, false, {u"a\rb"}},
      // A separator inside quotes does not cut.
      {u"'a,b',c", u",", 0, true, true, false, false, {u"'a,b'", u"c"}},
      // Not quote-aware: quotes are ordinary characters.
      {u"'a,b'", u",", 0, false, true, false, false, {u"'a", u"b'"}},
  };
  for (const auto& c : cases) {
    CTextArray out;
    int count = TxtSplitW(c.text, out, c.separators, c.escape, c.quoteAware, c.dropSeparator, c.stripQuotes,
                          c.dropEscape);
    EXPECT_EQ(count, static_cast<int>(c.expected.size())) << folio::core::Utf16ToUtf8(c.text);
    EXPECT_EQ(Tokens(out), c.expected) << folio::core::Utf16ToUtf8(c.text);
  }
}

TEST(TxtSplitW, EmptyTokenIsANullSlotAndTheArrayIsAppendedTo) {
  CTextArray out;
  out.Add(u"first");
  EXPECT_EQ(TxtSplitW(u"a,,b", out, u",", 0, false, true, false, false), 4);
  EXPECT_EQ(out.GetAt(2), nullptr);
  EXPECT_EQ(TxtSplitW(nullptr, out, u",", 0, false, true, false, false), 4);
}

TEST(TxtSplitW, TokensLongerThanTheOldWorkBufferAreKeptWhole) {
  std::u16string big(100000, u'x');
  std::u16string text = big + u"," + big;
  CTextArray out;
  ASSERT_EQ(TxtSplitW(text.c_str(), out, u",", 0, false, true, false, false), 2);
  EXPECT_EQ(std::u16string(out.GetAt(1)), big);
}

struct NarrowCase {
  const char* text;
  const char* separators;
  char escape;
  bool quoteAware, dropSeparator, stripQuotes;
  std::vector<std::string> expected;
};

TEST(TxtSplitA, CutsByTheTable) {
  const NarrowCase cases[] = {
      // Backslash-quote inside quotes keeps both and does not end the run.
      {"\"a\\\"b,c\",d", ",", '\\', true, true, false, {"\"a\\\"b,c\"", "d"}},
      // With strip-quotes the escape character is dropped inside quotes too.
      {"\"a\\\"b\",d", ",", '\\', true, true, true, {"a\"b", "d"}},
      {"x\\y,z", ",", '\\', true, true, false, {"xy", "z"}},
      {"h1\r\nrow1\r\nrow2", "\n", '\\', true, true, false, {"h1", "row1", "row2"}},
      {"a,b,", ",", 0, false, true, false, {"a", "b"}},
  };
  for (const auto& c : cases) {
    CTextArrayA out;
    TxtSplitA(c.text, out, c.separators, c.escape, c.quoteAware, c.dropSeparator, c.stripQuotes);
    EXPECT_EQ(Tokens(out), c.expected) << c.text;
  }
}

TEST(TxtSplitA, TrailByteOfADoubleByteCharacterIsNoEscape) {
  // In code page 932 the second byte of U+8868 is 0x5C, a backslash.
  std::string table = folio::core::ToNarrow(u"\u8868", 932);
  ASSERT_EQ(table.size(), 2u);
  ASSERT_EQ(table[1], '\\');
  std::string text = table + ",b";
  CTextArrayA out;
  TxtSplitA(text.c_str(), out, ",", '\\', true, true, true, 932);
  EXPECT_EQ(Tokens(out), (std::vector<std::string>{table, "b"}));
}

TEST(TxtSplitCappedA, CutsLongRunsAtTheCapWithoutLosingOrSplittingCharacters) {
  // 65534 single bytes then one two-byte character: the pair does not fit and
  // starts the next token whole.
  std::string hangul = folio::core::ToNarrow(u"\uAC00", 949);
  ASSERT_EQ(hangul.size(), 2u);
  std::string text = std::string(kSplitCap - 1, 'a') + hangul + "z\nnext";
  CTextArrayA out;
  TxtSplitCappedA(text.c_str(), out, "\n", '\\', true, true, false, 949);
  ASSERT_EQ(out.GetCount(), 3);
  EXPECT_EQ(std::string(out.GetAt(0)), std::string(kSplitCap - 1, 'a'));
  EXPECT_EQ(std::string(out.GetAt(1)), hangul + "z");
  EXPECT_EQ(std::string(out.GetAt(2)), "next");

  // A plain run of cap + 1 bytes keeps its last byte as the next token.
  CTextArrayA plain;
  std::string run(kSplitCap + 1, 'b');
  TxtSplitCappedA(run.c_str(), plain, "\n", 0, false, true, false, 1252);
  ASSERT_EQ(plain.GetCount(), 2);
  EXPECT_EQ(TxtLenA(plain.GetAt(0)), static_cast<int>(kSplitCap));
  EXPECT_EQ(std::string(plain.GetAt(1)), "b");
}

TEST(TxtSplitBracketsW, TakesBracketedGroupsWithTheirSigns) {
  struct Case {
    const char16_t* text;
    std::vector<std::u16string> expected;
  } cases[] = {
      {u"+[Col A]-[Col B]", {u"+Col A", u"-Col B"}},
      {u" [a] [b[1]] ", {u"a", u"b[1]"}},
      {u"[open", {}},
      {u"[]x", {}},
      // A stray "]" keeps the next group from closing.
      {u"]+[a]", {}},
  };
  for (const auto& c : cases) {
    CTextArray out;
    TxtSplitBracketsW(c.text, out);
    EXPECT_EQ(Tokens(out), c.expected) << folio::core::Utf16ToUtf8(c.text);
  }
}

}  // namespace
