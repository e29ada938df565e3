// Text helpers shared by the text calls, DrawText and the metafile players.
#pragma once

#include <string>

#include "dc.h"
#include "text_engine.h"

namespace folio::gdi {

std::shared_ptr<const RealFont> FontOf(const DeviceContext& dc);
// Bytes of the narrow character that starts with `lead` in the code page.
int NarrowCharLength(UINT codePage, unsigned char lead);
// A narrow text in the DC's code page, as UTF-16, with the per-byte
// advances (when given) summed per character.
std::u16string WidenText(const DeviceContext& dc, LPCSTR text, int count, const INT* dx, std::vector<INT>* wideDx);
// Draws one line of text as ExtTextOutW does (logical units), without
// logging. Answers the device rectangle of the text cell.
RECT DrawTextRun(DeviceContext& dc, int x, int y, UINT options, const RECT* rect, std::u16string_view text,
                 const INT* dx);
int ToLogicalX(const DeviceContext& dc, int devicePixels);
int ToLogicalY(const DeviceContext& dc, int devicePixels);

}  // namespace folio::gdi
