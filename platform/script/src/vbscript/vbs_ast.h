// A parsed VBScript text: its global code, its procedures and classes, and
// the tree of their statements and expressions. The compiler
// (vbs_compile.h) binds every name of the tree once, to a slot of its
// frame, a global of the engine, a member of the class, a function or a
// constant of the language; the interpreter walks the bound tree.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/types.h"
#include "core/variant.h"

namespace folio::script::vbs {

using folio::core::Variant;

enum class Op : unsigned char {
  Neg,
  Not,
  Pow,
  Mul,
  Div,
  IntDiv,
  Mod,
  Add,
  Sub,
  Concat,
  Eq,
  Ne,
  Lt,
  Gt,
  Le,
  Ge,
  Is,
  And,
  Or,
  Xor,
  Eqv,
  Imp,
};

struct Global;
struct Builtin;
struct ProcDecl;
struct ClassDecl;

// How a name is reached.
struct Binding {
  enum class Kind : unsigned char {
    Unbound,
    Local,       // a slot of the running frame
    OuterLocal,  // a slot of the frame that ran Execute or Eval
    Global,      // a name of the engine's (variable, constant, procedure, class), or of a named item, or nobody's yet
    Member,      // a member of the class whose procedure runs (Me's)
    Builtin,     // a function of the language
    Constant,    // a constant of the language or of the text, folded to its value
  };
  Kind kind = Kind::Unbound;
  int index = -1;  // Local, OuterLocal: the slot; Member: the member
  Global* global = nullptr;
  const Builtin* builtin = nullptr;
  // Global, in a procedure: the slot an assignment to a name nobody has
  // makes its own (the procedure's implicit variable); -1 at global level.
  int implicitSlot = -1;
};

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

struct Expr {
  enum class Kind : unsigned char {
    Literal,     // value
    Name,        // name[(args)]
    Member,      // left.name[(args)]
    Call,        // left(args): a call of what a call returned (f(1)(2))
    WithMember,  // .name[(args)] in a With block: a member of its object
    Me,
    New,         // New name
    Unary,       // op left
    Binary,      // left op right
    Paren,       // (left): a value, never a reference
  };
  Kind kind = Kind::Literal;
  Op op = Op::Neg;
  bool hasArgs = false;  // written with parentheses
  bool hard = false;     // a literal or constant of the text: comparisons read the other side as its kind
  bool pure = false;     // evaluating it runs no code that could change a variable
  Variant value;
  ExprPtr left, right;
  std::u16string name;   // as written
  std::u16string lower;  // ASCII lower case
  std::vector<ExprPtr> args;
  Binding binding;       // Name
  int withSlot = -1;     // WithMember: the slot holding the With object
  // Member, WithMember: the member of the class of the object it last
  // reached, found once for objects of that class.
  mutable const ClassDecl* memberClass = nullptr;
  mutable int memberIndex = -1;
};

struct Stmt;
using Block = std::vector<Stmt>;

// One name of Dim, Public or Private: a variable or an array with its
// bounds (dynamic when `array` and no bounds).
struct DimItem {
  std::u16string name, lower;
  bool array = false;
  std::vector<long> bounds;  // upper bounds
  Binding binding;
  int line = 0, column = 0;
};

struct Stmt {
  enum class Kind : unsigned char {
    Call,      // target: called with its arguments
    Assign,    // target = value
    Set,       // Set target = value
    Dim,       // dims
    ReDim,     // targets[i] to bounds[i], preserving their elements when `preserve`
    Erase,     // targets
    Const,     // names[i] = values[i] (folded: nothing runs)
    If,        // branches, elseBlock
    For,       // For target = value To limit [Step step]: body
    ForEach,   // For Each target In value: body
    Do,        // Do [While|Until value] body Loop [While|Until value]
    Select,    // Select Case value: branches (their cases), elseBlock
    With,      // With value: body
    Exit,
    OnErrorResumeNext,
    OnErrorGoto0,
    Nothing,   // Stop, Option Explicit: runs as nothing
  };
  enum class ExitKind : unsigned char { Do, For, Sub, Function, Property };
  enum class Test : unsigned char { None, PreWhile, PreUntil, PostWhile, PostUntil };
  Kind kind = Kind::Call;
  ExitKind exit = ExitKind::Sub;
  Test test = Test::None;
  bool preserve = false;
  bool hasElse = false;
  bool wend = false;  // Do written While ... Wend: Exit Do leaves the Do around it
  int line = 0;
  int column = 0;
  int slot = -1;  // With: where its object is kept
  ExprPtr target, value, limit, step;
  std::vector<ExprPtr> targets;
  std::vector<std::vector<ExprPtr>> bounds;
  std::vector<DimItem> dims;
  struct Branch {
    ExprPtr condition;           // If, ElseIf
    std::vector<ExprPtr> cases;  // Case
    Block body;
  };
  std::vector<Branch> branches;
  Block elseBlock;
  Block body;
};

// The text a program came from, for the positions and lines of its errors.
struct Source {
  std::u16string text;
  DWORD cookie = 0;
  ULONG startLine = 0;
};

struct Param {
  std::u16string name, lower;
  bool byVal = false;
  bool array = false;  // written name(): takes an array (any value, as VBScript does)
};

struct ProcDecl {
  enum class Kind : unsigned char { Sub, Function, PropertyGet, PropertyLet, PropertySet };
  Kind kind = Kind::Sub;
  std::u16string name, lower;
  bool isPublic = true;
  bool isDefault = false;
  std::vector<Param> params;
  Block body;
  int line = 0, column = 0;
  std::shared_ptr<const Source> source;
  const ClassDecl* owner = nullptr;
  // compiled
  int frameSize = 0;
  int resultSlot = -1;  // Function and Property Get: the slot of its name
  bool optionExplicit = false;
  std::unordered_map<std::u16string, int> locals;  // names of its slots, for Execute and Eval
  std::vector<const DimItem*> fixedArrays;        // made when the procedure starts

  bool ReturnsValue() const { return kind == Kind::Function || kind == Kind::PropertyGet; }
};

struct FieldDecl {
  std::u16string name, lower;
  bool isPublic = true;
  bool array = false;
  std::vector<long> bounds;
};

struct ClassDecl {
  std::u16string name, lower;
  int line = 0, column = 0;
  std::shared_ptr<const Source> source;
  std::vector<FieldDecl> fields;
  std::vector<std::shared_ptr<ProcDecl>> procedures;
  // compiled: the members by name, in the order of their DISPIDs (index + 1)
  struct MemberEntry {
    enum class Kind : unsigned char { Field, Method, Property } kind = Kind::Field;
    std::u16string name, lower;
    bool isPublic = true;
    int field = -1;
    const ProcDecl* method = nullptr;
    const ProcDecl* get = nullptr;
    const ProcDecl* let = nullptr;
    const ProcDecl* set = nullptr;
  };
  std::vector<MemberEntry> members;
  std::unordered_map<std::u16string, int> byName;
  int defaultMember = -1;
  const ProcDecl* initialize = nullptr;
  const ProcDecl* terminate = nullptr;

  const MemberEntry* Find(std::u16string_view lower) const {
    auto found = byName.find(std::u16string(lower));
    return found == byName.end() ? nullptr : &members[static_cast<size_t>(found->second)];
  }
};

struct Program {
  std::shared_ptr<const Source> source;
  Block code;
  std::vector<std::shared_ptr<ProcDecl>> procedures;
  std::vector<std::shared_ptr<ClassDecl>> classes;
  bool optionExplicit = false;
  // compiled
  int frameSize = 0;  // slots of the global code (With objects; Execute's implicit variables)
  std::unordered_map<std::u16string, int> locals;  // Execute's own names
  std::vector<const DimItem*> fixedArrays;
};

}  // namespace folio::script::vbs
