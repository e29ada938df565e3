#include "com_object.h"

#include <vector>

#include "com/dispatch.h"
#include "core/wtext.h"
#include "engine_state.h"
#include "errors.h"
#include "js_text.h"
#include "values.h"

namespace folio::script::detail {

namespace {

using folio::core::Variant;

constexpr const char* kRefKey = FOLIO_HIDDEN("comRef");          // on a wrapper's target
constexpr const char* kHandlerKey = FOLIO_HIDDEN("comHandler");  // in the stash
constexpr const char* kOperatorKey = FOLIO_HIDDEN("operator");   // in the stash
constexpr const char* kTargetKey = FOLIO_HIDDEN("target");       // on member functions
constexpr const char* kDispIdKey = FOLIO_HIDDEN("dispid");
constexpr const char* kNameKey = FOLIO_HIDDEN("name");
constexpr const char* kTextKey = FOLIO_HIDDEN("text");

// Applies a compound assignment operator with the language's own rules.
constexpr const char* kOperatorSource =
    "(function (op, x, v) {\n"
    "  switch (op) {\n"
    "    case '+=': return x + v;\n"
    "    case '-=': return x - v;\n"
    "    case '*=': return x * v;\n"
    "    case '/=': return x / v;\n"
    "    case '%=': return x % v;\n"
    "    case '<<=': return x << v;\n"
    "    case '>>=': return x >> v;\n"
    "    case '>>>=': return x >>> v;\n"
    "    case '&=': return x & v;\n"
    "    case '|=': return x | v;\n"
    "    case '^=': return x ^ v;\n"
    "  }\n"
    "  throw new SyntaxError('invalid assignment operator ' + op);\n"
    "})";

std::u16string NotSupported(std::u16string_view name) {
  return u"Object doesn't support property or method '" + std::u16string(name) + u"'";
}

ComRef* RefOnObject(duk_context* ctx, duk_idx_t idx) {
  if (!duk_is_object(ctx, idx)) return nullptr;
  duk_get_prop_string(ctx, idx, kRefKey);
  auto* ref = static_cast<ComRef*>(duk_get_pointer(ctx, -1));
  duk_pop(ctx);
  return ref;
}

ComRef& LiveRef(duk_context* ctx, duk_idx_t idx) {
  ComRef* ref = RefOnObject(ctx, idx);
  if (!ref) ThrowError(ctx, DUK_ERR_TYPE_ERROR, u"the object is no longer available", CO_E_OBJNOTCONNECTED);
  return *ref;
}

// The arguments at [first, first + count) as VARIANTs, first to last.
std::vector<Variant> ArgsFrom(duk_context* ctx, duk_idx_t first, duk_idx_t count) {
  std::vector<Variant> args(static_cast<size_t>(count));
  for (duk_idx_t i = 0; i < count; ++i) ToVariant(ctx, first + i, &args[static_cast<size_t>(i)]);
  return args;
}

HRESULT TryInvoke(ComRef& ref, DISPID id, WORD flags, std::vector<Variant>& args, VARIANT* result,
                  ExcepInfo& info) {
  if (!ref.dispatch) return DISP_E_MEMBERNOTFOUND;
  std::vector<VARIANTARG> reversed;  // borrowed: the arguments stay ours
  reversed.reserve(args.size());
  for (auto it = args.rbegin(); it != args.rend(); ++it) reversed.push_back(*it);
  DISPID putId = DISPID_PROPERTYPUT;
  const bool put = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
  DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), put ? &putId : nullptr,
                    static_cast<UINT>(reversed.size()), put ? 1u : 0u};
  UINT argErr = 0;
  HRESULT hr =
      ref.dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, &info, &argErr);
  info.Complete(hr);
  return hr;
}

void InvokeOrThrow(duk_context* ctx, ComRef& ref, DISPID id, WORD flags, std::vector<Variant>& args,
                   std::u16string_view name, VARIANT* result) {
  ExcepInfo info;
  HRESULT hr = TryInvoke(ref, id, flags, args, result, info);
  if (FAILED(hr)) ThrowComFailure(ctx, hr, &info, name);
}

bool FindMember(ComRef& ref, std::u16string_view name, DISPID* id) {
  return ref.dispatch && SUCCEEDED(folio::com::GetDispId(ref.dispatch.get(), name, id));
}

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
    if (SUCCEEDED(TryInvoke(ref, DISPID_VALUE, DISPATCH_PROPERTYGET | DISPATCH_METHOD, args, &value, info))) {
      PushVariant(ctx, value);
      return;
    }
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
  ReadMember(ctx, ref, 0, ToText(ctx, 1));
  return 1;
}

duk_ret_t TrapSet(duk_context* ctx) {
  if (duk_is_symbol(ctx, 1)) ThrowError(ctx, DUK_ERR_TYPE_ERROR, u"an object's Symbol properties cannot be set");
  ComRef& ref = LiveRef(ctx, 0);
  const std::u16string name = ToText(ctx, 1);
  DISPID id = DISPID_UNKNOWN;
  if (!FindMember(ref, name, &id)) ThrowError(ctx, DUK_ERR_TYPE_ERROR, NotSupported(name), DISP_E_UNKNOWNNAME);
  std::vector<Variant> args(1);
  ToVariant(ctx, 2, &args[0]);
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

duk_ret_t Finalize(duk_context* ctx) {
  if (ComRef* ref = RefOnObject(ctx, 0)) {
    duk_del_prop_string(ctx, 0, kRefKey);
    StateOf(ctx).DropComRef(ref);
  }
  return 0;
}

// The member a put helper names: "" is the default member.
DISPID MemberOf(duk_context* ctx, ComRef& ref, const std::u16string& name) {
  if (name.empty()) return DISPID_VALUE;
  DISPID id = DISPID_UNKNOWN;
  if (!FindMember(ref, name, &id)) ThrowError(ctx, DUK_ERR_TYPE_ERROR, NotSupported(name), DISP_E_UNKNOWNNAME);
  return id;
}

ComRef& AssignmentTarget(duk_context* ctx) {
  ComRef* ref = RefOnObject(ctx, 0);
  if (!ref) ThrowError(ctx, DUK_ERR_REFERENCE_ERROR, u"Cannot assign to a function result");
  return *ref;
}

std::vector<Variant> IndexArgs(duk_context* ctx, duk_idx_t arrayIdx) {
  const duk_size_t count = duk_get_length(ctx, arrayIdx);
  std::vector<Variant> args(count);
  for (duk_size_t i = 0; i < count; ++i) {
    duk_get_prop_index(ctx, arrayIdx, static_cast<duk_uarridx_t>(i));
    ToVariant(ctx, -1, &args[i]);
    duk_pop(ctx);
  }
  return args;
}

// __folio_put(object, name, [index...], value): `object.name(index...) = value`.
duk_ret_t PutHelper(duk_context* ctx) {
  ComRef& ref = AssignmentTarget(ctx);
  const std::u16string name = ToText(ctx, 1);
  const DISPID id = MemberOf(ctx, ref, name);
  std::vector<Variant> args = IndexArgs(ctx, 2);
  args.emplace_back();
  ToVariant(ctx, 3, &args.back());
  InvokeOrThrow(ctx, ref, id, DISPATCH_PROPERTYPUT, args, name, nullptr);
  duk_dup(ctx, 3);
  return 1;
}

// __folio_update(object, name, [index...], operator, value):
// `object.name(index...) op= value`.
duk_ret_t UpdateHelper(duk_context* ctx) {
  ComRef& ref = AssignmentTarget(ctx);
  const std::u16string name = ToText(ctx, 1);
  const DISPID id = MemberOf(ctx, ref, name);
  std::vector<Variant> args = IndexArgs(ctx, 2);
  Variant old;
  InvokeOrThrow(ctx, ref, id, DISPATCH_PROPERTYGET | DISPATCH_METHOD, args, name, &old);
  duk_push_global_stash(ctx);
  duk_get_prop_string(ctx, -1, kOperatorKey);
  duk_dup(ctx, 3);
  PushVariant(ctx, old);
  duk_dup(ctx, 4);
  duk_call(ctx, 3);
  args.emplace_back();
  ToVariant(ctx, -1, &args.back());
  InvokeOrThrow(ctx, ref, id, DISPATCH_PROPERTYPUT, args, name, nullptr);
  return 1;
}

void DefineHelper(duk_context* ctx, const char* name, duk_c_function function, duk_idx_t nargs) {
  duk_push_global_object(ctx);
  duk_push_string(ctx, name);
  duk_push_c_function(ctx, function, nargs);
  // Fixed, hidden from enumeration: scripts cannot replace what the
  // rewritten source calls.
  duk_def_prop(ctx, -3,
               DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_HAVE_WRITABLE | DUK_DEFPROP_HAVE_ENUMERABLE |
                   DUK_DEFPROP_HAVE_CONFIGURABLE);
  duk_pop(ctx);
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
  duk_push_string(ctx, kOperatorSource);
  duk_push_string(ctx, "(bridge)");
  duk_compile(ctx, DUK_COMPILE_EVAL);
  duk_call(ctx, 0);
  duk_put_prop_string(ctx, -2, kOperatorKey);
  duk_pop(ctx);
  DefineHelper(ctx, "__folio_put", PutHelper, 4);
  DefineHelper(ctx, "__folio_update", UpdateHelper, 5);
}

void PushComObject(duk_context* ctx, IUnknown* object) {
  duk_push_c_function(ctx, CallObject, DUK_VARARGS);  // the target
  duk_push_c_function(ctx, Finalize, 2);
  duk_set_finalizer(ctx, -2);
  duk_push_pointer(ctx, StateOf(ctx).NewComRef(object));
  duk_put_prop_string(ctx, -2, kRefKey);
  duk_push_global_stash(ctx);
  duk_get_prop_string(ctx, -1, kHandlerKey);
  duk_remove(ctx, -2);
  duk_push_proxy(ctx, 0);
}

ComRef* ComRefOf(duk_context* ctx, duk_idx_t idx) { return RefOnObject(ctx, idx); }

}  // namespace folio::script::detail
