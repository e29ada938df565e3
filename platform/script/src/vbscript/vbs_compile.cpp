#include "vbs_compile.h"

#include <functional>
#include <unordered_set>

#include "vbs_builtins.h"
#include "vbs_errors.h"
#include "vbs_runtime.h"
#include "vbs_values.h"

namespace folio::script::vbs {

struct Compiler::Scope {
  std::unordered_map<std::u16string, int> locals;        // slots by name
  std::unordered_map<std::u16string, Variant> constants;  // the procedure's Consts
  const std::unordered_map<std::u16string, int>* outer = nullptr;
  const ClassDecl* owner = nullptr;
  const ProcDecl* procedure = nullptr;
  bool global = false;  // names nobody has become globals, not slots
  int next = 0;
  std::vector<int> withs;
  std::vector<const DimItem*> fixedArrays;

  int NewSlot() { return next++; }
};

namespace {

[[noreturn]] void Redefined(int line, int column) { throw ScriptFailure::Of(kNameRedefined).At(line, column); }

// The value of a Const's literal (a negated number among them).
Variant ConstantValue(const Expr& e, LCID lcid) {
  if (e.kind == Expr::Kind::Literal) return e.value;
  if (e.kind == Expr::Kind::Unary && e.left) {
    Variant operand = ConstantValue(*e.left, lcid);
    Variant out;
    Unary(e.op, operand, lcid, out);
    return out;
  }
  return Variant();
}

void FoldConstant(Expr& e, const Variant& value) {
  e.binding.kind = Binding::Kind::Constant;
  e.value = value;
  e.hard = true;
  e.pure = true;
}

}  // namespace

// Dim and Const hold for their whole scope, wherever they stand in it.
void Compiler::Hoist(const Block& block, Scope& scope, Program* program) {
  for (const Stmt& stmt : block) {
    switch (stmt.kind) {
      case Stmt::Kind::Dim:
        for (const DimItem& item : stmt.dims) {
          if (scope.global) continue;  // DeclareGlobals
          if (scope.locals.count(item.lower) || scope.constants.count(item.lower)) {
            // A function's own name is its result: Dim of it is a redefinition.
            Redefined(item.line, item.column);
          }
          scope.locals[item.lower] = scope.NewSlot();
          if (item.array && !item.bounds.empty()) scope.fixedArrays.push_back(&item);
        }
        break;
      case Stmt::Kind::ReDim:
        // ReDim declares what it names when nothing else does.
        for (const ExprPtr& target : stmt.targets) {
          if (scope.global || scope.locals.count(target->lower) || scope.constants.count(target->lower)) continue;
          if (scope.outer && scope.outer->count(target->lower)) continue;
          if (scope.owner && scope.owner->Find(target->lower)) continue;
          const Global* known = m_runtime.FindGlobal(target->lower);
          if (known && known->kind != Global::Kind::None) continue;
          scope.locals[target->lower] = scope.NewSlot();
        }
        break;
      case Stmt::Kind::Const:
        for (size_t i = 0; i < stmt.dims.size(); ++i) {
          const DimItem& item = stmt.dims[i];
          if (scope.global) continue;
          if (scope.locals.count(item.lower) || scope.constants.count(item.lower)) Redefined(item.line, item.column);
          scope.constants[item.lower] = ConstantValue(*stmt.targets[i], m_runtime.Locale());
        }
        break;
      case Stmt::Kind::If:
        for (const auto& branch : stmt.branches) Hoist(branch.body, scope, program);
        Hoist(stmt.elseBlock, scope, program);
        break;
      case Stmt::Kind::Select:
        for (const auto& branch : stmt.branches) Hoist(branch.body, scope, program);
        Hoist(stmt.elseBlock, scope, program);
        break;
      case Stmt::Kind::For:
      case Stmt::Kind::ForEach:
      case Stmt::Kind::Do:
      case Stmt::Kind::With: Hoist(stmt.body, scope, program); break;
      default: break;
    }
  }
}

// The globals a text declares: its variables, constants, procedures and
// classes. Checked whole before any is declared.
void Compiler::DeclareGlobals(Program& program, bool withVariables) {
  std::unordered_set<std::u16string> names;
  struct Declared {
    const DimItem* item;
    const Expr* constant;
  };
  std::vector<Declared> variables;
  std::vector<const DimItem*> arrays;
  std::vector<const Expr*> redims;
  std::function<void(const Block&)> collect = [&](const Block& block) {
    for (const Stmt& stmt : block) {
      switch (stmt.kind) {
        case Stmt::Kind::Dim:
          for (const DimItem& item : stmt.dims) {
            if (!names.insert(item.lower).second) Redefined(item.line, item.column);
            variables.push_back({&item, nullptr});
            if (item.array && !item.bounds.empty()) arrays.push_back(&item);
          }
          break;
        case Stmt::Kind::Const:
          for (size_t i = 0; i < stmt.dims.size(); ++i) {
            if (!names.insert(stmt.dims[i].lower).second) Redefined(stmt.dims[i].line, stmt.dims[i].column);
            variables.push_back({&stmt.dims[i], stmt.targets[i].get()});
          }
          break;
        case Stmt::Kind::ReDim:
          for (const ExprPtr& target : stmt.targets) redims.push_back(target.get());
          break;
        case Stmt::Kind::If:
        case Stmt::Kind::Select:
          for (const auto& branch : stmt.branches) collect(branch.body);
          collect(stmt.elseBlock);
          break;
        case Stmt::Kind::For:
        case Stmt::Kind::ForEach:
        case Stmt::Kind::Do:
        case Stmt::Kind::With: collect(stmt.body); break;
        default: break;
      }
    }
  };
  if (withVariables) collect(program.code);
  for (const auto& procedure : program.procedures)
    if (!names.insert(procedure->lower).second) Redefined(procedure->line, procedure->column);
  for (const auto& declared : program.classes)
    if (!names.insert(declared->lower).second) Redefined(declared->line, declared->column);
  // A constant of an earlier text stays what it is.
  for (const Declared& d : variables) {
    Global* known = m_runtime.FindGlobal(d.item->lower);
    if (known && known->kind == Global::Kind::Constant) Redefined(d.item->line, d.item->column);
  }
  for (auto& declared : program.classes) CompileClass(*declared);

  // ReDim declares a variable its text does not declare otherwise.
  for (const Expr* target : redims) {
    if (names.count(target->lower)) continue;
    const Global* known = m_runtime.FindGlobal(target->lower);
    if (known && known->kind != Global::Kind::None) continue;
    m_runtime.GlobalOf(target->lower, target->name).kind = Global::Kind::Variable;
  }

  for (const Declared& d : variables) {
    Global& global = m_runtime.GlobalOf(d.item->lower, d.item->name);
    if (d.constant) {
      global.kind = Global::Kind::Constant;
      global.value = ConstantValue(*d.constant, m_runtime.Locale());
      global.procedure.reset();
      global.classDecl.reset();
    } else if (global.kind != Global::Kind::Variable) {
      // Global names live on from text to text: declaring one again keeps it.
      global.kind = Global::Kind::Variable;
      global.name = d.item->name;
      global.procedure.reset();
      global.classDecl.reset();
    }
  }
  program.fixedArrays = std::move(arrays);
  for (auto& procedure : program.procedures) {
    Global& global = m_runtime.GlobalOf(procedure->lower, procedure->name);
    global.kind = Global::Kind::Procedure;
    global.name = procedure->name;
    global.procedure = procedure;
    global.classDecl.reset();
    global.value.Clear();
  }
  for (auto& declared : program.classes) {
    Global& global = m_runtime.GlobalOf(declared->lower, declared->name);
    global.kind = Global::Kind::Class;
    global.classDecl = declared;
    global.procedure.reset();
    global.value.Clear();
  }
}

void Compiler::CompileProgram(Program& program) {
  DeclareGlobals(program, true);
  Scope scope;
  scope.global = true;
  BindBlock(program.code, scope);
  program.frameSize = scope.next;
  for (auto& procedure : program.procedures) CompileProcedure(*procedure, nullptr);
  for (auto& declared : program.classes)
    for (auto& procedure : declared->procedures) CompileProcedure(*procedure, declared.get());
}

void Compiler::CompileNested(Program& program, const std::unordered_map<std::u16string, int>* outer,
                             const ClassDecl* owner) {
  Scope scope;
  scope.outer = outer;
  scope.owner = owner;
  scope.global = outer == nullptr;
  // Its procedures and classes are the engine's wherever it runs; its
  // variables are the procedure's when it runs in one.
  DeclareGlobals(program, scope.global);
  if (!scope.global) Hoist(program.code, scope, &program);
  BindBlock(program.code, scope);
  program.frameSize = scope.next;
  program.locals = scope.locals;
  for (const DimItem* item : scope.fixedArrays) program.fixedArrays.push_back(item);
  for (auto& procedure : program.procedures) CompileProcedure(*procedure, nullptr);
  for (auto& declared : program.classes)
    for (auto& procedure : declared->procedures) CompileProcedure(*procedure, declared.get());
}

int Compiler::CompileExpression(Expr& e, const std::unordered_map<std::u16string, int>* outer,
                                const ClassDecl* owner) {
  Scope scope;
  scope.outer = outer;
  scope.owner = owner;
  scope.global = outer == nullptr;
  BindExpr(e, scope);
  return scope.next;
}

void Compiler::CompileProcedure(ProcDecl& procedure, const ClassDecl* owner) {
  Scope scope;
  scope.owner = owner;
  scope.procedure = &procedure;
  for (const Param& param : procedure.params) scope.locals[param.lower] = scope.NewSlot();
  if (procedure.ReturnsValue()) {
    if (scope.locals.count(procedure.lower)) Redefined(procedure.line, procedure.column);
    procedure.resultSlot = scope.NewSlot();
    scope.locals[procedure.lower] = procedure.resultSlot;
  }
  Hoist(procedure.body, scope, nullptr);
  BindBlock(procedure.body, scope);
  procedure.frameSize = scope.next;
  procedure.locals = scope.locals;
  procedure.fixedArrays = scope.fixedArrays;
  procedure.owner = owner;
}

void Compiler::CompileClass(ClassDecl& declared) {
  declared.members.clear();
  declared.byName.clear();
  auto add = [&](ClassDecl::MemberEntry entry) {
    declared.byName[entry.lower] = static_cast<int>(declared.members.size());
    declared.members.push_back(std::move(entry));
  };
  for (size_t i = 0; i < declared.fields.size(); ++i) {
    const FieldDecl& field = declared.fields[i];
    ClassDecl::MemberEntry entry;
    entry.kind = ClassDecl::MemberEntry::Kind::Field;
    entry.name = field.name;
    entry.lower = field.lower;
    entry.isPublic = field.isPublic;
    entry.field = static_cast<int>(i);
    add(std::move(entry));
  }
  const ProcDecl* defaultProcedure = nullptr;
  for (auto& procedure : declared.procedures) {
    if (procedure->isDefault) {
      if (defaultProcedure && defaultProcedure->lower != procedure->lower)
        throw ScriptFailure::Of(kMultipleDefault).At(procedure->line, procedure->column);
      defaultProcedure = procedure.get();
    }
    const bool property = procedure->kind == ProcDecl::Kind::PropertyGet ||
                          procedure->kind == ProcDecl::Kind::PropertyLet ||
                          procedure->kind == ProcDecl::Kind::PropertySet;
    auto known = declared.byName.find(procedure->lower);
    if (property) {
      ClassDecl::MemberEntry* entry = nullptr;
      if (known != declared.byName.end()) {
        entry = &declared.members[static_cast<size_t>(known->second)];
      } else {
        ClassDecl::MemberEntry fresh;
        fresh.kind = ClassDecl::MemberEntry::Kind::Property;
        fresh.name = procedure->name;
        fresh.lower = procedure->lower;
        add(std::move(fresh));
        entry = &declared.members.back();
      }
      if (procedure->kind == ProcDecl::Kind::PropertyGet) entry->get = procedure.get();
      else if (procedure->kind == ProcDecl::Kind::PropertyLet) entry->let = procedure.get();
      else entry->set = procedure.get();
      entry->isPublic = entry->isPublic && procedure->isPublic;
      if (!procedure->isPublic) entry->isPublic = false;
      // Let and Set take the Get's arguments and the value.
      const ProcDecl* get = entry->get;
      for (const ProcDecl* put : {entry->let, entry->set})
        if (get && put && put->params.size() != get->params.size() + 1)
          throw ScriptFailure::Of(kPropertyArguments).At(procedure->line, procedure->column);
    } else {
      ClassDecl::MemberEntry entry;
      entry.kind = ClassDecl::MemberEntry::Kind::Method;
      entry.name = procedure->name;
      entry.lower = procedure->lower;
      entry.isPublic = procedure->isPublic;
      entry.method = procedure.get();
      add(std::move(entry));
      if (procedure->lower == u"class_initialize") declared.initialize = procedure.get();
      if (procedure->lower == u"class_terminate") declared.terminate = procedure.get();
    }
  }
  // Public is what a member is unless it says Private; a property is
  // public when its accessors are.
  for (auto& entry : declared.members) {
    if (entry.kind != ClassDecl::MemberEntry::Kind::Property) continue;
    entry.isPublic = true;
    for (const ProcDecl* p : {entry.get, entry.let, entry.set})
      if (p && !p->isPublic) entry.isPublic = false;
  }
  if (defaultProcedure) declared.defaultMember = declared.byName[defaultProcedure->lower];
}

void Compiler::BindBlock(Block& block, Scope& scope) {
  for (Stmt& stmt : block) BindStmt(stmt, scope);
}

void Compiler::BindStmt(Stmt& stmt, Scope& scope) {
  switch (stmt.kind) {
    case Stmt::Kind::Call:
      BindExpr(*stmt.target, scope);
      break;
    case Stmt::Kind::Assign:
    case Stmt::Kind::Set:
      if (stmt.target->kind == Expr::Kind::Name) {
        for (auto& arg : stmt.target->args) BindExpr(*arg, scope);
        BindName(*stmt.target, scope, true);
      } else {
        BindExpr(*stmt.target, scope);
      }
      BindExpr(*stmt.value, scope);
      break;
    case Stmt::Kind::Dim:
      for (DimItem& item : stmt.dims) {
        Expr name;
        name.kind = Expr::Kind::Name;
        name.name = item.name;
        name.lower = item.lower;
        BindName(name, scope, true);
        item.binding = name.binding;
      }
      break;
    case Stmt::Kind::ReDim:
      for (size_t i = 0; i < stmt.targets.size(); ++i) {
        BindName(*stmt.targets[i], scope, true);
        for (auto& bound : stmt.bounds[i]) BindExpr(*bound, scope);
      }
      break;
    case Stmt::Kind::Erase:
      for (auto& target : stmt.targets) BindName(*target, scope, false);
      break;
    case Stmt::Kind::Const: break;
    case Stmt::Kind::If:
      for (auto& branch : stmt.branches) {
        BindExpr(*branch.condition, scope);
        BindBlock(branch.body, scope);
      }
      BindBlock(stmt.elseBlock, scope);
      break;
    case Stmt::Kind::For:
      BindName(*stmt.target, scope, true);
      BindExpr(*stmt.value, scope);
      BindExpr(*stmt.limit, scope);
      if (stmt.step) BindExpr(*stmt.step, scope);
      BindBlock(stmt.body, scope);
      break;
    case Stmt::Kind::ForEach:
      BindName(*stmt.target, scope, true);
      BindExpr(*stmt.value, scope);
      BindBlock(stmt.body, scope);
      break;
    case Stmt::Kind::Do:
      if (stmt.value) BindExpr(*stmt.value, scope);
      BindBlock(stmt.body, scope);
      break;
    case Stmt::Kind::Select:
      BindExpr(*stmt.value, scope);
      for (auto& branch : stmt.branches) {
        for (auto& c : branch.cases) BindExpr(*c, scope);
        BindBlock(branch.body, scope);
      }
      BindBlock(stmt.elseBlock, scope);
      break;
    case Stmt::Kind::With:
      BindExpr(*stmt.value, scope);
      stmt.slot = scope.NewSlot();
      scope.withs.push_back(stmt.slot);
      BindBlock(stmt.body, scope);
      scope.withs.pop_back();
      break;
    default: break;
  }
}

void Compiler::BindExpr(Expr& e, Scope& scope) {
  switch (e.kind) {
    case Expr::Kind::Literal: e.pure = true; return;
    case Expr::Kind::Name:
      for (auto& arg : e.args) BindExpr(*arg, scope);
      BindName(e, scope, false);
      return;
    case Expr::Kind::Member:
    case Expr::Kind::Call:
      BindExpr(*e.left, scope);
      for (auto& arg : e.args) BindExpr(*arg, scope);
      return;
    case Expr::Kind::WithMember:
      e.withSlot = scope.withs.empty() ? -1 : scope.withs.back();
      for (auto& arg : e.args) BindExpr(*arg, scope);
      return;
    case Expr::Kind::Me: return;
    case Expr::Kind::New:
      e.binding.kind = Binding::Kind::Global;
      e.binding.global = &m_runtime.GlobalOf(e.lower, e.name);
      return;
    case Expr::Kind::Unary:
      BindExpr(*e.left, scope);
      e.pure = e.left->pure;
      // A negated literal is a literal.
      if (e.op == Op::Neg && e.left->kind == Expr::Kind::Literal && e.left->hard) {
        try {
          Variant folded;
          Unary(Op::Neg, e.left->value, m_runtime.Locale(), folded);
          e.kind = Expr::Kind::Literal;
          e.value = std::move(folded);
          e.hard = true;
          e.pure = true;
          e.left.reset();
        } catch (const ScriptFailure&) {
          // -"x" fails when it runs, not here.
        }
      }
      return;
    case Expr::Kind::Binary:
      BindExpr(*e.left, scope);
      BindExpr(*e.right, scope);
      e.pure = e.left->pure && e.right->pure;
      return;
    case Expr::Kind::Paren:
      BindExpr(*e.left, scope);
      e.pure = e.left->pure;
      e.hard = e.left->hard;
      return;
  }
}

void Compiler::BindName(Expr& e, Scope& scope, bool assigned) {
  Binding& b = e.binding;
  bool argsPure = true;
  for (auto& arg : e.args) argsPure = argsPure && arg->pure;
  // The running function's own name is its result; with arguments it calls itself.
  const bool ownName = scope.procedure && scope.procedure->lower == e.lower;
  if (auto local = scope.locals.find(e.lower); local != scope.locals.end() && !(ownName && e.hasArgs && !assigned)) {
    b.kind = Binding::Kind::Local;
    b.index = local->second;
    e.pure = argsPure;
    return;
  }
  if (auto constant = scope.constants.find(e.lower); constant != scope.constants.end()) {
    FoldConstant(e, constant->second);
    return;
  }
  if (scope.outer) {
    if (auto local = scope.outer->find(e.lower); local != scope.outer->end()) {
      b.kind = Binding::Kind::OuterLocal;
      b.index = local->second;
      e.pure = argsPure;
      return;
    }
  }
  if (scope.owner) {
    if (const ClassDecl::MemberEntry* member = scope.owner->Find(e.lower)) {
      b.kind = Binding::Kind::Member;
      b.index = static_cast<int>(member - scope.owner->members.data());
      e.pure = member->kind == ClassDecl::MemberEntry::Kind::Field && argsPure;
      return;
    }
  }
  Global* known = m_runtime.FindGlobal(e.lower);
  const bool declared = known && known->kind != Global::Kind::None;
  if (!declared) {
    if (const Variant* constant = FindConstant(e.lower); constant && !e.hasArgs) {
      if (assigned) {
        // vbYes = 2: an assignment to a constant fails when it runs.
        b.kind = Binding::Kind::Constant;
        e.value = *constant;
        return;
      }
      FoldConstant(e, *constant);
      return;
    }
    if (const Builtin* builtin = FindBuiltin(e.lower)) {
      b.kind = Binding::Kind::Builtin;
      b.builtin = builtin;
      return;
    }
  }
  if (declared && known->kind == Global::Kind::Constant && !assigned && !e.hasArgs) {
    FoldConstant(e, known->value);
    return;
  }
  b.kind = Binding::Kind::Global;
  b.global = &m_runtime.GlobalOf(e.lower, e.name);
  e.pure = declared && known->kind == Global::Kind::Variable && argsPure;
  if (!scope.global) {
    // The procedure's own variable, when the name is nobody's when it is assigned.
    auto slot = scope.locals.find(u"\x01" + e.lower);
    if (slot == scope.locals.end()) slot = scope.locals.emplace(u"\x01" + e.lower, scope.NewSlot()).first;
    b.implicitSlot = slot->second;
  }
}

}  // namespace folio::script::vbs
