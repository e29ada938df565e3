// Raster operations on 24-bit pixels: the binary operations of pens and
// brushes (R2_*) and the ternary operations of blits (pattern, source,
// destination), computed bit by bit as the operation code says.
#pragma once

#include <cstdint>

#include "gdi/gdi_types.h"

namespace folio::gdi {

std::uint32_t ApplyRop2(int rop2, std::uint32_t pen, std::uint32_t dst);

// `code` is the operation's index byte, bits 16-23 of the ROP value (0xCC
// for SRCCOPY). Result bit = bit (P<<2 | S<<1 | D) of the code.
std::uint32_t ApplyRop3(BYTE code, std::uint32_t pat, std::uint32_t src, std::uint32_t dst);
inline BYTE Rop3Code(DWORD rop) { return static_cast<BYTE>((rop >> 16) & 0xFF); }
// Whether the operation reads the source, the pattern or the destination.
inline bool RopUsesSource(BYTE code) { return ((code >> 2) & 0x33) != (code & 0x33); }
inline bool RopUsesPattern(BYTE code) { return ((code >> 4) & 0x0F) != (code & 0x0F); }
inline bool RopUsesDest(BYTE code) { return ((code >> 1) & 0x55) != (code & 0x55); }

}  // namespace folio::gdi
