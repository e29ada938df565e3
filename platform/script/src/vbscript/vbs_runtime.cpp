#include "vbs_runtime.h"

#include <algorithm>
#include <cstdlib>

#include "com/activation.h"
#include "com/enum_variant.h"
#include "com/safety.h"
#include "com/typeinfo.h"
#include "core/locale.h"
#include "core/wtext.h"
#include "script/active_script.h"
#include "script/vbscript.h"
#include "vbs_arrays.h"
#include "vbs_class.h"
#include "vbs_compile.h"
#include "vbs_err.h"
#include "vbs_lexer.h"
#include "vbs_native.h"
#include "vbs_parser.h"
#include "vbs_regexp.h"
#include "vbs_values.h"

namespace folio::script::vbs {

namespace {

using folio::com::ComPtr;
using folio::core::ToLowerAscii;

// The stack a run may use below its outermost frame: deep recursion of a
// script's procedures ends as "Out of stack space" well before the
// thread's stack would.
constexpr std::ptrdiff_t kStackBudget = 1 << 20;
// Statements between two looks at the clock.
constexpr int kStepsPerCheck = 1024;

ScriptFailure Failure(HRESULT code, std::u16string description) {
  ScriptFailure f;
  f.code = code;
  f.description = std::move(description);
  return f;
}

// A frame's slots: on the C++ stack for small procedures.
class Slots {
 public:
  explicit Slots(int count) {
    if (count > static_cast<int>(std::size(m_small))) {
      m_big = std::make_unique<Variant[]>(static_cast<size_t>(count));
      m_slots = m_big.get();
    } else {
      m_slots = m_small;
    }
  }
  Variant* get() { return m_slots; }

 private:
  Variant m_small[6];
  std::unique_ptr<Variant[]> m_big;
  Variant* m_slots;
};

// Leaves a frame however its code ends.
struct FrameScope {
  FrameScope(Runtime::Frame*& current, Runtime::Frame* frame) : current(current), previous(current) { current = frame; }
  ~FrameScope() { current = previous; }
  Runtime::Frame*& current;
  Runtime::Frame* previous;
};

}  // namespace

Runtime::Runtime(ItemSource items) : m_itemSource(std::move(items)), m_lcid(GetUserDefaultLCID()) {}

Runtime::~Runtime() {
  Reset();
  m_alive = false;
  *m_handle = nullptr;
}

void Runtime::SetSite(IUnknown* site) {
  m_siteServices = nullptr;
  if (site) site->QueryInterface(IVBScriptSite::iid, m_siteServices.put_void());
}

void Runtime::Reset() {
  // The globals go first, in the order they were made, as when a script
  // ends: their objects' Class_Terminate runs, each a run of its own.
  for (Global& global : m_globals) {
    Variant value = std::move(global.value);
    value.Clear();
  }
  for (Global& global : m_globals) {
    global.kind = Global::Kind::None;
    global.procedure.reset();
    global.classDecl.reset();
  }
  // Objects still held (by each other, by other scripts) keep no code.
  while (!m_instances.empty()) {
    ClassInstance* instance = m_instances.back();
    m_instances.pop_back();
    ComPtr<ClassInstance> hold(instance);
    instance->Detach();
  }
  m_items.clear();
  ++m_itemGeneration;
  m_globalIndex.clear();
  m_globals.clear();
  DetachErrObject(m_errObject.get());
  m_errObject = nullptr;
  m_patterns.reset();
  m_siteServices = nullptr;
}

void Runtime::Track(ClassInstance* instance) { m_instances.push_back(instance); }

void Runtime::Untrack(ClassInstance* instance) {
  auto found = std::find(m_instances.begin(), m_instances.end(), instance);
  if (found != m_instances.end()) m_instances.erase(found);
}

HRESULT Runtime::Enter(const std::function<void()>& body) {
  if (m_entry) return m_entry(body);
  try {
    body();
    return S_OK;
  } catch (const ScriptFailure& failure) {
    return failure.code;
  }
}

void Runtime::AddItem(const std::u16string& name, DWORD flags) {
  Item item;
  item.name = name;
  item.lower = ToLowerAscii(name);
  item.flags = flags;
  ++m_itemGeneration;
  for (Item& known : m_items) {
    if (known.lower == item.lower) {
      known = std::move(item);
      return;
    }
  }
  m_items.push_back(std::move(item));
}

std::shared_ptr<Program> Runtime::Compile(Program program) {
  auto compiled = std::make_shared<Program>(std::move(program));
  Compiler(*this).CompileProgram(*compiled);
  return compiled;
}

// ---- globals ----

Global& Runtime::GlobalOf(std::u16string_view lower, std::u16string_view name) {
  const std::u16string key(lower);
  auto found = m_globalIndex.find(key);
  if (found != m_globalIndex.end()) return *found->second;
  Global& global = m_globals.emplace_back();
  global.lower = key;
  global.name = std::u16string(name);
  global.id = static_cast<DISPID>(m_globals.size());
  m_globalIndex.emplace(key, &global);
  return global;
}

Global* Runtime::FindGlobal(std::u16string_view lower) {
  auto found = m_globalIndex.find(std::u16string(lower));
  return found == m_globalIndex.end() ? nullptr : found->second;
}

Runtime::Item* Runtime::FindItem(std::u16string_view lower) {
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

// A member of an item with global members: found names are kept while the
// items stay as they are; a name not found is asked again next time (the
// page's other script may define it meanwhile).
bool Runtime::FindGlobalMember(Global& global, IDispatch** object, DISPID* member) {
  if (global.itemGeneration == m_itemGeneration && global.item >= 0 &&
      static_cast<size_t>(global.item) < m_items.size()) {
    *object = m_items[static_cast<size_t>(global.item)].object.get();
    *member = global.member;
    if (*object) return true;
  }
  for (size_t i = 0; i < m_items.size(); ++i) {
    Item& item = m_items[i];
    if (!(item.flags & SCRIPTITEM_GLOBALMEMBERS)) continue;
    IDispatch* dispatch = ItemObject(item);
    if (!dispatch) continue;
    std::u16string text = global.name;
    LPOLESTR names = text.data();
    DISPID id = DISPID_UNKNOWN;
    if (FAILED(dispatch->GetIDsOfNames(IID_NULL, &names, 1, LOCALE_USER_DEFAULT, &id))) continue;
    global.itemGeneration = m_itemGeneration;
    global.item = static_cast<int>(i);
    global.member = id;
    *object = dispatch;
    *member = id;
    return true;
  }
  return false;
}

// ---- runs ----

Runtime::Run::Run(Runtime& runtime, std::chrono::milliseconds limit) : m_runtime(runtime) {
  if (m_runtime.m_runs++ == 0) {
    m_runtime.m_interrupted = false;
    m_runtime.m_limit = limit;
    m_runtime.m_deadline.reset();
    if (limit.count() > 0) m_runtime.m_deadline = folio::core::CurrentClock().Now() + limit;
    m_runtime.m_stackBase = static_cast<const char*>(__builtin_frame_address(0));
    m_runtime.m_steps = 0;
  }
}

Runtime::Run::~Run() {
  if (--m_runtime.m_runs == 0) {
    m_runtime.m_deadline.reset();
    m_runtime.m_stackBase = nullptr;
  }
}

void Runtime::CheckLimits() {
  m_steps = kStepsPerCheck;
  if (m_interrupted) {
    ScriptFailure f = Failure(E_ABORT, u"The script was interrupted");
    f.fatal = true;
    throw f;
  }
  if (m_deadline && folio::core::CurrentClock().Now() >= *m_deadline) {
    ScriptFailure f = Failure(HRESULT_FROM_WIN32(ERROR_TIMEOUT), u"The script ran longer than its time limit of " +
                                                                     folio::core::FormatInt(m_limit.count()) + u" ms");
    f.fatal = true;
    throw f;
  }
}

void Runtime::CheckStack() {
  const char* here = static_cast<const char*>(__builtin_frame_address(0));
  if (m_stackBase && std::abs(m_stackBase - here) > kStackBudget) Throw(kOutOfStack);
}

void Runtime::RunGlobal(const Program& program) {
  Slots slots(program.frameSize);
  Frame frame;
  frame.slots = slots.get();
  frame.slotCount = program.frameSize;
  frame.explicitNames = program.optionExplicit;
  frame.source = program.source;
  FrameScope scope(m_frame, &frame);
  try {
    MakeFixedArrays(program.fixedArrays);
  } catch (ScriptFailure& f) {
    if (!f.placed && !program.fixedArrays.empty()) f.At(program.fixedArrays[0]->line, program.fixedArrays[0]->column);
    if (!f.text) f.text = program.source;
    throw;
  }
  ExecBlock(program.code);
}

// Arrays of Dim with bounds exist from the start of their scope.
void Runtime::MakeFixedArrays(const std::vector<const DimItem*>& arrays) {
  for (const DimItem* item : arrays) {
    VARIANT* target = nullptr;
    switch (item->binding.kind) {
      case Binding::Kind::Local: target = &Slot(item->binding.index); break;
      case Binding::Kind::Global: target = &item->binding.global->value; break;
      default: continue;
    }
    Variant array = NewArray(item->bounds, true);
    std::swap(static_cast<VARIANT&>(array), *target);
  }
}

VARIANT& Runtime::Slot(int index) {
  VARIANT& slot = m_frame->slots[index];
  return slot.vt == (VT_BYREF | VT_VARIANT) ? *slot.pvarVal : slot;
}

VARIANT& Runtime::OuterSlot(int index) {
  Frame* outer = m_frame->outer;
  if (!outer) Throw(kUndefined);
  VARIANT& slot = outer->slots[index];
  return slot.vt == (VT_BYREF | VT_VARIANT) ? *slot.pvarVal : slot;
}

// ---- statements ----

void Runtime::Place(ScriptFailure& failure, const Stmt& stmt) {
  if (!failure.placed) {
    failure.At(stmt.line, stmt.column);
    failure.text = m_frame->source;
  }
}

// An error in a frame under On Error Resume Next is the Err object's, and
// the code goes on with the next statement.
bool Runtime::Handle(ScriptFailure& failure, const Stmt&) {
  if (!m_frame->resumeNext || failure.fatal || failure.syntax) return false;
  SetErr(failure);
  return true;
}

void Runtime::SetErr(const ScriptFailure& failure) {
  m_err.number = ErrNumberOf(failure.code);
  m_err.description = failure.description;
  m_err.source = failure.source.empty() ? std::u16string(u"VBScript runtime error") : failure.source;
  m_err.helpFile.clear();
  m_err.helpContext = 0;
}

Runtime::Flow Runtime::ExecBlock(const Block& block) {
  for (const Stmt& stmt : block) {
    const Flow flow = Exec(stmt);
    if (flow != Flow::Normal) return flow;
  }
  return Flow::Normal;
}

Runtime::Flow Runtime::Exec(const Stmt& stmt) {
  if (--m_steps <= 0) {
    try {
      CheckLimits();
    } catch (ScriptFailure& f) {
      Place(f, stmt);
      throw;
    }
  }
  try {
    return ExecInner(stmt);
  } catch (ScriptFailure& f) {
    Place(f, stmt);
    if (!Handle(f, stmt)) throw;
    return Flow::Normal;
  } catch (const std::bad_alloc&) {
    ScriptFailure f = ScriptFailure::Of(kOutOfMemory);
    Place(f, stmt);
    if (!Handle(f, stmt)) throw f;
    return Flow::Normal;
  }
}

Runtime::Flow Runtime::ExecInner(const Stmt& stmt) {
  switch (stmt.kind) {
    case Stmt::Kind::Call: CallStatement(*stmt.target); return Flow::Normal;
    case Stmt::Kind::Assign: {
      Variant scratch;
      const VARIANT& value = PlainValue(*stmt.value, scratch);
      if (value.vt == VT_DISPATCH || value.vt == VT_UNKNOWN) Throw(kObjectNotSet);
      if (&value == &scratch) Assign(*stmt.target, std::move(scratch), false);
      else Assign(*stmt.target, Variant(value), false);
      return Flow::Normal;
    }
    case Stmt::Kind::Set: {
      Variant scratch;
      const VARIANT& value = Value(*stmt.value, scratch);
      if (!IsObject(value)) Throw(kObjectRequired, Written(*stmt.target));
      if (&value == &scratch) Assign(*stmt.target, std::move(scratch), true);
      else Assign(*stmt.target, Variant(value), true);
      return Flow::Normal;
    }
    case Stmt::Kind::Dim:
    case Stmt::Kind::Const:
    case Stmt::Kind::Nothing: return Flow::Normal;
    case Stmt::Kind::ReDim: ExecReDim(stmt); return Flow::Normal;
    case Stmt::Kind::Erase: ExecErase(stmt); return Flow::Normal;
    case Stmt::Kind::If: return ExecIf(stmt);
    case Stmt::Kind::For: return ExecFor(stmt);
    case Stmt::Kind::ForEach: return ExecForEach(stmt);
    case Stmt::Kind::Do: return ExecDo(stmt);
    case Stmt::Kind::Select: return ExecSelect(stmt);
    case Stmt::Kind::With: {
      VARIANT& slot = m_frame->slots[stmt.slot];
      {
        Variant scratch;
        const VARIANT& value = Value(*stmt.value, scratch);
        Variant held = &value == &scratch ? std::move(scratch) : Variant(value);
        std::swap(static_cast<VARIANT&>(held), slot);
      }
      struct Release {
        VARIANT& slot;
        ~Release() {
          VARIANT old = slot;
          VariantInit(&slot);
          VariantClear(&old);
        }
      } release{slot};
      return ExecBlock(stmt.body);
    }
    case Stmt::Kind::Exit:
      switch (stmt.exit) {
        case Stmt::ExitKind::Do: return Flow::ExitDo;
        case Stmt::ExitKind::For: return Flow::ExitFor;
        default: return Flow::ExitProcedure;
      }
    case Stmt::Kind::OnErrorResumeNext:
      m_frame->resumeNext = true;
      m_err = ErrState{};
      return Flow::Normal;
    case Stmt::Kind::OnErrorGoto0:
      m_frame->resumeNext = false;
      m_err = ErrState{};
      return Flow::Normal;
  }
  return Flow::Normal;
}

Runtime::Flow Runtime::ExecIf(const Stmt& stmt) {
  for (const auto& branch : stmt.branches) {
    bool taken;
    try {
      Variant scratch;
      taken = Truth(PlainValue(*branch.condition, scratch), m_lcid);
    } catch (ScriptFailure& f) {
      // Under On Error Resume Next the statement after a failed condition
      // is the first of its branch.
      Place(f, stmt);
      if (!Handle(f, stmt)) throw;
      taken = true;
    }
    if (taken) return ExecBlock(branch.body);
  }
  return ExecBlock(stmt.elseBlock);
}

Runtime::Flow Runtime::ExecFor(const Stmt& stmt) {
  // The counter, its limit and its step are read once, as numbers of one
  // subtype: the widest of the three.
  Variant startScratch, limitScratch, stepScratch;
  const VARIANT& startValue = PlainValue(*stmt.value, startScratch);
  Variant start = &startValue == &startScratch ? std::move(startScratch) : Variant(startValue);
  const VARIANT& limitValue = PlainValue(*stmt.limit, limitScratch);
  Variant limit = &limitValue == &limitScratch ? std::move(limitScratch) : Variant(limitValue);
  Variant step;
  if (stmt.step) {
    const VARIANT& stepValue = PlainValue(*stmt.step, stepScratch);
    step = &stepValue == &stepScratch ? std::move(stepScratch) : Variant(stepValue);
  } else {
    step.vt = VT_I2;
    step.iVal = 1;
  }
  auto rank = [](VARTYPE vt) {
    switch (vt) {
      case VT_UI1: return 0;
      case VT_I2:
      case VT_BOOL:
      case VT_EMPTY: return 1;
      case VT_I4: return 2;
      case VT_R4: return 3;
      case VT_CY: return 5;
      case VT_DATE: return 6;
      default: return 4;  // Double, and texts read as Doubles
    }
  };
  for (const Variant* v : {&start, &limit, &step})
    if (IsNullValue(*v) || IsObject(*v) || IsArray(*v)) Throw(IsNullValue(*v) ? kInvalidUseOfNull : kTypeMismatch);
  const int widest = std::max({rank(start.vt), rank(limit.vt), rank(step.vt)});
  static constexpr VARTYPE kTypes[] = {VT_UI1, VT_I2, VT_I4, VT_R4, VT_R8, VT_CY, VT_DATE};
  const VARTYPE type = kTypes[widest];
  for (Variant* v : {&start, &limit, &step}) {
    Variant converted;
    Coerce(*v, type, m_lcid, converted);
    *v = std::move(converted);
  }
  const double last = DoubleOf(limit, m_lcid);
  const double by = DoubleOf(step, m_lcid);
  Assign(*stmt.target, Variant(start), false);
  for (;;) {
    if (--m_steps <= 0) CheckLimits();
    Variant scratch;
    const double now = DoubleOf(PlainValue(*stmt.target, scratch), m_lcid);
    if (by >= 0 ? now > last : now < last) break;
    const Flow flow = ExecBlock(stmt.body);
    if (flow == Flow::ExitFor) break;
    if (flow == Flow::ExitProcedure || flow == Flow::ExitDo) return flow;
    Variant counter;
    const VARIANT& current = PlainValue(*stmt.target, scratch);
    Binary(Op::Add, current, step, false, false, m_lcid, counter);
    Assign(*stmt.target, std::move(counter), false);
  }
  return Flow::Normal;
}

// An array is walked element by element (its first dimension fastest); a
// collection through its enumerator (its _NewEnum).
Runtime::Flow Runtime::ExecForEach(const Stmt& stmt) {
  Variant scratch;
  const VARIANT& value = Value(*stmt.value, scratch);
  Variant collection = &value == &scratch ? std::move(scratch) : Variant(value);
  auto body = [&](Variant item) -> std::optional<Flow> {
    if (--m_steps <= 0) CheckLimits();
    const bool object = IsObject(item);
    Assign(*stmt.target, std::move(item), object);
    const Flow flow = ExecBlock(stmt.body);
    if (flow == Flow::ExitFor) return Flow::Normal;
    if (flow != Flow::Normal) return flow;
    return std::nullopt;
  };
  if (IsArray(collection)) {
    SAFEARRAY* array = collection.parray;
    if (!array) return Flow::Normal;
    const size_t count = ElementCount(array);
    for (size_t i = 0; i < count; ++i) {
      Variant item(static_cast<VARIANT*>(array->pvData)[i]);
      if (std::optional<Flow> end = body(std::move(item))) return *end;
    }
    return Flow::Normal;
  }
  if (!IsObject(collection) || !collection.punkVal) Throw(kNotACollection);
  ComPtr<IEnumVARIANT> items = Enumerator(collection);
  for (;;) {
    Variant item;
    ULONG fetched = 0;
    if (items->Next(1, &item, &fetched) != S_OK || fetched != 1) break;
    if (std::optional<Flow> end = body(std::move(item))) return *end;
  }
  return Flow::Normal;
}

Runtime::Flow Runtime::ExecDo(const Stmt& stmt) {
  auto test = [&] {
    Variant scratch;
    const bool truth = Truth(PlainValue(*stmt.value, scratch), m_lcid);
    return stmt.test == Stmt::Test::PreWhile || stmt.test == Stmt::Test::PostWhile ? truth : !truth;
  };
  for (;;) {
    if (--m_steps <= 0) CheckLimits();
    if ((stmt.test == Stmt::Test::PreWhile || stmt.test == Stmt::Test::PreUntil) && !test()) break;
    const Flow flow = ExecBlock(stmt.body);
    if (flow == Flow::ExitDo && !stmt.wend) break;
    if (flow != Flow::Normal) return flow;
    if ((stmt.test == Stmt::Test::PostWhile || stmt.test == Stmt::Test::PostUntil) && !test()) break;
  }
  return Flow::Normal;
}

Runtime::Flow Runtime::ExecSelect(const Stmt& stmt) {
  Variant scratch;
  const VARIANT& value = PlainValue(*stmt.value, scratch);
  Variant subject = &value == &scratch ? std::move(scratch) : Variant(value);
  for (const auto& branch : stmt.branches) {
    for (const ExprPtr& c : branch.cases) {
      Variant caseScratch;
      const VARIANT& candidate = PlainValue(*c, caseScratch);
      if (Compare(subject, candidate, stmt.value->hard, c->hard, m_lcid) == 0) return ExecBlock(branch.body);
    }
  }
  return ExecBlock(stmt.elseBlock);
}

void Runtime::ExecReDim(const Stmt& stmt) {
  for (size_t i = 0; i < stmt.targets.size(); ++i) {
    std::vector<long> bounds;
    for (const ExprPtr& bound : stmt.bounds[i]) {
      Variant scratch;
      bounds.push_back(LongOf(PlainValue(*bound, scratch), m_lcid));
    }
    const Expr& target = *stmt.targets[i];
    VARIANT* storage = Storage(target, nullptr);
    if (!storage) {
      // ReDim declares what it names.
      Assign(target, Variant(), false);
      storage = Storage(target, nullptr);
      if (!storage) Throw(kTypeMismatch, target.name);
    }
    if (IsArray(*storage) && storage->parray &&
        ((storage->parray->fFeatures & FADF_FIXEDSIZE) || storage->parray->cLocks))
      Throw(kArrayLocked, target.name);
    Variant array = stmt.preserve && IsArray(*storage) ? Redimensioned(*storage, bounds) : NewArray(bounds, false);
    if (ElementCount(array.parray) > (1u << 16)) TouchClock();
    VARIANT old = *storage;
    *storage = array;
    VariantInit(&array);
    VariantClear(&old);
  }
}

void Runtime::ExecErase(const Stmt& stmt) {
  for (const ExprPtr& target : stmt.targets) {
    VARIANT* storage = Storage(*target, nullptr);
    if (!storage || !IsArray(*storage)) Throw(kTypeMismatch, target->name);
    SAFEARRAY* array = storage->parray;
    if (!array) continue;
    if (array->cLocks) Throw(kArrayLocked, target->name);
    if (array->fFeatures & FADF_FIXEDSIZE) {
      // A fixed array keeps its size; its elements are emptied.
      const size_t count = ElementCount(array);
      auto* items = static_cast<VARIANT*>(array->pvData);
      for (size_t k = 0; k < count; ++k) {
        VARIANT old = items[k];
        VariantInit(&items[k]);
        VariantClear(&old);
      }
      continue;
    }
    storage->parray = nullptr;
    SafeArrayDestroy(array);
  }
}

// ---- calls of the script's procedures ----

void Runtime::CallScript(const ProcDecl& procedure, ClassInstance* me, const Expr* call, Variant* result) {
  CheckStack();
  const size_t given = call ? call->args.size() : 0;
  if (given != procedure.params.size()) Throw(kWrongArguments, procedure.name);
  Slots slots(procedure.frameSize);
  Variant* frameSlots = slots.get();
  // Arrays whose elements are passed by reference stay as they are until the call returns.
  std::vector<SAFEARRAY*> locked;
  struct Unlock {
    std::vector<SAFEARRAY*>& arrays;
    ~Unlock() {
      for (SAFEARRAY* a : arrays) SafeArrayUnlock(a);
    }
  } unlock{locked};
  for (size_t i = 0; i < given; ++i) {
    const Expr& arg = *call->args[i];
    if (!procedure.params[i].byVal) {
      SAFEARRAY* lock = nullptr;
      if (VARIANT* storage = Storage(arg, &lock)) {
        if (lock) {
          SafeArrayLock(lock);
          locked.push_back(lock);
        }
        frameSlots[i].vt = VT_BYREF | VT_VARIANT;
        frameSlots[i].pvarVal = storage;
        continue;
      }
    }
    Variant scratch;
    const VARIANT& value = Value(arg, scratch);
    if (&value == &scratch) frameSlots[i] = std::move(scratch);
    else if (FAILED(VariantCopy(&frameSlots[i], &value))) Throw(kOutOfMemory);
  }
  RunProcedure(procedure, me, frameSlots, result);
}

// Runs a procedure whose arguments are in its slots already.
void Runtime::RunProcedure(const ProcDecl& procedure, ClassInstance* me, Variant* slots, Variant* result) {
  Frame frame;
  frame.slots = slots;
  frame.slotCount = procedure.frameSize;
  frame.procedure = &procedure;
  frame.me = me;
  frame.source = procedure.source;
  frame.explicitNames = procedure.optionExplicit;
  ComPtr<ClassInstance> holdMe(me);
  FrameScope scope(m_frame, &frame);
  MakeFixedArrays(procedure.fixedArrays);
  ExecBlock(procedure.body);
  if (result) {
    if (procedure.resultSlot >= 0) *result = std::move(slots[procedure.resultSlot]);
    else result->Clear();
  }
}

void Runtime::CallProcedure(const ProcDecl& procedure, ClassInstance* me, std::span<Variant> args, Variant* result) {
  CheckStack();
  if (args.size() != procedure.params.size()) Throw(kWrongArguments, procedure.name);
  Slots slots(procedure.frameSize);
  Variant* frameSlots = slots.get();
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i].vt == (VT_BYREF | VT_VARIANT) && !procedure.params[i].byVal) {
      frameSlots[i].vt = VT_BYREF | VT_VARIANT;
      frameSlots[i].pvarVal = args[i].pvarVal;
    } else if (FAILED(VariantCopyInd(&frameSlots[i], &args[i]))) {
      Throw(kOutOfMemory);
    }
  }
  RunProcedure(procedure, me, frameSlots, result);
}

// ---- Execute, ExecuteGlobal, Eval ----

// A fault of the text run (its syntax among them) is an error of the
// statement that ran it, which On Error Resume Next may take.
namespace {
template <class Body>
void AsCallersError(Body body) {
  try {
    body();
  } catch (ScriptFailure& f) {
    if (f.fatal || f.reported) throw;
    f.syntax = false;
    f.placed = false;
    f.text = nullptr;
    throw;
  }
}
}  // namespace

void Runtime::Execute(std::u16string_view text, bool global) {
  AsCallersError([&] { ExecuteText(text, global); });
}

void Runtime::Eval(std::u16string_view text, Variant& result) {
  AsCallersError([&] { EvalText(text, result); });
}

void Runtime::ExecuteText(std::u16string_view text, bool global) {
  auto source = std::make_shared<Source>();
  source->text = std::u16string(text);
  Program program = Parse(source);
  Frame* here = m_frame;
  const bool local = !global && here && (here->procedure || here->outer);
  // Code run in a procedure reaches its variables; anywhere else it runs
  // as a text of its own in the global scope.
  Frame* scopeFrame = here;
  while (local && scopeFrame && !scopeFrame->procedure && scopeFrame->outer) scopeFrame = scopeFrame->outer;
  auto compiled = std::make_shared<Program>(std::move(program));
  if (local && scopeFrame && scopeFrame->procedure) {
    Compiler(*this).CompileNested(*compiled, &scopeFrame->procedure->locals, scopeFrame->me ? &scopeFrame->me->Decl() : nullptr);
  } else {
    Compiler(*this).CompileNested(*compiled, nullptr, nullptr);
  }
  // The procedures it declared outlive the call; its code is run once.
  Slots slots(compiled->frameSize);
  Frame frame;
  frame.slots = slots.get();
  frame.slotCount = compiled->frameSize;
  frame.outer = local ? scopeFrame : nullptr;
  frame.me = local && scopeFrame ? scopeFrame->me : nullptr;
  frame.source = compiled->source;
  frame.explicitNames = compiled->optionExplicit;
  FrameScope scope(m_frame, &frame);
  MakeFixedArrays(compiled->fixedArrays);
  ExecBlock(compiled->code);
}

void Runtime::EvalText(std::u16string_view text, Variant& result) {
  ExprPtr e = ParseExpressionText(text);
  Frame* here = m_frame;
  Frame* scopeFrame = here;
  while (scopeFrame && !scopeFrame->procedure && scopeFrame->outer) scopeFrame = scopeFrame->outer;
  const bool local = scopeFrame && scopeFrame->procedure;
  const int size = Compiler(*this).CompileExpression(*e, local ? &scopeFrame->procedure->locals : nullptr,
                                                     local && scopeFrame->me ? &scopeFrame->me->Decl() : nullptr);
  Slots slots(size);
  Frame frame;
  frame.slots = slots.get();
  frame.slotCount = size;
  frame.outer = local ? scopeFrame : nullptr;
  frame.me = local ? scopeFrame->me : nullptr;
  frame.source = here ? here->source : nullptr;
  frame.explicitNames = here && here->explicitNames;
  FrameScope scope(m_frame, &frame);
  Variant scratch;
  const VARIANT& value = Value(*e, scratch);
  if (&value == &scratch) result = std::move(scratch);
  else result = Variant(value);
}

// ---- objects ----

IDispatch* Runtime::ErrDispatch() {
  if (!m_errObject) m_errObject = MakeErrObject(*this);
  return m_errObject.get();
}

ComPtr<IDispatch> Runtime::NewInstance(std::u16string_view lower) {
  Global* global = FindGlobal(lower);
  if (!global || global->kind != Global::Kind::Class) return nullptr;
  ComPtr<ClassInstance> instance = ClassInstance::Create(*this, global->classDecl);
  return ComPtr<IDispatch>(static_cast<IDispatch*>(instance.get()));
}

RegExpEngine& Runtime::Patterns() {
  if (!m_patterns) m_patterns = std::make_unique<RegExpEngine>();
  return *m_patterns;
}

void Runtime::CreateObject(std::u16string_view progId, Variant& result) {
  const std::u16string name(progId);
  if (folio::core::WcsIEqualAscii(name, u"VBScript.RegExp")) {
    result = Variant(static_cast<IDispatch*>(MakeRegExp(*this).get()));
    return;
  }
  CLSID clsid{};
  if (name.empty() || FAILED(CLSIDFromProgID(name.c_str(), &clsid))) Throw(kCannotCreate, name);
  ComPtr<IDispatch> object;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IDispatch,
                              object.put_void())) ||
      !object)
    Throw(kCannotCreate, name);
  // The host decides what its scripts may have (a page's zone); a host
  // that says nothing lets them have classes safe for scripting only, as
  // the browser's Internet zone does: its scripts may be downloaded.
  const bool allowed = m_siteServices ? SUCCEEDED(m_siteServices->MayCreateObject(clsid, object.get()))
                                      : folio::com::SafeForScripting(clsid, object.get());
  if (!allowed) Throw(kCannotCreate, name);
  result = Variant(object.get());
}

std::u16string Runtime::TypeNameOf(const VARIANT& v) {
  if (IsObject(v)) {
    if (!v.punkVal) return u"Nothing";
    if (ClassInstance* instance = ClassInstance::Of(v.punkVal)) return instance->Decl().name;
    if (std::u16string native = NativeTypeName(v.punkVal); !native.empty()) return native;
    ComPtr<IDispatch> dispatch;
    if (SUCCEEDED(v.punkVal->QueryInterface(IID_IDispatch, dispatch.put_void()))) {
      ComPtr<ITypeInfo> info;
      if (SUCCEEDED(dispatch->GetTypeInfo(0, LOCALE_USER_DEFAULT, info.put())) && info) {
        BSTR typeName = nullptr;
        if (SUCCEEDED(info->GetDocumentation(MEMBERID_NIL, &typeName, nullptr, nullptr, nullptr)) && typeName) {
          std::u16string text(folio::core::BstrView(typeName));
          SysFreeString(typeName);
          // The interface's name without the I of interfaces.
          if (text.size() > 1 && text[0] == u'I' && text[1] >= u'A' && text[1] <= u'Z') text.erase(0, 1);
          return text;
        }
      }
      return u"Object";
    }
    return u"Unknown";
  }
  if (IsArray(v)) return u"Variant()";
  switch (v.vt) {
    case VT_EMPTY: return u"Empty";
    case VT_NULL: return u"Null";
    case VT_I2: return u"Integer";
    case VT_I4: return u"Long";
    case VT_R4: return u"Single";
    case VT_R8: return u"Double";
    case VT_CY: return u"Currency";
    case VT_DATE: return u"Date";
    case VT_BSTR: return u"String";
    case VT_BOOL: return u"Boolean";
    case VT_UI1: return u"Byte";
    case VT_ERROR: return u"Error";
    case VT_DECIMAL: return u"Decimal";
    default: return u"Unknown";
  }
}

// ---- the script's dispatch ----

std::optional<DISPID> Runtime::IdOfName(std::u16string_view name) {
  Global* global = FindGlobal(ToLowerAscii(name));
  if (!global || (global->kind != Global::Kind::Variable && global->kind != Global::Kind::Procedure &&
                  global->kind != Global::Kind::Constant))
    return std::nullopt;
  return global->id;
}

std::vector<DISPID> Runtime::GlobalIds() {
  std::vector<DISPID> ids;
  for (const Global& global : m_globals)
    if (global.kind == Global::Kind::Variable || global.kind == Global::Kind::Procedure ||
        global.kind == Global::Kind::Constant)
      ids.push_back(global.id);
  return ids;
}

std::optional<std::u16string> Runtime::NameOfId(DISPID id) const {
  if (id < 1 || static_cast<size_t>(id) > m_globals.size()) return std::nullopt;
  const Global& global = m_globals[static_cast<size_t>(id - 1)];
  switch (global.kind) {
    case Global::Kind::Procedure: return global.procedure->name;
    case Global::Kind::Variable:
    case Global::Kind::Constant: return global.name;
    default: return std::nullopt;
  }
}

bool Runtime::IsProcedure(DISPID id) const {
  return id >= 1 && static_cast<size_t>(id) <= m_globals.size() &&
         m_globals[static_cast<size_t>(id - 1)].kind == Global::Kind::Procedure;
}

HRESULT Runtime::InvokeGlobal(DISPID id, WORD flags, std::span<const Variant> args, VARIANT* result) {
  if (id < 1 || static_cast<size_t>(id) > m_globals.size()) return DISP_E_MEMBERNOTFOUND;
  Global& global = m_globals[static_cast<size_t>(id - 1)];
  if (global.kind == Global::Kind::Procedure) {
    if (!(flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET))) return DISP_E_MEMBERNOTFOUND;
    const std::shared_ptr<const ProcDecl> keep = global.procedure;
    std::vector<Variant> values;
    values.reserve(args.size());
    for (const Variant& arg : args) {
      // References stay references: the procedure writes through them.
      if (arg.vt == (VT_BYREF | VT_VARIANT) && arg.pvarVal && !(arg.pvarVal->vt & VT_BYREF)) {
        Variant ref;
        ref.vt = VT_BYREF | VT_VARIANT;
        ref.pvarVal = arg.pvarVal;
        values.push_back(std::move(ref));
      } else {
        Variant copy;
        if (FAILED(VariantCopyInd(&copy, &arg))) return E_OUTOFMEMORY;
        values.push_back(std::move(copy));
      }
    }
    // Calls from outside see the global names only; errors are placed in the procedure's text.
    Frame outside;
    outside.source = keep->source;
    FrameScope scope(m_frame, &outside);
    Variant value;
    CallProcedure(*keep, nullptr, values, &value);
    if (result) value.Detach(result);
    return S_OK;
  }
  if (global.kind != Global::Kind::Variable && global.kind != Global::Kind::Constant) return DISP_E_MEMBERNOTFOUND;
  if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
    if (global.kind == Global::Kind::Constant) return DISP_E_MEMBERNOTFOUND;
    if (args.size() != 1) return DISP_E_BADPARAMCOUNT;
    Variant value;
    if (FAILED(VariantCopyInd(&value, &args[0]))) return E_OUTOFMEMORY;
    VARIANT old = global.value;
    static_cast<VARIANT&>(global.value) = value;
    VariantInit(&value);
    VariantClear(&old);
    return S_OK;
  }
  if (!args.empty()) {
    // An array of the script's, indexed from outside.
    if (!IsArray(global.value)) return DISP_E_BADPARAMCOUNT;
    std::vector<long> indexes;
    for (const Variant& arg : args) indexes.push_back(LongOf(arg, m_lcid));
    VARIANT* element = ElementAt(global.value, indexes);
    if (!element) return DISP_E_BADINDEX;
    if (result) return VariantCopy(result, element);
    return S_OK;
  }
  if (result) return VariantCopy(result, &global.value);
  return S_OK;
}

}  // namespace folio::script::vbs
