// Reading and compiling: the chain structure, the compile errors and the
// exception that carries them.
#include <gtest/gtest.h>

#include "expr_test_host.h"

namespace folio::mgrid::testing {
namespace {

TEST(ExprParser, ChainsNestByPriorityAsTheyRun) {
  struct Case {
    const char* text;
    const char* structure;
  } cases[] = {
      {"A * B + C", "(A * B) + C"},
      {"A + B * C", "A + (B * C)"},
      {"A * B + C * D", "(A * B) + (C * D)"},
      {"A + B * C > D", "A + ((B * C) > D)"},
      {"A > B AND C > D", "A > ((B AND C) > D)"},
      {"NOT A AND B", "NOT (A AND B)"},
      {"-A * B", "(0 - A) * B"},
      {"A ^ B ^ C", "(A ^ B) ^ C"},
      {"X = A - B", "X = (A + (0 - B))"},
      // Dotted words, "**", "#" and "!" are the same operators.
      {"A .AND. B .OR. C", "A AND (B OR C)"},
      {"A ** B # C", "(A ^ B) <> C"},
      {"!A", "NOT A"},
  };
  ExprFixture f;
  for (const auto& c : cases) {
    XExprModule module;
    ASSERT_EQ(f.Compile(Wide(c.text), module), u"") << c.text;
    EXPECT_EQ(Narrow(module.Dump(&f.parser.GetColumnNames())), c.structure) << c.text;
  }
}

TEST(ExprParser, ConstantsNeedNoSteps) {
  ExprFixture f;
  XExprModule module;
  ASSERT_EQ(f.Compile(u"5", module), u"");
  EXPECT_EQ(module.GetStepCount(), 0);
  EXPECT_EQ(Render(*module.Run()), "N:5");
  ASSERT_EQ(f.Compile(u"LEFT(NAME, 2) + 'x'", module), u"");
  EXPECT_EQ(module.GetFunctionStepCount(), 2);  // the column read and LEFT
  EXPECT_EQ(module.GetOperatorStepCount(), 1);
}

TEST(ExprParser, CompileErrorsCarryTheirMessages) {
  struct Case {
    const char* text;
    const char* errors;
  } cases[] = {
      {"", "Missing expression.\n"},
      {"  \t", "Missing expression.\n"},
      {"1 +", "Missing operand.\n"},
      {"* 2", "Missing operand.\n"},
      {"1 2", "Missing operator.\n"},
      {"A (B)", "Missing operator.\n"},
      {"1 @ 2", "Syntax error \"@ 2\".\nMissing operator.\n"},
      {".X. + 1", "Syntax error \"X\".\n"},
      {"1, 2", "Syntax error \", 2\".\n"},
      {"1 + 2)", "Missing '('.\n"},
      {"(1 + 2", "Missing ')'.\n"},
      {"'abc", "Missing '''.\n"},
      {"[abc\n]", "Missing ']'.\n"},
      {"{2008-01-31", "Missing '}'.\n"},
      {".T", "Missing '.'.\n"},
      {"FOO + 1", "Variable 'FOO' is not found.\n"},
      {"SUB('x')", "Function SUB() is not implemented.\n"},
      {"ABC(1)", "Function ABC() is not implemented.\n"},
      {"COLUMN(1)", "Function COLUMN() is not implemented.\n"},
      {"LEFT('abc')", "Too few arguments for function LEFT().\n"},
      {"LEFT('abc', 1, 2)", "Too many arguments for function LEFT().\n"},
      {"LEFT(1, 2)", "Function LEFT() argument 1 type mismatch.\n"},
      {"left('a', 1", "Function LEFT() is missing ')'.\n"},
      // 1 > ((2 AND 3) > 4): AND receives numbers, then 1 is compared with a
      // logical value.
      {"1 > 2 AND 3 > 4", "Operator/operand type mismatch.\nOperator/operand type mismatch.\n"},
      {"'a' + 1", "Operator/operand type mismatch.\n"},
      {"-'a'", "Operator/operand type mismatch.\n"},
      {"1 $ 'a'", "Operator/operand type mismatch.\n"},
      {"NOT 1", "Operator/operand type mismatch.\n"},
      {"{not a date} + 1", "Operator/operand type mismatch.\n"},
      {"{2008-01-31} = 1", "Operator/operand type mismatch.\n"},
      {"FOO + 1 2 + ZOO(1)",
       "Variable 'FOO' is not found.\nMissing operator.\nFunction ZOO() is not implemented.\n"},
  };
  ExprFixture f;
  for (const auto& c : cases) {
    XExprModule module;
    EXPECT_EQ(Narrow(f.Compile(Wide(c.text), module)), c.errors) << c.text;
  }
}

TEST(ExprParser, ExceptionListsEntriesInTheOrderFound) {
  ExprFixture f;
  XExprModule module;
  module.Init(&f.worker);
  try {
    f.parser.Compile(u"FOO + 1 2 + ZOO(1)", &module);
    FAIL() << "no exception";
  } catch (XExprParserException& e) {
    ASSERT_EQ(e.GetCount(), 3);
    WCHAR buffer[64];
    UINT help = 7;
    ASSERT_TRUE(e.GetErrorMessage(buffer, 64, &help));
    EXPECT_EQ(help, 0u);
    EXPECT_EQ(Narrow(buffer), "Variable 'FOO' is not found.\n");
    e.SetCurrent(2);
    ASSERT_TRUE(e.GetErrorMessage(buffer, 10));  // cut to size - 1
    EXPECT_EQ(Narrow(buffer), "Function ");
    e.SetCurrent(3);
    EXPECT_FALSE(e.GetErrorMessage(buffer, 64));
  }
  // The parser is reset: the next text compiles on its own.
  EXPECT_EQ(f.Compile(u"1 + 1", module), u"");
}

TEST(ExprParser, DeepNestingIsAnErrorNotAStackOverflow) {
  ExprFixture f;
  XExprModule module;
  std::u16string deep(100000, u'(');
  deep += u"1";
  std::u16string errors = f.Compile(deep, module);
  EXPECT_EQ(Narrow(errors.substr(0, 14)), "Syntax error \"");
  std::u16string calls;
  for (int i = 0; i < 5000; ++i) calls += u"ABS(";
  EXPECT_NE(f.Compile(calls, module), u"");
  std::u16string powers = u"1";
  for (int i = 0; i < 50000; ++i) powers += u" ^ -A";  // each "-" nests a chain
  EXPECT_NE(f.Compile(powers, module), u"");
  std::u16string negations(100000, u'-');  // one flat chain
  EXPECT_EQ(f.Compile(negations + u"1", module), u"");
  // A deep but allowed text still compiles.
  std::u16string fine = std::u16string(200, u'(') + u"1" + std::u16string(200, u')');
  EXPECT_EQ(f.Compile(fine, module), u"");
}

TEST(ExprParser, NamesResolveAsColumnsThenSystemVariablesThenFunctions) {
  ExprFixture f({u"AMT", u"LEFT", u"CURREC"});
  f.host.rows = {{core::Variant(12.0), core::Variant(u"col"), core::Variant(5.0)}};
  f.host.systemVariables[1] = core::Variant(3.0);
  f.host.systemVariables[8] = core::Variant(u"I");
  struct Case {
    const char* text;
    const char* result;
  } cases[] = {
      {"amt * 2", "N:24"},
      {"CURREC", "N:5"},            // a column named like a system variable
      {"LEFT", "S:col"},            // a column named like a function
      {"LEFT('abc', 1)", "compile:Missing ')'.\nMissing operator.\n"},
      {"RECCOUNT", "E"},            // the host does not answer: the result stays empty
      {"STATUS = 'I'", "L:T"},     // a text-valued system variable
      {"KEYWORD(8)", "S:I"},
  };
  for (const auto& c : cases) EXPECT_EQ(Evaluate(f, c.text), c.result) << c.text;
}

TEST(ExprParser, FunctionNamesAbbreviateFromFourLetters) {
  ExprFixture f;
  struct Case {
    const char* text;
    const char* result;
  } cases[] = {
      {"SUBS('abcdef', 2, 3)", "S:bcd"},
      {"subst('abcdef', 3)", "S:cdef"},
      {"DATE(2008, 1, 31)", "D:39478"},  // DATE, not DATETIME
      {"DATET(2008, 1, 31, 12)", "D:39478.5"},
      {"TRIM(' a ')", "S:a"},
      {"ABS(-2)", "S:2"},
      {"MOD(7, 4)", "N:3"},
  };
  for (const auto& c : cases) EXPECT_EQ(Evaluate(f, c.text), c.result) << c.text;
  XExprModule module;
  EXPECT_EQ(Narrow(f.Compile(u"MO(1, 2)", module)), "Function MO() is not implemented.\n");
}

TEST(ExprParser, GroupFunctionsNameTheirColumnAsWritten) {
  ExprFixture f;
  f.host.rows = {{core::Variant(1.0), core::Variant(2.0)}};
  EXPECT_EQ(Evaluate(f, "GFSUM(AMT)"), "N:1000");
  EXPECT_EQ(Evaluate(f, "gfsu(amt)"), "N:400");  // GFSUBAVG
  EXPECT_EQ(Evaluate(f, "GFSUBCOUNT()"), "N:500");
  // Inside parentheses a column is read as a value again.
  EXPECT_EQ(Evaluate(f, "GFMAX(('B'))"), "N:200");
  ASSERT_EQ(f.host.groupCalls.size(), 4u);
  EXPECT_EQ(f.host.groupCalls[0], (std::pair<long, std::u16string>{10, u"AMT"}));
  EXPECT_EQ(f.host.groupCalls[1], (std::pair<long, std::u16string>{4, u"amt"}));
  EXPECT_EQ(f.host.groupCalls[3], (std::pair<long, std::u16string>{2, u"B"}));
}

TEST(ExprParser, FunctionTableHoldsEveryEntryInOrder) {
  const XExprFunctionInfo* table = ExprFunctionTable();
  EXPECT_EQ(std::u16string(table[0].name), u"COLUMN");
  EXPECT_EQ(std::u16string(table[1].name), u"KEYWORD");
  EXPECT_EQ(std::u16string(table[41].name), u"MAX");
  EXPECT_EQ(std::u16string(table[82].name), u"DISPLAYFORMAT");
  EXPECT_EQ(std::u16string(table[kExprFunctionCount - 1].name), u"GFSUM");
  for (int i = 0; i < kExprFunctionCount; ++i) {
    ASSERT_NE(table[i].function, nullptr) << i;
    EXPECT_TRUE(table[i].maxArgs == kExprNoMaximum || table[i].minArgs <= table[i].maxArgs) << i;
  }
  EXPECT_EQ(std::u16string(ExprSystemVariables()[9]), u"SYSSTATUS");
}

}  // namespace
}  // namespace folio::mgrid::testing
