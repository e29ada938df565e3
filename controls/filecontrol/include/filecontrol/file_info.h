// What the file chooser tells a page about a file: its size, two
// attributes and its three dates and times, looked up by path, and which
// paths it answers for.
#pragma once

#include <string_view>

#include "core/variant.h"

namespace folio::filecontrol {

// The fact `type` names (ASCII case ignored) about the file at `path`:
// "size" the low 32 bits of its size and "readonly", "hidden" the attribute
// bit (VT_I4); "create", "modify", "access" the date in local time as
// "yyyymmdd", "createtime", "modifytime", "accesstime" the time as
// "hhmmss" (VT_BSTR). An empty text for another type, a file not found,
// or a path that names no single file (joined paths, wildcards).
core::Variant FileInfoOf(std::u16string_view path, std::u16string_view type);

// Whether `path` is the chosen `value` or one of the paths joined in it:
// the only paths the chooser tells a page about.
bool IsChosenPath(std::u16string_view path, std::u16string_view value);

}  // namespace folio::filecontrol
