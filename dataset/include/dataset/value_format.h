// Number texts of the data set, and the plain ASCII of texts that travel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "common/byte_words.h"
#include "common/number_text.h"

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
long long ParseIntegerPrefix(std::string_view text, long long min, long long max);  // narrow, ASCII digits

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
