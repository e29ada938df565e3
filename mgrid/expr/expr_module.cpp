// Running compiled expressions: the operator steps, the value helpers and
// the engine's error messages.
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/ascii_text.h"
#include "core/variant_compare.h"
#include "expr_ops.h"
#include "mgrid/expr/expr_engine.h"

namespace folio::mgrid {

namespace {

const char* const kMessages[] = {
    "Syntax error \"%s\".",
    "Missing '%c'.",
    "Date type mismatch.",
    "Operator/operand type mismatch.",
    "Function %s() argument %d type mismatch.",
    "Variable '%s' is not found.",
    "Function %s() is not implemented.",
    "Too few arguments for function %s().",
    "Too many arguments for function %s().",
    "Invalid arguments for function %s()",
    "SQRT(): argument cannot be negative",
    "LOG(): Zero or negative used as argument.",
    "Cannot use 0 or negative as the argument for LOG10();",
    "CTOD() or CTOT() can procedure incorect result.",
    "Cannot devide by 0.",
    "** or ^ domain error.",
    "Missing operand.",
    "Function %s() is missing ')'.",
    "Missing expression.",
    "Missing operator.",
    "Cannot find argument that equal with first argument in function %s()",
};

}  // namespace

std::u16string ExprErrorText(int number, std::u16string_view text, int value) {
  std::u16string out;
  if (number < 0 || number > kExprNoEqualArgument) return out;
  for (const char* p = kMessages[number]; *p; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      out += text, ++p;
    } else if (p[0] == '%' && p[1] == 'c') {
      if (!text.empty()) out += text[0];
      ++p;
    } else if (p[0] == '%' && p[1] == 'd') {
      for (char c : std::to_string(value)) out += char16_t(c);
      ++p;
    } else {
      out += char16_t(static_cast<unsigned char>(*p));
    }
  }
  out += u'\n';
  return out;
}

void ThrowExprError(int number, std::u16string_view text, int value) {
  throw XExprParserException({{number, ExprErrorText(number, text, value)}});
}

BOOL XExprParserException::GetErrorMessage(LPWSTR buffer, UINT size, UINT* helpContext) {
  if (helpContext) *helpContext = 0;
  if (m_current < 0 || m_current >= GetCount()) return FALSE;
  if (!buffer || size == 0) return TRUE;
  const std::u16string& text = m_entries[m_current].text;
  size_t n = std::min<size_t>(text.size(), size - 1);
  text.copy(buffer, n);
  buffer[n] = 0;
  return TRUE;
}

bool ExprNumber(const VARIANT& v, double* out) {
  switch (v.vt) {
    case VT_R8: case VT_DATE: *out = v.dblVal; return true;
    case VT_R4: *out = v.fltVal; return true;
    case VT_I8: *out = double(v.llVal); return true;
    case VT_I4: case VT_INT: *out = v.lVal; return true;
    case VT_I2: *out = v.iVal; return true;
    case VT_UI1: *out = v.bVal; return true;
    default: return false;
  }
}

bool ExprText(const VARIANT& v, std::u16string* out) {
  if (v.vt == VT_BSTR) {
    *out = core::TextOf(v);
    return true;
  }
  core::Variant text;
  if (FAILED(VariantChangeType(&text, &v, 0, VT_BSTR))) return false;
  *out = core::TextOf(text);
  return true;
}

HRESULT ExprOrder(const VARIANT& a, const VARIANT& b, bool trimTexts) {
  core::Variant trimmedA, trimmedB;
  const VARIANT* left = &a;
  const VARIANT* right = &b;
  if (trimTexts && a.vt == VT_BSTR && b.vt == VT_BSTR) {
    // Copies only of the texts that end in blanks.
    const std::u16string_view s = core::TrimRight(core::TextOf(a)), t = core::TrimRight(core::TextOf(b));
    if (s.size() != core::TextOf(a).size()) trimmedA = core::Variant(s), left = &trimmedA;
    if (t.size() != core::TextOf(b).size()) trimmedB = core::Variant(t), right = &trimmedB;
  }
  const HRESULT order = VarCmp(const_cast<VARIANT*>(left), const_cast<VARIANT*>(right), LOCALE_USER_DEFAULT, 0);
  if (FAILED(order)) ThrowExprError(kExprTypeMismatch);
  return order;
}

void ExprSetNumber(VARIANT* out, double value) {
  VariantClear(out);
  out->vt = VT_R8, out->dblVal = value;
}
void ExprSetDate(VARIANT* out, double value) {
  VariantClear(out);
  out->vt = VT_DATE, out->date = value;
}
void ExprSetBool(VARIANT* out, bool value) {
  VariantClear(out);
  out->vt = VT_BOOL, out->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}
void ExprSetText(VARIANT* out, std::u16string_view text) {
  VariantClear(out);
  out->vt = VT_BSTR, out->bstrVal = SysAllocStringLen(text.data(), UINT(text.size()));
}

void ExprLiteral(VARTYPE kind, std::u16string_view text, VARIANT* out) {
  VariantClear(out);
  switch (kind) {
    case VT_R8: {
      std::string digits(text.begin(), text.end());
      ExprSetNumber(out, std::atof(digits.c_str()));
      return;
    }
    case VT_BSTR: ExprSetText(out, text); return;
    case VT_BOOL: ExprSetBool(out, text == u"T" || text == u"Y" || text == u".T." || text == u".Y."); return;
    case VT_DATE: {
      // Text the date parser rejects stays empty and fails the operators'
      // type checks.
      if (text.empty()) return;
      core::Variant source(text);
      core::Variant date;
      if (SUCCEEDED(VariantChangeType(&date, &source, 0, VT_DATE))) ExprSetDate(out, date.date);
      return;
    }
    default: return;
  }
}

XExprModule::~XExprModule() { Clear(); }

void XExprModule::Init(XExprWorker* worker) {
  Clear();
  m_worker = worker;
#ifndef NDEBUG
  m_owner = std::this_thread::get_id();
#endif
}

void XExprModule::Clear() {
  for (VARIANT& slot : m_slots) VariantClear(&slot);
  m_slots.clear();
  m_steps.clear();
  m_functionSteps = m_operatorSteps = 0;
  m_result = 0;
  m_worker = nullptr;
}

void XExprModule::NewConstantZero() {
  VARIANT zero;
  VariantInit(&zero);
  zero.vt = VT_R8, zero.dblVal = 0;
  m_slots.push_back(zero);
}

VARIANT* XExprModule::Run() {
#ifndef NDEBUG
  // Values live in the module's slots: it runs on the grid's thread only.
  assert(m_owner == std::this_thread::get_id());
#endif
  if (m_slots.empty()) NewConstantZero();
  for (const Step& step : m_steps) {
    if (step.op >= 0) {
      RunOperator(step);
      continue;
    }
    m_argBuffer.clear();
    for (int slot : step.operands) m_argBuffer.push_back(&m_slots[slot]);
    step.function->function(m_worker, m_argBuffer.data(), int(m_argBuffer.size()), &m_slots[step.result]);
  }
  return &m_slots[m_result];
}

void XExprModule::RunOperator(const Step& step) {
  VARIANT& a = m_slots[step.operands[0]];
  VARIANT& b = m_slots[step.operands[1]];
  core::Variant out;
  double x = 0, y = 0;
  bool numA = ExprNumber(a, &x), numB = ExprNumber(b, &y);
  switch (step.op) {
    case kOpAdd: {
      if (a.vt == VT_BSTR || b.vt == VT_BSTR) {
        // One text operand: the other value's text is joined to it.
        std::u16string left, right;
        if (!ExprText(a, &left) || !ExprText(b, &right)) ThrowExprError(kExprTypeMismatch);
        ExprSetText(&out, left + right);
      } else if (!numA || !numB) {
        ThrowExprError(kExprTypeMismatch);
      } else if (a.vt == VT_DATE || b.vt == VT_DATE) {
        ExprSetDate(&out, x + y);
      } else {
        ExprSetNumber(&out, x + y);
      }
      break;
    }
    case kOpNegate:
      if (!numB) ThrowExprError(kExprTypeMismatch);
      ExprSetNumber(&out, 0 - y);
      break;
    case kOpMultiply: case kOpDivide: case kOpModulo: case kOpPower:
      if (!numA || !numB) ThrowExprError(kExprTypeMismatch);
      if (step.op == kOpMultiply) {
        ExprSetNumber(&out, x * y);
      } else if (step.op == kOpDivide) {
        if (y == 0) {
          // A zero divisor counts as 1; the divisor's slot keeps the 1.
          ExprSetNumber(&b, 1);
          y = 1;
        }
        ExprSetNumber(&out, x / y);
      } else if (step.op == kOpModulo) {
        if (y == 0) ThrowExprError(kExprDivideByZero);
        ExprSetNumber(&out, std::fmod(x, y));
      } else {
        if (!(x > 0)) ThrowExprError(kExprPowerDomain);
        ExprSetNumber(&out, std::pow(x, y));
      }
      break;
    case kOpNot:
      if (b.vt != VT_BOOL) ThrowExprError(kExprTypeMismatch);
      ExprSetBool(&out, b.boolVal == VARIANT_FALSE);
      break;
    case kOpAnd: case kOpOr:
      if (a.vt != VT_BOOL || b.vt != VT_BOOL) ThrowExprError(kExprTypeMismatch);
      ExprSetBool(&out, step.op == kOpAnd ? (a.boolVal && b.boolVal) : (a.boolVal || b.boolVal));
      break;
    case kOpContains:
      if (a.vt != VT_BSTR || b.vt != VT_BSTR) ThrowExprError(kExprTypeMismatch);
      ExprSetBool(&out, core::TextOf(b).find(core::TextOf(a)) != std::u16string_view::npos);
      break;
    case kOpJoin: break;
    default: {
      // Comparisons: texts by code unit, numbers, dates and logical values
      // (true -1, false 0) by value, a mixed pair as automation orders it;
      // nothing compares true beside a Null.
      const bool trim = step.op == kOpEqual || (step.op == kOpExactEqual && step.runtimeTyped);
      const HRESULT order = ExprOrder(a, b, trim);
      if (order == VARCMP_NULL) {
        ExprSetBool(&out, false);
        break;
      }
      bool r = false;
      switch (step.op) {
        case kOpEqual: case kOpExactEqual: r = order == VARCMP_EQ; break;
        case kOpNotEqual: r = order != VARCMP_EQ; break;
        case kOpGreater: r = order == VARCMP_GT; break;
        case kOpGreaterEqual: r = order != VARCMP_LT; break;
        case kOpLess: r = order == VARCMP_LT; break;
        default: r = order != VARCMP_GT; break;
      }
      ExprSetBool(&out, r);
      break;
    }
  }
  VARIANT& result = m_slots[step.result];
  VariantClear(&result);
  out.Detach(&result);
}

std::u16string XExprModule::Dump(const common::CTextArray* names) const {
  static const char16_t* const kTokens[] = {u"=", u"==", u"<>", u">", u">=", u"<", u"<=", u"+", u"$",
                                            u"*", u"/", u"%", u"^", u"NOT", u"AND", u"OR", u"-", u" "};
  std::vector<std::u16string> text(m_slots.size());
  for (size_t i = 0; i < m_slots.size(); ++i) {
    std::u16string t;
    if (ExprText(m_slots[i], &t)) text[i] = m_slots[i].vt == VT_BSTR ? u"'" + t + u"'" : t;
  }
  for (const Step& step : m_steps) {
    std::u16string t;
    if (step.op >= 0) {
      const std::u16string& right = text[step.operands[1]];
      if (step.op == kOpNot) {
        t = u"(NOT " + right + u")";
      } else {
        t = u"(" + text[step.operands[0]] + u" " + kTokens[step.op] + u" " + right + u")";
      }
    } else if (step.function == &ExprFunctionTable()[0] && names) {
      double column = m_slots[step.operands[0]].dblVal;
      LPCWSTR name = column >= 1 ? names->GetAt(int(column) - 1) : nullptr;
      t = name ? name : u"?";
    } else {
      t = std::u16string(step.function->name) + u"(";
      for (size_t i = 0; i < step.operands.size(); ++i) t += (i ? u", " : u"") + text[step.operands[i]];
      t += u")";
    }
    text[step.result] = t;
  }
  std::u16string result = text[m_result];
  if (result.size() > 1 && result.front() == u'(' && result.back() == u')') result = result.substr(1, result.size() - 2);
  return result;
}

bool EvaluateExpression(XExprModule* module, VARIANT* result) {
  VariantClear(result);
  if (!module) return false;
  try {
    const VARIANT* value = module->Run();
    // A number that is none (an overflow to infinity) fails as an error does.
    if ((value->vt == VT_R8 || value->vt == VT_DATE) && !std::isfinite(value->dblVal)) return false;
    VariantCopy(result, value);
    return true;
  } catch (const XExprParserException&) {
    VariantClear(result);
    return false;
  }
}

}  // namespace folio::mgrid
