// Reading an expression text into chains and emitting the chains as steps.
#include <climits>
#include <cstdlib>
#include <memory>
#include <vector>

#include "common/text_functions.h"
#include "core/ascii_text.h"
#include "core/wtext.h"
#include "expr_ops.h"
#include "mgrid/expr/expr_engine.h"

namespace folio::mgrid {

namespace {

// Deeper text is refused rather than read with the machine's stack.
constexpr int kMaxNesting = 256;
constexpr int kUnbounded = INT_MAX;


bool SameWord(std::u16string_view a, std::u16string_view b) { return core::WcsIEqualAscii(a, b); }

int Priority(int op) {
  switch (op) {
    case kOpEqual: case kOpExactEqual: case kOpNotEqual: case kOpGreater: return 0;
    case kOpGreaterEqual: case kOpLess: case kOpLessEqual: return 1;
    case kOpAdd: case kOpContains: return 2;
    case kOpMultiply: case kOpDivide: case kOpModulo: return 3;
    case kOpPower: return 4;
    case kOpNot: return 5;
    case kOpAnd: return 6;
    case kOpOr: return 7;
    default: return 8;  // unary plus and minus
  }
}

}  // namespace

struct XExprParser::Node {
  enum Kind { kConstant, kCall, kChain } kind;
  core::Variant value;                          // kConstant
  const XExprFunctionInfo* function = nullptr;  // kCall
  std::vector<std::unique_ptr<Node>> args;      // kCall: null for a left-out argument
  std::unique_ptr<Node> left;                   // kChain: null means slot 0
  struct Operation {
    int op;
    std::unique_ptr<Node> right;
  };
  std::vector<Operation> ops;
  explicit Node(Kind k) : kind(k) {}
};

namespace {

using Node = XExprParser::Node;
using NodePtr = std::unique_ptr<Node>;

class Reader {
 public:
  Reader(LPCWSTR text, XExprParent* host, common::CTextArray& columns)
      : m_text(text ? text : u""), m_host(host), m_columns(columns) {}

  std::vector<XExprParserException::Entry> errors;

  NodePtr ReadTop() {
    NodePtr top = ReadChain(false, 0);
    SkipBlanks();
    if (Cur() == u')') {
      Error(kExprMissingChar, u"(");
    } else if (Cur() == u',' && errors.empty()) {
      Error(kExprSyntax, Rest());
    }
    if (!top && !m_sawOperand) Error(kExprMissingExpression);
    return top;
  }

  void Error(int number, std::u16string_view text = {}, int value = 0) {
    errors.push_back({number, ExprErrorText(number, text, value)});
  }

 private:
  char16_t Cur() const { return m_text[m_pos]; }
  char16_t At(size_t i) const {
    for (size_t k = m_pos; k < m_pos + i; ++k)
      if (!m_text[k]) return 0;
    return m_text[m_pos + i];
  }
  static bool Ends(char16_t c) { return c == 0 || c == u'\n' || c == u'\r'; }
  std::u16string_view Rest() const {
    size_t end = m_pos;
    while (m_text[end]) ++end;
    return {m_text + m_pos, end - m_pos};
  }

  void SkipBlanks() {
    for (;;) {
      char16_t c = Cur();
      if (c == u' ' || c == u'\t') {
        ++m_pos;
      } else if (c == u';') {
        // A line may go on after ";".
        ++m_pos;
        while (Cur() == u' ' || Cur() == u'\t') ++m_pos;
        if (Cur() == u'\r') ++m_pos;
        if (Cur() == u'\n') ++m_pos;
      } else {
        return;
      }
    }
  }

  NodePtr Constant(core::Variant value) {
    NodePtr node = std::make_unique<Node>(Node::kConstant);
    node->value = std::move(value);
    m_sawOperand = true;
    return node;
  }

  // One chain, up to the end of the text, a line break, ")" or ",".
  NodePtr ReadChain(bool gfArgument, int depth) {
    if (depth > kMaxNesting) {
      Error(kExprSyntax, Rest());
      while (Cur()) ++m_pos;
      return nullptr;
    }
    NodePtr chain = std::make_unique<Node>(Node::kChain);
    return ReadRest(std::move(chain), kUnbounded, gfArgument, depth);
  }

  NodePtr ReadRest(NodePtr chain, int limit, bool gfArgument, int depth) {
    NodePtr pending;
    bool nested = false;
    for (;;) {
      SkipBlanks();
      char16_t c = Cur();
      if (Ends(c) || c == u')' || c == u',') break;
      int op = -1;
      NodePtr operand;
      if (!ReadToken(pending != nullptr, gfArgument, depth, &op, &operand)) continue;
      if (op < 0) {
        if (!operand) continue;
        if (pending) {
          Error(kExprMissingOperator);  // the two are joined; the second is dropped
        } else {
          pending = std::move(operand);
        }
        continue;
      }
      bool unary = op == kOpNot || (!pending && (op == kOpAdd || op == kOpNegate));
      int priority = unary && op != kOpNot ? 8 : Priority(op);
      if (!pending && !unary) {
        Error(kExprMissingOperand);
        if (!chain->ops.empty()) Error(kExprMissingOperand);
      }
      if (priority > limit && !chain->ops.empty()) {
        if (depth + 1 > kMaxNesting) {
          Error(kExprSyntax, Rest());
          while (Cur()) ++m_pos;
          return chain;
        }
        NodePtr inner = std::make_unique<Node>(Node::kChain);
        inner->left = std::move(pending);
        inner->ops.push_back({op, nullptr});
        chain->ops.back().right = ReadRest(std::move(inner), priority, false, depth + 1);
        nested = true;
        break;
      }
      if (chain->ops.empty()) {
        chain->left = std::move(pending);
      } else {
        chain->ops.back().right = std::move(pending);
      }
      chain->ops.push_back({op, nullptr});
      limit = priority;
    }
    if (nested) return chain;
    if (chain->ops.empty()) return pending;  // a lone operand is its own value
    if (!pending) Error(kExprMissingOperand);
    chain->ops.back().right = std::move(pending);
    return chain;
  }

  // Reads an operator (`op`) or an operand (`operand`); false when nothing
  // usable was read (the error is reported).
  bool ReadToken(bool haveOperand, bool gfArgument, int depth, int* op, NodePtr* operand) {
    char16_t c = Cur();
    char16_t next = At(1);
    switch (c) {
      case u'=':
        m_pos += next == u'=' ? 2 : 1;
        *op = next == u'=' ? kOpExactEqual : kOpEqual;
        return true;
      case u'<':
        if (next == u'>') {
          m_pos += 2, *op = kOpNotEqual;
        } else if (next == u'=') {
          m_pos += 2, *op = kOpLessEqual;
        } else {
          m_pos += 1, *op = kOpLess;
        }
        return true;
      case u'>':
        m_pos += next == u'=' ? 2 : 1;
        *op = next == u'=' ? kOpGreaterEqual : kOpGreater;
        return true;
      case u'#': ++m_pos, *op = kOpNotEqual; return true;
      case u'!':
        m_pos += next == u'=' ? 2 : 1;
        *op = next == u'=' ? kOpNotEqual : kOpNot;
        return true;
      case u'$': ++m_pos, *op = kOpContains; return true;
      case u'*':
        m_pos += next == u'*' ? 2 : 1;
        *op = next == u'*' ? kOpPower : kOpMultiply;
        return true;
      case u'/': ++m_pos, *op = kOpDivide; return true;
      case u'%': ++m_pos, *op = kOpModulo; return true;
      case u'^': ++m_pos, *op = kOpPower; return true;
      case u'+': ++m_pos, *op = kOpAdd; return true;
      case u'-':
        if (haveOperand) {
          // A - B reads as A + (0 - B): the "-" is read again as unary.
          *op = kOpAdd;
          return true;
        }
        if (core::IsAsciiDigit(next)) {
          *operand = ReadNumber();
          return true;
        }
        ++m_pos, *op = kOpNegate;
        return true;
      case u'"': case u'\'': case u'[':
        *operand = ReadString(c == u'[' ? u']' : c);
        return true;
      case u'{': return ReadDate(operand);
      case u'.':
        if (core::IsAsciiDigit(next) || next == u'.') {
          *operand = ReadNumber();
          return true;
        }
        return ReadDottedWord(op, operand);
      case u'(': {
        ++m_pos;
        NodePtr inner = ReadChain(false, depth + 1);
        SkipBlanks();
        if (Cur() == u')') {
          ++m_pos;
        } else {
          Error(kExprMissingChar, u")");
        }
        if (!inner) {
          m_sawOperand = true;
          inner = std::make_unique<Node>(Node::kChain);
          inner->ops.push_back({kOpAdd, nullptr});  // "()": 0 + nothing
          Error(kExprMissingOperand);
        }
        *operand = std::move(inner);
        return true;
      }
      default: break;
    }
    if (core::IsAsciiDigit(c)) {
      *operand = ReadNumber();
      return true;
    }
    if (core::IsAsciiLetter(c) || c == u'_') return ReadName(gfArgument, depth, op, operand);
    Error(kExprSyntax, Rest());
    ++m_pos;
    return false;
  }

  NodePtr ReadNumber() {
    std::string digits;
    if (Cur() == u'-') digits += '-', ++m_pos;
    while (core::IsAsciiDigit(Cur()) || Cur() == u'.') digits += char(Cur()), ++m_pos;
    return Constant(core::Variant(std::atof(digits.c_str())));
  }

  NodePtr ReadString(char16_t close) {
    ++m_pos;
    std::u16string text;
    for (;;) {
      char16_t c = Cur();
      if (Ends(c)) {
        Error(kExprMissingChar, std::u16string_view(&close, 1));
        return Constant(core::Variant(std::u16string_view(text)));
      }
      ++m_pos;
      if (c == close) break;
      if (c == u'\\') {
        char16_t e = Cur();
        if (e == 0) {
          text += c;
          continue;
        }
        ++m_pos;
        switch (e) {
          case u'b': text += u'\b'; break;
          case u'n': text += u'\n'; break;
          case u'r': text += u'\r'; break;
          case u't': text += u'\t'; break;
          case u'\\': case u'"': case u'\'': case u'[': case u']': text += e; break;
          default: text += c, text += e; break;
        }
        continue;
      }
      text += c;
    }
    return Constant(core::Variant(std::u16string_view(text)));
  }

  bool ReadDate(NodePtr* operand) {
    ++m_pos;
    size_t start = m_pos;
    while (!Ends(Cur()) && Cur() != u'}') ++m_pos;
    std::u16string_view inside(m_text + start, m_pos - start);
    if (Cur() != u'}') {
      Error(kExprMissingChar, u"}");
    } else {
      ++m_pos;
    }
    core::Variant value;
    ExprLiteral(VT_DATE, inside, &value);
    *operand = Constant(std::move(value));
    return true;
  }

  bool ReadDottedWord(int* op, NodePtr* operand) {
    size_t start = ++m_pos;
    while (!Ends(Cur()) && Cur() != u'.') ++m_pos;
    std::u16string_view word(m_text + start, m_pos - start);
    if (Cur() != u'.') {
      Error(kExprMissingChar, u".");
      m_sawOperand = true;
      return false;
    }
    ++m_pos;
    if (SameWord(word, u"T") || SameWord(word, u"Y")) {
      *operand = Constant(core::Variant(true));
    } else if (SameWord(word, u"F") || SameWord(word, u"N")) {
      *operand = Constant(core::Variant(false));
    } else if (SameWord(word, u"NOT")) {
      *op = kOpNot;
    } else if (SameWord(word, u"AND")) {
      *op = kOpAnd;
    } else if (SameWord(word, u"OR")) {
      *op = kOpOr;
    } else {
      Error(kExprSyntax, word);
      return false;
    }
    return true;
  }

  // Only a "(" directly behind the name makes a call: "AND (" is the operator.
  bool FollowedByParenthesis() const { return Cur() == u'('; }

  bool ReadName(bool gfArgument, int depth, int* op, NodePtr* operand) {
    size_t start = m_pos;
    while (core::IsAsciiLetter(Cur()) || core::IsAsciiDigit(Cur()) || Cur() == u'_') ++m_pos;
    std::u16string name(m_text + start, m_pos - start);

    for (int i = 0; i < m_columns.GetCount(); ++i) {
      if (common::TxtCmpIW(m_columns.GetAt(i), name.c_str()) != 0) continue;
      if (gfArgument) {
        *operand = Constant(core::Variant(std::u16string_view(name)));
      } else {
        long column = m_host ? m_host->FindColumn(name.c_str()) : -1;
        *operand = Call(&ExprFunctionTable()[0], double(column));
      }
      return true;
    }
    const char16_t* const* variables = ExprSystemVariables();
    for (int i = 0; i < kExprSystemVariableCount; ++i) {
      if (SameWord(variables[i], name)) {
        *operand = Call(&ExprFunctionTable()[1], double(i));
        if (i >= 8) (*operand)->value = core::Variant(u"");  // marks a text result
        return true;
      }
    }
    if (FollowedByParenthesis()) {
      *operand = ReadCall(name, depth);
      return true;
    }
    if (SameWord(name, u"AND")) return *op = kOpAnd, true;
    if (SameWord(name, u"OR")) return *op = kOpOr, true;
    if (SameWord(name, u"NOT")) return *op = kOpNot, true;
    // The grid defines no variables.
    Error(kExprUnknownVariable, name);
    m_sawOperand = true;
    *operand = std::make_unique<Node>(Node::kCall);  // stands in for the value: no further errors
    return true;
  }

  NodePtr Call(const XExprFunctionInfo* function, double argument) {
    NodePtr node = std::make_unique<Node>(Node::kCall);
    node->function = function;
    node->args.push_back(Constant(core::Variant(argument)));
    return node;
  }

  static const XExprFunctionInfo* Lookup(std::u16string_view name) {
    const XExprFunctionInfo* table = ExprFunctionTable();
    for (int i = 1; i < kExprFunctionCount; ++i) {
      std::u16string_view entry(table[i].name);
      // At least four characters are compared: shorter names are exact.
      bool match = name.size() >= 4 ? entry.size() >= name.size() && SameWord(entry.substr(0, name.size()), name)
                                    : SameWord(entry, name);
      if (match) return &table[i];
    }
    return nullptr;
  }

  NodePtr ReadCall(const std::u16string& name, int depth) {
    m_sawOperand = true;
    ++m_pos;  // "("
    const XExprFunctionInfo* function = Lookup(name);
    if (!function) Error(kExprUnknownFunction, name);
    bool gf = name.size() >= 2 && core::ToUpperAscii(name[0]) == u'G' && core::ToUpperAscii(name[1]) == u'F';
    std::vector<NodePtr> args;
    bool closed = false;
    SkipBlanks();
    if (Cur() == u')') {
      ++m_pos;
      closed = true;
    } else {
      for (;;) {
        args.push_back(ReadChain(gf, depth + 1));
        SkipBlanks();
        if (Cur() == u',') {
          ++m_pos;
          continue;
        }
        if (Cur() == u')') {
          ++m_pos;
          closed = true;
        }
        break;
      }
    }
    std::u16string upper;
    for (char16_t c : name) upper += core::ToUpperAscii(c);
    if (!closed) Error(kExprMissingParenthesis, upper);
    NodePtr node = std::make_unique<Node>(Node::kCall);
    node->function = function;
    if (!function) return node;
    int count = int(args.size());
    std::u16string_view fname(function->name);
    if (count < function->minArgs) Error(kExprTooFewArguments, fname);
    if (function->maxArgs != kExprNoMaximum) {
      if (count > function->maxArgs) Error(kExprTooManyArguments, fname);
      for (int i = 0; i < count && i < function->maxArgs; ++i) {
        VARTYPE declared = function->args[i].kind;
        VARTYPE kind = args[i] ? KindOf(*args[i]) : declared;
        if (declared != kExprAny && kind != kExprAny && kind != declared) Error(kExprArgumentType, fname, i + 1);
      }
      args.resize(function->maxArgs);
    }
    node->args = std::move(args);
    return node;
  }

 public:
  // The compile-time kind of what a node yields.
  static VARTYPE KindOf(const Node& node) {
    switch (node.kind) {
      case Node::kConstant: return node.value.vt;
      case Node::kCall:
        if (!node.function) return kExprAny;
        if (node.function == &ExprFunctionTable()[1] && node.value.vt == VT_BSTR) return VT_BSTR;
        return node.function->result;
      case Node::kChain: break;
    }
    return kExprAny;  // chains are typed when they are emitted
  }

 private:
  LPCWSTR m_text;
  size_t m_pos = 0;
  XExprParent* m_host;
  common::CTextArray& m_columns;
  bool m_sawOperand = false;
};

}  // namespace

// Emits the read chains as steps into a module, depth first.
class ExprEmitter {
 public:
  ExprEmitter(XExprModule& module, Reader& reader) : m_module(module), m_reader(reader) {}

  struct Out {
    int slot;
    VARTYPE kind;
  };

  Out Emit(const Node* node) {
    if (!node) return {0, VT_R8};
    switch (node->kind) {
      case Node::kConstant: {
        int slot = NewSlot();
        VariantCopy(&m_module.m_slots[slot], &node->value);
        return {slot, node->value.vt};
      }
      case Node::kCall: return EmitCall(*node);
      case Node::kChain: return EmitChain(*node);
    }
    return {0, VT_R8};
  }

 private:
  int NewSlot() {
    VARIANT empty;
    VariantInit(&empty);
    m_module.m_slots.push_back(empty);
    return int(m_module.m_slots.size()) - 1;
  }

  Out EmitCall(const Node& node) {
    const XExprFunctionInfo* function = node.function;
    if (!function) return {0, kExprAny};
    XExprModule::Step step{-1, function, false, {}, 0};
    for (size_t i = 0; i < node.args.size(); ++i) {
      if (node.args[i]) {
        step.operands.push_back(Emit(node.args[i].get()).slot);
        continue;
      }
      // A left-out argument takes its default, converted once here.
      int slot = NewSlot();
      if (i < 6) {
        const auto& arg = function->args[i];
        ExprLiteral(arg.kind, arg.defaultText ? arg.defaultText : u"", &m_module.m_slots[slot]);
      }
      step.operands.push_back(slot);
    }
    step.result = NewSlot();
    m_module.m_steps.push_back(std::move(step));
    ++m_module.m_functionSteps;
    return {m_module.m_steps.back().result, Reader::KindOf(node)};
  }

  Out EmitChain(const Node& node) {
    Out current = Emit(node.left.get());
    int result = -1;
    for (const auto& operation : node.ops) {
      Out right = Emit(operation.right.get());
      if (result < 0) result = NewSlot();
      bool runtime = false;
      VARTYPE kind = Type(operation.op, current.kind, right.kind, &runtime);
      m_module.m_steps.push_back({operation.op, nullptr, runtime, {current.slot, right.slot}, result});
      ++m_module.m_operatorSteps;
      current = {result, kind};
    }
    return current;
  }

  // Chooses an operator's implementation from its operands' compile-time
  // kinds; a pair that fits no rule is error 3.
  VARTYPE Type(int op, VARTYPE a, VARTYPE b, bool* runtime) {
    bool any = a == kExprAny || b == kExprAny;
    // A failed pair is reported once: its result counts as any, so that the
    // operations around it are not reported again.
    auto fail = [&](VARTYPE) {
      m_reader.Error(kExprTypeMismatch);
      return kExprAny;
    };
    auto each = [&](VARTYPE kind) { return (a == kind || a == kExprAny) && (b == kind || b == kExprAny); };
    switch (op) {
      case kOpAdd:
        if (any) return *runtime = true, kExprAny;
        if (a == VT_R8 && b == VT_R8) return VT_R8;
        if (a == VT_BSTR && b == VT_BSTR) return VT_BSTR;
        if ((a == VT_DATE && b == VT_R8) || (a == VT_R8 && b == VT_DATE)) return VT_DATE;
        return fail(kExprAny);
      case kOpNegate:
        if (b == kExprAny) return *runtime = true, kExprAny;
        return b == VT_R8 ? VT_R8 : fail(VT_R8);
      case kOpMultiply: case kOpDivide: case kOpModulo: case kOpPower:
        *runtime = any;
        return each(VT_R8) ? VT_R8 : fail(VT_R8);
      case kOpNot:
        *runtime = b == kExprAny;
        return b == VT_BOOL || b == kExprAny ? VT_BOOL : fail(VT_BOOL);
      case kOpAnd: case kOpOr:
        *runtime = any;
        return each(VT_BOOL) ? VT_BOOL : fail(VT_BOOL);
      case kOpContains:
        *runtime = any;
        return each(VT_BSTR) ? VT_BOOL : fail(VT_BOOL);
      default:  // comparisons
        if (any) return *runtime = true, VT_BOOL;
        if (a == b && (a == VT_R8 || a == VT_BSTR || a == VT_DATE || a == VT_BOOL)) return VT_BOOL;
        return fail(VT_BOOL);
    }
  }

  XExprModule& m_module;
  Reader& m_reader;
};

void XExprParser::Compile(LPCWSTR text, XExprModule* module) {
  XExprWorker* worker = module->m_worker;
  module->Clear();
  module->m_worker = worker;
  Reader reader(text, m_host, m_columns);
  NodePtr top = reader.ReadTop();
  ExprEmitter emitter(*module, reader);
  module->NewConstantZero();
  module->m_result = emitter.Emit(top.get()).slot;
  if (!reader.errors.empty()) {
    module->Clear();
    module->m_worker = worker;
    throw XExprParserException(std::move(reader.errors));
  }
}

}  // namespace folio::mgrid
