#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "com/ptr.h"
#include "common/expr_evaluator.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "fake_dataset.h"

using namespace folio::common;
using folio::common::testing::FakeDataSet;
using folio::core::Variant;

namespace {

// "I4 7", "R8 3.5", "BSTR abc", "I8 3000000000", "EMPTY".
std::string Describe(const VARIANT& v) {
  std::string type;
  switch (v.vt) {
    case VT_EMPTY: return "EMPTY";
    case VT_I4: type = "I4"; break;
    case VT_I8: type = "I8"; break;
    case VT_R8: type = "R8"; break;
    case VT_BSTR: type = "BSTR"; break;
    default: type = "VT" + std::to_string(v.vt); break;
  }
  return type + " " + folio::core::Utf16ToUtf8(folio::core::VariantToText(v));
}

// Rows: three details, a level-1 subtotal, two details, a level-1
// subtotal, a level-2 subtotal.
folio::com::ComPtr<FakeDataSet> MakeDataSet() {
  auto ds = folio::com::Make<FakeDataSet>();
  for (const char16_t* id : {u"a", u"b", u"c", u"amount", u"price", u"cost", u"qty", u"name", u"big", u"total",
                             u"xkeyname_1", u"xkeyname_2", u"qty_1", u"qty_2", u"minint", u"minus1", u"huge"})
    ds->AddColumn(id);
  auto row = [&](int a, int b, Variant c, int amount) {
    return std::vector<Variant>{Variant(a), Variant(b), c, Variant(amount)};
  };
  auto& r1 = ds->AppendRow(row(2, 3, Variant(4), 10), 0, 1);
  r1.values[4] = Variant(2.5);
  r1.values[5] = Variant(1.5);
  r1.values[6] = Variant(3);
  r1.values[7] = Variant(u"x");
  r1.values[8] = Variant(5LL);
  r1.values[9] = Variant(77);
  r1.values[10] = Variant(u"K1");
  r1.values[11] = Variant(u"K2");
  r1.values[12] = Variant(1);
  r1.values[13] = Variant(2);
  r1.values[14] = Variant(INT_MIN);
  r1.values[15] = Variant(-1);
  r1.values[16] = Variant(1e300);
  auto& r2 = ds->AppendRow(row(1, 2, Variant(0), 20), 0, 3);
  r2.values[4] = Variant(4.0);
  r2.values[5] = Variant(1.0);
  r2.values[6] = Variant(2);
  ds->AppendRow(row(0, 2, Variant(3), 30), 0, 2);
  ds->AppendRow(row(0, 0, Variant(), 60), 1, 0);
  ds->AppendRow(row(1, 0, Variant(0), 40), 0, 0);
  ds->AppendRow(row(0, 0, Variant(), 50), 0, 0);
  ds->AppendRow(row(0, 0, Variant(), 90), 1, 0);
  ds->AppendRow(row(0, 0, Variant(), 150), 2, 0);
  return ds;
}

std::string Eval(IDataSet* ds, const char16_t* formula, int row = 0, int detail = 0, IDataSet* master = nullptr,
                 int masterRow = 0) {
  CExprEvaluator e(formula);
  Variant result;
  e.Evaluate(ds, master, row, masterRow, 0, &result, detail);
  return Describe(result);
}

struct Case {
  const char16_t* formula;
  int row;
  const char* expected;
  int detail = 0;
};

TEST(CExprEvaluator, WorkedFormulas) {
  auto ds = MakeDataSet();
  const Case cases[] = {
      // precedence, grouping, left to right
      {u"1 + 2 * 3", 0, "I4 7"},
      {u"(1 + 2) * 3", 0, "I4 9"},
      {u"10 - 2 - 3", 0, "I4 5"},
      {u"a + b * c", 0, "I4 14"},
      {u"a * b + c", 0, "I4 10"},
      {u"a - b - c", 0, "I4 -5"},
      {u"{amount * price}", 0, "R8 25"},
      {u"amount * price", 0, "R8 25"},
      {u"a = 1 and b = 2 or c = 3", 1, "I4 1"},
      {u"a = 1 and b = 2 or c = 3", 2, "I4 1"},
      {u"a = 1 and b = 2 or c = 3", 4, "I4 0"},
      {u"a = 1 or b = 2 and c = 3", 0, "I4 0"},
      {u"a = 1 or b = 2 and c = 3", 1, "I4 1"},
      {u"a = 1 or b = 2 and c = 3", 2, "I4 1"},
      // leading operators
      {u"-5", 0, "I4 -5"},
      {u"- \"2.5\"", 0, "R8 -2.5"},
      {u"+5", 0, "I4 5"},
      {u"*5", 0, "EMPTY"},
      // division
      {u"7 / 2", 0, "I4 3"},
      {u"7.0 / 2", 0, "R8 3.5"},
      {u"7 / 2.0", 0, "R8 3.5"},
      {u"7 / 0", 0, "EMPTY"},
      {u"7 / 0.0000000000000001", 0, "EMPTY"},
      // texts and conversions
      {u"\"a\" & 1", 0, "BSTR a1"},
      {u"'abc' & 1", 0, "BSTR abc1"},
      {u"'2' + 3", 0, "I4 5"},
      {u"'2.5' + 1", 0, "R8 3.5"},
      {u"'2' + '3'", 0, "R8 5"},
      {u"\"10\" = 10", 0, "I4 1"},
      {u"\"b\" > \"a\"", 0, "I4 1"},
      {u"\"B\" = \"b\"", 0, "I4 0"},
      {u"TRUE and 0", 0, "I4 0"},
      {u"\"false\" or 1", 0, "I4 1"},
      {u"true", 0, "I4 1"},
      {u"TRUE", 0, "I4 1"},
      {u"false", 0, "I4 0"},
      // names, row indexes, quoted names
      {u"abs(-3) y", 0, "I4 3"},
      {u"amount[2]", 0, "I4 20"},
      {u"amount[1]", 2, "I4 10"},
      {u"amount[currow - 1]", 2, "I4 20"},
      {u"amount[]", 2, "I4 30"},
      {u"(price - cost) * qty", 0, "R8 3"},
      {u"(price - cost)", 0, "R8 1"},
      {u"'Total'", 0, "I4 77"},
      {u"'Total' & ''", 0, "BSTR Total"},
      {u"", 0, "EMPTY"},
      {u"   ", 0, "EMPTY"},
      // syntax errors
      {u"(a", 0, "BSTR Error"},
      {u"a)", 0, "BSTR Error"},
      {u"(a,", 0, "BSTR Error"},
      {u"a +", 0, "BSTR Error"},
      {u"+", 0, "BSTR Error"},
      {u"2 * -3", 0, "BSTR Error"},
      {u"f(\"x)", 0, "BSTR Error"},
      // row variables
      {u"status", 0, "BSTR I"},
      {u"status", 1, "BSTR U"},
      {u"sysstatus", 2, "BSTR D"},
      {u"curstatus", 4, "BSTR N"},
      {u"level", 0, "I4 0"},
      {u"level", 3, "I4 1"},
      {u"currow + count", 2, "I4 11"},
      {u"firstrow", 0, "I4 1"},
      {u"prevrow", 2, "I4 2"},
      // aggregates
      {u"sum(amount) * 2", 0, "I4 300"},
      {u"sum(amount)", 3, "I4 150"},
      {u"sum(amount * 1)", 3, "I4 150"},
      {u"sum(nothere)", 0, "EMPTY"},
      {u"sum(3)", 0, "I4 7"},
      {u"avg(amount * 1)", 0, "I4 30"},
      {u"min(amount * 1)", 0, "I4 10"},
      {u"max(amount * 1)", 0, "I4 50"},
      {u"subsum(amount)", 3, "I4 60"},
      {u"subsum(amount * 1)", 3, "I4 60"},
      {u"subavg(amount * 1)", 3, "I4 20"},
      {u"if(level, subsum(amount, 0), amount)", 0, "I4 10"},
      {u"if(level, subsum(amount, 0), amount)", 3, "I4 60"},
      {u"if(level, subsum(amount, 0), amount)", 6, "I4 90"},
      {u"if(level, subsum(amount, 0), amount)", 7, "I4 150"},
      {u"if(level, submin(amount, 0), amount)", 6, "I4 40"},
      {u"if(level, submax(amount, 0), amount)", 7, "I4 50"},
      {u"if(level, subavg(amount, 0), amount)", 3, "R8 20"},
      {u"submin(amount, 0)", 6, "EMPTY"},  // called again at the detail rows themselves
      {u"subsum(amount, 3)", 7, "EMPTY"},
      {u"subcount(x, 0)", 3, "I4 3"},
      {u"subcount()", 3, "I4 3"},
      {u"subrealcount()", 6, "I4 2"},
      {u"firstrow(1)", 5, "I4 5"},
      {u"lastrow(1)", 4, "I4 6"},
      // row functions
      {u"prevrow(2)", 5, "I4 3"},
      {u"nextrow(2)", 0, "I4 3"},
      {u"prevrow()", 2, "I4 2"},
      {u"firstrow()", 0, "I4 1"},
      {u"level(4)", 0, "I4 1"},
      {u"status(2)", 0, "BSTR U"},
      {u"currow()", 4, "I4 5"},
      // cross-tab
      {u"crosstabcount()", 0, "I4 2"},
      {u"crosstabsum(qty)", 0, "I4 3"},
      {u"crosstabavg(qty)", 0, "R8 1.5"},
      {u"crosstabmax(qty)", 0, "I4 2"},
      {u"crosstabmin('qty')", 0, "I4 1"},
      {u"crosstabsum(nothing)", 0, "EMPTY"},
      // text functions
      {u"left(\"abcdef\", 2)", 0, "BSTR ab"},
      {u"right(\"abc\", 5)", 0, "BSTR abc"},
      {u"right('abc', -1)", 0, "BSTR "},
      {u"mid(\"abcdef\", 2, 3)", 0, "BSTR bcd"},
      {u"mid(\"abc\", 9)", 0, "BSTR "},
      {u"mid('abc', 5)", 0, "BSTR "},
      {u"mid('abc', 0, 2)", 0, "BSTR ab"},
      {u"left('abc', -1)", 0, "BSTR "},
      {u"left('abc')", 0, "BSTR abc"},
      {u"len(12)", 0, "I4 2"},
      {u"len(12.5)", 0, "I4 4"},
      {u"len()", 0, "EMPTY"},
      {u"space(3)", 0, "BSTR    "},
      {u"fill('xy', 3)", 0, "BSTR xxx"},
      {u"fill('xy')", 0, "EMPTY"},
      // a formula cannot ask for gigabytes: at most 1,048,576 characters
      {u"len(space(2000000000))", 0, "I4 1048576"},
      {u"len(fill('y', 400000000))", 0, "I4 1048576"},
      {u"trim('  a b\t')", 0, "BSTR a b"},
      {u"ltrim(' a ') & '|'", 0, "BSTR a |"},
      {u"displayformat(amount * 1000, '#,##0')", 0, "BSTR 10,000"},
      {u"displayformat(amount)", 0, "EMPTY"},
      {u"upper('abc') & lower('XyZ')", 0, "BSTR ABCxyz"},
      // choice, numbers, conditionals
      {u"greatest(1, 5, 9)", 0, "I4 5"},
      {u"greatest(3, 5)", 0, "I4 5"},
      {u"least('b', 'a')", 0, "BSTR a"},
      {u"round(2.5)", 0, "R8 3"},
      {u"round(-2.5)", 0, "R8 -3"},
      {u"round(1.234, 2)", 0, "R8 1.23"},
      {u"round(1.2345, 2)", 0, "R8 1.23"},
      {u"truncate(1.789, 1)", 0, "R8 1.7"},
      {u"ceil(1.0000001)", 0, "R8 1"},
      {u"ceil(1.2)", 0, "R8 2"},
      {u"ceil(-1.5)", 0, "R8 -1"},
      {u"floor(-1.5)", 0, "R8 -2"},
      {u"abs(0 - 2.5)", 0, "R8 2.5"},
      {u"abs()", 0, "R8 0"},
      {u"if(0, 'a')", 0, "EMPTY"},
      {u"if('true', 1, 2)", 0, "I4 1"},
      {u"if('x', 1, 2)", 0, "I4 2"},
      {u"decode('B', 'A', 1, 'B', 2)", 0, "I4 2"},
      {u"decode('C', 'A', 1, 'B', 2, 9)", 0, "I4 9"},
      {u"decode('b', 'A', 1, 'B', 2)", 0, "EMPTY"},
      {u"decode(name, \"A\", 1, \"B\", 2, 0)", 0, "I4 0"},
      {u"decode(name, \"A\", 1)", 0, "EMPTY"},
      {u"string(12) & integer('7') + number('1.5')", 0, "R8 128.5"},
      {u"nosuchfunction(1) & 'x'", 0, "BSTR x"},
      // collecting mode: the last operand that is no constant
      {u"price * qty", 0, "I4 3", 1},
      {u"amount * 100", 0, "I4 10", 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Eval(ds.get(), c.formula, c.row, c.detail), c.expected)
        << folio::core::Utf16ToUtf8(c.formula) << " at row " << c.row;
}

// Where the two descriptions of the language differ, and the faults mended.
TEST(CExprEvaluator, ChosenRulesAndMendedFaults) {
  auto ds = MakeDataSet();
  const Case cases[] = {
      {u"0 / 3000000000", 0, "I8 0"},          // a zero 64-bit dividend gives 0
      {u"3000000000 / 0", 0, "EMPTY"},
      {u"big < 5.5", 0, "I4 1"},               // a 64-bit integer and a real compare as doubles
      {u"big = 5", 0, "I4 1"},
      {u"abs(amount) + qty", 0, "I4 3", 1},    // collecting replaces after a one-argument call too
      {u"right('abc', 0 - 1)", 0, "BSTR "},
      {u"3000000000", 0, "I8 3000000000"},     // an integer beyond 32 bits is 64-bit
      {u"2147483648", 0, "I8 2147483648"},
      {u"99999999999999999999", 0, "I8 9223372036854775807"},
      {u"2147483647 + 1", 0, "I4 -2147483648"},  // 32-bit arithmetic wraps
      {u"minint / minus1", 0, "I4 -2147483648"},
      {u"minint * minus1", 0, "I4 -2147483648"},
      {u"abs(minint)", 0, "I4 -2147483648"},
      {u"upper('straße é ÿ')", 0, "BSTR STRAßE É Ÿ"},  // real case mapping
      {u"lower('ÀÉ Σ')", 0, "BSTR àé σ"},
      {u"upper('𐐨')", 0, "BSTR 𐐀"},              // outside the basic plane
      {u"ceil(huge) = huge", 0, "I4 1"},        // 1e300 written whole
      {u"floor(0 - huge) = 0 - huge", 0, "I4 1"},
      {u"truncate(huge, 2) = huge", 0, "I4 1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Eval(ds.get(), c.formula, c.row, c.detail), c.expected)
        << folio::core::Utf16ToUtf8(c.formula) << " at row " << c.row;
}

TEST(CExprEvaluator, NestingIsBoundedWithoutExhaustingTheStack) {
  auto nested = [](int depth) {
    return std::u16string(depth, u'(') + u"1" + std::u16string(depth, u')');
  };
  std::u16string deep = nested(kExprMaxDepth);
  EXPECT_EQ(Eval(nullptr, deep.c_str()), "I4 1");
  std::u16string tooDeep = nested(kExprMaxDepth + 2);
  EXPECT_EQ(Eval(nullptr, tooDeep.c_str()), "BSTR Error");
  std::u16string huge = nested(20000);
  EXPECT_EQ(Eval(nullptr, huge.c_str()), "BSTR Error");
  std::u16string calls;
  for (int i = 0; i < 5000; ++i) calls += u"abs(";
  calls += u"1" + std::u16string(5000, u')');
  EXPECT_EQ(Eval(nullptr, calls.c_str()), "BSTR Error");
  // Long texts stay whole.
  std::u16string text = u"'" + std::u16string(10000, u'x') + u"' & 'y'";
  CExprEvaluator e(text.c_str());
  Variant v;
  e.Evaluate(nullptr, nullptr, 0, 0, 0, &v);
  ASSERT_EQ(v.vt, VT_BSTR);
  EXPECT_EQ(SysStringLen(v.bstrVal), 10001u);
}

TEST(CExprEvaluator, NamesInsideAggregatesAndTheMaster) {
  auto ds = MakeDataSet();
  auto master = folio::com::Make<FakeDataSet>();
  master->AddColumn(u"m_only");
  master->AppendRow({Variant(7)});
  master->AppendRow({Variant(8)});
  // The whole data set reads its names without the master; a group with it.
  EXPECT_EQ(Eval(ds.get(), u"sum(m_only * 1)", 3, 0, master.get(), 1), "EMPTY");
  EXPECT_EQ(Eval(ds.get(), u"subsum(m_only * 1)", 3, 0, master.get(), 1), "I4 24");
  EXPECT_EQ(Eval(ds.get(), u"m_only + amount", 0, 0, master.get(), 0), "I4 17");
  EXPECT_EQ(Eval(ds.get(), u"m_currow & '/' & m_count & '/' & m_realcount", 0, 0, master.get(), 1), "BSTR 2/2/2");
  EXPECT_EQ(Eval(ds.get(), u"m_count", 0), "I4 0");
  // Without a data set names and functions are empty; literals still count.
  EXPECT_EQ(Eval(nullptr, u"amount + 1"), "I4 1");
  EXPECT_EQ(Eval(nullptr, u"len('abc')"), "EMPTY");
  auto empty = folio::com::Make<FakeDataSet>();
  EXPECT_EQ(Eval(empty.get(), u"firstrow()"), "I4 0");
}

TEST(CExprEvaluator, CompiledFormAndItsPieces) {
  CExprEvaluator e(u"a + sum(x, 2) * b[1]");
  ASSERT_GT(e.GetCompileResult(), 0);
  EXPECT_EQ(e.GetElement(0).op, kOpFirst);
  EXPECT_EQ(e.GetElement(0).kind, EXPR_ELEMENT::kName);
  EXPECT_EQ(e.GetElement(1).op, kOpAdd);
  EXPECT_EQ(e.GetElement(1).kind, EXPR_ELEMENT::kGroup);
  EXPECT_EQ(e.GetElement(2).op, kOpEnd);
  const EXPR_ELEMENT& group = e.GetElement(1);
  const EXPR_ELEMENT& call = e.GetElement(group.link);
  EXPECT_EQ(call.kind, EXPR_ELEMENT::kFunction);
  EXPECT_EQ(call.code, 513);  // looked up while compiling
  EXPECT_EQ(call.link, 2);
  EXPECT_EQ(e.GetElement(group.link + 1).op, kOpArgument);
  EXPECT_EQ(CExprEvaluator::LookupName(u"SubRealCount"), 290);
  EXPECT_EQ(CExprEvaluator::LookupName(u"nope"), -1);
  CExprEvaluator copy(e);
  EXPECT_EQ(copy.GetText(), u"a + sum(x, 2) * b[1]");
  EXPECT_EQ(copy.GetElementCount(), e.GetElementCount());
  e.Clear();
  EXPECT_EQ(e.GetElementCount(), 0);
  EXPECT_EQ(e.IsCompiled(), 0);

  EXPECT_EQ(expr::SplitArguments(u"a, (b, c), 'x,\\'y', \"p\\\"q,r\",,\\z,"),
            (std::vector<std::u16string>{u"a", u" (b, c)", u" 'x,\\'y'", u" \"p\\\"q,r\"", u"", u"z"}));
  EXPECT_EQ(expr::StripToken(u"'a\\'b' rest"), u"a'b");
  EXPECT_EQ(expr::StripToken(u"(  x y \t)"), u"x y");
  EXPECT_EQ(expr::StripToken(u"(open"), u"open");
  EXPECT_EQ(expr::StripToken(u"word"), u"word");
  EXPECT_TRUE(expr::IsNumberLiteral(u"-1.5"));
  EXPECT_FALSE(expr::IsNumberLiteral(u"1-5"));
  EXPECT_FALSE(expr::IsNumberLiteral(u" 1"));
  EXPECT_TRUE(expr::IsStringLiteral(u"'ab'"));
  EXPECT_TRUE(expr::IsStringLiteral(u"'ab"));
  EXPECT_FALSE(expr::IsStringLiteral(u"'a' & 'b'"));
  EXPECT_TRUE(expr::IsIdentifier(u"a-b_1"));
  EXPECT_FALSE(expr::IsIdentifier(u"a b"));
  size_t p = 0;
  std::u16string token;
  std::u16string tokens;
  while (expr::NextToken(u"a<=b, >= 'x y' \\ -(c)[d] {e}", &p, &token) == 1) tokens += token + u"|";
  EXPECT_EQ(tokens, u"a|<=|b|>=|'x y'|-|(c)|[d]|");
}

TEST(OperatorRoutines, ValueRulesByType) {
  struct Row {
    Variant left, right;
    const char *add, *subtract, *multiply, *divide;
  } rows[] = {
      {Variant(), Variant(3), "I4 3", "I4 -3", "EMPTY", "EMPTY"},
      {Variant(3), Variant(), "I4 3", "I4 3", "EMPTY", "EMPTY"},
      {Variant(), Variant(u"2.5"), "BSTR 2.5", "R8 -2.5", "EMPTY", "EMPTY"},
      {Variant(), Variant(u"x"), "BSTR x", "EMPTY", "EMPTY", "EMPTY"},
      {Variant(7), Variant(2), "I4 9", "I4 5", "I4 14", "I4 3"},
      {Variant(-7), Variant(2), "I4 -5", "I4 -9", "I4 -14", "I4 -3"},
      {Variant(7), Variant(2.0), "R8 9", "R8 5", "R8 14", "R8 3.5"},
      {Variant(7LL), Variant(2), "I8 9", "I8 5", "I8 14", "I8 3"},
      {Variant(7LL), Variant(u"2"), "I8 9", "I8 5", "I8 14", "I8 3"},
      {Variant(7LL), Variant(u"0.5"), "R8 7.5", "R8 6.5", "R8 3.5", "R8 14"},
      {Variant(7), Variant(u"x"), "I4 7", "I4 7", "EMPTY", "EMPTY"},
      {Variant(u"x"), Variant(7), "I4 7", "I4 -7", "EMPTY", "EMPTY"},
      {Variant(u"x"), Variant(u"y"), "EMPTY", "EMPTY", "EMPTY", "EMPTY"},
      {Variant(u"6"), Variant(u"4"), "R8 10", "R8 2", "R8 24", "R8 1.5"},
      {Variant(2.5), Variant(u"1"), "R8 3.5", "R8 1.5", "R8 2.5", "R8 2.5"},
      {Variant(1.0), Variant(0), "R8 1", "R8 1", "R8 0", "EMPTY"},
  };
  for (const Row& r : rows) {
    std::string name = Describe(r.left) + " , " + Describe(r.right);
    Variant out;
    AddValues(r.left, r.right, &out);
    EXPECT_EQ(Describe(out), r.add) << name;
    SubtractValues(r.left, r.right, &out);
    EXPECT_EQ(Describe(out), r.subtract) << name;
    MultiplyValues(r.left, r.right, &out);
    EXPECT_EQ(Describe(out), r.multiply) << name;
    DivideValues(r.left, r.right, &out);
    EXPECT_EQ(Describe(out), r.divide) << name;
  }
  Variant out;
  ConcatValues(Variant(), Variant(1.5), &out);
  EXPECT_EQ(Describe(out), "BSTR 1.5");
  EXPECT_EQ(CompareValues(Variant(), Variant(0), kOpEqual), 0);    // empty beside a number: never
  EXPECT_EQ(CompareValues(Variant(), Variant(u""), kOpEqual), 1);  // beside a text: the empty text
  EXPECT_EQ(CompareValues(Variant(u"\uAC00"), Variant(u"z"), kOpGreater), 1);
  EXPECT_EQ(CompareValues(Variant(5LL), Variant(6), kOpLess), 1);
  EXPECT_EQ(CompareValues(Variant(5), Variant(5.0), kOpGreaterEqual), 1);
  // The engine's own readings before the order: a number beside a text is
  // its text ("10" before "9"); a 64-bit integer beside a real and a single
  // beside a double are two doubles; NaN orders with nothing.
  Variant single;
  single.vt = VT_R4;
  single.fltVal = 0.1f;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(CompareValues(Variant(9), Variant(u"10"), kOpGreater), 1);
  EXPECT_EQ(CompareValues(Variant((1LL << 53) + 1), Variant(9007199254740992.0), kOpEqual), 1);
  EXPECT_EQ(CompareValues(single, Variant(0.1), kOpGreater), 1);
  EXPECT_EQ(CompareValues(Variant(nan), Variant(nan), kOpEqual) + CompareValues(Variant(nan), Variant(1), kOpLessEqual), 0);
  EXPECT_EQ(LogicalValues(Variant(u"TRUE"), Variant(u"2"), kOpAnd), 1);
  EXPECT_EQ(LogicalValues(Variant(u"x"), Variant(), kOpOr), 0);
}

TEST(CExprEvaluator, OneCompiledFormulaOnFourThreads) {
  auto ds = MakeDataSet();
  const CExprEvaluator e(
      u"currow & '/' & upper(name) & '/' & sum(amount * 1) & '/' & if(level, subsum(amount, 0), amount)");
  std::vector<std::string> expected;
  for (int row = 0; row < 8; ++row) {
    Variant v;
    e.Evaluate(ds.get(), nullptr, row, 0, 0, &v);
    expected.push_back(Describe(v));
  }
  std::vector<std::thread> threads;
  std::vector<int> mismatches(4, 0);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 50; ++round)
        for (int row = 0; row < 8; ++row) {
          Variant v;
          e.Evaluate(ds.get(), nullptr, row, 0, 0, &v);
          if (Describe(v) != expected[row]) ++mismatches[t];
        }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(mismatches, std::vector<int>(4, 0));
  EXPECT_EQ(expected[0], "BSTR 1/X/150/10");
  EXPECT_EQ(expected[3], "BSTR 4//150/60");
}

}  // namespace
