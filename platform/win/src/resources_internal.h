// Resource bytes for the parts of the window manager that read resources.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "win/resource.h"

namespace folio::win::detail {

// A null module is the program.
std::optional<std::span<const BYTE>> ResourceBytes(HMODULE module, LPCWSTR name, LPCWSTR type);
std::optional<std::u16string_view> ResourceString(HINSTANCE module, UINT id);

}  // namespace folio::win::detail
