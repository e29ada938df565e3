#include "dochost/store/piece_queue.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>  // (SSE2 and, for the functions that ask for it, AVX2)
#endif

#include "common/byte_words.h"

namespace folio::dochost {

namespace {

// Rooms kept for later pieces: a few, none larger than a large piece.
constexpr size_t kSpare = 4;
constexpr size_t kLargestSpare = size_t{1} << 20;

#if defined(__x86_64__) || defined(__i386__)
// A hundred and twenty-eight bytes at a time where the processor has 32-byte
// registers: a copy as fast as the library's, the check with it for free.
[[gnu::target("avx2")]] size_t CopyAsciiBlocks(char* to, const char* from, size_t count) {
  size_t i = 0;
  for (; i + 128 <= count; i += 128) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i + 32));
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i + 64));
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i + 96));
    if (_mm256_movemask_epi8(_mm256_or_si256(_mm256_or_si256(a, b), _mm256_or_si256(c, d))) != 0) break;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), a);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i + 32), b);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i + 64), c);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i + 96), d);
  }
  return i;
}
#endif

// Copies the first count bytes of from up to the first above 0x7F: how
// many. In blocks of 32-byte registers where the processor has them (with
// 16-byte ones alone the copy was no faster than a copy and a check apart),
// then of 16-byte ones, eight bytes at a time, and one.
size_t CopyAscii(char* to, const char* from, size_t count) {
  size_t i = 0;
#if defined(__x86_64__) || defined(__i386__)
  static const bool wide = __builtin_cpu_supports("avx2");
  if (wide) i = CopyAsciiBlocks(to, from, count);
#endif
#if defined(__SSE2__)
  for (; i + 64 <= count; i += 64) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + 32));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + 48));
    if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) != 0) break;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), a);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 16), b);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 32), c);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 48), d);
  }
#endif
  for (; i + 8 <= count; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, from + i, sizeof word);
    if (word & common::kByteHighs) break;
    std::memcpy(to + i, &word, sizeof word);
  }
  for (; i < count && static_cast<unsigned char>(from[i]) < 0x80; ++i) to[i] = from[i];
  return i;
}

}  // namespace

void PieceQueue::Append(std::string_view bytes) {
  if (bytes.empty()) return;
  // (not at the end of a piece still to be reworked: these bytes are not)
  if (m_pieces.empty() || m_pieces.back().rework) {
    if (m_spare.empty()) {
      m_pieces.push_back({});
    } else {
      m_pieces.push_back({std::move(m_spare.back()), nullptr});
      m_spare.pop_back();
    }
  }
  m_pieces.back().bytes.append(bytes);
}

void PieceQueue::Take(std::string& piece, Rework rework) {
  if (piece.empty()) return;
  const size_t room = piece.capacity();
  m_pieces.push_back({std::move(piece), rework});
  if (m_spare.empty()) {
    piece = std::string();
    piece.reserve(room);
  } else {
    piece = std::move(m_spare.back());
    m_spare.pop_back();
  }
}

size_t PieceQueue::Read(void* to, size_t count) {
  auto* out = static_cast<char*>(to);
  size_t read = 0;
  while (read < count && !m_pieces.empty()) {
    Piece& first = m_pieces.front();
    std::string& bytes = first.bytes;
    const size_t n = std::min(count - read, bytes.size() - m_readFrom);
    if (!first.rework) {
      std::memcpy(out + read, bytes.data() + m_readFrom, n);
    } else if (const size_t ascii = CopyAscii(out + read, bytes.data() + m_readFrom, n); ascii < n) {
      read += ascii;
      m_readFrom += ascii;
      bytes.replace(m_readFrom, std::string::npos, first.rework(std::string_view(bytes).substr(m_readFrom)));
      first.rework = nullptr;
      continue;
    }
    read += n;
    m_readFrom += n;
    if (m_readFrom < bytes.size()) break;
    if (m_spare.size() < kSpare && bytes.capacity() <= kLargestSpare) {
      bytes.clear();
      m_spare.push_back(std::move(bytes));
    }
    m_pieces.pop_front();
    m_readFrom = 0;
  }
  return read;
}

}  // namespace folio::dochost
