// The Adler-32 checksum that ends a zlib stream, as zlib's adler32 finds it,
// in a fraction of its time: an inflated packet body is checked byte by
// byte, and zlib's own sum, one byte at a time, took a fifth of its
// inflation.
#pragma once

#include <cstddef>
#include <cstdint>

namespace folio::common {

// The sum of `adler` (1 for none yet) carried over `size` more bytes.
std::uint32_t Adler32(std::uint32_t adler, const unsigned char* data, std::size_t size);

}  // namespace folio::common
