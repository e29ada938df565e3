#include "common/adler32.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace folio::common {
namespace {

constexpr std::uint32_t kBase = 65521;  // the largest prime below 2^16
// The most bytes whose sums stay below 2^32 before they are reduced.
constexpr std::size_t kMost = 5552;

}  // namespace

std::uint32_t Adler32(std::uint32_t adler, const unsigned char* p, std::size_t n) {
  std::uint64_t a = adler & 0xFFFF, b = adler >> 16;
  while (n > 0) {
    std::size_t block = n < kMost ? n : kMost;
#if defined(__SSE2__)
    // Sixteen bytes at a time: their sum, and their sum weighted 16 down
    // to 1, to which the sums of the earlier sixteens add 16 times each.
    if (const std::size_t whole = block & ~std::size_t(15); whole > 0) {
      const __m128i zero = _mm_setzero_si128();
      const __m128i firstWeights = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
      const __m128i lastWeights = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
      __m128i sums = zero, earlier = zero, weighted = zero;
      for (std::size_t at = 0; at < whole; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
        earlier = _mm_add_epi64(earlier, sums);
        sums = _mm_add_epi64(sums, _mm_sad_epu8(bytes, zero));
        weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(bytes, zero), firstWeights));
        weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(bytes, zero), lastWeights));
      }
      alignas(16) std::uint64_t s[2], e[2];
      alignas(16) std::uint32_t w[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(s), sums);
      _mm_store_si128(reinterpret_cast<__m128i*>(e), earlier);
      _mm_store_si128(reinterpret_cast<__m128i*>(w), weighted);
      b = (b + a * whole + 16 * (e[0] + e[1]) + w[0] + w[1] + w[2] + w[3]) % kBase;
      a = (a + s[0] + s[1]) % kBase;
      p += whole;
      n -= whole;
      block -= whole;
    }
#endif
    for (std::size_t i = 0; i < block; ++i) {
      a += p[i];
      b += a;
    }
    a %= kBase;
    b %= kBase;
    p += block;
    n -= block;
  }
  return static_cast<std::uint32_t>(b << 16 | a);
}

}  // namespace folio::common
