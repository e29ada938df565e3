// The data-set buffer on the wire: the binary image in which a whole table
// travels between the data set, the transaction and the server. Every
// integer of the body is big-endian.
//
//   wrapper  0xFF, kind letter, body size as "%10d", 0xFF, then the body
//   body     80-byte header, 64-byte column entries, 8-byte row index
//            entries (offset, length), the records, the constants
//   record   wire status, one offset per non-const column (counted from
//            the end of these offsets), the values
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace folio::common::wire {

// Wrapper.
inline constexpr std::size_t kWrapperSize = 13;
inline constexpr unsigned char kMarker = 0xFF;
inline constexpr char kWhole = 'G';      // a whole table
inline constexpr char kFirstPart = 'S';  // the first part of a table sent in parts
inline constexpr char kNextPart = 'F';   // a further part
inline constexpr char kEndParts = 'X';   // the end of a table sent in parts, no data
inline constexpr char kOther = 'B';      // read by the wrapper check, never written

// Header fields (byte offsets in the 80-byte header).
inline constexpr std::size_t kHeaderSize = 80;
inline constexpr std::size_t kNameSize = 40;
inline constexpr std::size_t kDataSize = 56;
inline constexpr std::size_t kDataUsed = 60;
inline constexpr std::size_t kIndexCount = 64;
inline constexpr std::size_t kRowCount = 68;
inline constexpr std::size_t kColumnCount = 72;
inline constexpr std::size_t kTrailerSize = 76;

// Column entry fields (byte offsets in a 64-byte entry).
inline constexpr std::size_t kColumnSize = 64;
inline constexpr std::size_t kIdSize = 40;
inline constexpr std::size_t kConstLength = 44;
inline constexpr std::size_t kCode = 48;
inline constexpr std::size_t kFlags = 52;
inline constexpr std::size_t kSize = 56;
inline constexpr std::size_t kDecimals = 60;

inline constexpr std::size_t kIndexEntrySize = 8;

// The most columns a table has. A table or header of more is refused where
// it is read, with the count it gave, before its columns are made: a packet
// of a few megabytes can declare millions of columns, each costing the
// store and its readers memory.
inline constexpr std::int32_t kMostColumns = 32767;

// Wire type codes.
inline constexpr int kString = 1;
inline constexpr int kInt = 2;
inline constexpr int kDecimal = 4;
inline constexpr int kDate = 8;
inline constexpr int kAttached = 9;  // the bytes attached to a url column
inline constexpr int kUrl = 10;      // read only
inline constexpr int kAnyLength = 11;  // read only: raw bytes of any length, loaded as text
inline constexpr int kChar = 12;
inline constexpr int kBigint = 13;
inline constexpr int kEncoded = 0xF0;  // added to a code: the value travels as the security plug-in's text

constexpr bool IsEncoded(int code) { return code >= kEncoded; }
constexpr int BaseCode(int code) { return IsEncoded(code) ? code - kEncoded : code; }

// Column flags.
inline constexpr int kFlagNone = 0;
inline constexpr int kFlagNotNull = 1;
inline constexpr int kFlagKeyValue = 3;
inline constexpr int kFlagSequence = 7;
inline constexpr int kFlagConst = 15;

// Wire row statuses.
inline constexpr int kStatusInserted = 2;
inline constexpr int kStatusUpdated = 3;
inline constexpr int kStatusDeleted = 4;

// A constant's value in the trailing section takes these many bytes.
inline constexpr std::size_t kConstDecimalSize = 32;

// The text of a value or a name: its bytes up to the first NUL.
inline std::string_view TextOf(std::string_view bytes) { return bytes.substr(0, bytes.find('\0')); }

// Big-endian integers.
inline std::uint32_t Get32(const unsigned char* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
inline std::int32_t GetInt32(const unsigned char* p) { return static_cast<std::int32_t>(Get32(p)); }
inline std::int64_t GetInt64(const unsigned char* p) {
  return static_cast<std::int64_t>(std::uint64_t(Get32(p)) << 32 | Get32(p + 4));
}
inline void Put32(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v >> 24);
  p[1] = static_cast<unsigned char>(v >> 16);
  p[2] = static_cast<unsigned char>(v >> 8);
  p[3] = static_cast<unsigned char>(v);
}
inline void Put64(unsigned char* p, std::uint64_t v) {
  Put32(p, static_cast<std::uint32_t>(v >> 32));
  Put32(p + 4, static_cast<std::uint32_t>(v));
}

}  // namespace folio::common::wire
