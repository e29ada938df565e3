// Reading data-set packets (packet_format.h): the header's checks and the
// inflation of a compressed body, as the data set, the transaction and the
// image set read the packets of their answers. Every size the header gives
// is checked against the bytes there are before anything is read or
// allocated.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/body_inflater.h"
#include "common/packet_format.h"

namespace folio::common::packet {

// What is missing from, or wrong with, a packet.
inline constexpr int kErrorFormat = 50014;        // "An error occurred in formats while loading the data."
inline constexpr int kErrorNoMagicId = 53900;     // "Cannot find the Magic ID in a Packet."
inline constexpr int kErrorMagicIdSize = 53903;   // "Too Small buffer for the Magic ID."
inline constexpr int kErrorNoMagic = 53905;       // "Cannot find the Magic String in a Packet."
inline constexpr int kErrorTypeSize = 53906;      // "Too Small buffer for the Format Type."
inline constexpr int kErrorDataSizeSize = 53910;  // "Too Small buffer for the Data Size."
inline constexpr int kErrorDataSize = 53911;      // "Too Small buffer for a Data."
inline constexpr int kErrorUncompress = 53952;    // "Cannot Uncompress data."

// How the header's decimal fields (body size, original size) are read.
enum class NumberFields {
  kStrict,   // blanks, at least one digit, blanks, nothing else
  kLeading,  // the number at the start after blanks (a sign allowed), 0 when no digit comes
};

struct HeaderRead {
  enum Outcome {
    kIncomplete,  // more bytes are needed; `error` says which are missing
    kComplete,    // header and body are there
    kFailed,      // `error`: not a packet
  } outcome = kIncomplete;
  int error = 0;
  std::size_t size = 0;  // header and body, once the body size is known
  int type = -1;         // -1 when its two characters are not digits
  std::string_view name;  // the table's name, up to its first zero byte
  char part = 0;
  char kind = 0;
  char compression = 0;
  char cipher = 0;
  std::string_view originalSize;  // the field of a compressed body's size
  std::string_view body;          // when complete
  NumberFields numbers = NumberFields::kStrict;
};

// Whether an answer is a packet stream, from its first bytes: the first
// 0xFE within its first 16 bytes, followed by the magic. Nothing while more
// bytes are needed to tell; the same answer tells the same however it was
// cut into chunks.
std::optional<bool> BeginsPackets(std::string_view answer);

// Whether the packet at the front of `bytes` (0xFE first) carries the magic.
bool HasMagic(std::string_view bytes);

// The packet at the front of `bytes`, whose first byte is 0xFE. Once the
// header is whole, its letters, name and type are given even when its body
// size is not a number.
HeaderRead ReadHeader(std::string_view bytes, NumberFields numbers = NumberFields::kStrict);

// A compressed ("L") body inflated into `out`, at most to the original size
// its header gives; false when that size is not a number, is more than
// deflate could ever make of the body or more than `limit`, or the body
// does not inflate. Memory that cannot be had throws std::bad_alloc, for
// the caller to report as such.
bool InflateBody(const HeaderRead& packet, unsigned long long limit, InflatedBody& out);

// The size a compressed body of `bodySize` bytes claims to inflate to, when
// that is a number it could reach within `limit` (InflateBody's checks
// before it inflates).
std::optional<unsigned long long> InflateClaim(const HeaderRead& packet, std::size_t bodySize,
                                               unsigned long long limit);

}  // namespace folio::common::packet
