// A parsed VBScript text: its global code, its procedures and the tree of
// their statements and expressions.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/types.h"
#include "core/variant.h"

namespace folio::script::vbs {

enum class Op {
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
};

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

struct Expr {
  enum class Kind {
    Literal,  // value
    Ref,      // [left.]name[(args)]: a variable, a procedure, a named item or a member
    Unary,    // op left
    Binary,   // left op right
    Paren,    // (left): a value, never a reference
  };
  Kind kind = Kind::Literal;
  folio::core::Variant value;
  Op op = Op::Neg;
  ExprPtr left, right;
  std::u16string name;   // as written
  std::u16string lower;  // ASCII lower case, for lookups
  bool hasArgs = false;  // written with parentheses
  std::vector<ExprPtr> args;
};

struct Stmt;
using Block = std::vector<Stmt>;

struct Stmt {
  enum class Kind {
    Call,    // target: a Ref, called with its arguments
    Assign,  // target = value
    Set,     // Set target = value
    Dim,     // names
    Const,   // names[i] = values[i]
    If,      // branches, elseBlock
    For,     // For names[0] = value To limit Step step: body
    ForEach,  // For Each names[0] In value: body
    Exit,    // exit
  };
  enum class ExitKind { Sub, Function, For };
  Kind kind = Kind::Call;
  int line = 0;
  int column = 0;
  ExprPtr target, value, limit, step;
  std::vector<std::u16string> names;  // as written
  std::vector<ExprPtr> values;
  struct Branch {
    ExprPtr condition;
    Block body;
  };
  std::vector<Branch> branches;
  Block elseBlock;
  Block body;
  ExitKind exit = ExitKind::Sub;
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
};

struct Procedure {
  std::u16string name, lower;
  bool isFunction = false;
  std::vector<Param> params;
  Block body;
  bool optionExplicit = false;
  std::shared_ptr<const Source> source;
};

struct Program {
  std::shared_ptr<const Source> source;
  Block code;
  std::vector<std::shared_ptr<const Procedure>> procedures;
  bool optionExplicit = false;
};

}  // namespace folio::script::vbs
