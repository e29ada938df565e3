// The 56 colours of the standard palette of .xls books (indices 8 to 63),
// which books without a palette of their own use, and the nearest of a
// set of colours.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "office/book.h"

namespace folio::office {

inline constexpr int kPaletteSize = 56;
inline constexpr int kFirstPaletteIndex = 8;

inline constexpr std::array<Color, kPaletteSize> kStandardPalette{
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
    0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
    0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
    0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
    0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};

// The index in `colours` of the one nearest to `colour` (by the distance
// in red, green and blue); 0 for an empty list.
inline size_t NearestColor(Color colour, const std::vector<Color>& colours) {
  size_t best = 0;
  long bestDistance = -1;
  for (size_t i = 0; i < colours.size(); ++i) {
    const long dr = static_cast<long>((colour >> 16) & 0xFF) - static_cast<long>((colours[i] >> 16) & 0xFF);
    const long dg = static_cast<long>((colour >> 8) & 0xFF) - static_cast<long>((colours[i] >> 8) & 0xFF);
    const long db = static_cast<long>(colour & 0xFF) - static_cast<long>(colours[i] & 0xFF);
    const long distance = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return best;
}

}  // namespace folio::office
