// The functions and constants of the language. Each concept's functions
// are a table in a file of their own (vbs_lib_*.cpp); the compiler binds a
// name to its function or constant once.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/variant.h"

namespace folio::script::vbs {

class Runtime;

// The arguments as given, first to last: references read through, objects
// still objects, an argument left out as missing (IsMissing).
using Args = std::span<const VARIANT* const>;

struct Builtin {
  const char16_t* name;  // as the language spells it
  signed char minArgs, maxArgs;
  void (*call)(Runtime& runtime, Args args, folio::core::Variant& result);
};

// The function of a lower-case name, or null.
const Builtin* FindBuiltin(std::u16string_view lower);
// The constant of a lower-case name (vbCrLf, vbYesNo ...), or null.
const folio::core::Variant* FindConstant(std::u16string_view lower);

// The tables, by concept.
std::span<const Builtin> StringFunctions();
std::span<const Builtin> ConversionFunctions();
std::span<const Builtin> DateFunctions();
std::span<const Builtin> MathFunctions();
std::span<const Builtin> ArrayFunctions();
std::span<const Builtin> ScriptFunctions();

}  // namespace folio::script::vbs
