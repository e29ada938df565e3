#include "put_helpers.h"

#include <vector>

#include "com_invoke.h"
#include "com_object.h"
#include "engine_state.h"
#include "errors.h"
#include "js_text.h"
#include "values.h"

namespace folio::script::detail {

namespace {

using folio::core::Variant;

constexpr const char* kOperatorKey = FOLIO_HIDDEN("operator");  // in the stash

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

// The member a put helper names: "" is the default member.
DISPID MemberOf(duk_context* ctx, ComRef& ref, const std::u16string& name) {
  if (name.empty()) return DISPID_VALUE;
  DISPID id = DISPID_UNKNOWN;
  if (!FindMember(ref, name, &id)) ThrowError(ctx, DUK_ERR_TYPE_ERROR, NotSupported(name), DISP_E_UNKNOWNNAME);
  return id;
}

ComRef& AssignmentTarget(duk_context* ctx) {
  ComRef* ref = ComRefOf(ctx, 0);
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

void InitPutHelpers(duk_context* ctx) {
  duk_push_global_stash(ctx);
  duk_push_string(ctx, kOperatorSource);
  duk_push_string(ctx, "(bridge)");
  duk_compile(ctx, DUK_COMPILE_EVAL);
  duk_call(ctx, 0);
  duk_put_prop_string(ctx, -2, kOperatorKey);
  duk_pop(ctx);
  DefineHelper(ctx, "__folio_put", PutHelper, 4);
  DefineHelper(ctx, "__folio_update", UpdateHelper, 5);
}

}  // namespace folio::script::detail
