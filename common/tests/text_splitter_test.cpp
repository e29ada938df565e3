#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text_splitter.h"
#include "common/tokenizers.h"

using namespace folio::common;

namespace {

std::vector<std::string> Whole(std::string_view text, const char* separators, char escape, const SplitRule& rule) {
  std::vector<std::string> tokens;
  TextSplitter<char> splitter(separators, escape, rule);
  auto take = [&](std::string_view t) { tokens.emplace_back(t); };
  EXPECT_EQ(splitter.Feed(text.data(), text.size(), true, take), text.size());
  splitter.Finish(take);
  return tokens;
}

// Fed in pieces cut at the given positions; what a piece leaves unconsumed
// goes again in front of the next one.
std::vector<std::string> InPieces(std::string_view text, const std::vector<std::size_t>& cuts, const char* separators,
                                  char escape, const SplitRule& rule) {
  std::vector<std::string> tokens;
  TextSplitter<char> splitter(separators, escape, rule);
  auto take = [&](std::string_view t) { tokens.emplace_back(t); };
  std::string pending;
  std::size_t from = 0;
  for (std::size_t cut : cuts) {
    pending.append(text.substr(from, cut - from));
    from = cut;
    pending.erase(0, splitter.Feed(pending.data(), pending.size(), false, take));
    EXPECT_LE(pending.size(), 3u) << "only an unfinished character or escape waits";
  }
  pending.append(text.substr(from));
  splitter.Feed(pending.data(), pending.size(), true, take);
  splitter.Finish(take);
  return tokens;
}

struct Case {
  std::string text;
  const char* separators;
  char escape;
  SplitRule rule;
};

std::vector<Case> Cases() {
  SplitRule lines;  // the CSV line cutter: quotes kept, CRs dropped
  lines.quoteAware = true;
  lines.codePage = 949;
  SplitRule fields = lines;  // the CSV value cutter: quotes stripped
  fields.stripQuotes = true;
  SplitRule utf8 = lines;
  utf8.codePage = 65001;
  SplitRule lines932 = lines;
  lines932.codePage = 932;
  SplitRule capped = lines;
  capped.cap = 5;
  return {
      {"id:str(10),n:int\r\n\"a\",1\n'b\nc',2\r\n\n\"x\\\"y\",3\nSUCC,,,,done\n", "\n", '\\', lines},
      // Korean text whose trail bytes would read as a backslash or quote.
      {"\xB0\x5C,\"\xC7\xD1\\\"\xB1\xDB\",\xB0\xA1\n\xB0", "\n,", '\\', fields},
      {"\"q,\\\\x\",a\\,b,'c\\'d',,e,", ",", '\\', fields},
      {"\xEA\xB0\x80,\xF0\x9F\x98\x80\n\xE2\x82", "\n,", '\\', utf8},
      // A lead byte before a quote and before an LF.
      {"\"\xED\x95\x9C\",1\n\xED\x95\x9C\n\n", "\n", '\\', lines},
      {"abcdefghij\"klmnopq\"rs,\xB0\xA1\xB0\xA1\xB0\xA1", ",", '\\', capped},
      // Whole lines of double-byte text: a trail byte of 932 that reads as a
      // backslash escapes nothing; one of 949 or UTF-8 never reads as a
      // unit that needs a decision.
      {"\"\x95\x5C\"\n\"a\"\"\n", "\n", '\\', lines932},
      {"\"\xC7\xD1\\\xB1\xDB\",\xC7\xD1\n'\xB1\xDB\n\xB1',1\r\n", "\n", '\\', lines},
      {"\"\xEA\xB0\x80\\\xEA\xB0\x80\",\xF0\x9F\x98\x80\n\xE2\x82\xAC\r\n", "\n", '\\', utf8},
      // A CR before a byte past ASCII, and before a double-byte lead.
      {"ab\r\xF9\n\x8F\x8F\r\xC7\xD1\ncd\r\n", "\n", '\\', lines},
      {"ab\r\xEA\xB0\x80\ncd\r\n", "\n", '\\', utf8},
      // Escaped quotes and line feeds inside quoted runs; CRs outside them.
      {"\"a\\\"\nb\",1\n'c\\'\nd',2\n\"e\\\n\",3\nf\rg,4\r\n\r\n\"h\r\",5\r\r\n", "\n", '\\', lines},
      // Runs longer than a word of eight bytes, ended inside and outside
      // quotes by each kind of byte that needs a decision (read a byte at a
      // time when fed byte by byte).
      {"0123456789abcdef\"0123456789,ab\\cd'efghijklm\"nopqrstu\r\nvwxyz012\xB0\xA1" "3456789\nABCDEFG'HIJKLMN\n"
       "OPQRST\\UV\"WXYZabcdefgh\"ijklmnopq\n",
       "\n", '\\', lines},
      {"0123456789abcdef\"0123456789,ab\\cd'efghijklm\"nopqrstu,vwxyz012\xB0\xA1" "3456789,ABCDEFG'HIJKLMN,"
       "OPQRST\\UV\"WXYZabcdefgh\"ijklmnopq,",
       ",", '\\', fields},
  };
}

TEST(TextSplitter, AnyCutIntoPiecesGivesTheTokensOfTheWholeText) {
  for (const Case& c : Cases()) {
    const auto whole = Whole(c.text, c.separators, c.escape, c.rule);
    for (std::size_t cut = 0; cut <= c.text.size(); ++cut)
      EXPECT_EQ(InPieces(c.text, {cut}, c.separators, c.escape, c.rule), whole) << c.text << " cut at " << cut;
    std::vector<std::size_t> everyByte;
    for (std::size_t i = 1; i < c.text.size(); ++i) everyByte.push_back(i);
    EXPECT_EQ(InPieces(c.text, everyByte, c.separators, c.escape, c.rule), whole) << c.text;
  }
}

TEST(TextSplitter, CutsAsTheTokenizersDo) {
  for (const Case& c : Cases()) {
    if (c.rule.cap) continue;  // the tokenizers' cap is fixed
    CTextArrayA array;
    TxtSplitA(c.text.c_str(), array, c.separators, c.escape, c.rule.quoteAware, c.rule.dropSeparator,
              c.rule.stripQuotes, c.rule.codePage);
    std::vector<std::string> tokens;
    for (int i = 0; i < array.GetCount(); ++i) tokens.emplace_back(array.GetAt(i) ? array.GetAt(i) : "");
    EXPECT_EQ(Whole(c.text, c.separators, c.escape, c.rule), tokens) << c.text;
  }
}

TEST(TextSplitter, ALeadByteBeforeAByteThatCannotBeItsTrailStandsAlone) {
  // UTF-8 text read in 949: "\xED\x95\x9C" ends in a lead byte of 949, and
  // what follows it (a quote, an LF) must keep its meaning.
  SplitRule lines;
  lines.quoteAware = true;
  lines.codePage = 949;
  EXPECT_EQ(Whole("\"\xED\x95\x9C\",1\n\xED\x95\x9C\n\nSUCC\n", "\n", '\\', lines),
            (std::vector<std::string>{"\"\xED\x95\x9C\",1", "\xED\x95\x9C", "", "SUCC"}));
  SplitRule fields = lines;
  fields.stripQuotes = true;
  // 0x5C is a trail byte in 932 but not in 949.
  EXPECT_EQ(Whole("\x95\x5C,a", ",", '\\', fields), (std::vector<std::string>{"\x95", "a"}));
  fields.codePage = 932;
  EXPECT_EQ(Whole("\x95\x5C,a", ",", '\\', fields), (std::vector<std::string>{"\x95\x5C", "a"}));
}

TEST(TextSplitter, ACapCutsLongTokensWithoutSplittingACharacter) {
  SplitRule rule;
  rule.codePage = 949;
  rule.cap = 5;
  EXPECT_EQ(Whole("abcd\xB0\xA1x,y", ",", 0, rule), (std::vector<std::string>{"abcd", "\xB0\xA1x", "y"}));
  EXPECT_EQ(Whole("abcdefghijk", ",", 0, rule), (std::vector<std::string>{"abcde", "fghij", "k"}));
}

}  // namespace
