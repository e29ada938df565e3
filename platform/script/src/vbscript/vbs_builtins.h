// The functions of the language the engine runs: Len, Left, Mid, InStr,
// Replace, UCase, LCase, Trim, CStr, CLng and CBool; and its constants:
// the texts vbCr, vbLf, vbCrLf, vbNewLine, vbTab and vbNullString, the
// comparisons vbBinaryCompare and vbTextCompare, vbTrue and vbFalse, and
// MsgBox's buttons, icons and answers (vbOKOnly ... vbNo).
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "core/variant.h"

namespace folio::script::vbs {

struct Builtin {
  const char16_t* name;  // as VBScript spells it
  int minArgs, maxArgs;
  // Arguments are plain values (no objects: their default values).
  folio::core::Variant (*call)(const std::vector<folio::core::Variant>& args);
};

// The function of a lower-case name, or null.
const Builtin* FindBuiltin(std::u16string_view lower);
// The value of the constant of a lower-case name.
std::optional<folio::core::Variant> FindConstant(std::u16string_view lower);

}  // namespace folio::script::vbs
