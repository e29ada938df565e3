// The older framing of 0xFF-delimited blocks that data-set loads and
// transaction answers share (positions from a block's start; numbers are
// ten decimal characters):
//
//   0       0xFF, total T, 0xFF              the block holds T + 11 bytes
//   12      "E", error-block length L, 0xFF  10 <= L <= T - 24
//   24      result code (signed), then L - 10 bytes of result text
//   24 + L  0xFF, number of data sets N
//   35 + L  N times: 0xFF, kind letter, size S, 0xFF, then S bytes (a
//           data-set buffer's body: its name, zero-padded, comes first)
//
// A stream of parts (form 4022) has "S" as its first data set's letter;
// any other stream is one block (form 40).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace folio::common::framing {

inline constexpr unsigned char kMark = 0xFF;
// The bytes up to a data set's body with the shortest error block.
inline constexpr std::size_t kHeadSize = 48;
inline constexpr std::size_t kMinErrorBlock = 10;

// Whether byte `at` is there and is 0xFF.
bool Mark(std::string_view b, std::size_t at);
// The ten-character number at `at`, when it is there and is one.
bool Number(std::string_view b, std::size_t at, bool sign, long long& value);

// Whether the bytes begin a stream of parts: 0xFF at 0, 11 and 23, "E" at
// 12, an error block of at least 10 bytes, 0xFF at 24 + L and 35 + L, and
// "S" at 36 + L. Nothing while fewer than 48 bytes are there, or (unless
// `final`) the first data set's letter, which the error block's length
// places, has not come: the same bytes tell the same however they came.
std::optional<bool> BeginsParts(std::string_view b, bool final);

// The fields of a block's head, each checked against the bytes.
struct BlockHead {
  long long total = 0;         // the block holds total + 11 bytes
  std::size_t errorBlock = 0;  // L
  long long code = 0;
  std::string_view text;  // the result text, L - 10 bytes
};
// Nothing when a field up to the result text is missing or malformed, or
// the error block does not fit the total.
std::optional<BlockHead> ReadBlockHead(std::string_view b);

}  // namespace folio::common::framing
