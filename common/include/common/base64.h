// Base64 (RFC 4648, standard alphabet, "=" padding) as servers and the system
// exchange it: enciphered session keys, enciphered packet bodies.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"

namespace folio::common {

std::string Base64Encode(std::span<const BYTE> bytes);
std::string Base64Encode(std::string_view bytes);

struct Base64Decoded {
  std::vector<BYTE> bytes;
  // A character outside the alphabet, other than CR or LF, was skipped.
  bool badCharacter = false;
};

// Tolerant decoding: reads up to the first "=" or the end of the text,
// skipping every character outside the alphabet (line breaks, and the zero
// padding behind a deciphered text). Every four alphabet characters give
// three bytes; a last group of two or three gives one or two; a lone last
// character gives none.
Base64Decoded Base64Decode(std::string_view text);
Base64Decoded Base64Decode(std::span<const BYTE> text);

}  // namespace folio::common
