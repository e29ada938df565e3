// JPEG encoding of a bitmap with the library's own message when it fails
// (for a program that shows it): baseline tables, the quality given
// (clamped to 1..100); the library's errors return here instead of ending
// the process.
#pragma once

#include <string>
#include <vector>

#include "gdi/gdi_types.h"

namespace folio::gdi {
bool EncodeJpegTelling(HBITMAP bitmap, int quality, std::vector<BYTE>& out, std::string& message);
}  // namespace folio::gdi
