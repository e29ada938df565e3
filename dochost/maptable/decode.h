// CDecode: the decode expressions of mapping-table text items,
//   DECODE[condition, case, case, ...]
// The condition is an infix expression over numbers, quoted strings and
// $variables; a case is `value` or `key : value`. The condition's value
// picks a case:
//   - no cases: the value itself;
//   - the first case has no key: the two-way form, the first case unless the
//     value is the number 0 or a string, then the second (or nothing);
//   - otherwise the first case whose key has the value's type and equals it
//     (strings with case), else a last case without a key, else nothing.
// Results are VT_R8, VT_BSTR or VT_EMPTY.
//
// Operators, loosest first (all left-associative): && and ||; comparisons
// > < == != >= <= and @ (left contains right); + -; * /; and, tightest, the
// bitwise | & ^ and %. Strings compare without regard to case.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/types.h"
#include "core/variant.h"

namespace folio::dochost {

// Operand types.
inline constexpr int DECODE_VARIABLE = 0;
inline constexpr int DECODE_STRING = 1;
inline constexpr int DECODE_NUMBER = 2;
inline constexpr int DECODE_NONE = 3;

struct DecodeOperand {
  int type = DECODE_NONE;
  std::u16string text;  // a string, or a variable's name
  bool null = false;    // an absent string (a resolver may answer one)
  double number = 0;
};

// Gives a variable reference (type DECODE_VARIABLE, text its name) a string
// or a number.
using DecodeResolver = std::function<void(DecodeOperand& operand)>;

class CDecode {
 public:
  // Operator codes.
  enum Op {
    kGreater, kLess, kEqual, kNotEqual, kGreaterEqual, kLessEqual, kContains, kAnd, kOr,
    kAdd, kSubtract, kMultiply, kDivide, kBitOr, kBitAnd, kBitXor, kRemainder, kOpen, kClose,
    kOperand = 19,
  };

  CDecode() = default;

  // text is DECODE[...] (any case, blanks before it allowed). S_OK or E_FAIL
  // with the error text set; each parse forgets the previous expression.
  HRESULT Parse(std::u16string_view text);
  // Only after a successful parse. S_OK with the result, or E_FAIL with the
  // error text (possibly empty).
  HRESULT Evaluate(const DecodeResolver& resolver, VARIANT* result);
  HRESULT ParseAndEvaluate(std::u16string_view text, const DecodeResolver& resolver, VARIANT* result);
  const std::u16string& ErrorText() const { return m_error; }

 private:
  struct Item {
    int kind;  // an Op, or kOperand
    DecodeOperand operand;
  };
  struct Case {
    DecodeOperand key;
    DecodeOperand value;
  };

  HRESULT Fail(std::u16string_view message);
  bool Apply(int op, DecodeOperand& left, const DecodeOperand& right);
  void Resolve(const DecodeResolver& resolver, DecodeOperand& operand) const;

  std::u16string m_error;
  std::vector<Item> m_postfix;
  std::vector<Case> m_cases;
  bool m_parsed = false;
};

}  // namespace folio::dochost
