#include "errors.h"

#include <cmath>

#include "core/wtext.h"
#include "engine_state.h"
#include "js_text.h"
#include "vbscript/vbs_errors.h"

namespace folio::script {

std::string ScriptError::Describe() const {
  std::u16string text = source;
  if (line > 0) text += u":" + folio::core::FormatInt(line);
  if (!text.empty()) text += u": ";
  if (!name.empty()) text += name + u": ";
  text += message;
  return folio::core::Utf16ToUtf8(text);
}

namespace detail {

namespace {

// Duktape's error-code flag that makes an error created by C code take the
// calling script's file and line rather than the C source's.
constexpr duk_errcode_t kBlameCaller = 1L << 24;

// Duktape appends " (line N)" or " (line N, detail)" to the message of a
// compile error; the line has its own field here.
std::u16string WithoutLineSuffix(std::u16string message, int line) {
  if (line <= 0) return message;
  const std::u16string marker = u" (line " + folio::core::FormatInt(line);
  const size_t at = message.rfind(marker);
  if (at == std::u16string::npos || message.back() != u')') return message;
  const size_t after = at + marker.size();
  if (message[after] == u')') return message.substr(0, at);
  if (message.compare(after, 2, u", ") == 0) return message.substr(0, at) + u" (" + message.substr(after + 2);
  return message;
}

// Reads a property of the error object at idx without running accessors that
// could throw: Duktape's own accessors (lineNumber, fileName) do not.
std::optional<std::u16string> StringProp(duk_context* ctx, duk_idx_t idx, const char* key) {
  std::optional<std::u16string> out;
  if (duk_get_prop_string(ctx, idx, key) && duk_is_string(ctx, -1) && !duk_is_symbol(ctx, -1)) {
    duk_size_t len = 0;
    const char* bytes = duk_get_lstring(ctx, -1, &len);
    out = DecodeCesu8({bytes, len});
  }
  duk_pop(ctx);
  return out;
}

}  // namespace

void ThrowError(duk_context* ctx, duk_errcode_t type, std::u16string_view message, std::optional<HRESULT> number) {
  std::string bytes = EncodeCesu8(message);
  duk_push_error_object_raw(ctx, type | kBlameCaller, nullptr, 0, "%s", bytes.c_str());
  if (number) {
    duk_push_int(ctx, *number);
    duk_put_prop_string(ctx, -2, "number");
    duk_push_lstring(ctx, bytes.data(), bytes.size());
    duk_put_prop_string(ctx, -2, "description");
  }
  duk_throw_raw(ctx);
  __builtin_unreachable();  // duk_throw_raw never returns; its declaration does not say so
}

std::u16string ComFailureMessage(HRESULT hr, const EXCEPINFO* info, std::u16string_view member, HRESULT* code) {
  *code = hr;
  std::u16string message;
  if (hr == DISP_E_EXCEPTION && info) {
    if (info->scode) *code = info->scode;
    else if (info->wCode) *code = MAKE_HRESULT(1, FACILITY_DISPATCH, info->wCode);
    message = folio::core::BstrView(info->bstrDescription);
  }
  if (!message.empty()) return message;
  if (*code == DISP_E_MEMBERNOTFOUND || *code == DISP_E_UNKNOWNNAME)
    return member.empty() ? u"Object doesn't support this action"
                          : u"Object doesn't support property or method '" + std::u16string(member) + u"'";
  return (member.empty() ? std::u16string(u"default member") : std::u16string(member)) + u": " + HResultText(*code);
}

void ThrowComFailure(duk_context* ctx, HRESULT hr, const EXCEPINFO* info, std::u16string_view member) {
  HRESULT code = hr;
  std::u16string message = ComFailureMessage(hr, info, member, &code);
  ThrowError(ctx, DUK_ERR_ERROR, message, code);
}

namespace {

struct ErrorRead {
  duk_idx_t idx;
  ScriptError* error;
};

// Reads the error object's parts; run as a protected call, since a script's
// own error class may define accessors that throw.
duk_ret_t ReadError(duk_context* ctx, void* udata) {
  auto& read = *static_cast<ErrorRead*>(udata);
  ScriptError& error = *read.error;
  const duk_idx_t idx = read.idx;
  if (!duk_is_error(ctx, idx)) {
    // A thrown value that is not an error object: its text is the message.
    error.message = SafeText(ctx, idx);
    return 0;
  }
  error.name = StringProp(ctx, idx, "name").value_or(u"Error");
  if (duk_get_prop_string(ctx, idx, "lineNumber") && duk_is_number(ctx, -1)) {
    double line = duk_get_number(ctx, -1);
    if (std::isfinite(line) && line > 0 && line < 2147483647.0) error.line = static_cast<int>(line);
  }
  duk_pop(ctx);
  error.source = StringProp(ctx, idx, "fileName").value_or(u"");
  error.message = WithoutLineSuffix(StringProp(ctx, idx, "message").value_or(u""), error.line);
  if (duk_get_prop_string(ctx, idx, "number") && duk_is_number(ctx, -1))
    error.code = static_cast<HRESULT>(duk_get_int(ctx, -1));
  duk_pop(ctx);
  if (error.name == u"SyntaxError") error.kind = ScriptError::Kind::Syntax;
  return 0;
}

duk_ret_t CallNothing(duk_context*, void*) { return 0; }

// Whether a call that makes a call of its own could run here: reading an
// error takes as much (Duktape's own accessors are functions). Where it
// cannot, the script has recursed to the end of the calls it may nest.
duk_ret_t CallOneDeeper(duk_context* ctx, void*) {
  duk_push_boolean(ctx, duk_safe_call(ctx, CallNothing, nullptr, 0, 1) == DUK_EXEC_SUCCESS);
  return 1;
}

bool CallsNestHere(duk_context* ctx) {
  const bool nested = duk_safe_call(ctx, CallOneDeeper, nullptr, 0, 1) == DUK_EXEC_SUCCESS && duk_get_boolean(ctx, -1);
  duk_pop(ctx);
  return nested;
}

}  // namespace

ScriptError ErrorFromValue(duk_context* ctx, duk_idx_t idx, const EngineState& state) {
  ScriptError error;
  ErrorRead read{duk_normalize_index(ctx, idx), &error};
  if (duk_safe_call(ctx, ReadError, &read, 0, 1) != DUK_EXEC_SUCCESS) {
    error = ScriptError{};
    // An error that ends a script as deep as scripts may recurse (a
    // handler that fires its own event, say) cannot be read there: it is
    // the stack's.
    if (CallsNestHere(ctx)) {
      error.message = u"a script error whose description could not be read";
    } else {
      error.name = u"RangeError";
      error.message = vbs::ErrorText(vbs::kOutOfStack);
    }
  }
  duk_pop(ctx);
  // Recursion too deep for the stack fails in the words and with the
  // number of VBScript's error (Duktape's limits say the same words); a
  // failure of a script called through COM that was told already is not
  // told again.
  if (error.name == u"RangeError" && error.message == vbs::ErrorText(vbs::kOutOfStack))
    error.code = vbs::ErrorCode(vbs::kOutOfStack);
  if (error.code == SCRIPT_E_REPORTED) error.kind = ScriptError::Kind::Reported;
  if (state.stopping) {
    error.kind = *state.stopping;
    error.name.clear();
    if (error.kind == ScriptError::Kind::Timeout) {
      error.message = u"the script ran longer than its time limit of " +
                      folio::core::FormatInt(state.timeLimit.count()) + u" ms";
      error.code = HRESULT_FROM_WIN32(ERROR_TIMEOUT);
    } else {
      error.message = u"the script was interrupted";
      error.code = E_ABORT;
    }
  }
  return error;
}

}  // namespace detail
}  // namespace folio::script
