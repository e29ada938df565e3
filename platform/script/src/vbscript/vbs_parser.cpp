#include "vbs_parser.h"

#include <algorithm>
#include <unordered_set>

#include "core/wtext.h"
#include "vbs_errors.h"
#include "vbs_lexer.h"

namespace folio::script::vbs {

namespace {

using folio::core::ToLowerAscii;

// Deeper nesting than this (parentheses, operators, blocks) is refused, so
// that a hostile text cannot exhaust the stack of the parser, the compiler
// or the interpreter walking its tree.
constexpr int kMaxDepth = 200;

Variant Missing() { return Variant::Missing(); }

ExprPtr Make(Expr::Kind kind) {
  auto e = std::make_unique<Expr>();
  e->kind = kind;
  return e;
}

class Parser {
 public:
  explicit Parser(std::u16string_view text) : m_tokens(Tokenize(text)) {}

  Program Run(std::shared_ptr<const Source> source) {
    Program program;
    program.source = source;
    m_source = std::move(source);
    std::unordered_set<std::u16string> classNames;
    bool first = true;
    for (;;) {
      SkipSeparators();
      if (Is(Tok::End)) break;
      if (IsKw(Kw::Option)) {
        if (!first) Fail(kExpectedStatement);
        Next();
        if (!IsKw(Kw::Explicit)) Fail(kExpectedIdentifier);
        Next();
        program.optionExplicit = true;
        EndOfStatement();
        continue;
      }
      first = false;
      if (IsKw(Kw::Class)) {
        auto declared = ParseClass();
        if (!classNames.insert(declared->lower).second)
          throw ScriptFailure::Of(kNameRedefined).At(declared->line, declared->column);
        program.classes.push_back(std::move(declared));
        continue;
      }
      if (StartsProcedure()) {
        program.procedures.push_back(ParseProcedure(nullptr));
        continue;
      }
      if (IsKw(Kw::Public) || IsKw(Kw::Private)) {
        // Public and Private variables and constants of the global code.
        Stmt stmt;
        stmt.line = Peek().line;
        stmt.column = Peek().column;
        Next();
        if (IsKw(Kw::Const)) ParseConst(stmt);
        else ParseDimList(stmt, true);
        program.code.push_back(std::move(stmt));
        EndOfStatement();
        continue;
      }
      program.code.push_back(ParseStatement());
      EndOfStatement();
    }
    for (auto& procedure : program.procedures) procedure->optionExplicit = program.optionExplicit;
    for (auto& declared : program.classes)
      for (auto& procedure : declared->procedures) procedure->optionExplicit = program.optionExplicit;
    return program;
  }

  ExprPtr RunExpression() {
    SkipNewlines();
    ExprPtr e = ParseExpression();
    SkipNewlines();
    if (!Is(Tok::End)) Fail(kExpectedEndOfStatement);
    return e;
  }

 private:
  // ---- tokens ----

  const Token& Peek(size_t ahead = 0) const {
    const size_t at = std::min(m_at + ahead, m_tokens.size() - 1);
    return m_tokens[at];
  }
  bool Is(Tok kind) const { return Peek().kind == kind; }
  bool IsKw(Kw kw, size_t ahead = 0) const { return Peek(ahead).kind == Tok::Name && Peek(ahead).kw == kw; }
  // A name that may name something: an identifier or a word that is not reserved.
  bool IsIdentifier(size_t ahead = 0) const { return Peek(ahead).kind == Tok::Name && !Peek(ahead).reserved; }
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
  void ExpectKw(Kw kw, int number) {
    if (!IsKw(kw)) Fail(number);
    Next();
  }
  std::u16string Identifier() {
    if (!IsIdentifier()) Fail(kExpectedIdentifier);
    return Next().text;
  }
  bool AtEndOfStatement() const { return Is(Tok::Newline) || Is(Tok::Colon) || Is(Tok::End); }
  void EndOfStatement() {
    if (!AtEndOfStatement()) Fail(kExpectedEndOfStatement);
  }
  void SkipSeparators() {
    while (Is(Tok::Newline) || Is(Tok::Colon)) Next();
  }
  void SkipNewlines() {
    while (Is(Tok::Newline)) Next();
  }

  struct DepthGuard {
    explicit DepthGuard(Parser& p) : parser(p) {
      if (++parser.m_depth > kMaxDepth) parser.Fail(kOutOfStack);
    }
    ~DepthGuard() { --parser.m_depth; }
    Parser& parser;
  };

  // ---- classes and procedures ----

  bool StartsProcedure() const {
    size_t at = 0;
    if (IsKw(Kw::Public, at) || IsKw(Kw::Private, at)) ++at;
    if (IsKw(Kw::Default, at)) ++at;
    return IsKw(Kw::Sub, at) || IsKw(Kw::Function, at) ||
           (IsKw(Kw::Property, at) && (IsKw(Kw::Get, at + 1) || IsKw(Kw::Let, at + 1) || IsKw(Kw::Set, at + 1)));
  }

  std::shared_ptr<ClassDecl> ParseClass() {
    auto declared = std::make_shared<ClassDecl>();
    declared->source = m_source;
    Next();
    declared->line = Peek().line;
    declared->column = Peek().column;
    declared->name = Identifier();
    declared->lower = ToLowerAscii(declared->name);
    EndOfStatement();
    std::unordered_set<std::u16string> names;
    auto declare = [&](const std::u16string& lower, int line, int column) {
      if (!names.insert(lower).second) throw ScriptFailure::Of(kNameRedefined).At(line, column);
    };
    // Property Get, Let and Set of one name share it.
    std::unordered_set<std::u16string> properties;
    for (;;) {
      SkipSeparators();
      if (IsKw(Kw::End)) {
        Next();
        ExpectKw(Kw::Class, kExpectedClass);
        EndOfStatement();
        return declared;
      }
      if (Is(Tok::End)) Fail(kExpectedEnd);
      if (StartsProcedure()) {
        const int line = Peek().line, column = Peek().column;
        std::shared_ptr<ProcDecl> procedure = ParseProcedure(declared.get());
        const bool property = procedure->kind == ProcDecl::Kind::PropertyGet ||
                              procedure->kind == ProcDecl::Kind::PropertyLet ||
                              procedure->kind == ProcDecl::Kind::PropertySet;
        const std::u16string key =
            procedure->lower + (property ? u"#" + std::u16string(1, u'0' + static_cast<int>(procedure->kind)) : u"");
        if (property) {
          if (!properties.insert(key).second) throw ScriptFailure::Of(kNameRedefined).At(line, column);
          if (!properties.count(procedure->lower)) {
            declare(procedure->lower, line, column);
            properties.insert(procedure->lower);
          }
        } else {
          declare(procedure->lower, line, column);
        }
        declared->procedures.push_back(std::move(procedure));
        continue;
      }
      if (IsKw(Kw::Public) || IsKw(Kw::Private) || IsKw(Kw::Dim)) {
        const bool isPublic = !IsKw(Kw::Private);
        Next();
        for (;;) {
          FieldDecl field;
          field.isPublic = isPublic;
          const int line = Peek().line, column = Peek().column;
          field.name = Identifier();
          field.lower = ToLowerAscii(field.name);
          if (Is(Tok::Open)) {
            field.array = true;
            field.bounds = ParseDimBounds();
          }
          declare(field.lower, line, column);
          declared->fields.push_back(std::move(field));
          if (!Is(Tok::Comma)) break;
          Next();
        }
        EndOfStatement();
        continue;
      }
      Fail(kExpectedStatement);
    }
  }

  std::shared_ptr<ProcDecl> ParseProcedure(const ClassDecl* owner) {
    auto procedure = std::make_shared<ProcDecl>();
    procedure->source = m_source;
    procedure->owner = owner;
    bool scoped = false;
    if (IsKw(Kw::Public) || IsKw(Kw::Private)) {
      procedure->isPublic = IsKw(Kw::Public);
      scoped = true;
      Next();
    }
    if (IsKw(Kw::Default)) {
      if (!owner) Fail(kSyntax);
      if (!scoped || !procedure->isPublic) Fail(kDefaultPublic);
      procedure->isDefault = true;
      Next();
    }
    if (IsKw(Kw::Sub)) {
      procedure->kind = ProcDecl::Kind::Sub;
    } else if (IsKw(Kw::Function)) {
      procedure->kind = ProcDecl::Kind::Function;
    } else {
      Next();  // Property
      if (!owner) Fail(kInsideClass);
      procedure->kind = IsKw(Kw::Get)   ? ProcDecl::Kind::PropertyGet
                        : IsKw(Kw::Let) ? ProcDecl::Kind::PropertyLet
                                        : ProcDecl::Kind::PropertySet;
      if (procedure->isDefault && procedure->kind != ProcDecl::Kind::PropertyGet) Fail(kDefaultGet);
    }
    Next();
    procedure->line = Peek().line;
    procedure->column = Peek().column;
    procedure->name = Identifier();
    procedure->lower = ToLowerAscii(procedure->name);
    std::unordered_set<std::u16string> names;
    if (Is(Tok::Open)) {
      Next();
      while (!Is(Tok::Close)) {
        Param param;
        if (IsKw(Kw::ByVal) || IsKw(Kw::ByRef)) param.byVal = Next().kw == Kw::ByVal;
        param.name = Identifier();
        param.lower = ToLowerAscii(param.name);
        if (Is(Tok::Open)) {
          Next();
          Expect(Tok::Close, kExpectedClose);
          param.array = true;
        }
        if (!names.insert(param.lower).second) Fail(kNameRedefined);
        procedure->params.push_back(std::move(param));
        if (!Is(Tok::Comma)) break;
        Next();
      }
      Expect(Tok::Close, kExpectedClose);
    }
    if ((procedure->kind == ProcDecl::Kind::PropertyLet || procedure->kind == ProcDecl::Kind::PropertySet) &&
        procedure->params.empty())
      throw ScriptFailure::Of(kPropertyLetArgument).At(procedure->line, procedure->column);
    if (owner && (procedure->lower == u"class_initialize" || procedure->lower == u"class_terminate") &&
        !procedure->params.empty())
      throw ScriptFailure::Of(kInitializeArguments).At(procedure->line, procedure->column);
    EndOfStatement();
    const ProcDecl::Kind outerKind = m_procedure;
    const bool outerIn = m_inProcedure;
    m_procedure = procedure->kind;
    m_inProcedure = true;
    procedure->body = ParseBlock();
    m_procedure = outerKind;
    m_inProcedure = outerIn;
    ExpectKw(Kw::End, kExpectedEnd);
    switch (procedure->kind) {
      case ProcDecl::Kind::Sub: ExpectKw(Kw::Sub, kExpectedSub); break;
      case ProcDecl::Kind::Function: ExpectKw(Kw::Function, kExpectedFunction); break;
      default: ExpectKw(Kw::Property, kExpectedProperty); break;
    }
    EndOfStatement();
    return procedure;
  }

  // ---- statements ----

  // Whether the statement at hand ends the block that contains it.
  bool AtBlockEnd() const {
    if (Is(Tok::End)) return true;
    if (Peek().kind != Tok::Name) return false;
    switch (Peek().kw) {
      case Kw::End:
      case Kw::Else:
      case Kw::ElseIf:
      case Kw::Loop:
      case Kw::Next:
      case Kw::Wend:
      case Kw::Case: return true;
      default: return false;
    }
  }

  // Statements up to one that ends the block (End ..., Else, Loop, Next,
  // Wend, Case, the end of the text); the caller checks it is its own.
  Block ParseBlock() {
    DepthGuard guard(*this);
    Block block;
    for (;;) {
      SkipSeparators();
      if (AtBlockEnd()) return block;
      if (StartsProcedure() || IsKw(Kw::Class) || IsKw(Kw::Option) || IsKw(Kw::Public) || IsKw(Kw::Private))
        Fail(kSyntax);
      block.push_back(ParseStatement());
      EndOfStatement();
    }
  }

  // The end a block was waiting for, or the error that names it.
  void ExpectEnd(Kw what, int number) {
    if (!IsKw(Kw::End)) Fail(number == kExpectedIf ? kExpectedEnd : number);
    Next();
    ExpectKw(what, number);
  }

  Stmt ParseStatement() {
    DepthGuard guard(*this);
    Stmt stmt;
    stmt.line = Peek().line;
    stmt.column = Peek().column;
    if (Is(Tok::WithDot)) {
      ParseCallOrAssignment(stmt);
      return stmt;
    }
    if (!Is(Tok::Name)) Fail(kExpectedStatement);
    switch (Peek().kw) {
      case Kw::Dim:
        Next();
        ParseDimList(stmt, false);
        break;
      case Kw::ReDim: ParseReDim(stmt); break;
      case Kw::Erase:
        if (Peek(1).kind == Tok::Name && !Peek(1).reserved) {
          ParseErase(stmt);
          break;
        }
        ParseCallOrAssignment(stmt);
        break;
      case Kw::Const: ParseConst(stmt); break;
      case Kw::Set:
        Next();
        stmt.kind = Stmt::Kind::Set;
        stmt.target = ParseTarget(nullptr);
        Expect(Tok::Eq, kExpectedEquals);
        stmt.value = ParseExpression();
        break;
      case Kw::Call:
        Next();
        stmt.kind = Stmt::Kind::Call;
        if (!IsIdentifier() && !IsKw(Kw::Me) && !Is(Tok::WithDot)) Fail(kExpectedIdentifier);
        stmt.target = ParseTarget(nullptr);
        break;
      case Kw::If: ParseIf(stmt); break;
      case Kw::For: ParseFor(stmt); break;
      case Kw::Do: ParseDo(stmt); break;
      case Kw::While: ParseWhile(stmt); break;
      case Kw::Select: ParseSelect(stmt); break;
      case Kw::With: ParseWith(stmt); break;
      case Kw::Exit: ParseExit(stmt); break;
      case Kw::On: ParseOnError(stmt); break;
      case Kw::Stop:
        Next();
        stmt.kind = Stmt::Kind::Nothing;
        break;
      case Kw::Me: ParseCallOrAssignment(stmt); break;
      case Kw::Loop: Fail(kLoopWithoutDo);
      case Kw::Next: Fail(kUnexpectedNext);
      default:
        if (Peek().reserved) Fail(kSyntax);
        ParseCallOrAssignment(stmt);
        break;
    }
    return stmt;
  }

  // Bounds of Dim: whole numbers written as such.
  std::vector<long> ParseDimBounds() {
    Expect(Tok::Open, kExpectedOpen);
    std::vector<long> bounds;
    if (Is(Tok::Close)) {
      Next();
      return bounds;
    }
    for (;;) {
      if (!Is(Tok::Integer) || Peek().number < 0) Fail(kExpectedInteger);
      bounds.push_back(static_cast<long>(Next().number));
      if (bounds.size() > 60) Fail(kSyntax);
      if (!Is(Tok::Comma)) break;
      Next();
    }
    Expect(Tok::Close, kExpectedClose);
    return bounds;
  }

  void ParseDimList(Stmt& stmt, bool declaration) {
    (void)declaration;
    stmt.kind = Stmt::Kind::Dim;
    for (;;) {
      DimItem item;
      item.line = Peek().line;
      item.column = Peek().column;
      item.name = Identifier();
      item.lower = ToLowerAscii(item.name);
      if (Is(Tok::Open)) {
        item.array = true;
        item.bounds = ParseDimBounds();
      }
      stmt.dims.push_back(std::move(item));
      if (!Is(Tok::Comma)) break;
      Next();
    }
  }

  void ParseReDim(Stmt& stmt) {
    Next();
    stmt.kind = Stmt::Kind::ReDim;
    if (IsKw(Kw::Preserve)) {
      stmt.preserve = true;
      Next();
    }
    for (;;) {
      auto target = Make(Expr::Kind::Name);
      target->name = Identifier();
      target->lower = ToLowerAscii(target->name);
      Expect(Tok::Open, kExpectedOpen);
      std::vector<ExprPtr> bounds;
      for (;;) {
        bounds.push_back(ParseExpression());
        if (bounds.size() > 60) Fail(kSyntax);
        if (!Is(Tok::Comma)) break;
        Next();
      }
      Expect(Tok::Close, kExpectedClose);
      stmt.targets.push_back(std::move(target));
      stmt.bounds.push_back(std::move(bounds));
      if (!Is(Tok::Comma)) break;
      Next();
    }
  }

  void ParseErase(Stmt& stmt) {
    Next();
    stmt.kind = Stmt::Kind::Erase;
    for (;;) {
      auto target = Make(Expr::Kind::Name);
      target->name = Identifier();
      target->lower = ToLowerAscii(target->name);
      stmt.targets.push_back(std::move(target));
      if (!Is(Tok::Comma)) break;
      Next();
    }
  }

  // `Const a = 1, b = "x"`: names and their literal values.
  void ParseConst(Stmt& stmt) {
    Next();
    stmt.kind = Stmt::Kind::Const;
    for (;;) {
      DimItem item;
      item.line = Peek().line;
      item.column = Peek().column;
      item.name = Identifier();
      item.lower = ToLowerAscii(item.name);
      stmt.dims.push_back(std::move(item));
      Expect(Tok::Eq, kExpectedEquals);
      stmt.targets.push_back(ParseLiteral());
      if (!Is(Tok::Comma)) break;
      Next();
    }
  }

  ExprPtr ParseLiteral() {
    bool negative = false;
    while (Is(Tok::Minus) || Is(Tok::Plus)) {
      if (Next().kind == Tok::Minus) negative = !negative;
      if (!Is(Tok::Integer) && !Is(Tok::Double) && !Is(Tok::Minus) && !Is(Tok::Plus)) Fail(kExpectedLiteral);
    }
    if (Is(Tok::Open)) {
      // A parenthesised literal: `Const a = (1)`.
      Next();
      ExprPtr inner = ParseLiteral();
      Expect(Tok::Close, kExpectedClose);
      return inner;
    }
    const bool literal = Is(Tok::Integer) || Is(Tok::Double) || Is(Tok::Date) || Is(Tok::String) ||
                         IsKw(Kw::True) || IsKw(Kw::False) || IsKw(Kw::Empty) || IsKw(Kw::Null) ||
                         IsKw(Kw::Nothing);
    if (!literal) Fail(kExpectedLiteral);
    ExprPtr e = ParsePrimary();
    if (!negative) return e;
    auto neg = Make(Expr::Kind::Unary);
    neg->op = Op::Neg;
    neg->left = std::move(e);
    return neg;
  }

  void ParseIf(Stmt& stmt) {
    Next();
    stmt.kind = Stmt::Kind::If;
    ExprPtr condition = ParseExpression();
    if (!IsKw(Kw::Then)) Fail(kExpectedThen);
    Next();
    if (!Is(Tok::Newline) && !Is(Tok::End) && !Is(Tok::Colon)) {
      // The one-line form: statements up to the line's end, an Else part
      // with its own.
      Stmt::Branch branch;
      branch.condition = std::move(condition);
      branch.body = ParseLineStatements();
      stmt.branches.push_back(std::move(branch));
      if (IsKw(Kw::Else)) {
        Next();
        stmt.hasElse = true;
        stmt.elseBlock = ParseLineStatements();
      }
      if (IsKw(Kw::End) && IsKw(Kw::If, 1)) {
        // `If a Then b End If` on one line: the End If closes it.
        Next();
        Next();
      }
      return;
    }
    Stmt::Branch branch;
    branch.condition = std::move(condition);
    branch.body = ParseBlock();
    stmt.branches.push_back(std::move(branch));
    while (IsKw(Kw::ElseIf)) {
      Next();
      Stmt::Branch more;
      more.condition = ParseExpression();
      if (!IsKw(Kw::Then)) Fail(kExpectedThen);
      Next();
      if (!Is(Tok::Newline) && !Is(Tok::Colon)) {
        more.body = ParseLineStatements();
      }
      Block rest = ParseBlock();
      for (Stmt& s : rest) more.body.push_back(std::move(s));
      stmt.branches.push_back(std::move(more));
    }
    if (IsKw(Kw::Else)) {
      Next();
      stmt.hasElse = true;
      stmt.elseBlock = ParseBlock();
    }
    if (IsKw(Kw::EndIf)) {
      Next();
      return;
    }
    ExpectEnd(Kw::If, kExpectedIf);
  }

  // Statements of a one-line If: separated by `:`, ended by the line's end
  // or by Else.
  Block ParseLineStatements() {
    DepthGuard guard(*this);
    Block block;
    for (;;) {
      while (Is(Tok::Colon)) Next();
      if (Is(Tok::Newline) || Is(Tok::End) || IsKw(Kw::Else) || (IsKw(Kw::End) && IsKw(Kw::If, 1))) break;
      block.push_back(ParseStatement());
      if (!Is(Tok::Colon) && !Is(Tok::Newline) && !Is(Tok::End) && !IsKw(Kw::Else) &&
          !(IsKw(Kw::End) && IsKw(Kw::If, 1)))
        Fail(kExpectedEndOfStatement);
    }
    if (block.empty() && !IsKw(Kw::Else)) Fail(kExpectedStatement);
    return block;
  }

  void ParseFor(Stmt& stmt) {
    Next();
    stmt.kind = Stmt::Kind::For;
    if (IsKw(Kw::Each)) {
      Next();
      stmt.kind = Stmt::Kind::ForEach;
    }
    if (!IsIdentifier()) Fail(kExpectedIdentifier);
    stmt.target = Make(Expr::Kind::Name);
    stmt.target->name = Next().text;
    stmt.target->lower = ToLowerAscii(stmt.target->name);
    if (stmt.kind == Stmt::Kind::ForEach) {
      ExpectKw(Kw::In, kExpectedIn);
      stmt.value = ParseExpression();
    } else {
      Expect(Tok::Eq, kExpectedEquals);
      stmt.value = ParseExpression();
      ExpectKw(Kw::To, kExpectedTo);
      stmt.limit = ParseExpression();
      if (IsKw(Kw::Step)) {
        Next();
        stmt.step = ParseExpression();
      }
    }
    EndOfStatement();
    ++m_loops[0];
    stmt.body = ParseBlock();
    --m_loops[0];
    ExpectKw(Kw::Next, kExpectedNext);
    // `Next i` names the loop's variable.
    if (IsIdentifier()) Next();
  }

  void ParseDo(Stmt& stmt) {
    Next();
    stmt.kind = Stmt::Kind::Do;
    if (IsKw(Kw::While) || IsKw(Kw::Until)) {
      stmt.test = Next().kw == Kw::While ? Stmt::Test::PreWhile : Stmt::Test::PreUntil;
      stmt.value = ParseExpression();
    } else if (!AtEndOfStatement()) {
      Fail(kExpectedWhileUntilEnd);
    }
    EndOfStatement();
    ++m_loops[1];
    stmt.body = ParseBlock();
    --m_loops[1];
    ExpectKw(Kw::Loop, kExpectedLoop);
    if (IsKw(Kw::While) || IsKw(Kw::Until)) {
      if (stmt.test != Stmt::Test::None) Fail(kExpectedEndOfStatement);
      stmt.test = Next().kw == Kw::While ? Stmt::Test::PostWhile : Stmt::Test::PostUntil;
      stmt.value = ParseExpression();
    }
  }

  // While ... Wend: a Do While loop that Exit Do does not leave.
  void ParseWhile(Stmt& stmt) {
    Next();
    stmt.kind = Stmt::Kind::Do;
    stmt.test = Stmt::Test::PreWhile;
    stmt.wend = true;
    stmt.value = ParseExpression();
    EndOfStatement();
    stmt.body = ParseBlock();
    ExpectKw(Kw::Wend, kExpectedWend);
  }

  void ParseSelect(Stmt& stmt) {
    Next();
    stmt.kind = Stmt::Kind::Select;
    ExpectKw(Kw::Case, kExpectedCase);
    stmt.value = ParseExpression();
    EndOfStatement();
    SkipSeparators();
    while (IsKw(Kw::Case)) {
      Next();
      if (IsKw(Kw::Else)) {
        Next();
        stmt.hasElse = true;
        stmt.elseBlock = ParseBlock();
        break;
      }
      Stmt::Branch branch;
      for (;;) {
        branch.cases.push_back(ParseExpression());
        if (!Is(Tok::Comma)) break;
        Next();
      }
      branch.body = ParseBlock();
      stmt.branches.push_back(std::move(branch));
    }
    if (!IsKw(Kw::End)) Fail(IsKw(Kw::Case) || Is(Tok::End) ? kExpectedEnd : kExpectedCase);
    ExpectEnd(Kw::Select, kExpectedSelect);
  }

  void ParseWith(Stmt& stmt) {
    Next();
    stmt.kind = Stmt::Kind::With;
    stmt.value = ParseExpression();
    EndOfStatement();
    stmt.body = ParseBlock();
    ExpectEnd(Kw::With, kExpectedWith);
  }

  void ParseExit(Stmt& stmt) {
    Next();
    stmt.kind = Stmt::Kind::Exit;
    if (IsKw(Kw::For)) {
      if (m_loops[0] == 0) Fail(kInvalidExit);
      stmt.exit = Stmt::ExitKind::For;
    } else if (IsKw(Kw::Do)) {
      if (m_loops[1] == 0) Fail(kInvalidExit);
      stmt.exit = Stmt::ExitKind::Do;
    } else if (IsKw(Kw::Sub)) {
      if (!m_inProcedure || m_procedure != ProcDecl::Kind::Sub) Fail(kInvalidExit);
      stmt.exit = Stmt::ExitKind::Sub;
    } else if (IsKw(Kw::Function)) {
      if (!m_inProcedure || m_procedure != ProcDecl::Kind::Function) Fail(kInvalidExit);
      stmt.exit = Stmt::ExitKind::Function;
    } else if (IsKw(Kw::Property)) {
      if (!m_inProcedure || (m_procedure != ProcDecl::Kind::PropertyGet && m_procedure != ProcDecl::Kind::PropertyLet &&
                             m_procedure != ProcDecl::Kind::PropertySet))
        Fail(kInvalidExit);
      stmt.exit = Stmt::ExitKind::Property;
    } else {
      Fail(kSyntax);
    }
    Next();
  }

  void ParseOnError(Stmt& stmt) {
    Next();
    ExpectKw(Kw::Error, kSyntax);
    if (IsKw(Kw::Resume)) {
      Next();
      ExpectKw(Kw::Next, kSyntax);
      stmt.kind = Stmt::Kind::OnErrorResumeNext;
      return;
    }
    ExpectKw(Kw::GoTo, kSyntax);
    if (!Is(Tok::Integer) || Peek().number != 0) Fail(kSyntax);
    Next();
    stmt.kind = Stmt::Kind::OnErrorGoto0;
  }

  // `name args`, `name(arg)`, `obj.m args`, `x = value`, `RParam("a") = v`.
  void ParseCallOrAssignment(Stmt& stmt) {
    size_t lastGroup = 0;  // where the last component's parenthesised group started
    ExprPtr ref = ParseTarget(&lastGroup);
    if (Is(Tok::Eq)) {
      Next();
      stmt.kind = Stmt::Kind::Assign;
      stmt.target = std::move(ref);
      stmt.value = ParseExpression();
      return;
    }
    stmt.kind = Stmt::Kind::Call;
    if (AtEndOfStatement() || IsKw(Kw::Else) || (IsKw(Kw::End) && IsKw(Kw::If, 1))) {
      if (ref->hasArgs && lastGroup) {
        // `f(a)` passes (a); `f(a, b)` is not a call VBScript makes without Call.
        if (ref->args.size() > 1)
          throw ScriptFailure::Of(kParenthesesOnSub).At(m_tokens[lastGroup].line, m_tokens[lastGroup].column);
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
    } else if (ref->hasArgs || ref->kind == Expr::Kind::Call) {
      Fail(kExpectedEndOfStatement);
    }
    ref->hasArgs = true;
    ParseArgumentList(*ref, false);
    stmt.target = std::move(ref);
  }

  static ExprPtr Parenthesised(ExprPtr inner) {
    if (inner->kind == Expr::Kind::Paren) return inner;
    auto paren = Make(Expr::Kind::Paren);
    paren->left = std::move(inner);
    return paren;
  }

  // A name, Me or a With member, then { .member | (args) }. `lastGroup`,
  // when asked, receives the token index of the last component's `(` when
  // the chain ends with one.
  ExprPtr ParseTarget(size_t* lastGroup) {
    DepthGuard guard(*this);
    ExprPtr ref;
    if (IsKw(Kw::Me)) {
      Next();
      ref = Make(Expr::Kind::Me);
    } else if (Is(Tok::WithDot)) {
      Next();
      if (Peek().kind != Tok::Name) Fail(kExpectedIdentifier);
      ref = Make(Expr::Kind::WithMember);
      ref->name = Next().text;
      ref->lower = ToLowerAscii(ref->name);
    } else {
      if (!IsIdentifier()) Fail(Peek().kind == Tok::Name ? kSyntax : kExpectedIdentifier);
      ref = Make(Expr::Kind::Name);
      ref->name = Next().text;
      ref->lower = ToLowerAscii(ref->name);
    }
    return ParseChain(std::move(ref), lastGroup);
  }

  ExprPtr ParseChain(ExprPtr ref, size_t* lastGroup) {
    if (lastGroup) *lastGroup = 0;
    int links = 0;
    for (;;) {
      if (++links > kMaxDepth) Fail(kOutOfStack);
      if (Is(Tok::Open)) {
        if (ref->hasArgs || ref->kind == Expr::Kind::Me || ref->kind == Expr::Kind::Call) {
          // A call of what a call returned: `f(1)(2)`.
          auto outer = Make(Expr::Kind::Call);
          outer->left = std::move(ref);
          ref = std::move(outer);
        }
        if (lastGroup) *lastGroup = m_at;
        Next();
        ref->hasArgs = true;
        if (Is(Tok::Close)) {
          Next();
          continue;
        }
        ParseArgumentList(*ref, true);
        Expect(Tok::Close, kExpectedClose);
      } else if (Is(Tok::Dot)) {
        Next();
        if (Peek().kind != Tok::Name) Fail(kExpectedIdentifier);
        auto member = Make(Expr::Kind::Member);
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

  // Arguments separated by commas; one left out (`MsgBox "a", , "t"`) is
  // passed as missing.
  void ParseArgumentList(Expr& ref, bool inParentheses) {
    DepthGuard guard(*this);
    for (;;) {
      const bool empty = Is(Tok::Comma) || (inParentheses && Is(Tok::Close));
      if (empty) {
        auto missing = Make(Expr::Kind::Literal);
        missing->value = Missing();
        missing->pure = true;
        ref.args.push_back(std::move(missing));
      } else {
        ref.args.push_back(ParseExpression());
      }
      if (ref.args.size() > 1000) Fail(kSyntax);
      if (!Is(Tok::Comma)) break;
      Next();
    }
  }

  // ---- expressions, loosest first ----

  ExprPtr ParseExpression() {
    DepthGuard guard(*this);
    return ParseImp();
  }

  static ExprPtr Binary(Op op, ExprPtr left, ExprPtr right) {
    auto e = Make(Expr::Kind::Binary);
    e->op = op;
    e->left = std::move(left);
    e->right = std::move(right);
    return e;
  }

  template <class Inner, class Pick>
  ExprPtr LeftAssociative(Inner inner, Pick pick) {
    ExprPtr left = (this->*inner)();
    int links = 0;
    for (;;) {
      Op op;
      if (!pick(Peek(), &op)) return left;
      if (++links > 10000) Fail(kOutOfStack);
      Next();
      left = Binary(op, std::move(left), (this->*inner)());
    }
  }

  static bool Word(const Token& t, Kw kw) { return t.kind == Tok::Name && t.kw == kw; }

  ExprPtr ParseImp() {
    return LeftAssociative(&Parser::ParseEqv, [](const Token& t, Op* op) { return Word(t, Kw::Imp) && (*op = Op::Imp, true); });
  }
  ExprPtr ParseEqv() {
    return LeftAssociative(&Parser::ParseXor, [](const Token& t, Op* op) { return Word(t, Kw::Eqv) && (*op = Op::Eqv, true); });
  }
  ExprPtr ParseXor() {
    return LeftAssociative(&Parser::ParseOr, [](const Token& t, Op* op) { return Word(t, Kw::Xor) && (*op = Op::Xor, true); });
  }
  ExprPtr ParseOr() {
    return LeftAssociative(&Parser::ParseAnd, [](const Token& t, Op* op) { return Word(t, Kw::Or) && (*op = Op::Or, true); });
  }
  ExprPtr ParseAnd() {
    return LeftAssociative(&Parser::ParseNot, [](const Token& t, Op* op) { return Word(t, Kw::And) && (*op = Op::And, true); });
  }
  ExprPtr ParseNot() {
    if (!IsKw(Kw::Not)) return ParseCompare();
    DepthGuard guard(*this);
    Next();
    auto e = Make(Expr::Kind::Unary);
    e->op = Op::Not;
    e->left = ParseNot();
    return e;
  }
  ExprPtr ParseCompare() {
    return LeftAssociative(&Parser::ParseConcat, [](const Token& t, Op* op) {
      switch (t.kind) {
        case Tok::Eq: *op = Op::Eq; return true;
        case Tok::Ne: *op = Op::Ne; return true;
        case Tok::Lt: *op = Op::Lt; return true;
        case Tok::Gt: *op = Op::Gt; return true;
        case Tok::Le: *op = Op::Le; return true;
        case Tok::Ge: *op = Op::Ge; return true;
        default: return Word(t, Kw::Is) && (*op = Op::Is, true);
      }
    });
  }
  ExprPtr ParseConcat() {
    return LeftAssociative(&Parser::ParseAdd, [](const Token& t, Op* op) { return t.kind == Tok::Amp && (*op = Op::Concat, true); });
  }
  ExprPtr ParseAdd() {
    return LeftAssociative(&Parser::ParseMod, [](const Token& t, Op* op) {
      if (t.kind == Tok::Plus) return *op = Op::Add, true;
      if (t.kind == Tok::Minus) return *op = Op::Sub, true;
      return false;
    });
  }
  ExprPtr ParseMod() {
    return LeftAssociative(&Parser::ParseIntDiv, [](const Token& t, Op* op) { return Word(t, Kw::Mod) && (*op = Op::Mod, true); });
  }
  ExprPtr ParseIntDiv() {
    return LeftAssociative(&Parser::ParseMul,
                           [](const Token& t, Op* op) { return t.kind == Tok::Backslash && (*op = Op::IntDiv, true); });
  }
  ExprPtr ParseMul() {
    return LeftAssociative(&Parser::ParsePower, [](const Token& t, Op* op) {
      if (t.kind == Tok::Star) return *op = Op::Mul, true;
      if (t.kind == Tok::Slash) return *op = Op::Div, true;
      return false;
    });
  }
  // ^ takes the signed operands on both sides: -2^2 is (-2)^2, 4, as the
  // language's engine reads it.
  ExprPtr ParsePower() {
    return LeftAssociative(&Parser::ParseUnary, [](const Token& t, Op* op) { return t.kind == Tok::Caret && (*op = Op::Pow, true); });
  }
  ExprPtr ParseUnary() {
    if (!Is(Tok::Minus) && !Is(Tok::Plus)) return ParsePrimary();
    DepthGuard guard(*this);
    const bool minus = Next().kind == Tok::Minus;
    ExprPtr operand = ParseUnary();
    if (!minus) {
      // +x is x as a value.
      return operand->kind == Expr::Kind::Literal ? std::move(operand) : Parenthesised(std::move(operand));
    }
    auto e = Make(Expr::Kind::Unary);
    e->op = Op::Neg;
    e->left = std::move(operand);
    return e;
  }

  ExprPtr ParsePrimary() {
    DepthGuard guard(*this);
    const Token& t = Peek();
    auto literal = [&](Variant value) {
      auto e = Make(Expr::Kind::Literal);
      e->value = std::move(value);
      e->hard = true;
      e->pure = true;
      Next();
      return e;
    };
    switch (t.kind) {
      case Tok::Integer: {
        Variant v;
        const bool asLong = !t.text.empty() && t.text.back() == u'&';
        if (!asLong && t.number >= -32768 && t.number <= 32767) v.vt = VT_I2, v.iVal = static_cast<SHORT>(t.number);
        else v.vt = VT_I4, v.lVal = static_cast<LONG>(t.number);
        return literal(std::move(v));
      }
      case Tok::Double: return literal(Variant(t.number));
      case Tok::Date: {
        Variant v;
        v.vt = VT_DATE;
        v.date = t.number;
        return literal(std::move(v));
      }
      case Tok::String: return literal(Variant(std::u16string_view(t.text)));
      case Tok::Open: {
        Next();
        auto e = Make(Expr::Kind::Paren);
        e->left = ParseExpression();
        Expect(Tok::Close, kExpectedClose);
        return e;
      }
      case Tok::WithDot: return ParseTarget(nullptr);
      case Tok::Name: break;
      default: Fail(kExpectedExpression);
    }
    switch (t.kw) {
      case Kw::True: return literal(Variant(true));
      case Kw::False: return literal(Variant(false));
      case Kw::Empty: return literal(Variant());
      case Kw::Null: return literal(Variant::Null());
      case Kw::Nothing: {
        Variant v;
        v.vt = VT_DISPATCH;
        v.pdispVal = nullptr;
        return literal(std::move(v));
      }
      case Kw::New: {
        Next();
        auto e = Make(Expr::Kind::New);
        if (Peek().kind != Tok::Name) Fail(kExpectedIdentifier);
        e->name = Next().text;
        e->lower = ToLowerAscii(e->name);
        return e;
      }
      case Kw::Me: return ParseTarget(nullptr);
      default:
        if (t.reserved) Fail(kExpectedExpression);
        return ParseTarget(nullptr);
    }
  }

  std::shared_ptr<const Source> m_source;
  std::vector<Token> m_tokens;
  size_t m_at = 0;
  int m_depth = 0;
  int m_loops[2] = {0, 0};  // For, Do
  bool m_inProcedure = false;
  ProcDecl::Kind m_procedure = ProcDecl::Kind::Sub;
};

}  // namespace

Program Parse(std::shared_ptr<const Source> source) {
  Parser parser(source->text);
  return parser.Run(std::move(source));
}

ExprPtr ParseExpressionText(std::u16string_view text) { return Parser(text).RunExpression(); }

}  // namespace folio::script::vbs
