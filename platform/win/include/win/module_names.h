// How modules are named when they are looked for.
#pragma once

#include <string_view>

namespace folio::win {

// Whether a module file's name (no folder) is the one asked for, as
// GetModuleHandle finds modules: ASCII case ignored, and a name given as
// "X.dll" (or ".ocx", ".exe", ".so", or none) also naming "libX.so".
bool ModuleFileNameMatches(std::string_view fileName, std::string_view wanted);

}  // namespace folio::win
