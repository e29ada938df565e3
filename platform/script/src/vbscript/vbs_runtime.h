// The interpreter: runs parsed programs over VARIANTs and IDispatch. It
// keeps what the engine's texts share: global variables and constants, the
// procedures, and the named items with their objects.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "com/ptr.h"
#include "core/clock.h"
#include "core/variant.h"
#include "vbs_ast.h"
#include "vbs_builtins.h"
#include "vbs_errors.h"

namespace folio::script::vbs {

using folio::core::Variant;
using Slot = std::shared_ptr<Variant>;

class Runtime {
 public:
  // The object of a named item, asked for when a script first uses it.
  using ItemSource = std::function<folio::com::ComPtr<IDispatch>(const std::u16string& name)>;

  explicit Runtime(ItemSource items);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  void AddItem(const std::u16string& name, DWORD flags);
  // Makes a program's procedures callable; one of a name already known
  // replaces it.
  void Declare(const Program& program);
  // Runs a program's global code. Throws ScriptFailure.
  void RunGlobal(const Program& program);

  // A run from outside (global code, a procedure called through the script
  // dispatch): the time limit starts with the outermost one.
  class Run {
   public:
    Run(Runtime& runtime, std::chrono::milliseconds limit);
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

   private:
    Runtime& m_runtime;
  };
  // Ends the running script with an error at its next step (any thread).
  void Interrupt() { m_interrupted = true; }

  // Global names (procedures and variables) for the script's dispatch.
  std::optional<DISPID> IdOfName(std::u16string_view name);
  // The DISPIDs of every global name there is now, in increasing order.
  std::vector<DISPID> GlobalIds();
  // The name of `id` as its declaration writes it (a variable's in lower
  // case), and whether it is a procedure; nothing when it names nothing.
  std::optional<std::u16string> NameOfId(DISPID id) const;
  bool IsProcedure(DISPID id) const;
  // Reads, writes or calls the global name of `id`. Throws ScriptFailure;
  // DISP_E_MEMBERNOTFOUND when the id names nothing (any more).
  HRESULT InvokeGlobal(DISPID id, WORD flags, std::span<const Variant> args, VARIANT* result);

  // Forgets everything: variables, procedures, items and their objects.
  void Reset();

 private:
  struct Variable {
    Slot slot;
    bool constant = false;
  };
  using Scope = std::unordered_map<std::u16string, Variable>;
  struct Frame {
    const Procedure* procedure = nullptr;  // null: global code
    Scope locals;
    bool explicitNames = false;
    std::shared_ptr<const Source> source;
  };
  struct Item {
    std::u16string name, lower;
    DWORD flags = 0;
    folio::com::ComPtr<IDispatch> object;
    bool fetched = false;
    std::unordered_map<std::u16string, DISPID> ids;  // the members found by lower-case name
  };
  struct Member {
    IDispatch* object;
    DISPID id;
  };
  enum class Flow { Normal, ExitFor, ExitProcedure };

  // statements
  Flow ExecBlock(const Block& block);
  Flow Exec(const Stmt& stmt);
  Flow ExecFor(const Stmt& stmt);
  Flow ExecForEach(const Stmt& stmt);
  void Hoist(const Block& block, Scope& scope, bool global);

  // expressions
  Variant Eval(const Expr& e);
  Variant Plain(Variant v);  // references read through, objects replaced by their default values
  Variant Reference(const Expr& e, WORD flags);
  Variant Name(const Expr& e, WORD flags);
  void Assign(const Expr& target, Variant value, bool set);
  std::vector<Variant> Values(const std::vector<ExprPtr>& args);
  Variant CallProcedure(const Procedure& procedure, std::vector<Slot> args);
  std::vector<Slot> Bind(const Procedure& procedure, const std::vector<ExprPtr>& args);
  Variant CallBuiltin(const Builtin& builtin, const Expr& e);

  // lookups
  Variable* FindVariable(const std::u16string& lower);
  std::shared_ptr<const Procedure> FindProcedure(const std::u16string& lower) const;
  Item* FindItem(const std::u16string& lower);
  std::optional<Member> FindGlobalMember(const Expr& e);
  IDispatch* ItemObject(Item& item);

  // COM
  IDispatch* ObjectOf(const Variant& v, std::u16string_view name);
  Variant Invoke(IDispatch* object, DISPID id, WORD flags, std::vector<Variant>& args, std::u16string_view name);
  void Put(IDispatch* object, DISPID id, std::vector<Variant> args, Variant value, bool set, std::u16string_view name);
  Variant InvokeMember(IDispatch* object, std::u16string_view member, WORD flags, std::vector<Variant>& args,
                       std::u16string_view name);

  void CheckLimits();
  void CheckStack();

  ItemSource m_itemSource;
  std::vector<Item> m_items;
  Scope m_globals;
  std::unordered_map<std::u16string, std::shared_ptr<const Procedure>> m_procedures;
  std::vector<Frame*> m_frames;
  std::vector<std::u16string> m_dispatchNames;  // DISPID n names m_dispatchNames[n - 1]

  int m_runs = 0;
  std::optional<folio::core::Clock::time_point> m_deadline;
  std::chrono::milliseconds m_limit{0};
  const char* m_stackBase = nullptr;
  std::atomic<bool> m_interrupted{false};
};

}  // namespace folio::script::vbs
