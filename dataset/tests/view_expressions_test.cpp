#include "dataset/view_expressions.h"

#include <gtest/gtest.h>

#include "core/wtext.h"

namespace folio::dataset {
namespace {

std::string Show(const std::vector<SortKey>& keys) {
  std::string out;
  for (const SortKey& k : keys) out += (k.direction < 0 ? "-" : "+") + core::Utf16ToUtf8(k.id) + "|";
  return out;
}

struct SortCase {
  const char16_t* text;
  const char* keys;
};

template <size_t N>
void Check(std::vector<SortKey> (*parse)(std::u16string_view), const SortCase (&cases)[N]) {
  for (const SortCase& c : cases) EXPECT_EQ(Show(parse(c.text)), c.keys) << core::Utf16ToUtf8(c.text);
}

TEST(SortExpressionTest, SignsCutEntriesAndGiveDirections) {
  const SortCase cases[] = {
      {u"COL1-COL2+COL3", "+COL1|-COL2|+COL3|"},
      {u"COL1 - COL2", "+COL1|-COL2|"},
      {u"- AMOUNT", "-AMOUNT|"},
      {u"A,B", "+A,B|"},
      {u"\"A\"", "+\"A\"|"},
      {u"A\r-B", "+A\r|-B|"},
      {u"--A+", "-A|"},
      {u"", ""},
      {u"  ", ""},
  };
  Check(ParseSortExpr, cases);
}

TEST(SortExpressionTest, BracketsKeepBlanksSignsAndCommas) {
  const SortCase cases[] = {
      {u"[Cust Name]-[Net-Amount]", "+Cust Name|-Net-Amount|"},
      {u"[A B]+[C]", "+A B|+C|"},
      {u" - [a,b] x [c]", "-a,b|+c|"},
      {u"[a[b]c]", "+a[b]c|"},
      {u"+-[a]", "+-a|"},  // the signs before the bracket, read as one entry
      {u"[a]tail[b", "+a|"},
      {u"][a]", ""},  // a stray closing bracket: nothing closes after it
      {u"[]", ""},
  };
  Check(ParseSortExpr2, cases);
}

TEST(GroupExpressionTest, ThreeItemsGiveKeysPivotAndValues) {
  GroupExpression g = ParseGroupExpr(u"DEPT : UNIT, MONTH ,AMT:QTY");
  EXPECT_EQ(g.keys, (std::vector<std::u16string>{u"DEPT", u"UNIT"}));
  EXPECT_EQ(g.pivot, u"MONTH");
  EXPECT_EQ(g.values, (std::vector<std::u16string>{u"AMT", u"QTY"}));

  for (const char16_t* text : {u"DEPT,MONTH", u"A,B,C,D", u":,MONTH,AMT", u""}) {
    g = ParseGroupExpr(text);
    EXPECT_TRUE(g.Empty() && g.pivot.empty() && g.values.empty()) << core::Utf16ToUtf8(text);
  }
  g = ParseGroupExpr(u"DEPT,MONTH,");
  EXPECT_TRUE(g.Empty());
}

}  // namespace
}  // namespace folio::dataset
