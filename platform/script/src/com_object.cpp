#include "com_object.h"

#include <vector>

#include "com_invoke.h"
#include "core/wtext.h"
#include "engine_state.h"
#include "errors.h"
#include "js_text.h"
#include "values.h"

namespace folio::script::detail {

namespace {

using folio::core::Variant;

constexpr const char* kRefKey = FOLIO_HIDDEN("comRef");          // on a wrapper's target
constexpr const char* kProxyKey = FOLIO_HIDDEN("comProxy");      // on it too: the Proxy's heap pointer
constexpr const char* kHandlerKey = FOLIO_HIDDEN("comHandler");  // in the stash
constexpr const char* kTargetKey = FOLIO_HIDDEN("target");       // on member functions
constexpr const char* kDispIdKey = FOLIO_HIDDEN("dispid");
constexpr const char* kNameKey = FOLIO_HIDDEN("name");
constexpr const char* kTextKey = FOLIO_HIDDEN("text");

}  // namespace

ComRef* ComRefOf(duk_context* ctx, duk_idx_t idx) {
  if (!duk_is_object(ctx, idx)) return nullptr;
  duk_get_prop_string(ctx, idx, kRefKey);
  auto* ref = static_cast<ComRef*>(duk_get_pointer(ctx, -1));
  duk_pop(ctx);
  return ref;
}

ComRef& LiveRef(duk_context* ctx, duk_idx_t idx) {
  ComRef* ref = ComRefOf(ctx, idx);
  if (!ref) ThrowError(ctx, DUK_ERR_TYPE_ERROR, u"the object is no longer available", CO_E_OBJNOTCONNECTED);
  return *ref;
}

namespace {

bool IsArrayIndex(std::u16string_view name) {
  if (name.empty() || name.size() > 9 || (name.size() > 1 && name[0] == u'0')) return false;
  for (char16_t c : name)
    if (c < u'0' || c > u'9') return false;
  return true;
}

// A function that invokes member `id` of the object whose wrapper target is
// at targetIdx.
duk_ret_t CallMember(duk_context* ctx);
void PushMemberFunction(duk_context* ctx, duk_idx_t targetIdx, DISPID id, std::u16string_view name) {
  targetIdx = duk_normalize_index(ctx, targetIdx);
  duk_push_c_function(ctx, CallMember, DUK_VARARGS);
  duk_dup(ctx, targetIdx);
  duk_put_prop_string(ctx, -2, kTargetKey);
  duk_push_int(ctx, id);
  duk_put_prop_string(ctx, -2, kDispIdKey);
  PushText(ctx, name);
  duk_put_prop_string(ctx, -2, kNameKey);
}

duk_ret_t CallMember(duk_context* ctx) {
  const duk_idx_t argc = duk_get_top(ctx);
  duk_push_current_function(ctx);
  duk_get_prop_string(ctx, -1, kTargetKey);
  duk_get_prop_string(ctx, -2, kDispIdKey);
  const DISPID id = duk_get_int(ctx, -1);
  duk_get_prop_string(ctx, -3, kNameKey);
  const std::u16string name = ToText(ctx, -1);
  ComRef& ref = LiveRef(ctx, -3);
  std::vector<Variant> args = ArgsFrom(ctx, 0, argc);
  Variant result;
  InvokeOrThrow(ctx, ref, id, DISPATCH_METHOD | DISPATCH_PROPERTYGET, args, name, &result);
  PushVariant(ctx, result);
  return 1;
}

// The wrapper itself called: its default member.
duk_ret_t CallObject(duk_context* ctx) {
  const duk_idx_t argc = duk_get_top(ctx);
  duk_push_current_function(ctx);  // the target: a call through the Proxy lands on it
  ComRef& ref = LiveRef(ctx, -1);
  std::vector<Variant> args = ArgsFrom(ctx, 0, argc);
  Variant result;
  InvokeOrThrow(ctx, ref, DISPID_VALUE, DISPATCH_METHOD | DISPATCH_PROPERTYGET, args, u"", &result);
  PushVariant(ctx, result);
  return 1;
}

// `toString` / `valueOf` of an object that has neither: its default value.
duk_ret_t DefaultValue(duk_context* ctx) {
  duk_push_current_function(ctx);
  duk_get_prop_string(ctx, -1, kTargetKey);
  duk_get_prop_string(ctx, -2, kTextKey);
  const bool text = duk_get_boolean(ctx, -1);
  ComRef& ref = LiveRef(ctx, -2);
  std::vector<Variant> none;
  Variant value;
  ExcepInfo info;
  if (SUCCEEDED(TryInvoke(ref, DISPID_VALUE, DISPATCH_PROPERTYGET, none, &value, info))) {
    PushVariant(ctx, value);
    if (text) duk_to_string(ctx, -1);
  } else if (text) {
    duk_push_string(ctx, "[object]");
  } else {
    duk_push_this(ctx);  // not a primitive: ToPrimitive goes on to toString
  }
  return 1;
}

void PushDefaultValueFunction(duk_context* ctx, duk_idx_t targetIdx, bool text) {
  targetIdx = duk_normalize_index(ctx, targetIdx);
  duk_push_c_function(ctx, DefaultValue, 0);
  duk_dup(ctx, targetIdx);
  duk_put_prop_string(ctx, -2, kTargetKey);
  duk_push_boolean(ctx, text);
  duk_put_prop_string(ctx, -2, kTextKey);
}

// Whether the object's default member may take a name or index (a
// collection's `item`). Without type information it may.
bool DefaultTakesArgument(EngineState& state, ComRef& ref) {
  const MemberKinds* kinds = state.KindsOf(ref);
  if (!kinds) return true;
  auto it = kinds->find(DISPID_VALUE);
  return it != kinds->end() && (it->second.getParams > 0 || it->second.methodParams > 0);
}

void ReadUnknownName(duk_context* ctx, ComRef& ref, duk_idx_t targetIdx, const std::u16string& name) {
  if (name == u"toString" || name == u"valueOf") {
    PushDefaultValueFunction(ctx, targetIdx, name == u"toString");
    return;
  }
  if (ref.dispatch && DefaultTakesArgument(StateOf(ctx), ref)) {
    std::vector<Variant> args(1);
    args[0] = IsArrayIndex(name) ? Variant(static_cast<int>(*folio::core::ParseInt64(name)))
                                 : Variant(std::u16string_view(name));
    Variant value;
    ExcepInfo info;
    const HRESULT hr = TryInvoke(ref, DISPID_VALUE, DISPATCH_PROPERTYGET | DISPATCH_METHOD, args, &value, info);
    // No item of that name (`document.all.gone`) is a name the object does
    // not have: undefined, as `typeof` tests expect. A place keeps the
    // item's answer (`frames[0]` of a frame that shows nothing is null).
    const bool none = value.vt == VT_EMPTY || ((value.vt == VT_DISPATCH || value.vt == VT_UNKNOWN) && !value.punkVal);
    if (SUCCEEDED(hr) && none && !IsArrayIndex(name)) {
      duk_push_undefined(ctx);
      return;
    }
    if (SUCCEEDED(hr)) {
      PushVariant(ctx, value);
      return;
    }
    // The item is there but not the script's to have (a frame of another origin).
    if (hr == E_ACCESSDENIED || (hr == DISP_E_EXCEPTION && info.scode == E_ACCESSDENIED))
      ThrowComFailure(ctx, hr, &info, name);
  }
  // An object that takes new names has none of this one yet: undefined,
  // as a script's own object answers (`if (el.checked_once)`).
  if (ref.dispatchEx) {
    duk_push_undefined(ctx);
    return;
  }
  ThrowError(ctx, DUK_ERR_TYPE_ERROR, NotSupported(name), DISP_E_UNKNOWNNAME);
}

void ReadMember(duk_context* ctx, ComRef& ref, duk_idx_t targetIdx, const std::u16string& name) {
  DISPID id = DISPID_UNKNOWN;
  if (!FindMember(ref, name, &id)) {
    ReadUnknownName(ctx, ref, targetIdx, name);
    return;
  }
  std::vector<Variant> none;
  Variant value;
  if (const MemberKinds* kinds = StateOf(ctx).KindsOf(ref)) {
    auto it = kinds->find(id);
    if (it != kinds->end()) {
      const MemberKind& kind = it->second;
      if (kind.get && kind.getRequired == 0) {
        InvokeOrThrow(ctx, ref, id, DISPATCH_PROPERTYGET | DISPATCH_METHOD, none, name, &value);
        PushVariant(ctx, value);
      } else if (kind.method || kind.get) {
        PushMemberFunction(ctx, targetIdx, id, name);
      } else {
        duk_push_undefined(ctx);  // a property that can only be written
      }
      return;
    }
  }
  // No type information for it: ask for the property, and take the member
  // for a method (or a property that needs arguments) when the object says
  // it is not a plain property. Never DISPATCH_METHOD here: that would run a
  // method the script only meant to call later.
  ExcepInfo info;
  HRESULT hr = TryInvoke(ref, id, DISPATCH_PROPERTYGET, none, &value, info);
  if (SUCCEEDED(hr)) {
    PushVariant(ctx, value);
  } else if (hr == DISP_E_MEMBERNOTFOUND || hr == DISP_E_BADPARAMCOUNT || hr == DISP_E_PARAMNOTOPTIONAL) {
    PushMemberFunction(ctx, targetIdx, id, name);
  } else {
    ThrowComFailure(ctx, hr, &info, name);
  }
}

// Proxy traps: get(target, key, receiver), set(target, key, value,
// receiver), has(target, key), deleteProperty(target, key).
duk_ret_t TrapGet(duk_context* ctx) {
  if (duk_is_symbol(ctx, 1)) {
    duk_push_undefined(ctx);
    return 1;
  }
  ComRef& ref = LiveRef(ctx, 0);
  // The functions a read makes hold the script object read (the receiver),
  // which holds the COM reference for as long as they live.
  ReadMember(ctx, ref, ComRefOf(ctx, 2) == &ref ? 2 : 0, ToText(ctx, 1));
  return 1;
}

duk_ret_t TrapSet(duk_context* ctx) {
  if (duk_is_symbol(ctx, 1)) ThrowError(ctx, DUK_ERR_TYPE_ERROR, u"an object's Symbol properties cannot be set");
  ComRef& ref = LiveRef(ctx, 0);
  const std::u16string name = ToText(ctx, 1);
  DISPID id = DISPID_UNKNOWN;
  std::vector<Variant> args(1);
  if (!FindMember(ref, name, &id) && !AddMember(ref, name, &id)) {
    // A collection written at a place (`select.options[i] = option`): its
    // item, given the place, is written.
    if (!ref.dispatch || !IsArrayIndex(name) || !DefaultTakesArgument(StateOf(ctx), ref))
      ThrowError(ctx, DUK_ERR_TYPE_ERROR, NotSupported(name), DISP_E_UNKNOWNNAME);
    id = DISPID_VALUE;
    args.insert(args.begin(), Variant(static_cast<int>(*folio::core::ParseInt64(name))));
  }
  ToVariant(ctx, 2, &args.back());
  InvokeOrThrow(ctx, ref, id, DISPATCH_PROPERTYPUT, args, name, nullptr);
  duk_push_true(ctx);
  return 1;
}

duk_ret_t TrapHas(duk_context* ctx) {
  if (duk_is_symbol(ctx, 1)) {
    duk_push_false(ctx);
    return 1;
  }
  ComRef& ref = LiveRef(ctx, 0);
  DISPID id = DISPID_UNKNOWN;
  duk_push_boolean(ctx, FindMember(ref, ToText(ctx, 1), &id));
  return 1;
}

duk_ret_t TrapDelete(duk_context* ctx) {
  duk_push_false(ctx);
  return 1;
}

// The finalizer of both the script object (the Proxy) and its target. The
// Proxy may go first: a call through it holds its target only. With it
// goes the script object the COM object is known by; with the target, the
// COM reference.
duk_ret_t Finalize(duk_context* ctx) {
  ComRef* ref = ComRefOf(ctx, 0);
  if (!ref) return 0;
  EngineState& state = StateOf(ctx);
  duk_get_prop_string(ctx, 0, kProxyKey);
  void* proxy = duk_get_pointer(ctx, -1);
  duk_pop(ctx);
  if (proxy) {
    state.ForgetScriptObject(ref->identity.get(), proxy);
    duk_del_prop_string(ctx, 0, kProxyKey);
  }
  if (proxy && duk_get_heapptr(ctx, 0) == proxy) return 0;
  duk_del_prop_string(ctx, 0, kRefKey);
  state.DropComRef(ref);
  return 0;
}

}  // namespace

void InitComObjects(duk_context* ctx) {
  duk_push_global_stash(ctx);
  duk_push_bare_object(ctx);
  duk_push_c_function(ctx, TrapGet, 3);
  duk_put_prop_string(ctx, -2, "get");
  duk_push_c_function(ctx, TrapSet, 4);
  duk_put_prop_string(ctx, -2, "set");
  duk_push_c_function(ctx, TrapHas, 2);
  duk_put_prop_string(ctx, -2, "has");
  duk_push_c_function(ctx, TrapDelete, 2);
  duk_put_prop_string(ctx, -2, "deleteProperty");
  duk_put_prop_string(ctx, -2, kHandlerKey);
  duk_pop(ctx);
}

void PushComObject(duk_context* ctx, IUnknown* object) {
  EngineState& state = StateOf(ctx);
  folio::com::ComPtr<IUnknown> identity;
  if (FAILED(object->QueryInterface(IID_IUnknown, identity.put_void())) || !identity) identity = object;
  // The object scripts already hold for it, however it was reached: `==`
  // and `Is` compare the objects themselves. One on its way to its
  // finalizer is taken back (Duktape cancels the finalizer).
  if (const EngineState::ScriptObject* held = state.ScriptObjectOf(identity.get())) {
    const EngineState::ScriptObject known = *held;
    duk_push_heapptr(ctx, known.target);
    duk_pop(ctx);
    duk_push_heapptr(ctx, known.proxy);
    return;
  }
  duk_push_c_function(ctx, CallObject, DUK_VARARGS);  // the target
  duk_set_magic(ctx, -1, FOLIO_DUK_HOST_MAGIC);
  const duk_idx_t target = duk_get_top_index(ctx);
  duk_push_c_function(ctx, Finalize, 2);
  duk_set_finalizer(ctx, target);
  ComRef* ref = state.NewComRef(object);
  duk_push_pointer(ctx, ref);
  duk_put_prop_string(ctx, target, kRefKey);
  duk_dup(ctx, target);
  duk_push_global_stash(ctx);
  duk_get_prop_string(ctx, -1, kHandlerKey);
  duk_remove(ctx, -2);
  duk_push_proxy(ctx, 0);
  // The Proxy's finalizer is the target's (its property lies on the
  // target): the Proxy is what scripts hold.
  duk_push_c_function(ctx, Finalize, 2);
  duk_set_finalizer(ctx, -2);
  const EngineState::ScriptObject made{duk_get_heapptr(ctx, -1), duk_get_heapptr(ctx, target)};
  duk_push_pointer(ctx, made.proxy);  // not a reference: the target must not keep the Proxy alive
  duk_put_prop_string(ctx, target, kProxyKey);
  state.KeepScriptObject(ref->identity.get(), made);
  duk_remove(ctx, target);
}

}  // namespace folio::script::detail
