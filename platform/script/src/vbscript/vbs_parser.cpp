#include "vbs_parser.h"

#include <unordered_set>

#include "core/wtext.h"
#include "vbs_errors.h"
#include "vbs_lexer.h"

namespace folio::script::vbs {

namespace {

using folio::core::ToLowerAscii;

// Deeper nesting than this (parentheses, operators, blocks) is refused, so
// that a hostile text cannot exhaust the stack of the parser or of the
// interpreter walking its tree.
constexpr int kMaxDepth = 200;

class Parser {
 public:
  explicit Parser(std::shared_ptr<const Source> source)
      : m_source(std::move(source)), m_tokens(Tokenize(m_source->text)) {}

  Program Run() {
    Program program;
    program.source = m_source;
    std::unordered_set<std::u16string> procedureNames;
    bool first = true;
    for (;;) {
      SkipSeparators();
      if (Is(Tok::End)) break;
      if (Is(Tok::Option)) {
        if (!first) Fail(kExpectedStatement);
        Next();
        if (!Is(Tok::Name) || ToLowerAscii(Peek().text) != u"explicit") Fail(kSyntax);
        Next();
        m_optionExplicit = true;
        EndOfStatement();
        continue;
      }
      first = false;
      if (Is(Tok::Sub) || Is(Tok::Function)) {
        auto procedure = ParseProcedure();
        if (!procedureNames.insert(procedure->lower).second) throw ScriptFailure::Of(kNameRedefined).At(m_procLine, m_procColumn);
        program.procedures.push_back(std::move(procedure));
        continue;
      }
      program.code.push_back(ParseStatement());
      EndOfStatement();
    }
    program.optionExplicit = m_optionExplicit;
    for (auto& procedure : program.procedures)
      const_cast<Procedure&>(*procedure).optionExplicit = m_optionExplicit;
    return program;
  }

 private:
  // ---- tokens ----

  const Token& Peek(size_t ahead = 0) const {
    const size_t at = std::min(m_at + ahead, m_tokens.size() - 1);
    return m_tokens[at];
  }
  bool Is(Tok kind) const { return Peek().kind == kind; }
  const Token& Next() {
    const Token& t = Peek();
    if (m_at < m_tokens.size() - 1) ++m_at;
    return t;
  }
  [[noreturn]] void Fail(int number) const { throw ScriptFailure::Of(number).At(Peek().line, Peek().column); }
  void Expect(Tok kind, int number) {
    if (!Is(kind)) Fail(number);
    Next();
  }
  bool AtEndOfStatement() const { return Is(Tok::Newline) || Is(Tok::Colon) || Is(Tok::End); }
  void EndOfStatement() {
    if (!AtEndOfStatement()) Fail(kExpectedEndOfStatement);
  }
  void SkipSeparators() {
    while (Is(Tok::Newline) || Is(Tok::Colon)) Next();
  }

  struct DepthGuard {
    explicit DepthGuard(Parser& p) : parser(p) {
      if (++parser.m_depth > kMaxDepth) parser.Fail(kOutOfStack);
    }
    ~DepthGuard() { --parser.m_depth; }
    Parser& parser;
  };

  // ---- procedures ----

  std::shared_ptr<const Procedure> ParseProcedure() {
    auto procedure = std::make_shared<Procedure>();
    procedure->isFunction = Is(Tok::Function);
    procedure->source = m_source;
    Next();
    m_procLine = Peek().line;
    m_procColumn = Peek().column;
    if (!Is(Tok::Name)) Fail(kExpectedIdentifier);
    procedure->name = Next().text;
    procedure->lower = ToLowerAscii(procedure->name);
    std::unordered_set<std::u16string> names;
    if (Is(Tok::Open)) {
      Next();
      while (!Is(Tok::Close)) {
        Param param;
        if (Is(Tok::ByVal) || Is(Tok::ByRef)) param.byVal = Next().kind == Tok::ByVal;
        if (!Is(Tok::Name)) Fail(kExpectedIdentifier);
        param.name = Next().text;
        param.lower = ToLowerAscii(param.name);
        if (!names.insert(param.lower).second) Fail(kNameRedefined);
        procedure->params.push_back(std::move(param));
        if (!Is(Tok::Comma)) break;
        Next();
      }
      Expect(Tok::Close, kExpectedClose);
    }
    EndOfStatement();
    m_inProcedure = procedure->isFunction ? Stmt::ExitKind::Function : Stmt::ExitKind::Sub;
    procedure->body = ParseBlock({Tok::EndKw});
    m_inProcedure.reset();
    Expect(Tok::EndKw, kExpectedEnd);
    Expect(procedure->isFunction ? Tok::Function : Tok::Sub, procedure->isFunction ? kExpectedFunction : kExpectedSub);
    EndOfStatement();
    return procedure;
  }

  // ---- statements ----

  // Statements up to (not including) a statement that starts with one of
  // `ends`; the end of the text before one is an error.
  Block ParseBlock(std::initializer_list<Tok> ends) {
    DepthGuard guard(*this);
    Block block;
    for (;;) {
      SkipSeparators();
      for (Tok end : ends)
        if (Is(end)) return block;
      if (Is(Tok::End)) {
        const Tok first = *ends.begin();
        Fail(first == Tok::Next ? kExpectedNext : kExpectedEnd);
      }
      if (Is(Tok::Sub) || Is(Tok::Function) || Is(Tok::Option)) Fail(kSyntax);
      block.push_back(ParseStatement());
      EndOfStatement();
    }
  }

  Stmt ParseStatement() {
    Stmt stmt;
    stmt.line = Peek().line;
    stmt.column = Peek().column;
    switch (Peek().kind) {
      case Tok::Dim: ParseDim(stmt); break;
      case Tok::Const: ParseConst(stmt); break;
      case Tok::Set:
        Next();
        stmt.kind = Stmt::Kind::Set;
        stmt.target = ParseRef();
        Expect(Tok::Eq, kExpectedEquals);
        stmt.value = ParseExpression();
        break;
      case Tok::Call:
        Next();
        stmt.kind = Stmt::Kind::Call;
        if (!Is(Tok::Name)) Fail(kExpectedIdentifier);
        stmt.target = ParseRef();
        break;
      case Tok::If: ParseIf(stmt); break;
      case Tok::For: ParseFor(stmt); break;
      case Tok::Exit: ParseExit(stmt); break;
      case Tok::Name: ParseCallOrAssignment(stmt); break;
      case Tok::Reserved: Fail(kSyntax);
      default: Fail(kExpectedStatement);
    }
    return stmt;
  }

  void ParseDim(Stmt& stmt) {
    Next();
    stmt.kind = Stmt::Kind::Dim;
    for (;;) {
      if (!Is(Tok::Name)) Fail(kExpectedIdentifier);
      stmt.names.push_back(Next().text);
      if (!Is(Tok::Comma)) break;
      Next();
    }
  }

  // `Const a = 1, b = "x"`: names and their literal values.
  void ParseConst(Stmt& stmt) {
    Next();
    stmt.kind = Stmt::Kind::Const;
    for (;;) {
      if (!Is(Tok::Name)) Fail(kExpectedIdentifier);
      stmt.names.push_back(Next().text);
      Expect(Tok::Eq, kExpectedEquals);
      stmt.values.push_back(ParseLiteral());
      if (!Is(Tok::Comma)) break;
      Next();
    }
  }

  ExprPtr ParseLiteral() {
    bool negative = false;
    if (Is(Tok::Minus) || Is(Tok::Plus)) {
      negative = Next().kind == Tok::Minus;
      if (!Is(Tok::Integer) && !Is(Tok::Double)) Fail(kExpectedLiteral);
    }
    switch (Peek().kind) {
      case Tok::Integer:
      case Tok::Double:
      case Tok::String:
      case Tok::True:
      case Tok::False:
      case Tok::Empty:
      case Tok::Null: {
        ExprPtr e = ParsePrimary();
        if (negative) {
          auto neg = std::make_unique<Expr>();
          neg->kind = Expr::Kind::Unary;
          neg->op = Op::Neg;
          neg->left = std::move(e);
          return neg;
        }
        return e;
      }
      default: Fail(kExpectedLiteral);
    }
  }

  void ParseIf(Stmt& stmt) {
    Next();
    stmt.kind = Stmt::Kind::If;
    ExprPtr condition = ParseExpression();
    Expect(Tok::Then, kExpectedThen);
    if (!Is(Tok::Newline) && !Is(Tok::End)) {
      // The one-line form: statements up to the line's end, an Else part
      // with its own.
      Stmt::Branch branch{std::move(condition), ParseLineStatements()};
      stmt.branches.push_back(std::move(branch));
      if (Is(Tok::Else)) {
        Next();
        stmt.elseBlock = ParseLineStatements();
      }
      return;
    }
    Block body = ParseBlock({Tok::ElseIf, Tok::Else, Tok::EndKw});
    stmt.branches.push_back(Stmt::Branch{std::move(condition), std::move(body)});
    while (Is(Tok::ElseIf)) {
      Next();
      ExprPtr more = ParseExpression();
      Expect(Tok::Then, kExpectedThen);
      EndOfStatement();
      Block moreBody = ParseBlock({Tok::ElseIf, Tok::Else, Tok::EndKw});
      stmt.branches.push_back(Stmt::Branch{std::move(more), std::move(moreBody)});
    }
    if (Is(Tok::Else)) {
      Next();
      stmt.elseBlock = ParseBlock({Tok::EndKw});
    }
    Expect(Tok::EndKw, kExpectedEnd);
    Expect(Tok::If, kExpectedIf);
  }

  // Statements of a one-line If: separated by `:`, ended by the line's end
  // or by Else.
  Block ParseLineStatements() {
    DepthGuard guard(*this);
    Block block;
    for (;;) {
      while (Is(Tok::Colon)) Next();
      if (Is(Tok::Newline) || Is(Tok::End) || Is(Tok::Else)) break;
      block.push_back(ParseStatement());
      if (!Is(Tok::Colon) && !Is(Tok::Newline) && !Is(Tok::End) && !Is(Tok::Else)) Fail(kExpectedEndOfStatement);
    }
    if (block.empty() && !Is(Tok::Else)) Fail(kExpectedStatement);
    return block;
  }

  void ParseFor(Stmt& stmt) {
    Next();
    stmt.kind = Stmt::Kind::For;
    if (Is(Tok::Each)) {
      Next();
      stmt.kind = Stmt::Kind::ForEach;
    }
    if (!Is(Tok::Name)) Fail(kExpectedIdentifier);
    stmt.names.push_back(Next().text);
    if (stmt.kind == Stmt::Kind::ForEach) {
      Expect(Tok::In, kExpectedIn);
      stmt.value = ParseExpression();
    } else {
      Expect(Tok::Eq, kExpectedEquals);
      stmt.value = ParseExpression();
      Expect(Tok::To, kExpectedTo);
      stmt.limit = ParseExpression();
      if (Is(Tok::Step)) {
        Next();
        stmt.step = ParseExpression();
      }
    }
    EndOfStatement();
    ++m_forDepth;
    stmt.body = ParseBlock({Tok::Next});
    --m_forDepth;
    Expect(Tok::Next, kExpectedNext);
  }

  void ParseExit(Stmt& stmt) {
    Next();
    stmt.kind = Stmt::Kind::Exit;
    if (Is(Tok::For)) {
      if (m_forDepth == 0) Fail(kInvalidExit);
      stmt.exit = Stmt::ExitKind::For;
    } else if (Is(Tok::Sub) || Is(Tok::Function)) {
      stmt.exit = Is(Tok::Sub) ? Stmt::ExitKind::Sub : Stmt::ExitKind::Function;
      if (!m_inProcedure || *m_inProcedure != stmt.exit) Fail(kInvalidExit);
    } else {
      Fail(kSyntax);
    }
    Next();
  }

  // `name args`, `name(arg)`, `obj.m args`, `x = value`, `RParam("a") = v`.
  void ParseCallOrAssignment(Stmt& stmt) {
    size_t lastGroup = 0;  // where the last component's parenthesised group started
    ExprPtr ref = ParseRef(&lastGroup);
    if (Is(Tok::Eq)) {
      Next();
      stmt.kind = Stmt::Kind::Assign;
      stmt.target = std::move(ref);
      stmt.value = ParseExpression();
      return;
    }
    stmt.kind = Stmt::Kind::Call;
    if (AtEndOfStatement() || Is(Tok::Else)) {
      if (ref->hasArgs && lastGroup) {
        // `f(a)` passes (a); `f(a, b)` is not a call VBScript makes without Call.
        if (ref->args.size() > 1) throw ScriptFailure::Of(kParenthesesOnSub).At(m_tokens[lastGroup].line, m_tokens[lastGroup].column);
        if (ref->args.size() == 1) ref->args[0] = Parenthesised(std::move(ref->args[0]));
      }
      stmt.target = std::move(ref);
      return;
    }
    // Arguments follow: a group read as the callee's was the first of them.
    if (ref->hasArgs && lastGroup) {
      m_at = lastGroup;
      ref->hasArgs = false;
      ref->args.clear();
    } else if (ref->hasArgs) {
      Fail(kExpectedEndOfStatement);
    }
    ref->hasArgs = true;
    for (;;) {
      ref->args.push_back(ParseExpression());
      if (!Is(Tok::Comma)) break;
      Next();
    }
    stmt.target = std::move(ref);
  }

  static ExprPtr Parenthesised(ExprPtr inner) {
    if (inner->kind == Expr::Kind::Paren) return inner;
    auto paren = std::make_unique<Expr>();
    paren->kind = Expr::Kind::Paren;
    paren->left = std::move(inner);
    return paren;
  }

  // name { .member | (args) }. `lastGroup`, when asked, receives the token
  // index of the last component's `(` when the chain ends with one.
  ExprPtr ParseRef(size_t* lastGroup = nullptr) {
    if (!Is(Tok::Name)) Fail(kExpectedIdentifier);
    auto ref = std::make_unique<Expr>();
    ref->kind = Expr::Kind::Ref;
    ref->name = Next().text;
    ref->lower = ToLowerAscii(ref->name);
    if (lastGroup) *lastGroup = 0;
    for (;;) {
      if (Is(Tok::Open)) {
        if (ref->hasArgs) {
          // A call of what a call returned: `f(1)(2)`.
          auto outer = std::make_unique<Expr>();
          outer->kind = Expr::Kind::Ref;
          outer->left = std::move(ref);
          ref = std::move(outer);
        }
        if (lastGroup) *lastGroup = m_at;
        ParseArguments(*ref);
      } else if (Is(Tok::Dot)) {
        Next();
        if (!Is(Tok::Name)) Fail(kExpectedIdentifier);
        auto member = std::make_unique<Expr>();
        member->kind = Expr::Kind::Ref;
        member->left = std::move(ref);
        member->name = Next().text;
        member->lower = ToLowerAscii(member->name);
        ref = std::move(member);
        if (lastGroup) *lastGroup = 0;
      } else {
        return ref;
      }
    }
  }

  void ParseArguments(Expr& ref) {
    DepthGuard guard(*this);
    Expect(Tok::Open, kExpectedOpen);
    ref.hasArgs = true;
    if (Is(Tok::Close)) {
      Next();
      return;
    }
    for (;;) {
      ref.args.push_back(ParseExpression());
      if (!Is(Tok::Comma)) break;
      Next();
    }
    Expect(Tok::Close, kExpectedClose);
  }

  // ---- expressions, loosest first ----

  ExprPtr ParseExpression() { return ParseXor(); }

  static ExprPtr Binary(Op op, ExprPtr left, ExprPtr right) {
    auto e = std::make_unique<Expr>();
    e->kind = Expr::Kind::Binary;
    e->op = op;
    e->left = std::move(left);
    e->right = std::move(right);
    return e;
  }

  template <class Inner, class Pick>
  ExprPtr LeftAssociative(Inner inner, Pick pick) {
    ExprPtr left = (this->*inner)();
    for (;;) {
      Op op;
      if (!pick(Peek().kind, &op)) return left;
      Next();
      left = Binary(op, std::move(left), (this->*inner)());
    }
  }

  ExprPtr ParseXor() {
    return LeftAssociative(&Parser::ParseOr, [](Tok t, Op* op) { return t == Tok::Xor && (*op = Op::Xor, true); });
  }
  ExprPtr ParseOr() {
    return LeftAssociative(&Parser::ParseAnd, [](Tok t, Op* op) { return t == Tok::Or && (*op = Op::Or, true); });
  }
  ExprPtr ParseAnd() {
    return LeftAssociative(&Parser::ParseNot, [](Tok t, Op* op) { return t == Tok::And && (*op = Op::And, true); });
  }
  ExprPtr ParseNot() {
    if (!Is(Tok::Not)) return ParseCompare();
    DepthGuard guard(*this);
    Next();
    auto e = std::make_unique<Expr>();
    e->kind = Expr::Kind::Unary;
    e->op = Op::Not;
    e->left = ParseNot();
    return e;
  }
  ExprPtr ParseCompare() {
    return LeftAssociative(&Parser::ParseConcat, [](Tok t, Op* op) {
      switch (t) {
        case Tok::Eq: *op = Op::Eq; return true;
        case Tok::Ne: *op = Op::Ne; return true;
        case Tok::Lt: *op = Op::Lt; return true;
        case Tok::Gt: *op = Op::Gt; return true;
        case Tok::Le: *op = Op::Le; return true;
        case Tok::Ge: *op = Op::Ge; return true;
        case Tok::Is: *op = Op::Is; return true;
        default: return false;
      }
    });
  }
  ExprPtr ParseConcat() {
    return LeftAssociative(&Parser::ParseAdd, [](Tok t, Op* op) { return t == Tok::Amp && (*op = Op::Concat, true); });
  }
  ExprPtr ParseAdd() {
    return LeftAssociative(&Parser::ParseMod, [](Tok t, Op* op) {
      if (t == Tok::Plus) return *op = Op::Add, true;
      if (t == Tok::Minus) return *op = Op::Sub, true;
      return false;
    });
  }
  ExprPtr ParseMod() {
    return LeftAssociative(&Parser::ParseIntDiv, [](Tok t, Op* op) { return t == Tok::Mod && (*op = Op::Mod, true); });
  }
  ExprPtr ParseIntDiv() {
    return LeftAssociative(&Parser::ParseMul,
                           [](Tok t, Op* op) { return t == Tok::Backslash && (*op = Op::IntDiv, true); });
  }
  ExprPtr ParseMul() {
    return LeftAssociative(&Parser::ParseNegation, [](Tok t, Op* op) {
      if (t == Tok::Star) return *op = Op::Mul, true;
      if (t == Tok::Slash) return *op = Op::Div, true;
      return false;
    });
  }
  // Unary minus binds looser than ^: -2^2 is -4.
  ExprPtr ParseNegation() {
    if (!Is(Tok::Minus) && !Is(Tok::Plus)) return ParsePower();
    DepthGuard guard(*this);
    const bool minus = Next().kind == Tok::Minus;
    ExprPtr operand = ParseNegation();
    if (!minus) return operand;
    auto e = std::make_unique<Expr>();
    e->kind = Expr::Kind::Unary;
    e->op = Op::Neg;
    e->left = std::move(operand);
    return e;
  }
  ExprPtr ParsePower() {
    ExprPtr left = ParsePrimary();
    while (Is(Tok::Caret)) {
      Next();
      ExprPtr right;
      if (Is(Tok::Minus) || Is(Tok::Plus)) {
        right = ParseNegation();  // 2 ^ -1
      } else {
        right = ParsePrimary();
      }
      left = Binary(Op::Pow, std::move(left), std::move(right));
    }
    return left;
  }

  ExprPtr ParsePrimary() {
    DepthGuard guard(*this);
    auto e = std::make_unique<Expr>();
    const Token& t = Peek();
    switch (t.kind) {
      case Tok::Integer:
        if (t.number >= -32768 && t.number <= 32767) e->value.vt = VT_I2, e->value.iVal = static_cast<SHORT>(t.number);
        else e->value.vt = VT_I4, e->value.lVal = static_cast<LONG>(t.number);
        break;
      case Tok::Double: e->value = folio::core::Variant(t.number); break;
      case Tok::String: e->value = folio::core::Variant(std::u16string_view(t.text)); break;
      case Tok::True: e->value = folio::core::Variant(true); break;
      case Tok::False: e->value = folio::core::Variant(false); break;
      case Tok::Empty: break;
      case Tok::Null: e->value.vt = VT_NULL; break;
      case Tok::Nothing: e->value.vt = VT_DISPATCH, e->value.pdispVal = nullptr; break;
      case Tok::Name: return ParseRef();
      case Tok::Open: {
        Next();
        e->kind = Expr::Kind::Paren;
        e->left = ParseExpression();
        Expect(Tok::Close, kExpectedClose);
        return e;
      }
      case Tok::Reserved: Fail(kSyntax);
      default: Fail(kExpectedExpression);
    }
    Next();
    return e;
  }

  std::shared_ptr<const Source> m_source;
  std::vector<Token> m_tokens;
  size_t m_at = 0;
  int m_depth = 0;
  int m_forDepth = 0;
  std::optional<Stmt::ExitKind> m_inProcedure;
  bool m_optionExplicit = false;
  int m_procLine = 0, m_procColumn = 0;
};

}  // namespace

Program Parse(std::shared_ptr<const Source> source) { return Parser(std::move(source)).Run(); }

}  // namespace folio::script::vbs
