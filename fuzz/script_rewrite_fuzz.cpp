// Page scripts through the pre-pass every JavaScript block of a page takes
// before it compiles (assignments to calls, HTML comment markers): any text,
// as UTF-8. The pass keeps every line where it was (errors name the
// source's lines), and a script that compiles as it was written still
// compiles once rewritten.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/wtext.h"
#include "duktape.h"
#include "script/rewrite.h"

namespace {

constexpr size_t kCompiled = 64 * 1024;

// Line breaks as the engine counts lines: CR LF is one.
size_t Lines(std::u16string_view text) {
  size_t lines = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
    if (c == u'\n' || c == u'\r' || c == u'\u2028' || c == u'\u2029') ++lines;
  }
  return lines;
}

enum class Compiled { Yes, No, TooDeep };

Compiled Compile(duk_context* ctx, std::u16string_view text) {
  const std::string utf8 = folio::core::Utf16ToUtf8(text);
  Compiled result = Compiled::Yes;
  if (duk_pcompile_lstring(ctx, 0, utf8.data(), utf8.size()) != 0)
    result = duk_get_error_code(ctx, -1) == DUK_ERR_RANGE_ERROR ? Compiled::TooDeep : Compiled::No;
  duk_pop(ctx);
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static duk_context* const ctx = duk_create_heap_default();
  const std::u16string source = folio::core::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::u16string rewritten = folio::script::RewriteScript(source);
  if (Lines(rewritten) != Lines(source)) __builtin_trap();
  // The compiler knows no HTML comment markers: the pass turns them into
  // comments a script without them does not need. A rewritten assignment
  // nests one level deeper (its arguments become an array), so that a script
  // at the compiler's depth limit may pass it once rewritten: a range error.
  // Longer scripts are only rewritten: the compiler's own cost grows faster
  // than their length.
  if (size <= kCompiled && source.find(u"<!--") == std::u16string::npos &&
      source.find(u"-->") == std::u16string::npos && Compile(ctx, source) == Compiled::Yes &&
      Compile(ctx, rewritten) == Compiled::No)
    __builtin_trap();
  return 0;
}
