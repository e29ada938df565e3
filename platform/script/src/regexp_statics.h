// The properties of the RegExp constructor that the browsers' JavaScript of
// the time kept after every match and pages read: RegExp.$1 ... $9 (the
// groups of the last match), lastMatch ($&), lastParen ($+), leftContext
// ($`), rightContext ($'), input ($_) and index. A match by exec, test,
// String's match, replace and search sets them; inside a replacement
// function they are those of the match being replaced.
#pragma once

#include "duktape.h"

namespace folio::script::detail {

void InitRegExpStatics(duk_context* ctx);

}  // namespace folio::script::detail
