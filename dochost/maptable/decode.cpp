#include "dochost/maptable/decode.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/ascii_text.h"
#include "core/bstr.h"
#include "core/hresult.h"
#include "core/wtext.h"

namespace folio::dochost {

namespace {

constexpr char16_t kNotStarted[] = u"Decode Sentence did not start";
constexpr char16_t kNotCompleted[] = u"This Sentence does not completed";
constexpr char16_t kNoEnd[] = u"Syntax Error : Does Not Found DECODE_PACKAGE_END_SYMBOL";
constexpr char16_t kLoneEquals[] = u"[Filter] = Was used with independence";
constexpr char16_t kLoneBang[] = u"[Filter] != ???";
constexpr char16_t kNoValue[] = u"It is an expression which goes wrong";
constexpr char16_t kDivision[] = u"Division by zero";
constexpr char16_t kUnknownOp[] = u"Unknown operation";
constexpr char16_t kLeftOver[] = u"There are data that are not yet processed in STACK";

int Precedence(int op) {
  switch (op) {
    case CDecode::kAnd:
    case CDecode::kOr: return 1;
    case CDecode::kAdd:
    case CDecode::kSubtract: return 3;
    case CDecode::kMultiply:
    case CDecode::kDivide: return 4;
    case CDecode::kBitOr:
    case CDecode::kBitAnd:
    case CDecode::kBitXor:
    case CDecode::kRemainder: return 5;
    case CDecode::kOpen: return 0;
    default: return 2;  // comparisons and @
  }
}

// What an operand or a case side reads as, by how it was written.
struct Reading {
  std::u16string text;
  bool any = false;
  bool quoted = false;
  bool variable = false;

  DecodeOperand Take() {
    DecodeOperand o;
    if (quoted) {
      o.type = DECODE_STRING;
      o.text = std::move(text);
    } else if (variable) {
      o.type = DECODE_VARIABLE;
      o.text = std::move(text);
    } else {
      o.type = DECODE_NUMBER;
      o.number = core::WToF(text.c_str());
    }
    *this = Reading{};
    return o;
  }
};

// Reads a quoted section starting at text[i] (the quote); false when the
// text ends inside it.
bool ReadQuoted(std::u16string_view text, size_t& i, std::u16string& out) {
  const WCHAR quote = text[i++];
  while (i < text.size() && text[i] != quote) {
    if (text[i] == u'\\' && i + 1 < text.size()) ++i;
    out += text[i++];
  }
  if (i >= text.size()) return false;
  ++i;
  return true;
}

LONGLONG ToInt64(double d) {
  if (std::isnan(d)) return 0;
  if (d >= 9.2e18) return std::numeric_limits<LONGLONG>::max();
  if (d <= -9.2e18) return std::numeric_limits<LONGLONG>::min();
  return static_cast<LONGLONG>(d);
}

// Strings compare without regard to case; an absent string sorts first.
int CompareStrings(const DecodeOperand& a, const DecodeOperand& b) {
  if (a.null || b.null) return a.null == b.null ? 0 : (a.null ? -1 : 1);
  return core::WcsICmpAscii(a.text, b.text);
}

}  // namespace

HRESULT CDecode::Fail(std::u16string_view message) {
  m_error.assign(message);
  return E_FAIL;
}

HRESULT CDecode::Parse(std::u16string_view text) {
  m_error.clear();
  m_postfix.clear();
  m_cases.clear();
  m_parsed = false;

  const size_t n = text.size();
  size_t i = 0;
  while (i < n && core::IsBlank(text[i])) ++i;
  if (n - i < 7 || !core::WcsIEqualAscii(text.substr(i, 6), u"DECODE") || text[i + 6] != u'[') return Fail(kNotStarted);
  i += 7;
  while (i < n && core::IsBlank(text[i])) ++i;
  if (i >= n) return Fail(kNotCompleted);

  // The condition, by the shunting-yard rule.
  std::vector<int> ops;
  int depth = 0;
  Reading operand;
  auto flush = [&] {
    if (operand.any) m_postfix.push_back(Item{kOperand, operand.Take()});
  };
  auto pushOp = [&](int op) {
    flush();
    while (!ops.empty() && Precedence(ops.back()) >= Precedence(op)) {
      m_postfix.push_back(Item{ops.back(), {}});
      ops.pop_back();
    }
    ops.push_back(op);
  };
  bool ended = false, noCases = false;
  while (i < n && !ended) {
    const WCHAR c = text[i];
    const WCHAR next = i + 1 < n ? text[i + 1] : 0;
    if (core::IsBlank(c)) {
      ++i;
      continue;
    }
    if (c == u'\'' || c == u'"') {
      if (!ReadQuoted(text, i, operand.text)) return Fail(kNoEnd);
      operand.any = operand.quoted = true;
      continue;
    }
    ++i;
    switch (c) {
      case u'$': operand.any = operand.variable = true; break;
      case u'>':
        if (next == u'=') ++i;
        pushOp(next == u'=' ? kGreaterEqual : kGreater);
        break;
      case u'<':
        if (next == u'=') ++i;
        pushOp(next == u'=' ? kLessEqual : kLess);
        break;
      case u'=':
        if (next != u'=') return Fail(kLoneEquals);
        ++i;
        pushOp(kEqual);
        break;
      case u'!':
        if (next != u'=') return Fail(kLoneBang);
        ++i;
        pushOp(kNotEqual);
        break;
      case u'&':
        if (next == u'&') ++i;
        pushOp(next == u'&' ? kAnd : kBitAnd);
        break;
      case u'|':
        if (next == u'|') ++i;
        pushOp(next == u'|' ? kOr : kBitOr);
        break;
      case u'@': pushOp(kContains); break;
      case u'+': pushOp(kAdd); break;
      case u'-': pushOp(kSubtract); break;
      case u'*': pushOp(kMultiply); break;
      case u'/': pushOp(kDivide); break;
      case u'^': pushOp(kBitXor); break;
      case u'%': pushOp(kRemainder); break;
      case u'(':
        flush();
        ops.push_back(kOpen);
        ++depth;
        break;
      case u')':
        if (depth == 0) {  // ends the condition and the whole expression
          ended = noCases = true;
          break;
        }
        flush();
        while (!ops.empty() && ops.back() != kOpen) {
          m_postfix.push_back(Item{ops.back(), {}});
          ops.pop_back();
        }
        if (!ops.empty()) ops.pop_back();
        --depth;
        break;
      case u',':
        if (depth == 0) {
          ended = true;
          break;
        }
        [[fallthrough]];
      default:
        operand.text += c;
        operand.any = true;
        break;
    }
  }
  if (!ended) return Fail(kNoEnd);
  flush();
  while (!ops.empty()) {
    if (ops.back() != kOpen) m_postfix.push_back(Item{ops.back(), {}});
    ops.pop_back();
  }
  if (noCases) {
    m_parsed = true;
    return S_OK;
  }

  // The cases.
  for (;;) {
    while (i < n && core::IsBlank(text[i])) ++i;
    if (i >= n) return Fail(kNotCompleted);
    Reading side;
    Case item;
    bool keyed = false;
    while (i < n && text[i] != u',' && text[i] != u']') {
      const WCHAR c = text[i];
      if (c == u'\'' || c == u'"') {
        if (!ReadQuoted(text, i, side.text)) return Fail(kNoEnd);
        side.any = side.quoted = true;
        continue;
      }
      ++i;
      if (c == u':') {
        item.key = side.Take();
        keyed = true;
      } else if (c == u'$' && !side.any) {
        side.any = side.variable = true;
      } else {
        side.text += c;
        side.any = true;
      }
    }
    if (i >= n) return Fail(kNoEnd);
    item.value = side.Take();
    if (!keyed) item.key.type = DECODE_NONE;
    m_cases.push_back(std::move(item));
    if (text[i++] == u']') break;
  }
  m_parsed = true;
  return S_OK;
}

void CDecode::Resolve(const DecodeResolver& resolver, DecodeOperand& operand) const {
  if (operand.type != DECODE_VARIABLE) return;
  if (resolver) resolver(operand);
  if (operand.type == DECODE_VARIABLE) operand.type = DECODE_NONE;  // nobody gave it a value
}

bool CDecode::Apply(int op, DecodeOperand& left, const DecodeOperand& right) {
  auto valued = [](const DecodeOperand& o) { return o.type == DECODE_STRING || o.type == DECODE_NUMBER; };
  if (!valued(left) || !valued(right)) {
    Fail(kNoValue);
    return false;
  }
  // The left operand's type decides; a right operand of the other type is
  // read as that type (a number's text, or a text's number).
  DecodeOperand r = right;
  if (left.type == DECODE_NUMBER && r.type == DECODE_STRING) {
    r.type = DECODE_NUMBER;
    r.number = r.null ? 0 : core::WToF(r.text.c_str());
  } else if (left.type == DECODE_STRING && r.type == DECODE_NUMBER) {
    r.type = DECODE_STRING;
    r.text = core::FormatDouble(r.number);
  }
  const bool numbers = left.type == DECODE_NUMBER;
  const double l = left.number, rn = r.number;
  double result = 0;
  switch (op) {
    case kGreater:
    case kLess:
    case kEqual:
    case kNotEqual:
    case kGreaterEqual:
    case kLessEqual: {
      const int cmp = numbers ? (l < rn ? -1 : l > rn ? 1 : 0) : CompareStrings(left, r);
      const bool truth = op == kGreater ? cmp > 0 : op == kLess ? cmp < 0 : op == kEqual ? cmp == 0
                         : op == kNotEqual ? cmp != 0 : op == kGreaterEqual ? cmp >= 0 : cmp <= 0;
      result = truth ? 1 : 0;
      break;
    }
    case kContains:
      if (numbers) {
        Fail(u"");
        return false;
      }
      result = left.text.find(r.text) != std::u16string::npos ? 1 : 0;
      break;
    case kAnd:
      // Strings: never both "true".
      result = numbers ? (l != 0 && rn != 0) : 0;
      break;
    case kOr:
      if (numbers)
        result = (l != 0 || rn != 0) ? 1 : 0;
      else if (!left.null && !r.null)
        result = CompareStrings(left, r) != 0 ? 1 : 0;
      else
        result = (!left.null || !r.null) ? 1 : 0;
      break;
    case kAdd:
    case kSubtract:
    case kMultiply:
    case kDivide:
      if (!numbers) {
        Fail(u"");
        return false;
      }
      if (op == kDivide && rn == 0) {
        Fail(kDivision);
        return false;
      }
      result = op == kAdd ? l + rn : op == kSubtract ? l - rn : op == kMultiply ? l * rn : l / rn;
      break;
    case kBitOr:
    case kBitAnd:
    case kBitXor: {
      if (!numbers) {
        Fail(u"");
        return false;
      }
      const LONGLONG a = ToInt64(l), b = ToInt64(rn);
      const LONGLONG v = op == kBitOr ? (a | b) : op == kBitAnd ? (a & b) : (a ^ b);
      result = static_cast<double>(static_cast<std::uint32_t>(v));
      break;
    }
    case kRemainder: {
      if (!numbers) {
        Fail(u"");
        return false;
      }
      const auto divisor = static_cast<std::uint32_t>(ToInt64(rn));
      if (divisor == 0) {
        Fail(kDivision);
        return false;
      }
      const auto dividend = static_cast<std::uint32_t>(static_cast<std::int32_t>(ToInt64(l)));
      result = static_cast<double>(dividend % divisor);
      break;
    }
    default: Fail(kUnknownOp); return false;
  }
  left = DecodeOperand{};
  left.type = DECODE_NUMBER;
  left.number = result;
  return true;
}

HRESULT CDecode::Evaluate(const DecodeResolver& resolver, VARIANT* result) {
  if (!result) return E_POINTER;
  VariantInit(result);
  if (!m_parsed) return E_FAIL;
  m_error.clear();
  std::vector<DecodeOperand> stack;
  for (const Item& item : m_postfix) {
    if (item.kind == kOperand) {
      stack.push_back(item.operand);
      Resolve(resolver, stack.back());
      continue;
    }
    if (stack.size() < 2) return Fail(u"");  // an operand is missing
    DecodeOperand right = std::move(stack.back());
    stack.pop_back();
    if (!Apply(item.kind, stack.back(), right)) return E_FAIL;
  }
  if (stack.size() != 1) return Fail(kLeftOver);
  const DecodeOperand& v = stack.back();

  const DecodeOperand* chosen = nullptr;
  DecodeOperand resolved;
  if (m_cases.empty()) {
    chosen = &v;
  } else if (m_cases.front().key.type == DECODE_NONE) {
    const bool falsy = v.type != DECODE_NUMBER || v.number == 0;
    if (!falsy)
      chosen = &m_cases[0].value;
    else if (m_cases.size() > 1)
      chosen = &m_cases[1].value;
  } else {
    for (const Case& c : m_cases) {
      if (c.key.type != v.type) continue;
      const bool equal = v.type == DECODE_NUMBER ? c.key.number == v.number : (!v.null && c.key.text == v.text);
      if (equal) {
        chosen = &c.value;
        break;
      }
    }
    if (!chosen && m_cases.back().key.type == DECODE_NONE) chosen = &m_cases.back().value;
  }
  if (chosen && chosen->type == DECODE_VARIABLE) {
    resolved = *chosen;
    Resolve(resolver, resolved);
    chosen = &resolved;
  }
  if (!chosen) return S_OK;  // VT_EMPTY
  if (chosen->type == DECODE_NUMBER) {
    result->vt = VT_R8;
    result->dblVal = chosen->number;
  } else if (chosen->type == DECODE_STRING) {
    result->vt = VT_BSTR;
    result->bstrVal = SysAllocStringLen(chosen->text.data(), static_cast<UINT>(chosen->text.size()));
    if (!result->bstrVal) {
      result->vt = VT_EMPTY;
      return E_OUTOFMEMORY;
    }
  }
  return S_OK;
}

HRESULT CDecode::ParseAndEvaluate(std::u16string_view text, const DecodeResolver& resolver, VARIANT* result) {
  if (result) VariantInit(result);
  HRESULT hr = Parse(text);
  if (FAILED(hr)) return hr;
  return Evaluate(resolver, result);
}

}  // namespace folio::dochost
