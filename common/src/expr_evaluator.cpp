// The formula language's tokens, its compiled form and its evaluation; the
// names and functions are in expr_functions.cpp.
#include "common/expr_evaluator.h"

#include <algorithm>
#include <cstdint>

#include "common/tag_parse.h"
#include "core/ascii_text.h"
#include "core/bstr.h"
#include "core/wtext.h"
#include "expr_internal.h"

namespace folio::common {

using core::Variant;

namespace expr {
namespace {


bool EndsWord(WCHAR c) {
  switch (c) {
    case '"': case '\'': case '&': case '(': case '*': case '+': case '-': case '/': case '<': case '=':
    case '>': case '[': case ')': case ']': case '{': case ',':
      return true;
    default:
      return core::IsAsciiSpace(c);
  }
}

}  // namespace

int NextToken(std::u16string_view text, size_t* position, std::u16string* token) {
  token->clear();
  size_t p = *position;
  while (p < text.size() && (core::IsAsciiSpace(text[p]) || text[p] == '\\')) ++p;
  *position = p;
  if (p >= text.size() || text[p] == 0) return 0;
  WCHAR c = text[p];
  if (c == ',' || c == '{') return 0;
  if (c == '"' || c == '\'' || c == '(' || c == '[') {
    // The matcher reads a zero-terminated text.
    std::u16string rest(text.substr(p));
    int close = TxtMatchBracketW(rest.c_str(), 0);
    if (close < 0) {
      token->assign(rest);
      *position = text.size();
      return -1;
    }
    token->assign(rest, 0, static_cast<size_t>(close) + 1);
    *position = p + close + 1;
    return 1;
  }
  if (c == ')' || c == ']') {
    *position = p + 1;
    return -1;
  }
  if ((c == '<' || c == '>') && p + 1 < text.size() && text[p + 1] == '=') {
    token->assign(text.substr(p, 2));
    *position = p + 2;
    return 1;
  }
  if (c == '<' || c == '>' || c == '=' || c == '&' || c == '*' || c == '+' || c == '-' || c == '/') {
    token->assign(1, c);
    *position = p + 1;
    return 1;
  }
  size_t end = p;
  while (end < text.size() && text[end] != 0 && !EndsWord(text[end])) ++end;
  token->assign(text.substr(p, end - p));
  while (end < text.size() && (core::IsAsciiSpace(text[end]) || text[end] == ',')) ++end;
  *position = end;
  return 1;
}

std::u16string StripToken(std::u16string_view token) {
  if (token.empty()) return {};
  WCHAR first = token[0];
  if (first == '"' || first == '\'') {
    std::u16string out;
    for (size_t i = 1; i < token.size(); ++i) {
      if (token[i] == '\\') {
        if (++i < token.size()) out.push_back(token[i]);
      } else if (token[i] == first) {
        break;
      } else {
        out.push_back(token[i]);
      }
    }
    return out;
  }
  if (first == '(' || first == '[' || first == '{') {
    std::u16string whole(token);
    int close = TxtMatchBracketW(whole.c_str(), 0);
    return std::u16string(core::Trim(close < 0 ? token.substr(1) : token.substr(1, close - 1)));
  }
  return std::u16string(token);
}

std::vector<std::u16string> SplitArguments(std::u16string_view text) {
  std::vector<std::u16string> items;
  std::u16string item;
  int depth = 0;
  WCHAR quote = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    WCHAR c = text[i];
    if (quote) {
      item.push_back(c);
      if (c == '\\' && i + 1 < text.size()) {
        item.push_back(text[++i]);
      } else if (c == quote) {
        quote = 0;
      }
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
      item.push_back(c);
    } else if (c == '\\') {
      // dropped outside quotes
    } else if (c == '(') {
      ++depth;
      item.push_back(c);
    } else if (c == ')') {
      if (depth > 0) --depth;
      item.push_back(c);
    } else if (c == ',' && depth == 0) {
      items.push_back(item);
      item.clear();
    } else {
      item.push_back(c);
    }
  }
  if (!item.empty()) items.push_back(item);
  return items;
}

bool IsNumberLiteral(std::u16string_view text) {
  if (text.empty()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    WCHAR c = text[i];
    if ((c >= '0' && c <= '9') || c == '.') continue;
    if (i == 0 && (c == '-' || c == '+')) continue;
    return false;
  }
  return true;
}

bool IsStringLiteral(std::u16string_view text) {
  if (text.empty() || (text[0] != '"' && text[0] != '\'')) return false;
  std::u16string whole(text);
  int close = TxtMatchBracketW(whole.c_str(), 0);
  return close < 0 || static_cast<size_t>(close) == text.size() - 1;
}

bool IsIdentifier(std::u16string_view text) {
  if (text.empty()) return false;
  for (WCHAR c : text)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
      return false;
  return true;
}

namespace {

struct Operator {
  int precedence = 0;
  SHORT code = 0;
};

Operator OperatorOf(std::u16string_view token) {
  if (token == u"&") return {50, kOpConcat};
  if (token == u"+") return {50, kOpAdd};
  if (token == u"-") return {50, kOpSubtract};
  if (token == u"*") return {60, kOpMultiply};
  if (token == u"/") return {60, kOpDivide};
  if (token == u"=") return {30, kOpEqual};
  if (token == u">") return {30, kOpGreater};
  if (token == u">=") return {30, kOpGreaterEqual};
  if (token == u"<") return {30, kOpLess};
  if (token == u"<=") return {30, kOpLessEqual};
  if (core::WcsIEqualAscii(token, u"and")) return {20, kOpAnd};
  if (core::WcsIEqualAscii(token, u"or")) return {10, kOpOr};
  return {};
}

// At level 0 the next token. At another level: the run of tokens before the
// next operator of that level, as one parenthesised token when it holds an
// operator (of another level), else the next token alone.
int NextOperand(std::u16string_view text, size_t* position, int level, std::u16string* token) {
  if (level == 0) return NextToken(text, position, token);
  size_t p = *position, runEnd = p;
  std::u16string run, piece;
  bool hasOperator = false;
  int count = 0;
  for (;;) {
    size_t before = p;
    int r = NextToken(text, &p, &piece);
    if (r < 0) return -1;
    if (r == 0) break;
    Operator o = OperatorOf(piece);
    if (o.precedence == level) {
      p = before;
      break;
    }
    if (o.precedence) hasOperator = true;
    if (count++) run.push_back(' ');
    run += piece;
    runEnd = p;
  }
  if (count > 0 && hasOperator) {
    *token = u"(" + run + u")";
    *position = runEnd;
    return 1;
  }
  return NextToken(text, position, token);
}


bool IsWord(std::u16string_view operand) {
  return !operand.empty() && operand[0] != '"' && operand[0] != '\'' && operand[0] != '(' && !core::IsAsciiDigit(operand[0]);
}

EXPR_ELEMENT OperandElement(std::u16string_view token, SHORT op) {
  EXPR_ELEMENT e;
  e.op = op;
  WCHAR first = token[0];
  if (first == '"' || first == '\'') {
    e.kind = EXPR_ELEMENT::kText;
    e.text = StripToken(token);
  } else if (core::IsAsciiDigit(first)) {
    e.kind = token.find(u'.') == std::u16string_view::npos ? EXPR_ELEMENT::kInteger : EXPR_ELEMENT::kReal;
    e.text = token;
  } else if (first == '(') {
    e.kind = EXPR_ELEMENT::kGroup;
    e.text = StripToken(token);
  } else if (core::WcsIEqualAscii(token, u"true") || core::WcsIEqualAscii(token, u"false")) {
    e.kind = EXPR_ELEMENT::kInteger;
    e.text = core::WcsIEqualAscii(token, u"true") ? u"1" : u"0";
  } else {
    e.kind = EXPR_ELEMENT::kName;
    e.text = token;
  }
  return e;
}

EXPR_ELEMENT ArgumentElement(const std::u16string& argument) {
  EXPR_ELEMENT e;
  e.op = kOpArgument;
  if (argument.empty()) {
    e.kind = EXPR_ELEMENT::kText;
  } else if (IsNumberLiteral(argument)) {
    e.kind = argument.find(u'.') == std::u16string::npos ? EXPR_ELEMENT::kInteger : EXPR_ELEMENT::kReal;
    e.text = argument;
  } else if (IsStringLiteral(argument)) {
    e.kind = EXPR_ELEMENT::kText;
    e.text = StripToken(argument);
  } else if (IsIdentifier(argument)) {
    e.kind = EXPR_ELEMENT::kName;
    e.text = argument;
  } else {
    e.kind = EXPR_ELEMENT::kGroup;
    e.text = core::Trim(argument);
  }
  return e;
}

}  // namespace

}  // namespace expr

CExprEvaluator::CExprEvaluator(LPCWSTR text) : m_text(text ? text : u"") { Compile(); }

CExprEvaluator::CExprEvaluator(const CExprEvaluator& other) : m_text(other.m_text) { Compile(); }

CExprEvaluator& CExprEvaluator::operator=(const CExprEvaluator& other) {
  if (this != &other) {
    m_text = other.m_text;
    Compile();
  }
  return *this;
}

void CExprEvaluator::Clear() {
  m_elements.clear();
  m_text.clear();
  m_compiled = 0;
  m_compileResult = 0;
}

int CExprEvaluator::ParseExpression(std::u16string_view text) {
  using namespace expr;
  // First pass: every token, the lowest and highest operator levels.
  int lowest = 0, highest = 0;
  std::u16string token;
  for (size_t p = 0;;) {
    int r = NextToken(text, &p, &token);
    if (r < 0) return -1;
    if (r == 0) break;
    int level = OperatorOf(token).precedence;
    if (!level) continue;
    if (!lowest || level < lowest) lowest = level;
    if (level > highest) highest = level;
  }
  int level = lowest == highest ? 0 : lowest;

  size_t position = 0;
  int r = NextOperand(text, &position, level, &token);
  if (r <= 0) return r;
  SHORT pendingOp = 0;
  std::u16string pending;
  if (Operator o = OperatorOf(token); o.code) {
    pendingOp = o.code;
  } else {
    pending = token;
    pendingOp = kOpFirst;
  }
  std::u16string look;
  for (;;) {
    r = NextOperand(text, &position, level, &look);
    if (r < 0) return -1;
    if (r == 0) {
      if (pendingOp) {
        if (pending.empty()) return -1;  // the text ends in an operator
        m_elements.push_back(OperandElement(pending, pendingOp));
      }
      EXPR_ELEMENT end;
      end.op = kOpEnd;
      m_elements.push_back(end);
      return static_cast<int>(m_elements.size());
    }
    Operator o = OperatorOf(look);
    if (pending.empty() || !pendingOp) {
      if (o.code)
        pendingOp = o.code;
      else
        pending = look;
      continue;
    }
    if (IsWord(pending) && look[0] == '[') {
      EXPR_ELEMENT e;
      e.op = pendingOp;
      e.kind = EXPR_ELEMENT::kName;
      e.indexed = 1;
      e.text = pending;
      e.text2 = StripToken(look);
      m_elements.push_back(std::move(e));
      pending.clear();
      pendingOp = 0;
      continue;
    }
    if (IsWord(pending) && look[0] == '(') {
      std::vector<std::u16string> arguments = SplitArguments(StripToken(look));
      EXPR_ELEMENT f;
      f.op = pendingOp;
      f.kind = EXPR_ELEMENT::kFunction;
      f.text = pending;
      f.text2 = look;
      f.link = static_cast<int>(arguments.size());
      m_elements.push_back(std::move(f));
      for (const std::u16string& argument : arguments) m_elements.push_back(ArgumentElement(argument));
      pending.clear();
      pendingOp = 0;
      continue;
    }
    m_elements.push_back(OperandElement(pending, pendingOp));
    pending.clear();
    pendingOp = o.code;  // an operand after an operand is dropped
  }
}

int CExprEvaluator::Compile(LPCWSTR text) {
  if (text) m_text = text;
  m_elements.clear();
  m_compiled = 1;
  auto fail = [this] {
    m_elements.clear();
    return m_compileResult = -1;
  };

  std::u16string whole = m_text;
  if (!whole.empty() && TxtMatchBracketW(whole.c_str(), 0) == static_cast<int>(whole.size()) - 1)
    whole = expr::StripToken(whole);
  int r = ParseExpression(whole);
  if (r < 0) return fail();
  if (r == 0) return m_compileResult = 0;

  // Groups and index expressions are compiled into lists appended at the
  // end, each one level deeper than the element that refers to it.
  std::vector<int> depth(m_elements.size(), 0);
  for (size_t i = 0; i < m_elements.size(); ++i) {
    EXPR_ELEMENT& e = m_elements[i];
    if (e.op == 0 || e.op == kOpEnd) continue;
    if (e.kind == EXPR_ELEMENT::kFunction) e.code = LookupName(e.text);
    bool group = e.kind == EXPR_ELEMENT::kGroup && e.link < 0;
    bool index = e.kind == EXPR_ELEMENT::kName && e.indexed && e.link < 0;
    if (!group && !index) continue;
    int level = depth[i] + 1;
    if (level > kExprMaxDepth) return fail();
    std::u16string inner = group ? e.text : e.text2;  // the vector may move below
    size_t before = m_elements.size();
    if (ParseExpression(inner) < 0) return fail();
    m_elements[i].link = static_cast<int>(before);  // the end of the array when nothing was added
    depth.resize(m_elements.size(), level);
  }
  return m_compileResult = static_cast<int>(m_elements.size());
}

namespace {

bool IsOperatorCode(SHORT op) {
  return (op >= kOpFirst && op <= kOpConcat) || op == kOpMultiply || op == kOpDivide ||
         (op >= kOpEqual && op <= kOpLessEqual) || op == kOpAnd || op == kOpOr;
}

bool IsConstant(SHORT kind) {
  return kind == EXPR_ELEMENT::kText || kind == EXPR_ELEMENT::kInteger || kind == EXPR_ELEMENT::kReal;
}

void Combine(SHORT op, const VARIANT& operand, VARIANT* result) {
  Variant combined;
  switch (op) {
    case kOpFirst: VariantCopy(&combined, &operand); break;
    case kOpAdd: AddValues(*result, operand, &combined); break;
    case kOpSubtract: SubtractValues(*result, operand, &combined); break;
    case kOpConcat: ConcatValues(*result, operand, &combined); break;
    case kOpMultiply: MultiplyValues(*result, operand, &combined); break;
    case kOpDivide: DivideValues(*result, operand, &combined); break;
    case kOpAnd:
    case kOpOr:
      combined.vt = VT_I4;
      combined.lVal = LogicalValues(*result, operand, op);
      break;
    default:
      combined.vt = VT_I4;
      combined.lVal = CompareValues(*result, operand, op);
      break;
  }
  combined.Detach(result);
}

}  // namespace

static_assert(sizeof(Variant) == sizeof(VARIANT), "arrays of Variant pass as arrays of VARIANT");

void CExprEvaluator::Evaluate(IDataSet* dataSet, IDataSet* master, int row, int masterRow, int start,
                              VARIANT* result, int detail) const {
  if (!result) return;
  VariantClear(result);
  if (m_elements.empty()) {
    if (m_compileResult == -1) {
      result->vt = VT_BSTR;
      result->bstrVal = SysAllocString(u"Error");
    }
    return;
  }
  if (start < 0) return;
  Context context{dataSet, master, masterRow, detail};
  EvaluateList(context, row, start, result);
}

void CExprEvaluator::EvaluateList(const Context& context, int row, int start, VARIANT* result) const {
  VariantClear(result);
  for (size_t i = static_cast<size_t>(start); i < m_elements.size() && IsOperatorCode(m_elements[i].op);) {
    const EXPR_ELEMENT& e = m_elements[i];
    Variant operand;
    OperandValue(context, row, static_cast<int>(i), &operand);
    if (context.detail && e.op != kOpFirst) {
      if (!IsConstant(e.kind)) operand.Detach(result);
    } else {
      Combine(e.op, operand, result);
    }
    i += e.kind == EXPR_ELEMENT::kFunction ? 1 + static_cast<size_t>(std::max(0, e.link)) : 1;
  }
}

void CExprEvaluator::OperandValue(const Context& context, int row, int index, VARIANT* out) const {
  VariantClear(out);
  const EXPR_ELEMENT& e = m_elements[index];
  switch (e.kind) {
    case EXPR_ELEMENT::kText:
      out->vt = VT_BSTR;
      out->bstrVal = SysAllocStringLen(e.text.data(), static_cast<UINT>(e.text.size()));
      break;
    case EXPR_ELEMENT::kInteger: expr::IntegerConstant(e.text, out); break;
    case EXPR_ELEMENT::kReal:
      out->vt = VT_R8;
      out->dblVal = core::WToF(e.text.c_str());
      break;
    case EXPR_ELEMENT::kName: NameValue(context, row, e, out); break;
    case EXPR_ELEMENT::kGroup:
      if (e.link >= 0) EvaluateList(context, row, e.link, out);
      break;
    case EXPR_ELEMENT::kFunction: FunctionValue(context, row, index, out); break;
    default: break;
  }
}

void CExprEvaluator::NameValue(const Context& context, int row, const EXPR_ELEMENT& e, VARIANT* out) const {
  int at = row;
  if (e.indexed && e.link >= 0) {
    Variant index;
    EvaluateList(context, row, e.link, &index);
    switch (index.vt) {
      case VT_I2: at = index.iVal - 1; break;
      case VT_I4: at = static_cast<int>(static_cast<uint32_t>(index.lVal) - 1u); break;
      case VT_I8: at = static_cast<int>(static_cast<uint32_t>(index.llVal) - 1u); break;
      case VT_BSTR: at = static_cast<int>(static_cast<uint32_t>(core::WToL(index.bstrVal)) - 1u); break;
      case VT_R4: at = static_cast<int>(static_cast<uint32_t>(expr::TruncToInt(index.fltVal)) - 1u); break;
      case VT_R8: at = static_cast<int>(static_cast<uint32_t>(expr::TruncToInt(index.dblVal)) - 1u); break;
      default: break;
    }
  }
  GetRowVariable(context.dataSet, context.master, at, context.masterRow, e.text, out);
}

void CExprEvaluator::FunctionValue(const Context& context, int row, int index, VARIANT* out) const {
  const EXPR_ELEMENT& f = m_elements[index];
  if (f.code <= 0) return;
  int argc = std::max(0, f.link);
  int first = index + 1;
  std::vector<Variant> args(argc);
  int group = f.code >> 8;
  if (group == 2) {
    const EXPR_ELEMENT* a = argc ? &m_elements[first] : nullptr;
    bool column = a && (IsConstant(a->kind) || (a->kind == EXPR_ELEMENT::kName && !a->indexed));
    for (int i = 1; i < argc; ++i) OperandValue(context, row, first + i, &args[i]);
    if (a && !column) {
      Aggregate(context, row, f.code, first, argc, args.data(), out);
      return;
    }
    if (a) {
      if (a->kind == EXPR_ELEMENT::kText || a->kind == EXPR_ELEMENT::kName) {
        args[0] = Variant(std::u16string_view(a->text));
      } else if (a->kind == EXPR_ELEMENT::kInteger) {
        expr::IntegerConstant(a->text, &args[0]);
      } else {
        args[0] = Variant(expr::TruncToInt(core::WToF(a->text.c_str())));
      }
    }
    CallFunction(context, row, f.code, argc, args.data(), out);
    return;
  }
  if (group == 3) {
    if (argc == 0) {
      CallFunction(context, row, f.code, 0, nullptr, out);
      return;
    }
    const EXPR_ELEMENT& a = m_elements[first];
    if (a.kind != EXPR_ELEMENT::kText && a.kind != EXPR_ELEMENT::kName) return;
    args[0] = Variant(std::u16string_view(a.text));
    CallFunction(context, row, f.code, 1, args.data(), out);
    return;
  }
  for (int i = 0; i < argc; ++i) OperandValue(context, row, first + i, &args[i]);
  CallFunction(context, row, f.code, argc, args.data(), out);
}

}  // namespace folio::common
