// The tokenizer of binding texts and the two list parsers over it, with
// texts far past any fixed size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "transaction/str_array.h"

namespace folio::transaction {
namespace {

using Texts = std::vector<std::string>;

Texts Tokens(std::string_view text) {
  Texts out;
  KeyValueCursor cursor(text);
  while (auto token = NextKeyValueToken(cursor)) out.emplace_back(*token);
  // The end stays the end.
  EXPECT_FALSE(NextKeyValueToken(cursor));
  return out;
}

Texts Items(const CPaxelStrArray& list) {
  Texts out;
  for (int i = 0; i < list.GetCount(); ++i) out.push_back(list.GetAt(i));
  return out;
}

TEST(KeyValueTokenizer, DelimitersAreTokensOfTheirOwnAndBlanksStay) {
  struct Case {
    std::string text;
    Texts tokens;
  } cases[] = {
      {"a==b", {"a", "=", "=", "b"}},
      {"x y", {"x y"}},
      {"Svc(I:a=b)", {"Svc", "(", "I", ":", "a", "=", "b", ")"}},
      {" S1 = D1 ;\n", {" S1 ", "=", " D1 ", ";", "\n"}},
      {"\"q,r\"", {"\"q", ",", "r\""}},  // quotes have no meaning of their own
      {"", {}},
      {"(((", {"(", "(", "("}},
  };
  for (const Case& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

// Each parse has its own cursor: two parses may interleave.
TEST(KeyValueTokenizer, ParsesDoNotShareState) {
  KeyValueCursor first("a=b"), second("c,d");
  EXPECT_EQ(*NextKeyValueToken(first), "a");
  EXPECT_EQ(*NextKeyValueToken(second), "c");
  EXPECT_EQ(*NextKeyValueToken(first), "=");
  EXPECT_EQ(*NextKeyValueToken(second), ",");
}

TEST(KeyValueTokenizer, ARunLongerThanAnyBufferIsOneToken) {
  const std::string run(100000, 'x');
  EXPECT_EQ(Tokens(run + "=" + run), (Texts{run, "=", run}));
}

TEST(CPaxelStrArray, ParsePairs) {
  struct Case {
    std::string text;
    int result;
    Texts items;
  } cases[] = {
      {"S1=D1,S2=D2", 1, {"S1", "D1", "S2", "D2"}},
      {"S1=D1,S2=D2,", 1, {"S1", "D1", "S2", "D2"}},  // a trailing separator
      {"S1 = D1", 1, {"S1 ", " D1"}},                 // blanks kept
      {"a=", 1, {"a", ""}},
      {"Svc", 0, {"Svc"}},              // a name alone
      {"a=b c=d", 0, {"a", "b c", "d"}},  // a value followed by a value
      {"a=b,c", 0, {"a", "b", "c"}},
      {"", 0, {}},
      {"Svc I:a=b", 0, {"Svc I"}},
  };
  for (const Case& c : cases) {
    CPaxelStrArray list;
    EXPECT_EQ(list.ParsePairs(c.text), c.result) << c.text;
    EXPECT_EQ(Items(list), c.items) << c.text;
  }
}

TEST(CPaxelStrArray, ParseGroups) {
  struct Case {
    std::string text;
    int result;
    Texts groups;
  } cases[] = {
      {"Svc(I:a=b)", 1, {"Svc(I:a=b)"}},
      {"Svc(I:a=b) x", 0, {"Svc(I:a=b)"}},  // a word after the ")"
      {"Svc(I:a=b", 1, {}},                 // no ")": no group
      {"A(I:a=b),B(O:c=d)", 1, {"A(I:a=b)", "B(O:c=d)"}},
      {"Svc ( I : a = b ),Svc2(O:c=d)", 1, {"Svc(I:a=b)", "Svc2(O:c=d)"}},
      // A blank between ")" and "," ends the list there.
      {"A(I:a=b) ,B(O:c=d)", 1, {"A(I:a=b)"}},
      {"Sales(I:master=dsMaster, I:detail=dsDetail, O:result=dsResult)", 1,
       {"Sales(I:master=dsMaster,I:detail=dsDetail,O:result=dsResult)"}},
      {"", 0, {}},
  };
  for (const Case& c : cases) {
    CPaxelStrArray list;
    EXPECT_EQ(list.ParseGroups(c.text), c.result) << c.text;
    EXPECT_EQ(Items(list), c.groups) << c.text;
  }
}

// Lists have no fixed capacity, and both parsers append to what is held.
TEST(CPaxelStrArray, ManyPairsAndGroupsAreAllKept) {
  std::string pairs, groups;
  Texts expectedPairs, expectedGroups;
  for (int i = 0; i < 400; ++i) {
    const std::string n = std::to_string(i);
    pairs += (i ? "," : "") + ("S" + n) + "=D" + n;
    expectedPairs.insert(expectedPairs.end(), {"S" + n, "D" + n});
    const std::string group = "Svc" + n + "(I:in=" + std::string(600, 'd') + n + ")";
    groups += (i ? "," : "") + group;
    expectedGroups.push_back(group);
  }
  CPaxelStrArray list;
  EXPECT_EQ(list.ParsePairs(pairs), 1);
  EXPECT_EQ(Items(list), expectedPairs);
  list.RemoveAll();
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.ParseGroups(groups), 1);
  EXPECT_EQ(Items(list), expectedGroups);
  EXPECT_EQ(list.ParsePairs("x=y"), 1);
  EXPECT_EQ(list.GetCount(), 402);
}

}  // namespace
}  // namespace folio::transaction
