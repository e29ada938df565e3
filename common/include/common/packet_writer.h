// Writing data-set packets (packet_format.h) as the local database writes
// them: the first 36 bytes with "%c%15s%18s%2s" (0xFE, magic, version,
// type), the name zero-padded, bytes 76 to 127 with "%c%c%40s%10d" (part
// and kind letters, forty blanks, body size). A compressed body gets "L" and
// its original size in the blanks, an enciphered one "E".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/packet_format.h"

namespace folio::common {

struct PacketOptions {
  std::string_view name;  // at most 40 bytes; zero-padded
  char part = packet::kFinalPart;
  char kind = packet::kInParts;
  std::string_view version = packet::kLocalVersion;
  // Deflated (zlib, level 9) when set; the header gets "L" and the original
  // size of what was deflated.
  bool compress = false;
  // When not empty: the body travels as the Base64 text of the given bytes,
  // SEED-enciphered under this session key (session_key.h), then deflated
  // (a reader deciphers only compressed bodies); the header gets "E".
  std::string_view sessionKey;
};

// One packet of the type with the body. Empty when the body cannot be
// deflated (out of memory) or is larger than the size field can hold.
std::string WritePacket(int type, std::string_view body, const PacketOptions& options = {});

// The header alone (packet::kHeaderSize bytes into `header`) of a packet
// whose body follows as it is, neither compressed nor enciphered: for a
// writer that puts the body in place itself. False when the size field
// cannot hold the body's size.
bool WritePlainPacketHeader(int type, std::size_t bodySize, const PacketOptions& options, char* header);

// The lines of a result packet (type 99): the header line, the result line
// (Result,"0",SUCC or Result,"-1",FAIL) and one error row of three quoted
// fields, each line ending with CR LF. Inner double quotes and backslashes
// of the fields are escaped with a backslash; line breaks in a field become
// blanks.
std::string ResultLines(bool success, std::string_view type, std::string_view code, std::string_view message);

// A result packet named "RQ_DATA" holding those lines.
std::string WriteResultPacket(bool success, std::string_view type, std::string_view code, std::string_view message);

}  // namespace folio::common
