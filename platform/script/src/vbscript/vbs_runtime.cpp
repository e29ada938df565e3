#include "vbs_runtime.h"

#include <algorithm>

#include <cstdlib>

#include "../com_errors.h"
#include "com/enum_variant.h"
#include "core/wtext.h"
#include "script/active_script.h"
#include "vbs_values.h"

namespace folio::script::vbs {

namespace {

using folio::com::ComPtr;
using folio::core::ToLowerAscii;

// The stack a run may use below its outermost frame: deep recursion of a
// script's procedures ends as "Out of stack space" well before the
// thread's stack would.
constexpr std::ptrdiff_t kStackBudget = 1 << 20;

[[noreturn]] void Throw(int number, std::u16string_view name = {}) { throw ScriptFailure::Of(number, name); }

ScriptFailure Failure(HRESULT code, std::u16string description) {
  ScriptFailure f;
  f.code = code;
  f.description = std::move(description);
  return f;
}

// The text of a code VBScript knows, or the usual text of a COM code.
std::u16string TextOfCode(HRESULT code) {
  if ((static_cast<unsigned>(code) & 0xFFFF0000u) == 0x800A0000u) {
    std::u16string_view text = ErrorText(static_cast<int>(code & 0xFFFF));
    if (!text.empty()) return std::u16string(text);
  }
  return detail::HResultText(code);
}

// A failed IDispatch call as the script's error. `name` is what the script
// called ("ProjectManager.Foo").
ScriptFailure ComFailure(HRESULT hr, const EXCEPINFO& info, std::u16string_view name) {
  if (detail::WasReported(hr, info)) {
    ScriptFailure f = Failure(SCRIPT_E_REPORTED, TextOfCode(SCRIPT_E_REPORTED));
    f.reported = true;
    return f;
  }
  if (hr == DISP_E_EXCEPTION) {
    const HRESULT code = info.scode ? info.scode : info.wCode ? ErrorCode(info.wCode) : E_FAIL;
    std::u16string description(folio::core::BstrView(info.bstrDescription));
    return Failure(code, description.empty() ? TextOfCode(code) : description);
  }
  switch (hr) {
    case DISP_E_MEMBERNOTFOUND:
    case DISP_E_UNKNOWNNAME: return ScriptFailure::Of(kNoSuchMember, name);
    case DISP_E_TYPEMISMATCH: return ScriptFailure::Of(kTypeMismatch, name);
    case DISP_E_BADPARAMCOUNT:
    case DISP_E_PARAMNOTOPTIONAL:
    case DISP_E_PARAMNOTFOUND: return ScriptFailure::Of(kWrongArguments, name);
    case DISP_E_OVERFLOW: return ScriptFailure::Of(kOverflow);
    case E_INVALIDARG: return ScriptFailure::Of(kInvalidCall);
    case E_OUTOFMEMORY: return ScriptFailure::Of(kOutOfMemory);
    case E_NOTIMPL: return ScriptFailure::Of(kNoSuchAction, name);
    default: return Failure(hr, detail::HResultText(hr));
  }
}

// The name an error gives for a reference: "obj.member" or "name".
std::u16string Written(const Expr& e) {
  if (e.left && e.left->kind == Expr::Kind::Ref && !e.left->name.empty() && !e.name.empty())
    return Written(*e.left) + u"." + e.name;
  return e.name;
}

Variant Copy(const VARIANT& v) {
  Variant out;
  if (FAILED(VariantCopyInd(&out, &v))) Throw(kOutOfMemory);
  return out;
}

}  // namespace

Runtime::Runtime(ItemSource items) : m_itemSource(std::move(items)) {}
Runtime::~Runtime() = default;

void Runtime::Reset() {
  m_items.clear();
  m_globals.clear();
  m_procedures.clear();
  m_dispatchNames.clear();
}

void Runtime::AddItem(const std::u16string& name, DWORD flags) {
  Item item;
  item.name = name;
  item.lower = ToLowerAscii(name);
  item.flags = flags;
  for (Item& known : m_items) {
    if (known.lower == item.lower) {
      known = std::move(item);
      return;
    }
  }
  m_items.push_back(std::move(item));
}

void Runtime::Declare(const Program& program) {
  for (const auto& procedure : program.procedures) m_procedures[procedure->lower] = procedure;
}

// ---- runs ----

Runtime::Run::Run(Runtime& runtime, std::chrono::milliseconds limit) : m_runtime(runtime) {
  if (m_runtime.m_runs++ == 0) {
    m_runtime.m_interrupted = false;
    m_runtime.m_limit = limit;
    m_runtime.m_deadline.reset();
    if (limit.count() > 0) m_runtime.m_deadline = folio::core::CurrentClock().Now() + limit;
    m_runtime.m_stackBase = static_cast<const char*>(__builtin_frame_address(0));
  }
}

Runtime::Run::~Run() {
  if (--m_runtime.m_runs == 0) {
    m_runtime.m_deadline.reset();
    m_runtime.m_stackBase = nullptr;
  }
}

void Runtime::CheckLimits() {
  if (m_interrupted) throw Failure(E_ABORT, u"The script was interrupted");
  if (m_deadline && folio::core::CurrentClock().Now() >= *m_deadline)
    throw Failure(HRESULT_FROM_WIN32(ERROR_TIMEOUT), u"The script ran longer than its time limit of " +
                                                        folio::core::FormatInt(m_limit.count()) + u" ms");
}

void Runtime::CheckStack() {
  const char* here = static_cast<const char*>(__builtin_frame_address(0));
  if (m_stackBase && std::abs(m_stackBase - here) > kStackBudget) Throw(kOutOfStack);
}

void Runtime::RunGlobal(const Program& program) {
  Frame frame;
  frame.explicitNames = program.optionExplicit;
  frame.source = program.source;
  m_frames.push_back(&frame);
  struct Pop {
    std::vector<Frame*>& frames;
    ~Pop() { frames.pop_back(); }
  } pop{m_frames};
  Hoist(program.code, m_globals, true);
  ExecBlock(program.code);
}

// Dim and Const hold for their whole scope, wherever they stand in it.
void Runtime::Hoist(const Block& block, Scope& scope, bool global) {
  for (const Stmt& stmt : block) {
    try {
      switch (stmt.kind) {
        case Stmt::Kind::Dim:
          for (const std::u16string& name : stmt.names) {
            const std::u16string lower = ToLowerAscii(name);
            auto found = scope.find(lower);
            if (found != scope.end()) {
              // Global names live on from text to text: declaring one again keeps it.
              if (!global || found->second.constant) Throw(kNameRedefined);
              continue;
            }
            scope.emplace(lower, Variable{std::make_shared<Variant>(), false});
          }
          break;
        case Stmt::Kind::Const:
          for (size_t i = 0; i < stmt.names.size(); ++i) {
            const std::u16string lower = ToLowerAscii(stmt.names[i]);
            if (scope.count(lower)) Throw(kNameRedefined);
            scope.emplace(lower, Variable{std::make_shared<Variant>(Eval(*stmt.values[i])), true});
          }
          break;
        case Stmt::Kind::If:
          for (const auto& branch : stmt.branches) Hoist(branch.body, scope, global);
          Hoist(stmt.elseBlock, scope, global);
          break;
        case Stmt::Kind::For:
        case Stmt::Kind::ForEach: Hoist(stmt.body, scope, global); break;
        default: break;
      }
    } catch (ScriptFailure& f) {
      if (!f.placed) {
        f.At(stmt.line, stmt.column);
        f.source = m_frames.back()->source;
      }
      throw;
    }
  }
}

// ---- statements ----

Runtime::Flow Runtime::ExecBlock(const Block& block) {
  for (const Stmt& stmt : block) {
    const Flow flow = Exec(stmt);
    if (flow != Flow::Normal) return flow;
  }
  return Flow::Normal;
}

Runtime::Flow Runtime::Exec(const Stmt& stmt) {
  try {
    CheckLimits();
    CheckStack();
    switch (stmt.kind) {
      case Stmt::Kind::Call: Reference(*stmt.target, DISPATCH_METHOD); break;
      case Stmt::Kind::Assign: Assign(*stmt.target, Plain(Eval(*stmt.value)), false); break;
      case Stmt::Kind::Set: {
        Variant value = Eval(*stmt.value);
        if (!IsObject(value)) Throw(kObjectRequired, Written(*stmt.target));
        Assign(*stmt.target, std::move(value), true);
        break;
      }
      case Stmt::Kind::Dim:
      case Stmt::Kind::Const: break;  // hoisted
      case Stmt::Kind::If:
        for (const auto& branch : stmt.branches)
          if (ToBool(Plain(Eval(*branch.condition)))) return ExecBlock(branch.body);
        return ExecBlock(stmt.elseBlock);
      case Stmt::Kind::For: return ExecFor(stmt);
      case Stmt::Kind::ForEach: return ExecForEach(stmt);
      case Stmt::Kind::Exit: return stmt.exit == Stmt::ExitKind::For ? Flow::ExitFor : Flow::ExitProcedure;
    }
    return Flow::Normal;
  } catch (ScriptFailure& f) {
    if (!f.placed) {
      f.At(stmt.line, stmt.column);
      f.source = m_frames.back()->source;
    }
    throw;
  }
}

Runtime::Flow Runtime::ExecFor(const Stmt& stmt) {
  const Variant start = Plain(Eval(*stmt.value));
  const Variant limit = Plain(Eval(*stmt.limit));
  Variant step;
  if (stmt.step) {
    step = Plain(Eval(*stmt.step));
  } else {
    step.vt = VT_I2;
    step.iVal = 1;
  }
  // The counter, its limit and its step are numbers.
  const double last = ToDouble(limit);
  const bool down = ToDouble(step) < 0;
  ToDouble(start);
  Expr counter;
  counter.kind = Expr::Kind::Ref;
  counter.name = stmt.names[0];
  counter.lower = ToLowerAscii(counter.name);
  Assign(counter, start, false);
  Variable* variable = FindVariable(counter.lower);
  if (!variable) Throw(kInvalidForVariable);
  const Slot slot = variable->slot;  // the loop holds on to it
  for (;;) {
    CheckLimits();
    const double now = ToDouble(Plain(Copy(*slot)));
    if (down ? now < last : now > last) break;
    const Flow flow = ExecBlock(stmt.body);
    if (flow == Flow::ExitFor) break;
    if (flow == Flow::ExitProcedure) return flow;
    *slot = Binary(Op::Add, Plain(Copy(*slot)), step);
  }
  return Flow::Normal;
}

// A collection is walked through its enumerator (its _NewEnum), each item
// given to the loop's variable in turn.
Runtime::Flow Runtime::ExecForEach(const Stmt& stmt) {
  Variant collection = Eval(*stmt.value);
  if (collection.vt & VT_BYREF) collection = Copy(collection);
  if (!IsObject(collection)) Throw(kNotACollection);
  IDispatch* object = ObjectOf(collection, {});
  Variant made;
  std::vector<Variant> none;
  try {
    made = Invoke(object, DISPID_NEWENUM, DISPATCH_METHOD | DISPATCH_PROPERTYGET, none, {});
  } catch (const ScriptFailure& f) {
    if (f.reported) throw;
    Throw(kNotACollection);
  }
  ComPtr<IEnumVARIANT> items;
  if (!IsObject(made) || !made.punkVal || FAILED(made.punkVal->QueryInterface(IEnumVARIANT::iid, items.put_void())))
    Throw(kNotACollection);
  Expr counter;
  counter.kind = Expr::Kind::Ref;
  counter.name = stmt.names[0];
  counter.lower = ToLowerAscii(counter.name);
  for (;;) {
    CheckLimits();
    Variant item;
    ULONG fetched = 0;
    if (items->Next(1, &item, &fetched) != S_OK || fetched != 1) break;
    const bool object = IsObject(item);
    Assign(counter, std::move(item), object);
    const Flow flow = ExecBlock(stmt.body);
    if (flow == Flow::ExitFor) break;
    if (flow == Flow::ExitProcedure) return flow;
  }
  return Flow::Normal;
}

// ---- expressions ----

Variant Runtime::Eval(const Expr& e) {
  CheckStack();
  switch (e.kind) {
    case Expr::Kind::Literal: return e.value;
    case Expr::Kind::Paren: return Eval(*e.left);
    case Expr::Kind::Unary: return Unary(e.op, Plain(Eval(*e.left)));
    case Expr::Kind::Binary: {
      if (e.op == Op::Is) {
        const Variant left = Eval(*e.left), right = Eval(*e.right);
        if (!IsObject(left) || !IsObject(right)) Throw(kObjectRequired);
        return Variant(left.punkVal == right.punkVal ||
                       (left.punkVal && right.punkVal && folio::com::IsSameObject(left.punkVal, right.punkVal)));
      }
      Variant left = Plain(Eval(*e.left));
      return Binary(e.op, left, Plain(Eval(*e.right)));
    }
    case Expr::Kind::Ref: return Reference(e, DISPATCH_METHOD | DISPATCH_PROPERTYGET);
  }
  return {};
}

Variant Runtime::Plain(Variant v) {
  if (v.vt & VT_BYREF) v = Copy(v);
  if (!IsObject(v)) return v;
  IDispatch* object = ObjectOf(v, {});
  std::vector<Variant> none;
  Variant value = Invoke(object, DISPID_VALUE, DISPATCH_PROPERTYGET, none, {});
  if (IsObject(value)) Throw(kTypeMismatch);
  return Plain(std::move(value));
}

std::vector<Variant> Runtime::Values(const std::vector<ExprPtr>& args) {
  std::vector<Variant> values;
  values.reserve(args.size());
  for (const ExprPtr& arg : args) {
    Variant v = Eval(*arg);
    if (v.vt & VT_BYREF) v = Copy(v);
    values.push_back(std::move(v));
  }
  return values;
}

IDispatch* Runtime::ObjectOf(const Variant& v, std::u16string_view name) {
  if (!IsObject(v)) Throw(kObjectRequired, name);
  if (!v.punkVal) Throw(kObjectNotSet, name);
  if (v.vt == VT_DISPATCH) return v.pdispVal;
  // An IUnknown without IDispatch has nothing a script can call.
  ComPtr<IDispatch> dispatch;
  if (FAILED(v.punkVal->QueryInterface(IID_IDispatch, dispatch.put_void())))
    Throw(kNoSuchMember, name);
  // The VARIANT keeps the object alive; the IDispatch is the same object.
  return dispatch.get();
}

// `e` as an expression (flags GET | METHOD) or as a call statement (METHOD).
Variant Runtime::Reference(const Expr& e, WORD flags) {
  if (!e.left) return Name(e, flags);
  Variant base = Eval(*e.left);
  if (base.vt & VT_BYREF) base = Copy(base);
  const std::u16string written = Written(e);
  IDispatch* object = ObjectOf(base, e.left->kind == Expr::Kind::Ref ? Written(*e.left) : std::u16string());
  std::vector<Variant> args = Values(e.args);
  if (e.name.empty()) return Invoke(object, DISPID_VALUE, flags, args, written);
  return InvokeMember(object, e.name, flags, args, written);
}

Variant Runtime::InvokeMember(IDispatch* object, std::u16string_view member, WORD flags, std::vector<Variant>& args,
                              std::u16string_view name) {
  std::u16string text(member);
  LPOLESTR names = text.data();
  DISPID id = DISPID_UNKNOWN;
  if (FAILED(object->GetIDsOfNames(IID_NULL, &names, 1, LOCALE_USER_DEFAULT, &id))) Throw(kNoSuchMember, name);
  return Invoke(object, id, flags, args, name);
}

Variant Runtime::Name(const Expr& e, WORD flags) {
  const Frame& frame = *m_frames.back();
  const bool ownResult = frame.procedure && frame.procedure->isFunction && frame.procedure->lower == e.lower;
  if (Variable* variable = FindVariable(e.lower); variable && !(e.hasArgs && ownResult)) {
    Variant value = Copy(*variable->slot);
    if (!e.hasArgs && flags != DISPATCH_METHOD) return value;
    // A call of a variable: the default member of the object it holds.
    if (!IsObject(value)) Throw(kTypeMismatch, e.name);
    std::vector<Variant> args = Values(e.args);
    return Invoke(ObjectOf(value, e.name), DISPID_VALUE, flags, args, e.name);
  }
  // The procedure is held while it runs, even if a text parsed meanwhile replaces it.
  if (std::shared_ptr<const Procedure> procedure = FindProcedure(e.lower))
    return CallProcedure(*procedure, Bind(*procedure, e.args));
  if (const Builtin* builtin = FindBuiltin(e.lower)) return CallBuiltin(*builtin, e);
  if (!e.hasArgs)
    if (std::optional<Variant> constant = FindConstant(e.lower)) return std::move(*constant);
  if (Item* item = FindItem(e.lower)) {
    IDispatch* object = ItemObject(*item);
    if (!e.hasArgs && flags != DISPATCH_METHOD) return Variant(object);
    if (!object) Throw(kObjectNotSet, e.name);
    std::vector<Variant> args = Values(e.args);
    return Invoke(object, DISPID_VALUE, flags, args, e.name);
  }
  if (std::optional<Member> member = FindGlobalMember(e)) {
    std::vector<Variant> args = Values(e.args);
    return Invoke(member->object, member->id, flags, args, e.name);
  }
  if (!e.hasArgs && flags != DISPATCH_METHOD) {
    if (frame.explicitNames) Throw(kUndefined, e.name);
    return {};  // a variable never assigned is Empty
  }
  Throw(frame.explicitNames ? kUndefined : kTypeMismatch, e.name);
}

Variant Runtime::CallBuiltin(const Builtin& builtin, const Expr& e) {
  if (static_cast<int>(e.args.size()) < builtin.minArgs || static_cast<int>(e.args.size()) > builtin.maxArgs)
    Throw(kWrongArguments, builtin.name);
  std::vector<Variant> args;
  args.reserve(e.args.size());
  for (const ExprPtr& arg : e.args) args.push_back(Plain(Eval(*arg)));
  return builtin.call(args);
}

// Arguments of a script procedure: a variable passed to a ByRef parameter
// is shared with it; anything else is a value of its own.
std::vector<Slot> Runtime::Bind(const Procedure& procedure, const std::vector<ExprPtr>& args) {
  if (args.size() != procedure.params.size()) Throw(kWrongArguments, procedure.name);
  std::vector<Slot> slots;
  slots.reserve(args.size());
  for (size_t i = 0; i < args.size(); ++i) {
    const Expr& arg = *args[i];
    if (!procedure.params[i].byVal && arg.kind == Expr::Kind::Ref && !arg.left && !arg.hasArgs) {
      if (Variable* variable = FindVariable(arg.lower); variable && !variable->constant) {
        slots.push_back(variable->slot);
        continue;
      }
    }
    Variant value = Eval(arg);
    if (value.vt & VT_BYREF) value = Copy(value);
    slots.push_back(std::make_shared<Variant>(std::move(value)));
  }
  return slots;
}

Variant Runtime::CallProcedure(const Procedure& procedure, std::vector<Slot> args) {
  if (args.size() != procedure.params.size()) Throw(kWrongArguments, procedure.name);
  CheckStack();
  Frame frame;
  frame.procedure = &procedure;
  frame.explicitNames = procedure.optionExplicit;
  frame.source = procedure.source;
  for (size_t i = 0; i < args.size(); ++i) frame.locals[procedure.params[i].lower] = Variable{std::move(args[i]), false};
  Slot result;
  if (procedure.isFunction) {
    result = std::make_shared<Variant>();
    frame.locals.emplace(procedure.lower, Variable{result, false});
  }
  m_frames.push_back(&frame);
  struct Pop {
    std::vector<Frame*>& frames;
    ~Pop() { frames.pop_back(); }
  } pop{m_frames};
  Hoist(procedure.body, frame.locals, false);
  ExecBlock(procedure.body);
  return result ? Copy(*result) : Variant();
}

void Runtime::Assign(const Expr& target, Variant value, bool set) {
  if (target.left) {
    Variant base = Eval(*target.left);
    if (base.vt & VT_BYREF) base = Copy(base);
    IDispatch* object = ObjectOf(base, target.left->kind == Expr::Kind::Ref ? Written(*target.left) : std::u16string());
    std::vector<Variant> args = Values(target.args);
    DISPID id = DISPID_VALUE;
    const std::u16string written = Written(target);
    if (!target.name.empty()) {
      std::u16string text(target.name);
      LPOLESTR names = text.data();
      if (FAILED(object->GetIDsOfNames(IID_NULL, &names, 1, LOCALE_USER_DEFAULT, &id))) Throw(kNoSuchMember, written);
    }
    Put(object, id, std::move(args), std::move(value), set, written);
    return;
  }
  Frame& frame = *m_frames.back();
  if (Variable* variable = FindVariable(target.lower)) {
    if (variable->constant) Throw(kIllegalAssignment, target.name);
    if (!target.hasArgs) {
      *variable->slot = std::move(value);
      return;
    }
    const Variant held = Copy(*variable->slot);
    if (!IsObject(held)) Throw(kTypeMismatch, target.name);
    Put(ObjectOf(held, target.name), DISPID_VALUE, Values(target.args), std::move(value), set, target.name);
    return;
  }
  if (FindProcedure(target.lower) || FindBuiltin(target.lower) || FindConstant(target.lower) ||
      FindItem(target.lower))
    Throw(kIllegalAssignment, target.name);
  if (std::optional<Member> member = FindGlobalMember(target)) {
    Put(member->object, member->id, Values(target.args), std::move(value), set, target.name);
    return;
  }
  if (target.hasArgs) Throw(frame.explicitNames ? kUndefined : kTypeMismatch, target.name);
  if (frame.explicitNames) Throw(kUndefined, target.name);
  Scope& scope = frame.procedure ? frame.locals : m_globals;
  scope[target.lower] = Variable{std::make_shared<Variant>(std::move(value)), false};
}

// ---- lookups ----

Runtime::Variable* Runtime::FindVariable(const std::u16string& lower) {
  if (!m_frames.empty() && m_frames.back()->procedure) {
    auto local = m_frames.back()->locals.find(lower);
    if (local != m_frames.back()->locals.end()) return &local->second;
  }
  auto global = m_globals.find(lower);
  return global == m_globals.end() ? nullptr : &global->second;
}

std::shared_ptr<const Procedure> Runtime::FindProcedure(const std::u16string& lower) const {
  auto found = m_procedures.find(lower);
  return found == m_procedures.end() ? nullptr : found->second;
}

Runtime::Item* Runtime::FindItem(const std::u16string& lower) {
  for (Item& item : m_items)
    if ((item.flags & SCRIPTITEM_ISVISIBLE) && item.lower == lower) return &item;
  return nullptr;
}

IDispatch* Runtime::ItemObject(Item& item) {
  if (!item.fetched) {
    item.fetched = true;
    item.object = m_itemSource(item.name);
  }
  return item.object.get();
}

std::optional<Runtime::Member> Runtime::FindGlobalMember(const Expr& e) {
  for (Item& item : m_items) {
    if (!(item.flags & SCRIPTITEM_GLOBALMEMBERS)) continue;
    IDispatch* object = ItemObject(item);
    if (!object) continue;
    // Names found are kept; one not found is asked again next time (the
    // page's other script may define it meanwhile).
    auto known = item.ids.find(e.lower);
    if (known == item.ids.end()) {
      std::u16string text(e.name);
      LPOLESTR names = text.data();
      DISPID id = DISPID_UNKNOWN;
      if (FAILED(object->GetIDsOfNames(IID_NULL, &names, 1, LOCALE_USER_DEFAULT, &id))) continue;
      known = item.ids.emplace(e.lower, id).first;
    }
    return Member{object, known->second};
  }
  return std::nullopt;
}

// ---- COM ----

Variant Runtime::Invoke(IDispatch* object, DISPID id, WORD flags, std::vector<Variant>& args,
                        std::u16string_view name) {
  if (!object) Throw(kObjectNotSet, name);
  std::vector<VARIANTARG> reversed;  // borrowed: the arguments stay ours
  reversed.reserve(args.size());
  for (auto it = args.rbegin(); it != args.rend(); ++it) reversed.push_back(*it);
  const bool put = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
  DISPID putId = DISPID_PROPERTYPUT;
  DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), put ? &putId : nullptr,
                    static_cast<UINT>(reversed.size()), put ? 1u : 0u};
  detail::ExcepInfo info;
  UINT argErr = 0;
  Variant result;
  // The object may be released by what the call does; hold it.
  ComPtr<IDispatch> hold(object);
  const HRESULT hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, put ? nullptr : &result, &info,
                                    &argErr);
  info.Complete(hr);
  if (FAILED(hr)) throw ComFailure(hr, info, name);
  return result;
}

void Runtime::Put(IDispatch* object, DISPID id, std::vector<Variant> args, Variant value, bool set,
                  std::u16string_view name) {
  args.push_back(std::move(value));
  if (set) {
    try {
      Invoke(object, id, DISPATCH_PROPERTYPUTREF, args, name);
      return;
    } catch (const ScriptFailure& f) {
      // An object that takes objects only by value is given it that way.
      if (f.code != ErrorCode(kNoSuchMember)) throw;
    }
  }
  Invoke(object, id, DISPATCH_PROPERTYPUT, args, name);
}

// ---- the script's dispatch ----

std::optional<DISPID> Runtime::IdOfName(std::u16string_view name) {
  const std::u16string lower = ToLowerAscii(name);
  if (!m_procedures.count(lower) && !m_globals.count(lower)) return std::nullopt;
  for (size_t i = 0; i < m_dispatchNames.size(); ++i)
    if (m_dispatchNames[i] == lower) return static_cast<DISPID>(i + 1);
  m_dispatchNames.push_back(lower);
  return static_cast<DISPID>(m_dispatchNames.size());
}

std::vector<DISPID> Runtime::GlobalIds() {
  std::vector<DISPID> ids;
  for (const auto& [lower, procedure] : m_procedures) ids.push_back(*IdOfName(lower));
  for (const auto& [lower, variable] : m_globals) ids.push_back(*IdOfName(lower));
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

std::optional<std::u16string> Runtime::NameOfId(DISPID id) const {
  if (id < 1 || static_cast<size_t>(id) > m_dispatchNames.size()) return std::nullopt;
  const std::u16string& lower = m_dispatchNames[static_cast<size_t>(id - 1)];
  if (auto procedure = m_procedures.find(lower); procedure != m_procedures.end()) return procedure->second->name;
  if (m_globals.count(lower)) return lower;
  return std::nullopt;
}

bool Runtime::IsProcedure(DISPID id) const {
  return id >= 1 && static_cast<size_t>(id) <= m_dispatchNames.size() &&
         m_procedures.count(m_dispatchNames[static_cast<size_t>(id - 1)]);
}

HRESULT Runtime::InvokeGlobal(DISPID id, WORD flags, std::span<const Variant> args, VARIANT* result) {
  if (id < 1 || static_cast<size_t>(id) > m_dispatchNames.size()) return DISP_E_MEMBERNOTFOUND;
  const std::u16string& lower = m_dispatchNames[static_cast<size_t>(id - 1)];
  Frame outside;  // calls from outside see the global names only
  m_frames.push_back(&outside);
  struct Pop {
    std::vector<Frame*>& frames;
    ~Pop() { frames.pop_back(); }
  } pop{m_frames};
  if (auto procedure = m_procedures.find(lower); procedure != m_procedures.end()) {
    if (!(flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET))) return DISP_E_MEMBERNOTFOUND;
    const std::shared_ptr<const Procedure> keep = procedure->second;
    outside.source = keep->source;
    std::vector<Slot> slots;
    for (const Variant& arg : args) slots.push_back(std::make_shared<Variant>(Copy(arg)));
    Variant value = CallProcedure(*keep, std::move(slots));
    if (result) value.Detach(result);
    return S_OK;
  }
  auto global = m_globals.find(lower);
  if (global == m_globals.end()) return DISP_E_MEMBERNOTFOUND;
  if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
    if (global->second.constant) return DISP_E_MEMBERNOTFOUND;
    if (args.size() != 1) return DISP_E_BADPARAMCOUNT;
    *global->second.slot = Copy(args[0]);
    return S_OK;
  }
  if (!args.empty()) return DISP_E_BADPARAMCOUNT;
  if (result) Copy(*global->second.slot).Detach(result);
  return S_OK;
}

}  // namespace folio::script::vbs
