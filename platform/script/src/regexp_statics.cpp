#include "regexp_statics.h"

namespace folio::script::detail {

namespace {

// Wraps the matching methods; the wrappers are not enumerable, as the
// methods they stand for are not.
constexpr const char* kSource =
    "(function () {\n"
    "  var exec = RegExp.prototype.exec, strings = String.prototype;\n"
    "  var match = strings.match, replace = strings.replace, search = strings.search;\n"
    "  function set(name, value) {\n"
    "    Object.defineProperty(RegExp, name, { value: value, writable: true, configurable: true });\n"
    "  }\n"
    "  function method(object, name, f) {\n"
    "    Object.defineProperty(object, name, { value: f, writable: true, configurable: true });\n"
    "  }\n"
    "  function note(m) {\n"
    "    if (!m) return;\n"
    "    var text = String(m.input), end = m.index + m[0].length;\n"
    "    for (var i = 1; i <= 9; i++) set('$' + i, m[i] === undefined ? '' : m[i]);\n"
    "    set('lastMatch', m[0]); set('$&', m[0]);\n"
    "    var paren = m.length > 1 && m[m.length - 1] !== undefined ? m[m.length - 1] : '';\n"
    "    set('lastParen', paren); set('$+', paren);\n"
    "    set('leftContext', text.substring(0, m.index)); set('$`', text.substring(0, m.index));\n"
    "    set('rightContext', text.substring(end)); set(\"$'\", text.substring(end));\n"
    "    set('input', text); set('$_', text);\n"
    "    set('index', m.index); set('lastIndex', end);\n"
    "  }\n"
    "  note({ 0: '', length: 1, index: 0, input: '' });\n"
    "  // The last match of `re` in `text` (the first when it is not global),\n"
    "  // found on a copy so that the expression's lastIndex stays as it is.\n"
    "  function lastOf(re, text) {\n"
    "    var copy = new RegExp(re.source, (re.ignoreCase ? 'i' : '') + (re.multiline ? 'm' : '') +\n"
    "                          (re.global ? 'g' : ''));\n"
    "    if (!re.global) return exec.call(copy, text);\n"
    "    var m, found = null;\n"
    "    while ((m = exec.call(copy, text)) !== null) {\n"
    "      found = m;\n"
    "      if (m[0] === '') copy.lastIndex++;\n"
    "    }\n"
    "    return found;\n"
    "  }\n"
    "  method(RegExp.prototype, 'exec', function (text) {\n"
    "    var m = exec.call(this, text);\n"
    "    note(m);\n"
    "    return m;\n"
    "  });\n"
    "  method(RegExp.prototype, 'test', function (text) { return this.exec(text) !== null; });\n"
    "  method(strings, 'match', function (re) {\n"
    "    if (!(re instanceof RegExp)) re = new RegExp(re);\n"
    "    var text = String(this), m = match.call(text, re);\n"
    "    if (m !== null) note(lastOf(re, text));\n"
    "    return m;\n"
    "  });\n"
    "  method(strings, 'search', function (re) {\n"
    "    if (!(re instanceof RegExp)) re = new RegExp(re);\n"
    "    var text = String(this), at = search.call(text, re);\n"
    "    if (at >= 0) note(exec.call(new RegExp(re.source, (re.ignoreCase ? 'i' : '') + (re.multiline ? 'm' : '')), text));\n"
    "    return at;\n"
    "  });\n"
    "  method(strings, 'replace', function (pattern, replacement) {\n"
    "    var text = String(this);\n"
    "    if (!(pattern instanceof RegExp)) return replace.call(text, pattern, replacement);\n"
    "    var by = replacement;\n"
    "    if (typeof replacement === 'function') {\n"
    "      by = function () {\n"
    "        var m = Array.prototype.slice.call(arguments, 0, arguments.length - 2);\n"
    "        m.index = arguments[arguments.length - 2];\n"
    "        m.input = arguments[arguments.length - 1];\n"
    "        note(m);\n"
    "        return replacement.apply(this, arguments);\n"
    "      };\n"
    "    }\n"
    "    var out = replace.call(text, pattern, by);\n"
    "    note(lastOf(pattern, text));\n"
    "    return out;\n"
    "  });\n"
    "})();";

}  // namespace

void InitRegExpStatics(duk_context* ctx) {
  duk_push_string(ctx, kSource);
  duk_push_string(ctx, "(engine)");
  duk_compile(ctx, DUK_COMPILE_EVAL);
  duk_call(ctx, 0);
  duk_pop(ctx);
}

}  // namespace folio::script::detail
