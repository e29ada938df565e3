// Tests of eight text bytes at once, read as one word (the lowest byte
// first), for the loops that copy or scan plain text in bulk.
#pragma once

#include <cstdint>

namespace folio::common {

inline constexpr std::uint64_t kByteOnes = 0x0101010101010101ull;
inline constexpr std::uint64_t kByteHighs = 0x8080808080808080ull;

// The top bit of each byte of w that is zero, exact at the lowest such
// byte (a borrow can mark a byte above it); 0 exactly when no byte is.
inline std::uint64_t ZeroByteMarks(std::uint64_t w) { return (w - kByteOnes) & ~w & kByteHighs; }

// The top bit of each byte of w that is a NUL or not plain ASCII (0x80 and
// up), exact at the lowest such byte; 0 exactly when no byte is either.
inline std::uint64_t StopByteMarks(std::uint64_t w) { return ((w - kByteOnes) | w) & kByteHighs; }

}  // namespace folio::common
