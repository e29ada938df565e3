#include "script_dispatch.h"

#include <atomic>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

#include "com/object.h"
#include "com_object.h"
#include "core/property_answer.h"
#include "engine_state.h"
#include "errors.h"
#include "js_text.h"
#include "com/dispatchex.h"
#include "core/wtext.h"
#include "untyped_dispatch.h"
#include "values.h"

namespace folio::script::detail {

namespace {

using folio::core::Variant;

// How the engine knows its own script values when COM hands them back.
struct IScriptValue : IUnknown {
  FOLIO_IID("6E2B7C41-93D5-4F0A-8C1E-5A7D20B4E913");
  virtual EngineState* Engine() = 0;
  virtual uint32_t HeldId() = 0;

 protected:
  ~IScriptValue() = default;
};

// A script object as COM sees it. Names are found by their case first and,
// for callers that ask through IDispatch (VBScript, components), with ASCII
// case ignored after; a caller that assigns a name the object lacks makes
// it (IDispatchEx::GetDispID with fdexNameEnsure).
//
// It is the one IDispatch of its script object while it lives (the
// engine's handedOut table): its count of references falls to zero under
// the table's lock, so that the table never hands out one that is going.
class ScriptDispatch final : public UntypedDispatch<IDispatchEx>, public IScriptValue {
 public:
  // `object`: the heap pointer of the value held (null for a value that has
  // none), under which the table knows it.
  ScriptDispatch(std::shared_ptr<EngineState> state, uint32_t id, void* object)
      : m_state(std::move(state)), m_id(id), m_object(object) {
    folio::com::LockModule();
  }

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IDispatchEx::iid)
      *ppv = static_cast<IDispatchEx*>(this);
    else if (riid == IScriptValue::iid)
      *ppv = static_cast<IScriptValue*>(this);
    else
      return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return m_refs.fetch_add(1, std::memory_order_relaxed) + 1; }
  ULONG Release() override {
    ULONG left;
    {
      std::lock_guard lock(m_state->handedOutLock);
      left = m_refs.fetch_sub(1, std::memory_order_acq_rel) - 1;
      if (left == 0 && m_object) {
        auto it = m_state->handedOut.find(m_object);
        if (it != m_state->handedOut.end() && it->second == static_cast<IDispatch*>(this)) m_state->handedOut.erase(it);
      }
    }
    if (left == 0) delete this;
    return left;
  }

  EngineState* Engine() override { return m_state.get(); }
  uint32_t HeldId() override { return m_id; }
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    try {
      return FindNames(riid, names, count, ids);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
  }
  HRESULT GetDispID(BSTR name, DWORD grfdex, DISPID* id) override {
    if (!id) return E_POINTER;
    *id = DISPID_UNKNOWN;
    try {
      if (HRESULT hr = Usable(); FAILED(hr)) return hr;
      const std::u16string text(folio::core::BstrView(name));
      std::optional<std::u16string> found = FindName(text, !(grfdex & fdexNameCaseSensitive));
      if (!found && (grfdex & fdexNameEnsure)) found = text;  // made by the first put
      if (!found) return DISP_E_UNKNOWNNAME;
      *id = m_state->NameId(*found);
      return S_OK;
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
  }
  HRESULT InvokeEx(DISPID id, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* info,
                   IServiceProvider*) override {
    return Invoke(id, IID_NULL, lcid, flags, params, result, info, nullptr);
  }
  HRESULT DeleteMemberByName(BSTR, DWORD) override { return E_NOTIMPL; }
  HRESULT DeleteMemberByDispID(DISPID) override { return E_NOTIMPL; }
  HRESULT GetMemberProperties(DISPID, DWORD, DWORD* properties) override {
    if (properties) *properties = 0;
    return E_NOTIMPL;
  }
  HRESULT GetMemberName(DISPID id, BSTR* name) override {
    if (!name) return E_POINTER;
    const std::u16string* text = m_state->IdName(id);
    if (!text) return DISP_E_MEMBERNOTFOUND;
    return folio::core::Answer(name, *text);
  }
  HRESULT GetNextDispID(DWORD, DISPID, DISPID* next) override {
    if (next) *next = DISPID_UNKNOWN;
    return E_NOTIMPL;
  }
  HRESULT GetNameSpaceParent(IUnknown** parent) override {
    if (parent) *parent = nullptr;
    return E_NOTIMPL;
  }
  HRESULT Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* info,
                 UINT* argErr) override {
    try {
      return Call(id, riid, flags, params, result, info, argErr);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
  }

 private:
  HRESULT FindNames(REFIID riid, LPOLESTR* names, UINT count, DISPID* ids);
  // The object's property of that name: as written, or (`anyCase`) the
  // first whose name differs in ASCII case only.
  std::optional<std::u16string> FindName(const std::u16string& name, bool anyCase);
  HRESULT Call(DISPID id, REFIID riid, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* info,
               UINT* argErr);

  HRESULT Usable() const {
    if (!m_state->OnOwnerThread()) return RPC_E_WRONG_THREAD;
    return m_state->alive ? S_OK : E_UNEXPECTED;
  }

  ~ScriptDispatch() {
    m_state->ReleaseHeld(m_id);
    folio::com::UnlockModule();
  }

  std::shared_ptr<EngineState> m_state;
  uint32_t m_id;
  void* m_object;
  std::atomic<ULONG> m_refs{1};
};

HRESULT ScriptDispatch::FindNames(REFIID riid, LPOLESTR* names, UINT count, DISPID* ids) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  if (!ids || (count && !names)) return E_POINTER;
  if (count == 0) return E_INVALIDARG;
  for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  if (HRESULT hr = Usable(); FAILED(hr)) return hr;
  if (!names[0]) return DISP_E_UNKNOWNNAME;
  std::optional<std::u16string> found = FindName(names[0], true);
  if (!found) return DISP_E_UNKNOWNNAME;
  ids[0] = m_state->NameId(*found);
  // Script functions have no named parameters.
  return count > 1 ? DISP_E_UNKNOWNNAME : S_OK;
}

std::optional<std::u16string> ScriptDispatch::FindName(const std::u16string& name, bool anyCase) {
  Entry entry(*m_state);
  std::optional<std::u16string> found;
  Protected(
      *m_state,
      [&](duk_context* ctx) {
        m_state->PushHeld(m_id);
        if (!duk_is_object(ctx, -1)) return;
        PushText(ctx, name);
        if (duk_has_prop(ctx, -2)) {
          found = name;
          return;
        }
        if (!anyCase) return;
        duk_enum(ctx, -1, 0);
        while (!found && duk_next(ctx, -1, 0)) {
          std::u16string key = ToText(ctx, -1);
          if (folio::core::WcsIEqualAscii(key, name)) found = std::move(key);
          duk_pop(ctx);
        }
      },
      nullptr);
  return found;
}

HRESULT ScriptDispatch::Call(DISPID id, REFIID riid, WORD flags, DISPPARAMS* params, VARIANT* result,
                             EXCEPINFO* info, UINT* argErr) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  if (HRESULT hr = Usable(); FAILED(hr)) return hr;
  DISPPARAMS none{};
  if (!params) params = &none;
  if (params->cArgs && !params->rgvarg) return E_INVALIDARG;
  const bool put = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
  if (put) {
    if (params->cNamedArgs != 1 || !params->rgdispidNamedArgs ||
        params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT || params->cArgs != 1)
      return params->cArgs != 1 ? DISP_E_BADPARAMCOUNT : DISP_E_PARAMNOTFOUND;
  } else if (params->cNamedArgs) {
    if (argErr) *argErr = 0;
    return DISP_E_NONAMEDARGS;
  }
  const std::u16string* name = nullptr;
  if (id != DISPID_VALUE && !(name = m_state->IdName(id))) return DISP_E_MEMBERNOTFOUND;
  if (id == DISPID_VALUE && put) return DISP_E_MEMBERNOTFOUND;
  if (result) VariantInit(result);

  const duk_idx_t argc = static_cast<duk_idx_t>(params->cArgs);
  HRESULT hr = S_OK;
  Entry entry(*m_state);
  ScriptError error;
  bool ok = Protected(
      *m_state,
      [&](duk_context* ctx) {
        m_state->PushHeld(m_id);  // [object]
        const duk_idx_t object = duk_get_top_index(ctx);
        auto pushArgs = [&] {
          for (duk_idx_t i = 0; i < argc; ++i) PushVariant(ctx, params->rgvarg[argc - 1 - i]);
        };
        if (put) {
          PushText(ctx, *name);
          PushVariant(ctx, params->rgvarg[0]);
          duk_put_prop(ctx, object);
          return;
        }
        bool callable;
        if (id == DISPID_VALUE) {
          callable = duk_is_callable(ctx, object);
          duk_dup(ctx, object);
          duk_push_undefined(ctx);  // `this`
        } else {
          PushText(ctx, *name);
          duk_get_prop(ctx, object);  // [object member]
          callable = duk_is_callable(ctx, -1);
          duk_dup(ctx, object);  // `this` is the object
        }
        // A COM object the script holds is a value: asked for with no
        // arguments and a property get allowed (as VBScript asks for a name
        // in `window.item.id`), it is the object itself, not a call of its
        // default member.
        const bool heldObject = ComRefOf(ctx, duk_get_top_index(ctx) - 1) != nullptr;
        if ((flags & DISPATCH_METHOD) && callable && !(heldObject && argc == 0 && (flags & DISPATCH_PROPERTYGET))) {
          pushArgs();
          duk_call_method(ctx, argc);
        } else if ((flags & DISPATCH_PROPERTYGET) && argc == 0) {
          duk_pop(ctx);  // the value itself; a function's is its text
          if (id == DISPID_VALUE) duk_to_string(ctx, -1);
        } else {
          hr = DISP_E_MEMBERNOTFOUND;
          return;
        }
        if (result) ToVariant(ctx, -1, result);
      },
      &error);
  if (ok) return hr;
  // The error is told here (no caller may tell it): a script that called
  // this one learns that it was (SCRIPT_E_REPORTED) and ends without
  // telling it again. A stop goes on through the callers as itself.
  const bool stop = error.kind == ScriptError::Kind::Timeout || error.kind == ScriptError::Kind::Interrupted;
  if (info) {
    *info = EXCEPINFO{};
    info->bstrSource = SysAllocString(error.source.c_str());
    info->bstrDescription = SysAllocString(error.message.c_str());
    info->scode = stop ? error.code : SCRIPT_E_REPORTED;
  }
  HandOver(*m_state, entry, std::move(error), nullptr);
  return DISP_E_EXCEPTION;
}

}  // namespace

IDispatch* WrapScriptValue(duk_context* ctx, duk_idx_t idx) {
  EngineState& state = StateOf(ctx);
  void* object = duk_get_heapptr(ctx, idx);
  if (object) {
    std::lock_guard lock(state.handedOutLock);
    auto it = state.handedOut.find(object);
    if (it != state.handedOut.end()) {
      it->second->AddRef();  // alive: it leaves the table before its last release
      return it->second;
    }
  }
  const uint32_t id = state.HoldValue(idx);
  auto* dispatch = new (std::nothrow) ScriptDispatch(state.shared_from_this(), id, object);
  if (!dispatch) {
    state.ReleaseHeld(id);
    ThrowError(ctx, DUK_ERR_RANGE_ERROR, u"out of memory", E_OUTOFMEMORY);
  }
  if (object) {
    std::lock_guard lock(state.handedOutLock);
    state.handedOut[object] = static_cast<IDispatch*>(dispatch);
  }
  return static_cast<IDispatch*>(dispatch);
}

bool PushScriptValue(duk_context* ctx, IUnknown* object) {
  folio::com::ComPtr<IScriptValue> value;
  if (!object || FAILED(object->QueryInterface(IScriptValue::iid, value.put_void())) || !value) return false;
  EngineState& state = StateOf(ctx);
  if (value->Engine() != &state) return false;
  state.PushHeld(value->HeldId());
  return true;
}

}  // namespace folio::script::detail
