// The parser: a VBScript text to its tree (vbs_ast.h), names unbound.
#pragma once

#include <memory>

#include "vbs_ast.h"

namespace folio::script::vbs {

// Parses a whole text: global code, procedures and classes. Throws
// ScriptFailure (a compilation error, placed at its token).
Program Parse(std::shared_ptr<const Source> source);

// Parses the text of Eval: one expression.
ExprPtr ParseExpressionText(std::u16string_view text);

}  // namespace folio::script::vbs
