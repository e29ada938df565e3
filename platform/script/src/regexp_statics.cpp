#include "regexp_statics.h"

#include <cstring>

#include "regexp_statics_bytecode.h"

namespace folio::script::detail {

void InitRegExpStatics(duk_context* ctx) {
  void* bytecode = duk_push_fixed_buffer(ctx, sizeof kRegExpStaticsBytecode);
  std::memcpy(bytecode, kRegExpStaticsBytecode, sizeof kRegExpStaticsBytecode);
  duk_load_function(ctx);
  duk_call(ctx, 0);
  duk_pop(ctx);
}

}  // namespace folio::script::detail
