// The filter expression: tokens, postfix order and evaluation.
#include "dataset/filter_parser.h"

#include <cmath>
#include <cstdint>

#include "core/hresult.h"
#include "core/wtext.h"
#include "dataset/value_format.h"

namespace folio::dataset {
namespace {

constexpr size_t kStackDepth = 30;

int Precedence(int code) {
  if (code <= CFilterParser::kMatch) return 2;
  if (code <= CFilterParser::kOr) return 1;
  if (code <= CFilterParser::kMinus) return 3;
  if (code <= CFilterParser::kDivide) return 4;
  if (code <= CFilterParser::kRemainder) return 5;
  return 0;  // "(" on the stack
}

// The operator at the start of `rest`, two-character ones first; -1 none.
int OperatorAt(std::u16string_view rest, size_t& length) {
  static const struct {
    std::u16string_view text;
    int code;
  } kOperators[] = {
      {u"==", CFilterParser::kEqual}, {u"!=", CFilterParser::kNotEqual}, {u">=", CFilterParser::kGreaterEqual},
      {u"<=", CFilterParser::kLessEqual}, {u"&&", CFilterParser::kAnd}, {u"||", CFilterParser::kOr},
      {u">", CFilterParser::kGreater}, {u"<", CFilterParser::kLess}, {u"@", CFilterParser::kMatch},
      {u"+", CFilterParser::kPlus}, {u"-", CFilterParser::kMinus}, {u"*", CFilterParser::kTimes},
      {u"/", CFilterParser::kDivide}, {u"|", CFilterParser::kBitOr}, {u"&", CFilterParser::kBitAnd},
      {u"^", CFilterParser::kBitXor}, {u"%", CFilterParser::kRemainder}, {u"(", CFilterParser::kOpen},
      {u")", CFilterParser::kClose},
  };
  for (const auto& op : kOperators)
    if (rest.substr(0, op.text.size()) == op.text) {
      length = op.text.size();
      return op.code;
    }
  return -1;
}

std::uint32_t AsUnsigned(double d) {
  if (!std::isfinite(d)) return 0;
  return static_cast<std::uint32_t>(static_cast<std::int64_t>(std::trunc(std::fmod(d, 18446744073709551616.0))));
}

}  // namespace

bool FilterPatternMatch(std::u16string_view text, std::u16string_view pattern) {
  auto withoutPercent = [](std::u16string_view p) {
    std::u16string out;
    for (char16_t c : p)
      if (c != u'%') out.push_back(c);
    return out;
  };
  if (pattern == u"%") return !text.empty();
  const bool head = !pattern.empty() && pattern.front() == u'%';
  const bool tail = pattern.size() > 1 && pattern.back() == u'%';
  if (head && tail) return text.find(withoutPercent(pattern.substr(1, pattern.size() - 2))) != text.npos;
  if (tail) return text.substr(0, pattern.size() - 1) == pattern.substr(0, pattern.size() - 1);
  if (head) {
    std::u16string_view x = pattern.substr(1);
    return text.size() >= x.size() && text.substr(text.size() - x.size()) == x;
  }
  return text.find(withoutPercent(pattern)) != text.npos;
}

void CFilterParser::Parse(std::u16string_view expression) {
  m_postfix.clear();
  std::vector<Token> operators;
  std::u16string operand;
  bool isText = false, isColumn = false;
  auto endOperand = [&] {
    if (!operand.empty()) {
      Token t;
      t.kind = isColumn ? kColumn : isText ? kText : kNumber;
      if (t.kind == kNumber)
        t.number = ParseDoublePrefix(operand);
      else
        t.text = operand;
      m_postfix.push_back(std::move(t));
    }
    operand.clear();
    isText = isColumn = false;
  };
  auto addOperator = [&](int code) {
    Token t;
    t.code = code;
    t.kind = kOperator;
    if (code == kOpen) {
      operators.push_back(t);
    } else if (code == kClose) {
      size_t open = operators.size();
      while (open > 0 && operators[open - 1].code != kOpen) --open;
      if (open == 0) return;  // no "(" to close
      while (operators.size() > open) m_postfix.push_back(operators.back()), operators.pop_back();
      operators.pop_back();
    } else {
      while (!operators.empty() && Precedence(operators.back().code) >= Precedence(code))
        m_postfix.push_back(operators.back()), operators.pop_back();
      operators.push_back(t);
    }
  };
  char16_t quote = 0;
  for (size_t i = 0; i < expression.size(); ++i) {
    const char16_t c = expression[i];
    if (quote) {
      if (c == u'\\' && i + 1 < expression.size())
        operand.push_back(expression[++i]);
      else if (c == quote)
        quote = 0;
      else
        operand.push_back(c);
      continue;
    }
    if (c == u' ' || c == u'\t') continue;
    if (c == u'"' || c == u'\'') {
      quote = c;
      isText = true;
      continue;
    }
    if (c == u'$') {
      isColumn = true;
      continue;
    }
    size_t length = 0;
    int code = OperatorAt(expression.substr(i), length);
    if (code < 0) {
      operand.push_back(c);
      continue;
    }
    endOperand();
    addOperator(code);
    i += length - 1;
  }
  endOperand();
  // An unmatched "(" goes out too, and fails the evaluation.
  while (!operators.empty()) m_postfix.push_back(operators.back()), operators.pop_back();
}

HRESULT CFilterParser::Fail(std::u16string_view text) {
  m_error = text;
  return E_FAIL;
}

HRESULT CFilterParser::Evaluate(FilterSource& row, double& value) {
  m_error.clear();
  m_stack.clear();
  if (m_postfix.empty()) {
    value = -1;
    return E_FAIL;
  }
  for (Token& t : m_postfix) {
    if (m_stack.size() >= kStackDepth && (t.kind != kOperator || t.code == kOpen))
      return Fail(u"[Filter] The expression is too deep");
    if (t.kind == kOperator && t.code != kOpen) {
      if (m_stack.size() < 2) return Fail(u"[Filter] An operator lacks an operand");
      Operand right = std::move(m_stack.back());
      m_stack.pop_back();
      Operand left = std::move(m_stack.back());
      m_stack.pop_back();
      double result = 0;
      if (HRESULT hr = Apply(t.code, left, right, result); FAILED(hr)) return hr;
      m_stack.push_back(Operand{false, false, {}, result});
      continue;
    }
    Operand o;
    switch (t.kind) {
      case kOperator: o.isOperator = true; break;
      case kText:
        o.isText = true;
        o.text = t.text;
        break;
      case kNumber: o.number = t.number; break;
      case kColumn: {
        if (t.column < 0) t.column = row.FindColumn(t.text);
        if (t.column < 0) return Fail(u"[Filter] No column of that name");
        o.isText = row.IsTextColumn(t.column);
        const bool read = o.isText ? row.ReadText(t.column, o.text) : row.ReadNumber(t.column, o.number);
        if (!read) return Fail(u"[Filter]처리 할 수 없는 NULL문자가 존재 합니다.");
        break;
      }
    }
    m_stack.push_back(std::move(o));
  }
  for (const Operand& o : m_stack)
    if (o.isOperator) return Fail(u"[Filter] It is an expression which goes wrong");
  if (m_stack.size() != 1) return Fail(u"[Filter] 스택에 아직처리 되지 않은 데이타가 존재합니다.");
  // A text left alone has no number: it counts as 0.
  value = m_stack.back().isText ? 0 : m_stack.back().number;
  return S_OK;
}

HRESULT CFilterParser::Apply(int code, const Operand& left, const Operand& right, double& result) {
  if (left.isOperator || right.isOperator) return Fail(u"[Filter] It is an expression which goes wrong");
  const bool numeric = !left.isText;
  auto compare = [&]() -> int {
    if (numeric) return left.number < right.number ? -1 : left.number > right.number ? 1 : 0;
    // A number on the right has no text: below every text.
    if (!right.isText) return 1;
    return core::WcsICmpAscii(left.text, right.text);
  };
  switch (code) {
    case kGreater: result = compare() > 0; return S_OK;
    case kLess: result = compare() < 0; return S_OK;
    case kEqual: result = compare() == 0; return S_OK;
    case kNotEqual: result = compare() != 0; return S_OK;
    case kGreaterEqual: result = compare() >= 0; return S_OK;
    case kLessEqual: result = compare() <= 0; return S_OK;
    case kMatch:
      if (numeric || !right.isText) return Fail({});
      result = FilterPatternMatch(left.text, right.text);
      return S_OK;
    default: break;
  }
  // Everything below is numeric only.
  if (!numeric) return Fail({});
  switch (code) {
    case kAnd: result = left.number != 0 && right.number != 0; return S_OK;
    case kOr: result = left.number != 0 || right.number != 0; return S_OK;
    case kPlus: result = left.number + right.number; return S_OK;
    case kMinus: result = left.number - right.number; return S_OK;
    case kTimes: result = left.number * right.number; return S_OK;
    case kDivide:
      if (right.number == 0) return Fail(u"[Filter] Division by zero");
      result = left.number / right.number;
      return S_OK;
    case kBitOr: result = AsUnsigned(left.number) | AsUnsigned(right.number); return S_OK;
    case kBitAnd: result = AsUnsigned(left.number) & AsUnsigned(right.number); return S_OK;
    case kBitXor: result = AsUnsigned(left.number) ^ AsUnsigned(right.number); return S_OK;
    case kRemainder:
      if (AsUnsigned(right.number) == 0) return Fail(u"[Filter] Division by zero");
      result = AsUnsigned(left.number) % AsUnsigned(right.number);
      return S_OK;
    default: return Fail(u"[Filter] Unknown operation");
  }
}

}  // namespace folio::dataset
