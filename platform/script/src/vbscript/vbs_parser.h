// Parses a VBScript text into a Program (the language of script/vbscript.h).
#pragma once

#include <memory>

#include "vbs_ast.h"

namespace folio::script::vbs {

// Throws ScriptFailure (a syntax error, placed) for a text outside the
// language.
Program Parse(std::shared_ptr<const Source> source);

}  // namespace folio::script::vbs
