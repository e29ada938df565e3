// Run when the script library is built: compiles the RegExp statics'
// script (regexp_statics_source.h) with the library's own engine and writes
// its bytecode as a header, which every engine loads at its start in place
// of compiling the script again.
//   regexp_statics_compile <header to write>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "duktape.h"
#include "regexp_statics_source.h"

// The engine's hooks (duk_config.h.in): nothing to stop, no clock needed.
extern "C" duk_bool_t folio_script_exec_timeout_check(void*) { return 0; }
extern "C" duk_double_t folio_script_date_now(void) { return 0; }

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: regexp_statics_compile <header>\n");
    return 2;
  }
  duk_context* ctx = duk_create_heap_default();
  if (!ctx) return 1;
  duk_push_string(ctx, folio::script::detail::kRegExpStaticsSource);
  duk_push_string(ctx, "(engine)");
  duk_compile(ctx, DUK_COMPILE_EVAL);
  duk_dump_function(ctx);
  duk_size_t size = 0;
  const auto* bytes = static_cast<const unsigned char*>(duk_get_buffer(ctx, -1, &size));
  std::string out =
      "// Written by regexp_statics_compile from regexp_statics_source.h.\n"
      "#pragma once\n\n"
      "namespace folio::script::detail {\n\n"
      "inline constexpr unsigned char kRegExpStaticsBytecode[] = {";
  for (duk_size_t i = 0; i < size; ++i) {
    out += i % 16 ? " " : "\n   ";
    out += std::to_string(bytes[i]) + ",";
  }
  out += "\n};\n\n}  // namespace folio::script::detail\n";
  duk_destroy_heap(ctx);
  // A full disk may only show when the last of the buffer goes out at the
  // close: the write is checked after it, so the build step stops with a
  // message instead of going on with a cut header.
  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  file << out;
  file.close();
  if (file.fail()) {
    std::fprintf(stderr, "regexp_statics_compile: could not write %s: %s\n", argv[1], std::strerror(errno));
    return 1;
  }
  return 0;
}
