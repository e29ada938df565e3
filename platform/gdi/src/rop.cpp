#include "rop.h"

namespace folio::gdi {

std::uint32_t ApplyRop2(int rop2, std::uint32_t p, std::uint32_t d) {
  constexpr std::uint32_t kMask = 0xFFFFFF;
  switch (rop2) {
    case R2_BLACK: return 0;
    case R2_NOTMERGEPEN: return ~(p | d) & kMask;
    case R2_MASKNOTPEN: return (~p & d) & kMask;
    case R2_NOTCOPYPEN: return ~p & kMask;
    case R2_MASKPENNOT: return (p & ~d) & kMask;
    case R2_NOT: return ~d & kMask;
    case R2_XORPEN: return (p ^ d) & kMask;
    case R2_NOTMASKPEN: return ~(p & d) & kMask;
    case R2_MASKPEN: return p & d & kMask;
    case R2_NOTXORPEN: return ~(p ^ d) & kMask;
    case R2_NOP: return d & kMask;
    case R2_MERGENOTPEN: return (~p | d) & kMask;
    case R2_MERGEPENNOT: return (p | ~d) & kMask;
    case R2_MERGEPEN: return (p | d) & kMask;
    case R2_WHITE: return kMask;
    default: return p & kMask;  // R2_COPYPEN
  }
}

std::uint32_t ApplyRop3(BYTE code, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
  switch (code) {  // the common ones directly
    case 0xCC: return s & 0xFFFFFF;
    case 0x88: return s & d & 0xFFFFFF;
    case 0xEE: return (s | d) & 0xFFFFFF;
    case 0x66: return (s ^ d) & 0xFFFFFF;
    case 0xF0: return p & 0xFFFFFF;
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFF;
    default: break;
  }
  std::uint32_t result = 0;
  for (int i = 0; i < 8; ++i) {
    if (!(code & (1 << i))) continue;
    std::uint32_t term = ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    result |= term;
  }
  return result & 0xFFFFFF;
}

}  // namespace folio::gdi
