// The compiler: binds each name of a parsed text once, so that running it
// never looks a name up by its text. A procedure's parameters, its result,
// its Dims and the names it assigns without declaring them are slots of
// its frame; a class's members are reached by their index in the class;
// the language's functions and constants are bound to them; every other
// name is a global of the engine (a variable, constant, procedure or class
// of any text, or a named item's member, decided when it runs).
#pragma once

#include <string>
#include <unordered_map>

#include "vbs_ast.h"

namespace folio::script::vbs {

class Runtime;

class Compiler {
 public:
  explicit Compiler(Runtime& runtime) : m_runtime(runtime) {}

  // A whole text in the global scope: declares its procedures, classes,
  // constants and variables as globals of the engine. Throws ScriptFailure
  // before declaring anything when the text is at fault.
  void CompileProgram(Program& program);
  // A text Execute runs where it is called: in a procedure, whose slots are
  // `outer` (and whose class is `owner`), or in the global scope (`outer`
  // null). Its own new names are slots of its own.
  void CompileNested(Program& program, const std::unordered_map<std::u16string, int>* outer,
                     const ClassDecl* owner);
  // Eval's expression, in the same scopes.
  int CompileExpression(Expr& e, const std::unordered_map<std::u16string, int>* outer, const ClassDecl* owner);

  struct Scope;

 private:
  void Hoist(const Block& block, Scope& scope, Program* program);
  void DeclareGlobals(Program& program, bool variables);
  void CompileProcedure(ProcDecl& procedure, const ClassDecl* owner);
  void CompileClass(ClassDecl& declared);
  void BindBlock(Block& block, Scope& scope);
  void BindStmt(Stmt& stmt, Scope& scope);
  void BindExpr(Expr& e, Scope& scope);
  void BindName(Expr& e, Scope& scope, bool assigned);

  Runtime& m_runtime;
};

}  // namespace folio::script::vbs
