// Cursor and icon objects for image loading.
#pragma once

#include <span>

#include "win/cursor.h"

namespace folio::win::detail {

HICON MakeCursorObject(bool icon, POINT hotspot, std::span<const BYTE> dib, bool shared);
HICON LoadFromResources(HINSTANCE module, LPCWSTR name, bool icon, int cx, int cy, UINT flags);
// The id of the best image of a group directory for the size (0: default).
int BestImage(std::span<const BYTE> directory, bool icon, int cx, int cy);

}  // namespace folio::win::detail
