#include "engine_state.h"

#include <cstdio>
#include <cstdlib>

#include "com_object.h"
#include "errors.h"
#include "put_helpers.h"
#include "regexp_statics.h"
#include "vbarray.h"
#include "values.h"

extern "C" duk_bool_t folio_script_exec_timeout_check(void* udata) {
  auto* state = static_cast<folio::script::detail::EngineState*>(udata);
  return state && state->ShouldStop() ? 1 : 0;
}

extern "C" duk_double_t folio_script_date_now(void) {
  auto since = folio::core::CurrentClock().WallNow().time_since_epoch();
  return static_cast<duk_double_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

namespace folio::script::detail {

namespace {

void Fatal(void*, const char* message) {
  std::fprintf(stderr, "script engine: fatal error: %s\n", message ? message : "(none)");
  std::abort();
}

// Where held script values live: an object in the heap's stash, by id.
constexpr const char* kHeldKey = FOLIO_HIDDEN("held");

void PushHeldTable(duk_context* ctx) {
  duk_push_global_stash(ctx);
  duk_get_prop_string(ctx, -1, kHeldKey);
  duk_remove(ctx, -2);
}

}  // namespace

EngineState::~EngineState() { Close(); }

bool EngineState::Open() {
  ctx = duk_create_heap(nullptr, nullptr, nullptr, this, Fatal);
  if (!ctx) return false;
  alive = true;
  bool ok = Protected(
      *this,
      [](duk_context* c) {
        duk_push_global_stash(c);
        duk_push_bare_object(c);
        duk_put_prop_string(c, -2, kHeldKey);
        duk_pop(c);
        InitValues(c);
        InitComObjects(c);
        InitPutHelpers(c);
        InitRegExpStatics(c);
        InitVBArray(c);
      },
      nullptr);
  if (!ok) Close();
  return ok;
}

void EngineState::Close() {
  if (!ctx) return;
  // Script values handed out as IDispatch stop answering before the heap
  // goes; the finalizers that run now release the COM objects scripts held.
  alive = false;
  duk_destroy_heap(ctx);
  ctx = nullptr;
  m_scriptObjects.clear();
  m_comRefs.clear();
  natives.clear();
  std::lock_guard lock(m_releasedLock);
  m_released.clear();
}

EngineState& StateOf(duk_context* ctx) {
  duk_memory_functions functions{};
  duk_get_memory_functions(ctx, &functions);
  return *static_cast<EngineState*>(functions.udata);
}

void EngineState::Report(const ScriptError& error) const {
  if (errorSink) errorSink(error);
  else std::fprintf(stderr, "%s\n", error.Describe().c_str());
}

bool EngineState::ShouldStop() {
  if (stopping) return true;
  // A host that interrupts at its time limit has the script stopped as
  // timed out.
  if (deadline && folio::core::CurrentClock().Now() >= *deadline) {
    interruptRequested = false;
    stopping = ScriptError::Kind::Timeout;
    return true;
  }
  if (interruptRequested.load(std::memory_order_relaxed) && interruptRequested.exchange(false)) {
    stopping = ScriptError::Kind::Interrupted;
    return true;
  }
  return false;
}

ComRef* EngineState::NewComRef(IUnknown* unknown) {
  auto ref = std::make_unique<ComRef>();
  ref->unknown = unknown;
  if (FAILED(unknown->QueryInterface(IID_IUnknown, ref->identity.put_void())) || !ref->identity)
    ref->identity = unknown;
  unknown->QueryInterface(IID_IDispatch, ref->dispatch.put_void());
  unknown->QueryInterface(IDispatchEx::iid, ref->dispatchEx.put_void());
  ComRef* raw = ref.get();
  m_comRefs.emplace(raw, std::move(ref));
  return raw;
}

void EngineState::DropComRef(ComRef* ref) {
  auto it = m_comRefs.find(ref);
  if (it == m_comRefs.end()) return;
  // Out of the table first: releasing the object may run code that comes back.
  std::unique_ptr<ComRef> owned = std::move(it->second);
  m_comRefs.erase(it);
}

const EngineState::ScriptObject* EngineState::ScriptObjectOf(IUnknown* identity) const {
  auto it = m_scriptObjects.find(identity);
  return it == m_scriptObjects.end() ? nullptr : &it->second;
}

void EngineState::ForgetScriptObject(IUnknown* identity, void* proxy) {
  auto it = m_scriptObjects.find(identity);
  if (it != m_scriptObjects.end() && it->second.proxy == proxy) m_scriptObjects.erase(it);
}

const MemberKinds* EngineState::KindsOf(ComRef& ref) {
  if (ref.kindsLoaded) return ref.kinds.get();
  ref.kindsLoaded = true;
  UINT count = 0;
  folio::com::ComPtr<ITypeInfo> info;
  if (!ref.dispatch || FAILED(ref.dispatch->GetTypeInfoCount(&count)) || count == 0 ||
      FAILED(ref.dispatch->GetTypeInfo(0, LOCALE_USER_DEFAULT, info.put())) || !info)
    return nullptr;
  TYPEATTR* attr = nullptr;
  if (FAILED(info->GetTypeAttr(&attr)) || !attr) return nullptr;
  const GUID iid = attr->guid;
  const WORD funcs = attr->cFuncs;
  info->ReleaseTypeAttr(attr);
  const bool cacheable = iid != IID_NULL;
  if (cacheable) {
    auto it = m_kinds.find(iid);
    if (it != m_kinds.end()) {
      ref.kinds = it->second;
      return ref.kinds.get();
    }
  }
  auto kinds = std::make_shared<MemberKinds>();
  for (UINT i = 0; i < funcs; ++i) {
    FUNCDESC* desc = nullptr;
    if (FAILED(info->GetFuncDesc(i, &desc)) || !desc) continue;
    MemberKind& kind = (*kinds)[desc->memid];
    switch (desc->invkind) {
      case INVOKE_FUNC:
        kind.method = true;
        kind.methodParams = desc->cParams;
        break;
      case INVOKE_PROPERTYGET:
        kind.get = true;
        kind.getRequired = desc->cParams - desc->cParamsOpt;
        kind.getParams = desc->cParams;
        break;
      default: kind.put = true; break;
    }
    info->ReleaseFuncDesc(desc);
  }
  ref.kinds = kinds;
  if (cacheable) m_kinds.emplace(iid, kinds);
  return ref.kinds.get();
}

uint32_t EngineState::HoldValue(duk_idx_t idx) {
  idx = duk_normalize_index(ctx, idx);
  const uint32_t id = m_nextHeld++;
  PushHeldTable(ctx);
  duk_dup(ctx, idx);
  duk_put_prop_index(ctx, -2, id);
  duk_pop(ctx);
  return id;
}

void EngineState::PushHeld(uint32_t id) {
  PushHeldTable(ctx);
  duk_get_prop_index(ctx, -1, id);
  duk_remove(ctx, -2);
}

void EngineState::ReleaseHeld(uint32_t id) {
  std::lock_guard lock(m_releasedLock);
  if (alive) m_released.push_back(id);
}

void EngineState::PurgeReleased() {
  std::vector<uint32_t> ids;
  {
    std::lock_guard lock(m_releasedLock);
    ids.swap(m_released);
  }
  if (ids.empty() || !alive) return;
  Protected(
      *this,
      [&ids](duk_context* c) {
        PushHeldTable(c);
        for (uint32_t id : ids) duk_del_prop_index(c, -1, id);
      },
      nullptr);
}

DISPID EngineState::NameId(const std::u16string& name) {
  auto [it, added] = m_nameIds.emplace(name, static_cast<DISPID>(m_idNames.size() + 1));
  if (added) m_idNames.push_back(name);
  return it->second;
}

const std::u16string* EngineState::IdName(DISPID id) const {
  if (id < 1 || static_cast<size_t>(id) > m_idNames.size()) return nullptr;
  return &m_idNames[static_cast<size_t>(id) - 1];
}

Entry::Entry(EngineState& state) : m_state(state), m_outermost(state.depth++ == 0) {
  if (m_outermost) {
    m_state.stopping.reset();
    m_state.interruptRequested = false;
    if (m_state.timeLimit.count() > 0) m_state.deadline = folio::core::CurrentClock().Now() + m_state.timeLimit;
    else m_state.deadline.reset();
  }
  m_state.PurgeReleased();
}

Entry::~Entry() {
  --m_state.depth;
  if (m_outermost) {
    m_state.stopping.reset();
    m_state.deadline.reset();
    m_state.PurgeReleased();
  }
}

namespace {
duk_ret_t RunBody(duk_context* ctx, void* udata) {
  (*static_cast<const std::function<void(duk_context*)>*>(udata))(ctx);
  return 0;
}
}  // namespace

bool Protected(EngineState& state, const std::function<void(duk_context*)>& body, ScriptError* error) {
  duk_context* ctx = state.ctx;
  if (duk_safe_call(ctx, RunBody, const_cast<std::function<void(duk_context*)>*>(&body), 0, 1) ==
      DUK_EXEC_SUCCESS) {
    duk_pop(ctx);
    return true;
  }
  if (error) *error = ErrorFromValue(ctx, -1, state);
  duk_pop(ctx);
  return false;
}

HRESULT HandOver(EngineState& state, const Entry& entry, ScriptError&& error, ScriptError* out) {
  const bool stop = error.kind == ScriptError::Kind::Timeout || error.kind == ScriptError::Kind::Interrupted;
  // A stop ends every entry it passes through; only the outermost tells the
  // error sink. A caller that asked for the error learns of it at every
  // level, so that it can tell a stop from a failure of its own.
  if (stop && !entry.Outermost()) {
    if (out) *out = std::move(error);
    return SCRIPT_E_REPORTED;
  }
  if (out) *out = std::move(error);
  else if (error.kind != ScriptError::Kind::Reported) state.Report(error);
  return SCRIPT_E_REPORTED;
}

}  // namespace folio::script::detail
