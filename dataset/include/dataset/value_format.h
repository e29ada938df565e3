// Number texts of the data set, and the plain ASCII of texts that travel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "common/byte_words.h"
#include "common/number_text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace folio::dataset {

using common::ParseDoublePrefix;
using common::ParsePlainFirst;
using common::StandardDoubleText;

// How the data set shows a decimal: the standard text, rewritten without an
// exponent (0.000025 rather than 2.5E-05; values of 10^15 and above as every
// digit of their integer part).
std::u16string DecimalText(double value);

// A lenient prefix parse in the manner of the run-time text-to-integer
// routine: leading blanks and a sign, then the digits; 0 when there are
// none. The value saturates at the bounds given.
long long ParseIntegerPrefix(std::u16string_view text, long long min, long long max);

// The first byte of eight (the lowest first) that ends a travelling text,
// a NUL, or is not plain ASCII, 0x80 and up: its place, 8 when there is
// none, and which of the two it is.
struct WordStop {
  int at;
  bool high;
};
inline WordStop FirstStop(std::uint64_t w) {
  const std::uint64_t stops = common::StopByteMarks(w);
  if (!stops) return {8, false};
  const int at = __builtin_ctzll(stops) / 8;
  return {at, ((w >> (8 * at)) & 0x80) != 0};
}

// A travelling text of at most eight plain ASCII bytes, read as one word:
// the text's bytes from the lowest, zeros above them, and its length; -1
// when the text is longer or not plain ASCII. `bytes` is a value inside a
// record, not empty, and read as CopyPlainAscii reads one.
inline int ShortPlainText(std::string_view bytes, std::uint64_t& word) {
  const std::size_t n = bytes.size();
  std::uint64_t w;
  if (n >= 8) {
    std::memcpy(&w, bytes.data(), sizeof w);
  } else {
    std::memcpy(&w, bytes.data() + n - 8, sizeof w);
    w >>= 8 * (8 - n);  // zeros above: the text ends with its bytes
  }
  const WordStop stop = FirstStop(w);
  if (stop.high || (stop.at == 8 && n > 8 && bytes[8] != '\0')) return -1;
  word = stop.at == 8 ? w : w & ((std::uint64_t(1) << (8 * stop.at)) - 1);
  return stop.at;
}

// The number that eight digits make, given as one word with the first in
// its lowest byte and each byte's low four bits its digit (leading zeros
// as zero bytes): pairs, then fours, then the whole, in three
// multiplications.
inline std::uint64_t EightDigits(std::uint64_t w) {
  w = (w & 0x0F0F0F0F0F0F0F0Full) * 10 + ((w >> 8) & 0x0F0F0F0F0F0F0F0Full);
  return ((w & 0x000000FF000000FFull) * (100 + (1000000ull << 32)) +
          ((w >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32))) >>
         32;
}

// A loaded decimal's text, read as ParsePlainFirst reads it, to the bit.
// `bytes` is a value inside a record, read as CopyPlainAscii reads one.
// The forms a load meets most, a sign, one to eight digits in all around a
// point and the value's NUL ("-123456.25"), are told apart sixteen bytes at
// once and their digits read as one word, where reading them one by one
// costs some ten instructions a digit: the same digits and the same
// division by a power of ten as the byte-by-byte parse, so the same value.
// Any other text goes to ParsePlainFirst.
[[gnu::always_inline]] inline double ParseLoadedDecimal(std::string_view bytes) {
#if defined(__SSE2__)
  const char* const p = bytes.data();
  const std::size_t n = bytes.size();
  if (n - 1 < 16) {
    // The value's bytes, zeros after them: a zero ends the number as the
    // end of the value does.
    std::uint64_t lo, hi = 0;
    if (n <= 8) {
      std::memcpy(&lo, p + n - 8, sizeof lo);
      lo >>= 8 * (8 - n);
    } else {
      std::memcpy(&lo, p, sizeof lo);
      std::memcpy(&hi, p + n - 8, sizeof hi);
      hi >>= 8 * (16 - n);
    }
    const __m128i v = _mm_set_epi64x(static_cast<long long>(hi), static_cast<long long>(lo));
    const __m128i d = _mm_sub_epi8(v, _mm_set1_epi8('0'));
    const unsigned digits =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(9)), d)));
    const unsigned points = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('.'))));
    const unsigned zeros = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())));
    const unsigned first = static_cast<unsigned char>(lo);
    const bool negative = first == '-';
    const unsigned sign = negative || first == '+';
    // The digits before the point, then those after it (16-bit masks: a
    // count stops at 16).
    const unsigned whole = static_cast<unsigned>(__builtin_ctz(~(digits >> sign)));
    const unsigned point = (points >> (sign + whole)) & 1;
    const unsigned fraction = point ? static_cast<unsigned>(__builtin_ctz(~(digits >> (sign + whole + 1)))) : 0;
    const unsigned end = sign + whole + point + fraction;
    // Taken here: the number ends with the value or its NUL (a byte that
    // would go on with it, or any other, is left to the full parse).
    if (whole - 1 < 8 && whole + fraction <= 8 && ((zeros >> end) & 1)) {
      // The words that end with the whole digits and with the number:
      // the digits their top bytes, shifted together without the point,
      // the bytes below them zeros.
      std::uint64_t wholeWord, endWord;
      std::memcpy(&wholeWord, p + sign + whole - 8, sizeof wholeWord);
      std::memcpy(&endWord, p + end - 8, sizeof endWord);
      const std::uint64_t number =
          EightDigits(((wholeWord & (~std::uint64_t(0) << (64 - 8 * whole))) >> (8 * fraction)) |
                      (endWord & ~(~std::uint64_t(0) >> (8 * fraction))));
      static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
      // Converted as a signed integer, as the byte-by-byte parse does.
      const double magnitude = static_cast<double>(static_cast<std::int64_t>(number)) / kPowers[fraction];
      return negative ? -magnitude : magnitude;
    }
  }
#endif
  return ParsePlainFirst(bytes);
}

// The bytes of a text as it travels (cut at its first NUL), when those are
// plain ASCII (1 to 0x7F); false when one of them is not.
bool PlainAsciiPrefix(std::string_view bytes, std::string_view* text);
// The same text checked and copied in one pass, eight bytes at a time, to
// `out`, which takes the bytes' size rounded up to eight (what it holds
// past the text is of no use). `bytes` is a value inside a record: the
// eight bytes before its end can be read even when it is shorter, the
// record's head coming before it. Answers the bytes of the text, or -1
// when PlainAsciiPrefix answers false. `bytes` is not empty. Inline: a
// load copies most texts of every record here.
inline std::ptrdiff_t CopyPlainAscii(std::string_view bytes, unsigned char* out) {
  const char* p = bytes.data();
  const std::size_t n = bytes.size();
  for (std::size_t at = 0;; at += 8) {
    std::uint64_t w;
    if (at + 8 <= n) {
      std::memcpy(&w, p + at, sizeof w);
    } else {
      // The last bytes, read as the word that ends with them and moved
      // down; the bytes above them read as 1 (neither an end nor high).
      const std::size_t left = n - at;
      std::memcpy(&w, p + n - 8, sizeof w);
      w = (w >> (64 - 8 * left)) | (common::kByteOnes << (8 * left));
    }
    std::memcpy(out + at, &w, sizeof w);
    if (const WordStop stop = FirstStop(w); stop.at < 8)
      return stop.high ? -1 : static_cast<std::ptrdiff_t>(at + static_cast<std::size_t>(stop.at));
    if (at + 8 >= n) return static_cast<std::ptrdiff_t>(n);
  }
}

}  // namespace folio::dataset
