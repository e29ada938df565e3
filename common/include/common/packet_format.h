// The data-set packet on the wire: how a server, the local database and the
// transaction's answers carry tables, texts and result lines to the data
// set. A stream holds any number of packets back to back; each is a 128-byte
// header of narrow texts and decimal numbers, then its body.
//
//   offset  width  content
//        0      1  0xFE
//        1     15  the magic "VOoRLlAPpAXxELl"
//       16     18  version text (readers ignore it)
//       34      2  type, two digits
//       36     40  name of the table, zero-padded
//       76      1  part letter: "S" first, "C" continued, "F" final
//       77      1  kind letter: "F" the table may come in parts, "A" in one part and an end
//       78      1  "L": the body is zlib-compressed
//       79     10  original size of a compressed body
//       89      1  "E": the body is enciphered
//       90     28  blanks
//      118     10  body size, "%10d"
//      128      -  body
#pragma once

#include <cstddef>
#include <string_view>

namespace folio::common::packet {

inline constexpr unsigned char kStart = 0xFE;
inline constexpr std::string_view kMagic = "VOoRLlAPpAXxELl";
inline constexpr std::string_view kLocalVersion = "02:002.005.000.001";  // what the local database writes

inline constexpr std::size_t kHeaderSize = 128;
inline constexpr std::size_t kMagicAt = 1;
inline constexpr std::size_t kVersionAt = 16;
inline constexpr std::size_t kTypeAt = 34;
inline constexpr std::size_t kNameAt = 36;
inline constexpr std::size_t kNameSize = 40;
inline constexpr std::size_t kPartAt = 76;
inline constexpr std::size_t kKindAt = 77;
inline constexpr std::size_t kCompressAt = 78;
inline constexpr std::size_t kOriginalSizeAt = 79;
inline constexpr std::size_t kCipherAt = 89;
inline constexpr std::size_t kBodySizeAt = 118;
inline constexpr std::size_t kNumberSize = 10;

// Packet types.
inline constexpr int kXmlList = 0;
inline constexpr int kDataSet = 1;
inline constexpr int kText = 2;
inline constexpr int kReserved = 3;
inline constexpr int kResult = 99;

// Letters.
inline constexpr char kFirstPart = 'S';
inline constexpr char kContinuedPart = 'C';
inline constexpr char kFinalPart = 'F';
inline constexpr char kInParts = 'F';
inline constexpr char kOnePart = 'A';
inline constexpr char kCompressed = 'L';
inline constexpr char kEnciphered = 'E';

// The result packet's header line, as the local database writes it.
inline constexpr std::string_view kResultHeader = "Type:STRING(10),Code:STRING(5),Msg:STRING(256)";
inline constexpr std::string_view kResultName = "RQ_DATA";

}  // namespace folio::common::packet
