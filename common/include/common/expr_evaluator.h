// CExprEvaluator: one compiled formula of the controls' formula language,
// evaluated against a row of a data set (IDataSet) into a VARIANT. The grid
// keeps one per distinct formula text (column values, colours, conditions,
// summaries); the report compiles the same language for its bands.
//
// The language:
//   operands   'text' "text", 12 (a 32-bit integer, 64-bit beyond that),
//              1.5, true false (1 and 0), names (a row variable or a column
//              id, read at the current row), name[expr] (the column at the
//              1-based row expr), (expr), function(arg, ...)
//   operators  or (10), and (20), = > >= < <= (30), & + - (50), * / (60);
//              no negation and no "not equal": "<>" is "<" replaced by ">"
//   grouping   a formula is split at its lowest operators present; every
//              run of tighter ones becomes a sub-expression grouped the same
//              way; within a level operators apply left to right. A leading
//              operator applies to the empty start value (-5, +x).
//   errors     an unmatched quote or bracket, a stray ")" or "]", a formula
//              or group ending in an operator ("a +", the "2 *" of
//              "2 * -3") or nested deeper than kExprMaxDepth make every
//              evaluation the text "Error". Unknown functions give empty.
// Value rules: common/expr_values.h. Names and functions: expr_functions.cpp
// (row variables such as currow, level, status; aggregates sum ... subavg;
// cross-tab, text, number and choice functions; if and decode).
//
// The formula is compiled when it is given (function names are looked up
// then), so Evaluate changes nothing: one evaluator may be evaluated on
// several threads at once, given a data set that allows it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/dataset_interfaces.h"
#include "common/expr_values.h"
#include "core/types.h"
#include "core/variant.h"

namespace folio::common {

inline constexpr int kExprMaxDepth = 200;

// One operand of the compiled form with the operator that joins it to what
// stands before it.
struct EXPR_ELEMENT {
  enum Kind : SHORT { kText = 10, kInteger = 11, kReal = 12, kName = 2, kGroup = 3, kFunction = 4 };

  SHORT op = 0;       // ExprOp
  SHORT kind = kText;
  SHORT indexed = 0;  // 1: a name with a row index (name[expr])
  // A group or an indexed name: where its compiled list starts (the end of
  // the array when it compiled to nothing; -1 before); a function: its
  // argument count; -1 otherwise.
  int link = -1;
  int code = 0;        // a function's code, -1 for an unknown name
  std::u16string text;   // a constant (without quotes), a name, a group's text, a function's name
  std::u16string text2;  // a function's argument list as written; an index expression
};

class CExprEvaluator {
 public:
  CExprEvaluator() = default;
  explicit CExprEvaluator(LPCWSTR text);
  CExprEvaluator(const CExprEvaluator& other);
  CExprEvaluator& operator=(const CExprEvaluator& other);

  // Drops the elements and the text.
  void Clear();
  // Replaces the text when one is given and compiles it: -1 for a syntax
  // error, 0 for an empty formula, else the number of elements.
  int Compile(LPCWSTR text = nullptr);

  // Evaluates the list that starts at element `start` (0: the whole
  // formula) at the 0-based `row` of the data set; `master` and `masterRow`
  // serve the m_ row variables (null and 0 when there is none). `detail` 1
  // is the collecting mode of the level aggregates: operators are not
  // applied and the last operand that is no constant is the value.
  void Evaluate(IDataSet* dataSet, IDataSet* master, int row, int masterRow, int start, VARIANT* result,
                int detail = 0) const;

  const std::u16string& GetText() const { return m_text; }
  int IsCompiled() const { return m_compiled; }
  int GetCompileResult() const { return m_compileResult; }
  int GetElementCount() const { return static_cast<int>(m_elements.size()); }
  const EXPR_ELEMENT& GetElement(int index) const { return m_elements[index]; }

  // The function code of a name (ASCII case ignored), -1 for any other name.
  static int LookupName(std::u16string_view name);

 private:
  struct Context;

  int ParseExpression(std::u16string_view text);
  void EvaluateList(const Context& context, int row, int start, VARIANT* result) const;
  void OperandValue(const Context& context, int row, int index, VARIANT* out) const;
  void NameValue(const Context& context, int row, const EXPR_ELEMENT& element, VARIANT* out) const;
  void FunctionValue(const Context& context, int row, int index, VARIANT* out) const;
  // args: argc values (VARIANT or core::Variant, which adds no member).
  void CallFunction(const Context& context, int row, int code, int argc, const VARIANT* args, VARIANT* out) const;
  // An aggregate over the argument element `argIndex`, evaluated row by row.
  void Aggregate(const Context& context, int row, int code, int argIndex, int argc, const VARIANT* args,
                 VARIANT* out) const;
  // The two-argument level aggregates: the whole formula collected at the
  // rows of level `target` inside the group of level `level` around row1.
  void LevelAggregate(const Context& context, int row1, int level, int target, int code, VARIANT* out) const;

  int m_compiled = 0;
  int m_compileResult = 0;
  std::u16string m_text;
  std::vector<EXPR_ELEMENT> m_elements;
};

// The value of a plain name at the 0-based row: a row variable (currow,
// count, level, status, ...) or the cell of that column id; nothing without
// a data set or with an empty name.
void GetRowVariable(IDataSet* dataSet, IDataSet* master, int row, int masterRow, std::u16string_view name,
                    VARIANT* out);

// The number of rows of the group of `level` around `row` (LevelStartRow to
// LevelEndRow) whose RowLevel is `target`; 0 when target is not below level.
// Rows are 1-based.
int CountLevelRows(IDataSet* dataSet, int row, int level, int target);

// The formula text's pieces, as the compiler reads them.
namespace expr {
// One token at *position: 1 (the position moves past it), 0 at the end of
// the text or before a "," or "{", -1 for an unmatched quote or bracket or a
// ")" or "]" where a token begins.
int NextToken(std::u16string_view text, size_t* position, std::u16string* token);
// A quoted token without its quotes (a backslash takes the next character);
// a bracketed one without its brackets, trimmed of blanks and tabs; others as they are.
std::u16string StripToken(std::u16string_view token);
// Splits at commas outside brackets and quotes; quotes are kept, a
// backslash outside quotes is dropped, a last empty item is not added.
std::vector<std::u16string> SplitArguments(std::u16string_view text);
bool IsNumberLiteral(std::u16string_view text);
bool IsStringLiteral(std::u16string_view text);
bool IsIdentifier(std::u16string_view text);
}  // namespace expr

}  // namespace folio::common
