// The browser that shows the page: its major version, as the registry
// records it, and the window that shows the page's document (a control
// captures the mouse to it under the wait cursor while it downloads).
#pragma once

#include <string>

#include "core/types.h"
#include "core/windef.h"

namespace folio::common {

// The key and value the browser's version is read from (under the local
// machine); the page host writes them.
inline constexpr char16_t kBrowserKey[] = u"SOFTWARE\\Microsoft\\Internet Explorer";
inline constexpr char16_t kBrowserVersionValue[] = u"Version";

// The "Version" text, at most 128 characters; false when the key or the
// value cannot be read.
bool ReadBrowserVersionText(std::u16string* text);

// The number the "Version" text begins with ("8.0.7601" gives 8; a text that
// begins with no digit gives 0); -1 when the key or the value cannot be read.
LONG GetIEMajorVersion();

// With a browser of major version 2 to 7, the active window; otherwise the
// "Internet Explorer_Server" window of the first "Shell DocObject View"
// under the first top-level "IEFrame" (directly, else under its
// "TabWindowClass" child, else under the "TabWindowClass" of its "Frame Tab"
// child). Null when any step finds nothing.
HWND GetBrowserServerWindow();

}  // namespace folio::common
