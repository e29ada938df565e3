#include "dochost/translate/page_bytes.h"

#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/byte_words.h"
#include "core/codepage.h"
#include "core/wtext.h"

namespace folio::dochost {

// Sixty-four bytes at a time where the processor has 16-byte registers,
// eight at a time elsewhere.
bool IsAscii(std::string_view text) {
  const char* p = text.data();
  size_t left = text.size();
#if defined(__SSE2__)
  __m128i seen = _mm_setzero_si128();
  for (; left >= 64; p += 64, left -= 64) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48));
    seen = _mm_or_si128(seen, _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d)));
  }
  if (_mm_movemask_epi8(seen) != 0) return false;
#endif
  std::uint64_t word = 0;
  for (; left >= 8; p += 8, left -= 8) {
    std::uint64_t next;
    std::memcpy(&next, p, sizeof next);
    word |= next;
  }
  unsigned char rest = 0;
  for (; left > 0; ++p, --left) rest |= static_cast<unsigned char>(*p);
  return (word & common::kByteHighs) == 0 && rest < 0x80;
}

std::string AnsiOf(std::string_view utf8) { return core::ToNarrow(core::Utf8ToUtf16(utf8), CP_ACP); }

void AppendAnsi(std::string& out, std::string_view utf8) {
  if (IsAscii(utf8))
    out.append(utf8);
  else
    out += AnsiOf(utf8);
}

void AppendUtf16Le(std::string& out, std::u16string_view text) {
  const size_t at = out.size();
  out.resize(at + text.size() * 2);
  char* p = out.data() + at;
  for (char16_t c : text) {
    *p++ = static_cast<char>(c & 0xFF);
    *p++ = static_cast<char>(c >> 8);
  }
}

}  // namespace folio::dochost
