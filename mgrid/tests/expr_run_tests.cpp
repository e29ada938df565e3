// Running compiled expressions: operators, functions, run-time errors and
// the evaluation helper that keeps them inside the engine.
#include <gtest/gtest.h>

#include "common/display_mask.h"
#include "expr_test_host.h"

namespace folio::mgrid::testing {
namespace {

struct Case {
  const char* text;
  const char* result;
};

void Fill(ExprFixture& f) {
  // A=3 B=2 C="abc" D=.T. X=1 AMT=1234.5 NAME="pear"
  f.host.rows = {{core::Variant(3.0), core::Variant(2.0), core::Variant(u"abc"), core::Variant(true),
                  core::Variant(1.0), core::Variant(1234.5), core::Variant(u"pear")}};
}

TEST(ExprRun, Operators) {
  const Case cases[] = {
      {"1 + 2 * 3", "N:7"},
      {"A - B", "N:1"},
      {"X = A - B", "L:T"},
      {"-A * B", "N:-6"},
      {"2 ^ 3 ^ 2", "N:64"},
      {"7 % 4", "N:3"},
      {"1.2.3 + 0", "N:1.2"},
      {".5 + -1", "N:-0.5"},
      {"10 / 0", "N:10"},
      {"7 % 0", "!Cannot devide by 0."},
      {"7 % (B - 2)", "!Cannot devide by 0."},
      {"A / (B - 2)", "N:3"},
      {"0 ^ 2", "!** or ^ domain error."},
      {"(-2) ^ 2", "!** or ^ domain error."},
      {"'abc' = 'abc   '", "L:T"},
      {"'abc' == 'abc   '", "L:F"},
      {"'abc' <> 'abc   '", "L:T"},
      {"C == 'abc  '", "L:T"},  // decided at run time: trailing blanks go
      {"'B' < 'a'", "L:T"},     // code units
      {".T. > .F.", "L:F"},
      {".F. > .T.", "L:T"},
      {".y. = .T.", "L:T"},
      {"(1 > 2) AND (3 > 4)", "L:F"},
      {"(1 < 2) OR (3 > 4)", "L:T"},
      {"NOT (A > B)", "L:F"},
      {"'a' $ 'cat'", "L:T"},
      {"'ab' + \"cd\" + [ef]", "S:abcdef"},
      {"'a\\'b' + \"\\n\"", "S:a'b\n"},
      {"{2008-01-31} + 1", "D:39479"},
      {"{2008-01-31} > {2008-01-30}", "L:T"},
      {"C + A", "S:abc3"},  // one text operand: the other's text is joined
      {"A + D", "!Operator/operand type mismatch."},
      {"-C", "!Operator/operand type mismatch."},
      {"D AND A", "!Operator/operand type mismatch."},
      {"TOINT('12') + 1", "N:13"},  // the 64-bit integer counts as a number
      {"A + B\nC", "N:5"},          // a line break ends the text
      {"A + ;  \r\nB", "N:5"},      // ";" continues the line
  };
  ExprFixture f;
  Fill(f);
  for (const auto& c : cases) EXPECT_EQ(Evaluate(f, c.text), c.result) << c.text;
}

// Values whose kinds are known only when the expression runs, compared
// with each other and looked up by DECODE: as automation orders VARIANTs,
// in one order for the operators and the functions alike.
TEST(ExprRun, MixedKindsCompareInOneOrder) {
  ExprFixture f({u"N", u"T", u"L", u"Z", u"CUR", u"DEC", u"SMALL", u"DAY"});
  core::Variant currency, decimal, small, day;
  currency.vt = VT_CY, currency.cyVal.int64 = 25000;  // 2.5
  decimal.vt = VT_DECIMAL, decimal.decVal.Lo64 = 25, decimal.decVal.scale = 1;  // 2.5
  small.vt = VT_I2, small.iVal = 2;
  day.vt = VT_DATE, day.date = 39478;  // 31 January 2008
  f.host.rows = {{core::Variant(2.0), core::Variant(u"abc"), core::Variant(true), core::Variant::Null(), currency,
                  decimal, small, day}};
  const Case cases[] = {
      // A number comes before any text; a logical value is -1 or 0.
      {"N < T", "L:T"},
      {"T > N", "L:T"},
      {"N = T", "L:F"},
      {"L < N", "L:T"},
      {"L = -1", "L:T"},
      {"L < T", "L:T"},
      {"DAY > N", "L:T"},
      {"DAY = {2008-01-31}", "L:T"},
      // Numbers of every type by value.
      {"CUR = DEC", "L:T"},
      {"CUR > N", "L:T"},
      {"SMALL = N", "L:T"},
      {"DEC < 3", "L:T"},
      // Nothing compares true beside a Null, not even another Null.
      {"Z = N", "L:F"},
      {"Z <> N", "L:F"},
      {"Z = Z", "L:F"},
      // DECODE: of one kind and equal, or both Null.
      {"DECODE(CUR, 2.5, 'double', CUR, 'currency', 'none')", "S:currency"},
      {"DECODE(DEC, DEC, 'decimal', 'none')", "S:decimal"},
      {"DECODE(SMALL, N, 'double', SMALL, 'small', 'none')", "S:small"},
      {"DECODE(Z, N, 'number', Z, 'null')", "S:null"},
      {"DECODE(L, -1, 'number', .T., 'logical')", "S:logical"},
      {"DECODE(T, N, 'number', 'abc', 'text')", "S:text"},
      // The functions that order values take the same order.
      {"BETWEEN(N, L, T)", "L:F"},  // T is no number: no order in N's kind
      {"BETWEEN(N, SMALL - 1, CUR)", "L:T"},
      {"MAX(N, CUR, SMALL)", "N:2.5"},
      {"MIN(T, 'abd', 'ab ')", "S:ab "},
  };
  for (const auto& c : cases) EXPECT_EQ(Evaluate(f, c.text), c.result) << c.text;
}

TEST(ExprRun, StringFunctions) {
  const Case cases[] = {
      {"ALLTRIM(' \\ta b ')", "S:a b"},
      {"LTRIM('  a ') + '|'", "S:a |"},
      {"RTRIM('  a ') + '|'", "S:  a|"},
      {"UPPER('aBc1')", "S:ABC1"},
      {"LOWER('aBC1')", "S:abc1"},
      {"LEFT('abc', 5)", "S:abc"},
      {"LEFT('abc', -1)", "S:"},
      {"RIGHT('abc', 2)", "S:bc"},
      {"SUBSTR('abcdef', 0, 2)", "S:ab"},
      {"SUBSTR('abcdef', 3, 0)", "S:cdef"},
      {"SUBSTR('abc', 9)", "S:"},
      {"MID('abcdef', 2, 2)", "S:bc"},
      {"STUFF('abcdef', 2, 3, 'XY')", "S:aXYef"},
      {"SPACE(3)", "S:   "},
      {"REPLICATE('ab', 3)", "S:ab ab ab"},
      {"REPLICATE('ab', 0)", "S:"},
      {"CHR(65)", "S:A"},
      {"CHR(200)", "S:"},
      {"CHRTRAN('abc', 'ab', 'X')", "S:Xc"},
      {"STRTRAN('abcabc', 'b', 'X')", "S:aXcaXc"},
      {"STRTRAN('abc', 'x', 'y')", "S:abc"},
      {"STRTRAN('abcabc', 'b', 'X', 3)", "S:abcaXc"},
      {"STRTRAN('ababab', 'b', 'X', 1, 2)", "S:aXaXab"},
      {"STRTRAN('abc', '', 'y')", "S:abc"},
      {"PADL('ab', 5, '*')", "S:***ab"},
      {"PADR('ab', 5, '*')", "S:ab***"},
      {"PADC('ab', 5, '*')", "S:*ab**"},
      {"PADL('abcdef', 3)", "S:abc"},
      {"PADR(12.7, 4)", "S:13  "},
      {"PADL(.T., 4)", "S: .T."},
      {"PADL('a', 3, '')", "!Invalid arguments for function PADL()"},
      {"STR(3.14159, 6, 2)", "S:  3.14"},
      {"STR(12345, 3)", "S:*"},
      {"STR(12345, 4)", "S:*"},
      {"STR(12.345, 5, 3)", "S:12.34"},
      {"STR(12.345, 3, 2)", "S:12"},
      {"STR(7)", "S:         7"},
      {"DTOC({2008-01-31})", "S:2008-01-31"},
      {"DTOC({2008-01-31}, 1)", "S:20080131"},
      {"DTOS({2008-01-31})", "S:20080131"},
      {"TIME(0.75)", "S:18:00:00"},
      {"TOSTRING(12.5)", "S:12.5"},
      {"TOSTRING(100)", "S:100"},
      {"TOSTRING(TOINT('42'))", "S:42"},
      {"TOSTRING(D)", "!Invalid arguments for function TOSTRING()"},
      {"VARTYPE(A) + VARTYPE(C) + VARTYPE(D) + VARTYPE({2008-01-31})", "S:NCLD"},
      {"ROUND(1.25, 1)", "S:1.3"},
      {"TRUNCATE(-1.5, 0)", "S:-2"},
      {"CEIL(1.2) + FLOOR(1.8)", "S:21"},
      {"DISPLAYFORMAT(AMT, '#,###.00')", "S:1,234.50"},
      {"DISPLAYFORMAT(AMT, '#,###')", "S:"},
  };
  ExprFixture f;
  Fill(f);
  for (const auto& c : cases) EXPECT_EQ(Evaluate(f, c.text), c.result) << c.text;
}

TEST(ExprRun, NumberDateAndChoiceFunctions) {
  const Case cases[] = {
      {"AT('b', 'abcb')", "N:2"},
      {"AT('b', 'abcb', 2)", "N:4"},
      {"AT('b', 'abcb', 3)", "N:0"},
      {"AT('x', 'abc')", "N:0"},
      {"AT('aa', 'aaa', 2)", "N:2"},
      {"ATC('B', 'abcb', 2)", "N:4"},
      {"OCCURS('aa', 'aaaa')", "N:2"},
      {"OCCURS('', 'aaaa')", "N:0"},
      {"ASC('A') + ASC('')", "N:65"},
      {"LEN('abc')", "N:3"},
      {"VAL('12.5x')", "N:12.5"},
      {"TONUMBER('7') + 1", "N:8"},
      {"TOINT('12')", "I8:12"},
      {"INT(-2.7)", "N:-2"},
      {"SIGN(-3) + SIGN(0)", "N:-1"},
      {"SQRT(16)", "N:4"},
      {"MOD(A, 0)", "!Cannot devide by 0."},
      {"SQRT(-1)", "!SQRT(): argument cannot be negative"},
      {"LOG(0)", "!LOG(): Zero or negative used as argument."},
      {"LOG10(100)", "N:2"},
      {"LOG10(-1)", "!Cannot use 0 or negative as the argument for LOG10();"},
      {"PI()", "N:3.141592654"},
      {"YEAR({2008-01-31}) + MONTH({2008-01-31}) + DAY({2008-01-31})", "N:2040"},
      {"HOUR(DATETIME(2008, 1, 31, 13, 5, 9)) + MINUTE(DATETIME(2008,1,31,13,5,9))", "N:18"},
      {"SEC(DATETIME(2008, 1, 31, 13, 5, 9))", "N:9"},
      {"YEAR(CTOD('2008-01-31'))", "N:2008"},
      {"CTOD('no date')", "!Invalid arguments for function DATE()"},
      {"DATE(2008, 2, 30)", "!Invalid arguments for function DATE()"},
      {"EMPTY('')", "L:T"},
      {"EMPTY('  ')", "L:F"},
      {"EMPTY(0)", "L:T"},
      {"EMPTY(.F.)", "L:T"},
      {"EMPTY({2008-01-31})", "L:F"},
      {"BETWEEN(2, 1, 3)", "L:T"},
      {"BETWEEN(1, 1, 3)", "L:F"},
      {"BETWEEN('b', 'a', 'c')", "L:T"},
      {"LIKE('a*c?', 'abcd')", "L:T"},
      {"LIKE('a*', 'ba')", "L:F"},
      {"LIKE('*b*b', 'abcb')", "L:T"},
      {"ISALPHA('a1') + ''", "compile:Operator/operand type mismatch.\n"},
      {"ISALPHA('a1')", "L:T"},
      {"ISDIGIT('a1')", "L:F"},
      {"ISUPPER('1')", "L:T"},
      {"ISLOWER('A')", "L:F"},
      {"ISLOWER('')", "L:F"},
      {"IIF('a' $ 'cat', 1, 2)", "N:1"},
      {"IF(A > B, 'yes', 'no')", "S:yes"},
      {"IIF(.T., 1, SQRT(-1))", "!SQRT(): argument cannot be negative"},  // both sides run
      {"MAX(3, 7, 5)", "N:7"},
      {"MAX('pear', 'apple', 'zoo')", "S:zoo"},
      {"MIN(.T., .F.)", "L:T"},
      {"LEAST(4, 2, 9)", "N:2"},
      {"GREATEST(1, '5')", "N:5"},  // later arguments take the first one's kind
      {"MAX(1, 'x')", "!Function MAX() argument 2 type mismatch."},
      {"MAX(TOINT('1'), 2)", "!Function MAX() argument 1 type mismatch."},
      {"DECODE(2, 1, 'one', 2, 'two', 'many')", "S:two"},
      {"DECODE(9, 1, 'one', 'many')", "S:many"},
      {"DECODE(9, 1, 'one')", "S:"},
      {"DECODE('2', 2, 'two')", "S:"},
      {"COLVAL(6) + COLVAL(1, 1)", "N:1237.5"},
      {"COLVAL(1, 2)", "E"},
  };
  ExprFixture f;
  Fill(f);
  for (const auto& c : cases) EXPECT_EQ(Evaluate(f, c.text), c.result) << c.text;
}

TEST(ExprRun, DisplayFormatIsTheGridsMask) {
  const char* masks[] = {"#,###.00", "#,##0", "###", "##.##", "$ #,##0 won", "#,###", "#,##0.00", "XXX-XXXX-XXXX"};
  ExprFixture f;
  Fill(f);
  for (const char* mask : masks) {
    for (const char* value : {"1234.5", "1234567890"}) {
      std::string text = std::string("DISPLAYFORMAT('") + value + "', '" + mask + "')";
      std::string expected = "S:" + Narrow(common::ApplyDisplayMask(Wide(mask).c_str(), Wide(value).c_str()).view());
      EXPECT_EQ(Evaluate(f, text), expected) << text;
    }
  }
  EXPECT_EQ(Evaluate(f, "DISPLAYFORMAT('1234567890', 'XXX-XXXX-XXXX')"), "S:123-4567-890");
  EXPECT_EQ(Evaluate(f, "DISPLAYFORMAT(1234.5, '$ #,##0 won')"), "S:$ 1,234 won");
}

TEST(ExprRun, ModulesKeepRunningAndReadTheEvaluationRow) {
  ExprFixture f;
  Fill(f);
  f.host.rows.push_back({core::Variant(10.0), core::Variant(0.0)});
  XExprModule module;
  ASSERT_EQ(f.Compile(u"A / B", module), u"");
  EXPECT_EQ(Render(*module.Run()), "N:1.5");
  f.host.evaluationRow = 2;
  EXPECT_EQ(Render(*module.Run()), "N:10");
  // Without a data set the host answers nothing and the result stays.
  f.host.hasData = false;
  EXPECT_EQ(Render(*module.Run()), "N:10");
}

TEST(ExprRun, EvaluateAnswersEmptyForRunTimeErrors) {
  ExprFixture f;
  Fill(f);
  XExprModule module;
  ASSERT_EQ(f.Compile(u"SQRT(A - 5)", module), u"");
  core::Variant value(u"old");
  EvaluateExpression(&module, &value);
  EXPECT_EQ(value.vt, VT_EMPTY);
  ASSERT_EQ(f.Compile(u"A * 2", module), u"");
  EvaluateExpression(&module, &value);
  EXPECT_EQ(Render(value), "N:6");
  EvaluateExpression(nullptr, &value);
  EXPECT_EQ(value.vt, VT_EMPTY);
  // A number that overflows to infinity fails as well: it shows nothing.
  ASSERT_EQ(f.Compile(u"A ^ 1000", module), u"");
  value = core::Variant(u"old");
  EXPECT_FALSE(EvaluateExpression(&module, &value));
  EXPECT_EQ(value.vt, VT_EMPTY);
}

}  // namespace
}  // namespace folio::mgrid::testing
