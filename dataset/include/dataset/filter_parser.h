// CFilterParser: the filter expression of the file-backed store, read into
// postfix order once and evaluated row by row.
//
// Operands: numbers, texts in double or single quotes (a backslash takes the
// next character as it is) and column references marked by "$". Operators,
// by precedence from the tightest: | & ^ % (on unsigned 32-bit integers),
// then * /, then + -, then the comparisons > < == != >= <= and @ (pattern
// match), then && ||; parentheses group. Equal precedence groups from the
// left. The left operand decides the mode of a comparison: a number compares
// numerically, a text ignoring case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/hresult.h"
#include "core/types.h"

namespace folio::dataset {

// What the expression reads from the row under evaluation.
class FilterSource {
 public:
  virtual ~FilterSource() = default;
  // The first column whose id begins with the name, ignoring case; -1 none.
  virtual int FindColumn(std::u16string_view name) = 0;
  // Whether the column reads as text (string, date, url, char).
  virtual bool IsTextColumn(int column) = 0;
  // The row's value; false when it cannot be read.
  virtual bool ReadText(int column, std::u16string& text) = 0;
  virtual bool ReadNumber(int column, double& number) = 0;
};

class CFilterParser {
 public:
  // Token codes: the operators, then a value.
  enum Code {
    kGreater, kLess, kEqual, kNotEqual, kGreaterEqual, kLessEqual, kMatch,
    kAnd, kOr,
    kPlus, kMinus,
    kTimes, kDivide,
    kBitOr, kBitAnd, kBitXor, kRemainder,
    kOpen, kClose,
    kValue,
  };
  enum Kind { kColumn, kText, kNumber, kOperator };

  struct Token {
    int code = kValue;
    int kind = kNumber;
    int column = -1;  // a column reference, once resolved
    std::u16string text;
    double number = 0;
  };

  // Builds the postfix list; every text gives one, possibly empty.
  void Parse(std::u16string_view expression);
  bool Empty() const { return m_postfix.empty(); }
  const std::vector<Token>& Postfix() const { return m_postfix; }

  // S_OK and the value, or E_FAIL with Error() set (empty for a type
  // mismatch); -1 and E_FAIL when nothing was parsed.
  HRESULT Evaluate(FilterSource& row, double& value);
  const std::u16string& Error() const { return m_error; }

 private:
  struct Operand {
    bool isOperator = false;  // a "(" left over
    bool isText = false;
    std::u16string text;
    double number = 0;
  };
  HRESULT Apply(int code, const Operand& left, const Operand& right, double& result);
  HRESULT Fail(std::u16string_view text);

  std::vector<Token> m_postfix;
  std::vector<Operand> m_stack;
  std::u16string m_error;
};

// The "@" operator: "x%" begins with x, "%x" ends with x, "%x%" and a
// pattern with no "%" at its ends contain x ("%" inside x skipped); "%"
// alone matches any non-empty text. Case counts.
bool FilterPatternMatch(std::u16string_view text, std::u16string_view pattern);

}  // namespace folio::dataset
