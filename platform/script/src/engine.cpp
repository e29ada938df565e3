#include "script/engine.h"

#include <new>
#include <vector>

#include "com/dispatch.h"
#include "com_object.h"
#include "engine_state.h"
#include "errors.h"
#include "js_text.h"
#include "native_call.h"
#include "script/event.h"
#include "script/rewrite.h"
#include "script_dispatch.h"
#include "values.h"

namespace folio::script {

namespace {

using detail::Entry;
using detail::HandOver;
using detail::Protected;
using folio::core::Variant;

// Line breaks that put the first line of a block on line `startLine`, so
// that the compiler's line numbers are the source's.
std::u16string LeadingLines(int startLine) { return std::u16string(startLine > 1 ? startLine - 1 : 0, u'\n'); }

void PushArgs(duk_context* ctx, std::span<const Variant> args) {
  for (const Variant& arg : args) detail::PushVariant(ctx, arg);
}

// Calls the function on the stack's top with the arguments (`this` is
// `self`, undefined without one) and stores the result.
void CallWith(duk_context* ctx, std::span<const Variant> args, VARIANT* result, IDispatch* self = nullptr) {
  if (!duk_is_callable(ctx, -1)) detail::ThrowError(ctx, DUK_ERR_TYPE_ERROR, u"the value is not a function");
  if (self) {
    if (!detail::PushScriptValue(ctx, self)) detail::PushComObject(ctx, self);
  } else {
    duk_push_undefined(ctx);
  }
  PushArgs(ctx, args);
  duk_call_method(ctx, static_cast<duk_idx_t>(args.size()));
  if (result) detail::ToVariant(ctx, -1, result);
}

// One call of the host into the engine: `body` runs protected, and a script
// error in it is handed to `error` or the error sink.
HRESULT Enter(detail::EngineState& state, ScriptError* error, std::u16string_view sourceName,
              const std::function<void(duk_context*)>& body) {
  if (!state.OnOwnerThread()) return RPC_E_WRONG_THREAD;
  Entry entry(state);
  ScriptError failure;
  if (Protected(state, body, &failure)) return S_OK;
  if (failure.source.empty()) failure.source = sourceName;
  return HandOver(state, entry, std::move(failure), error);
}

}  // namespace

ScriptEngine::ScriptEngine() : m_state(std::make_shared<detail::EngineState>()) {
  if (!m_state->Open()) throw std::bad_alloc();
}

ScriptEngine::~ScriptEngine() { m_state->Close(); }

HRESULT ScriptEngine::AddNamedItem(std::u16string_view name, IDispatch* object) {
  if (!object) return E_POINTER;
  if (!m_state->OnOwnerThread()) return RPC_E_WRONG_THREAD;
  Entry entry(*m_state);
  bool ok = Protected(
      *m_state,
      [&](duk_context* ctx) {
        duk_push_global_object(ctx);
        detail::PushText(ctx, name);
        if (!detail::PushScriptValue(ctx, object)) detail::PushComObject(ctx, object);
        duk_put_prop(ctx, -3);
      },
      nullptr);
  return ok ? S_OK : E_FAIL;
}

HRESULT ScriptEngine::DefineFunction(std::u16string_view name, NativeFunction function) {
  if (!function) return E_INVALIDARG;
  if (!m_state->OnOwnerThread()) return RPC_E_WRONG_THREAD;
  m_state->natives.push_back(std::make_unique<NativeFunction>(std::move(function)));
  NativeFunction* kept = m_state->natives.back().get();
  Entry entry(*m_state);
  bool ok = Protected(
      *m_state,
      [&](duk_context* ctx) {
        duk_push_global_object(ctx);
        detail::PushText(ctx, name);
        detail::PushNativeFunction(ctx, name, kept);
        duk_put_prop(ctx, -3);
      },
      nullptr);
  return ok ? S_OK : E_FAIL;
}

HRESULT ScriptEngine::Run(std::u16string_view code, std::u16string_view sourceName, int startLine, VARIANT* result,
                          ScriptError* error) {
  if (result) VariantClear(result);
  return Enter(*m_state, error, sourceName, [&](duk_context* ctx) {
    detail::PushText(ctx, LeadingLines(startLine) + RewriteScript(code));
    detail::PushText(ctx, sourceName);
    duk_compile(ctx, 0);
    duk_call(ctx, 0);
    if (result) detail::ToVariant(ctx, -1, result);
  });
}

HRESULT ScriptEngine::Evaluate(std::u16string_view expression, VARIANT* result, ScriptError* error) {
  return Run(expression, u"(expression)", 1, result, error);
}

HRESULT ScriptEngine::CallFunction(std::u16string_view name, std::span<const Variant> args, VARIANT* result,
                                   ScriptError* error) {
  if (result) VariantClear(result);
  return Enter(*m_state, error, u"", [&](duk_context* ctx) {
    duk_push_global_object(ctx);
    detail::PushText(ctx, name);
    duk_get_prop(ctx, -2);
    if (!duk_is_callable(ctx, -1))
      detail::ThrowError(ctx, DUK_ERR_TYPE_ERROR, u"'" + std::u16string(name) + u"' is not a function");
    CallWith(ctx, args, result);
  });
}

HRESULT ScriptEngine::Call(IDispatch* function, std::span<const Variant> args, VARIANT* result, ScriptError* error) {
  return CallMethod(function, nullptr, args, result, error);
}

HRESULT ScriptEngine::CallMethod(IDispatch* function, IDispatch* self, std::span<const Variant> args,
                                 VARIANT* result, ScriptError* error) {
  if (!function) return E_POINTER;
  if (!m_state->OnOwnerThread()) return RPC_E_WRONG_THREAD;
  if (result) VariantClear(result);
  Entry entry(*m_state);
  ScriptError failure;
  bool ours = false;
  bool ok = Protected(
      *m_state,
      [&](duk_context* ctx) {
        if (!detail::PushScriptValue(ctx, function)) return;
        ours = true;
        CallWith(ctx, args, result, self);
      },
      &failure);
  if (!ours && ok) {
    // Another object: its default member, as a component calls a sink.
    folio::com::DispArgs dispArgs(std::vector<Variant>(args.begin(), args.end()));
    detail::ExcepInfo info;
    HRESULT hr = function->Invoke(DISPID_VALUE, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, dispArgs.get(),
                                  result, &info, nullptr);
    info.Complete(hr);
    if (FAILED(hr)) {
      failure = ScriptError{};
      failure.message = detail::ComFailureMessage(hr, &info, u"", &failure.code);
      if (detail::WasReported(hr, info)) failure.kind = ScriptError::Kind::Reported;
    }
    ok = SUCCEEDED(hr);
  }
  if (ok) return S_OK;
  return HandOver(*m_state, entry, std::move(failure), error);
}

HRESULT ScriptEngine::CreateEventHandler(std::u16string_view event, std::u16string_view body,
                                         std::u16string_view sourceName, int startLine, IDispatch** handler,
                                         ScriptError* error) {
  if (!handler) return E_POINTER;
  *handler = nullptr;
  if (!m_state->OnOwnerThread()) return RPC_E_WRONG_THREAD;
  EventSignature signature;
  if (!ParseEventSignature(event, &signature)) {
    Entry entry(*m_state);
    ScriptError failure;
    failure.kind = ScriptError::Kind::Syntax;
    failure.name = u"SyntaxError";
    failure.message = u"invalid event attribute \"" + std::u16string(event) + u"\"";
    failure.source = sourceName;
    failure.line = startLine;
    failure.code = E_INVALIDARG;
    return HandOver(*m_state, entry, std::move(failure), error);
  }
  // The header shares the body's first line, so that lines keep their numbers.
  std::u16string text = LeadingLines(startLine) + u"function (";
  for (size_t i = 0; i < signature.params.size(); ++i) {
    if (i) text += u", ";
    text += signature.params[i];
  }
  text += u") {" + RewriteScript(body) + u"\n}";
  return Enter(*m_state, error, sourceName, [&](duk_context* ctx) {
    detail::PushText(ctx, text);
    detail::PushText(ctx, sourceName);
    duk_compile(ctx, DUK_COMPILE_FUNCTION);
    *handler = detail::WrapScriptValue(ctx, -1);
  });
}

bool ScriptEngine::SameValue(IDispatch* a, IDispatch* b) {
  if (a == b) return true;
  if (!a || !b) return false;
  folio::com::ComPtr<IUnknown> ua, ub;
  a->QueryInterface(IID_IUnknown, ua.put_void());
  b->QueryInterface(IID_IUnknown, ub.put_void());
  if (ua && ua == ub) return true;
  if (!m_state->OnOwnerThread()) return false;
  Entry entry(*m_state);
  bool same = false;
  Protected(
      *m_state,
      [&](duk_context* ctx) {
        if (!detail::PushScriptValue(ctx, a)) return;
        if (!detail::PushScriptValue(ctx, b)) return;
        same = duk_strict_equals(ctx, -1, -2) != 0;
      },
      nullptr);
  return same;
}

HRESULT ScriptEngine::GetScriptDispatch(IDispatch** global) {
  if (!global) return E_POINTER;
  if (!m_state->OnOwnerThread()) return RPC_E_WRONG_THREAD;
  *global = nullptr;
  Entry entry(*m_state);
  bool ok = Protected(
      *m_state,
      [&](duk_context* ctx) {
        duk_push_global_object(ctx);
        *global = detail::WrapScriptValue(ctx, -1);
      },
      nullptr);
  return ok ? S_OK : E_OUTOFMEMORY;
}

void ScriptEngine::SetErrorSink(ErrorSink sink) { m_state->errorSink = std::move(sink); }

void ScriptEngine::SetTimeLimit(std::chrono::milliseconds limit) { m_state->timeLimit = limit; }

void ScriptEngine::Interrupt() {
  if (m_state->depth > 0) m_state->interruptRequested = true;
}

}  // namespace folio::script
