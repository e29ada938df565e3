// The interpreter: runs compiled programs over VARIANTs and IDispatch. It
// keeps what the engine's texts share: the global names (variables,
// constants, procedures, classes), the named items with their objects, the
// Err object's state and the locale; and it walks the bound trees of
// vbs_ast.h, one frame of slots for each running procedure.
#pragma once

#include <atomic>
#include <chrono>
#include <deque>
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

struct IVBScriptSite;

namespace folio::script::vbs {

class ClassInstance;
class RegExpEngine;

// A global name of the engine.
struct Global {
  enum class Kind : unsigned char { None, Variable, Constant, Procedure, Class };
  Kind kind = Kind::None;
  std::u16string name;  // as first written
  std::u16string lower;
  Variant value;        // Variable, Constant
  std::shared_ptr<const ProcDecl> procedure;
  std::shared_ptr<const ClassDecl> classDecl;
  DISPID id = DISPID_UNKNOWN;  // for the script's dispatch
  // A member of a named item with global members found under this name,
  // valid while the items have not changed (m_itemGeneration).
  unsigned itemGeneration = 0;
  int item = -1;
  DISPID member = DISPID_UNKNOWN;
};

// The state Err shows.
struct ErrState {
  long number = 0;
  std::u16string description, source, helpFile;
  long helpContext = 0;
};

class Runtime {
 public:
  // The object of a named item, asked for when a script first uses it.
  using ItemSource = std::function<folio::com::ComPtr<IDispatch>(const std::u16string& name)>;

  // A running procedure's (or global code's) slots and state.
  struct Frame {
    VARIANT* slots = nullptr;
    int slotCount = 0;
    const ProcDecl* procedure = nullptr;  // null: global code, Execute, Eval
    ClassInstance* me = nullptr;
    Frame* outer = nullptr;  // Execute and Eval: the frame whose locals they reach
    std::shared_ptr<const Source> source;
    bool resumeNext = false;
    bool explicitNames = false;
  };

  explicit Runtime(ItemSource items);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // What the engine's site offers beyond IActiveScriptSite (dialogs, the
  // decision on CreateObject); null when nothing.
  void SetSite(IUnknown* site);
  IVBScriptSite* Site() const { return m_siteServices.get(); }

  void AddItem(const std::u16string& name, DWORD flags);
  // Declares a parsed text's procedures, classes and global names and
  // binds every name of its tree. Throws ScriptFailure (a compilation
  // error: nothing of the text is declared then).
  std::shared_ptr<Program> Compile(Program program);
  // Runs a compiled text's global code. Throws ScriptFailure.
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
  bool Running() const { return m_runs > 0; }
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

  // Forgets everything: variables, procedures, items and their objects;
  // objects of the script's classes still held elsewhere are left without
  // their code.
  void Reset();

  // ---- for the library, the classes and the objects ----

  LCID Locale() const { return m_lcid; }
  void SetLocale(LCID lcid) { m_lcid = lcid; }
  ErrState& Err() { return m_err; }
  IDispatch* ErrDispatch();
  // Sets Err from a failure, as a handled error does.
  void SetErr(const ScriptFailure& failure);

  // The value of an object (its default member read), or the value itself.
  const VARIANT& Plain(const VARIANT& v, Variant& scratch);
  // Calls a member of any object as the language does: a class of the
  // script's, the engine's own objects, or IDispatch. `member` is the name
  // as written (empty: the default member), `lower` the same in lower case;
  // `name` is how an error names it. Args are first to last.
  void CallMember(const VARIANT& object, std::u16string_view member, std::u16string_view lower, WORD flags,
                  std::span<Variant> args, Variant& result, std::u16string_view name);
  void InvokeDispatch(IDispatch* object, DISPID id, WORD flags, std::span<Variant> args, Variant* result,
                      std::u16string_view name);
  // Calls a procedure of the script with values (a GetRef, a class's
  // member called from outside, Class_Terminate).
  void CallProcedure(const ProcDecl& procedure, ClassInstance* me, std::span<Variant> args, Variant* result);
  // A procedure's frame for outside callers (the script dispatch, a
  // GetRef): global names only, errors placed in the procedure's text.
  // Execute, ExecuteGlobal and Eval run a text in the scope of the running
  // code, or the global scope.
  void Execute(std::u16string_view text, bool global);
  void Eval(std::u16string_view text, Variant& result);
  // The global procedure `name` as an object whose default member calls it.
  folio::com::ComPtr<IDispatch> ProcedureObject(std::u16string_view name);
  // A new instance of the script's class `lower`; null when there is none.
  folio::com::ComPtr<IDispatch> NewInstance(std::u16string_view lower);
  // CreateObject: a registered class by its ProgID, when the site allows it.
  void CreateObject(std::u16string_view progId, Variant& result);
  RegExpEngine& Patterns();
  void ExecuteText(std::u16string_view text, bool global);
  void EvalText(std::u16string_view text, Variant& result);
  // The type name of a value as TypeName answers (a class's name for its objects).
  std::u16string TypeNameOf(const VARIANT& v);
  bool Alive() const { return m_alive; }
  // What the engine's objects keep of it: the runtime while it lives, null after.
  const std::shared_ptr<Runtime*>& Handle() const { return m_handle; }
  // Called by a COM call when the run may have taken long: the next
  // statement asks the clock.
  void TouchClock() { m_steps = 0; }
  // Holds a class instance's Class_Terminate while the runtime lives.
  void Track(ClassInstance* instance);
  void Untrack(ClassInstance* instance);
  // A member of a class object called with values (from outside, or from
  // an object the script reached through IDispatch); `outside` callers
  // reach public members only.
  void InvokeInstance(ClassInstance& instance, int member, WORD flags, std::span<Variant> args, Variant* result,
                      bool outside);

  // How a call from outside (a class object's member, a GetRef, a
  // Class_Terminate) runs: as the engine's own run, which reports its
  // error to the site and answers SCRIPT_E_REPORTED.
  using Entry = std::function<HRESULT(const std::function<void()>& body)>;
  void SetEntry(Entry entry) { m_entry = std::move(entry); }
  HRESULT Enter(const std::function<void()>& body);

 private:
  friend class Compiler;
  struct Item {
    std::u16string name, lower;
    DWORD flags = 0;
    folio::com::ComPtr<IDispatch> object;
    bool fetched = false;
  };
  enum class Flow { Normal, ExitDo, ExitFor, ExitProcedure };

  // ---- statements ----
  Flow ExecBlock(const Block& block);
  Flow Exec(const Stmt& stmt);
  Flow ExecInner(const Stmt& stmt);
  Flow ExecIf(const Stmt& stmt);
  Flow ExecFor(const Stmt& stmt);
  Flow ExecForEach(const Stmt& stmt);
  Flow ExecDo(const Stmt& stmt);
  Flow ExecSelect(const Stmt& stmt);
  void ExecDim(const Stmt& stmt);
  void ExecReDim(const Stmt& stmt);
  void ExecErase(const Stmt& stmt);
  void MakeFixedArrays(const std::vector<const DimItem*>& arrays);
  void Place(ScriptFailure& failure, const Stmt& stmt);
  bool Handle(ScriptFailure& failure, const Stmt& stmt);

  // ---- expressions ----
 public:
  // The value of `e`: a reference to where it is kept (a variable, a
  // literal, an element) or to `scratch`, which receives it otherwise.
  // Never VT_BYREF. Objects stay objects.
  const VARIANT& Value(const Expr& e, Variant& scratch);
  // The same as a plain value: an object's default value.
  const VARIANT& PlainValue(const Expr& e, Variant& scratch) { return Plain(Value(e, scratch), scratch); }

 private:
  const VARIANT& BinaryValue(const Expr& e, Variant& scratch);
  const VARIANT& NameValue(const Expr& e, Variant& scratch, WORD flags);
  const VARIANT& GlobalValue(const Expr& e, Global& global, Variant& scratch, WORD flags);
  const VARIANT& MemberValue(const Expr& e, Variant& scratch, WORD flags);
  const VARIANT& Apply(const VARIANT& callee, const Expr& e, Variant& scratch, WORD flags, std::u16string_view name);
  const VARIANT& CallBuiltin(const Builtin& builtin, const Expr& e, Variant& scratch);
  void CallStatement(const Expr& target);
  void Assign(const Expr& target, Variant value, bool set);
  void AssignTo(VARIANT& slot, Variant value, bool set, std::u16string_view name);
  void AssignGlobal(const Expr& target, Global& global, Variant value, bool set);
  // The storage of a name without arguments, or of an array's element; null
  // when it has none (a call, a property, a value).
  VARIANT* Storage(const Expr& e, SAFEARRAY** locked);
  VARIANT& Slot(int index);
  VARIANT& OuterSlot(int index);
  VARIANT& ElementOf(VARIANT& array, const Expr& e, std::u16string_view name);
  void Arguments(const Expr& e, std::vector<Variant>& values);
  void CallScript(const ProcDecl& procedure, ClassInstance* me, const Expr* call, Variant* result);
  void RunProcedure(const ProcDecl& procedure, ClassInstance* me, Variant* slots, Variant* result);
  const VARIANT& WithObject(const Expr& e);
  std::u16string Written(const Expr& e) const;

  // ---- globals and items ----
  Global& GlobalOf(std::u16string_view lower, std::u16string_view name);
  Global* FindGlobal(std::u16string_view lower);
  Item* FindItem(std::u16string_view lower);
  IDispatch* ItemObject(Item& item);
  bool FindGlobalMember(Global& global, IDispatch** object, DISPID* member);

  // ---- limits ----
  void CheckLimits();
  void CheckStack();

  ItemSource m_itemSource;
  Entry m_entry;
  folio::com::ComPtr<IVBScriptSite> m_siteServices;
  std::vector<Item> m_items;
  unsigned m_itemGeneration = 1;
  std::deque<Global> m_globals;
  std::unordered_map<std::u16string, Global*> m_globalIndex;
  Frame* m_frame = nullptr;
  ErrState m_err;
  folio::com::ComPtr<IDispatch> m_errObject;
  std::unique_ptr<RegExpEngine> m_patterns;
  std::vector<ClassInstance*> m_instances;
  LCID m_lcid;
  bool m_alive = true;
  std::shared_ptr<Runtime*> m_handle = std::make_shared<Runtime*>(this);

  int m_runs = 0;
  int m_steps = 0;
  std::optional<folio::core::Clock::time_point> m_deadline;
  std::chrono::milliseconds m_limit{0};
  const char* m_stackBase = nullptr;
  std::atomic<bool> m_interrupted{false};
  int m_depth = 0;
};

}  // namespace folio::script::vbs
