#include "common/packet_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "common/session_key.h"

namespace folio::common {
namespace {

constexpr std::size_t kMaxBody = 2147483647;  // what "%10d" holds

bool Deflate(std::string_view plain, std::string& out) {
  uLongf size = compressBound(static_cast<uLong>(plain.size()));
  try {
    out.resize(size);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(plain.data()),
                static_cast<uLong>(plain.size()), 9) != Z_OK)
    return false;
  out.resize(size);
  return true;
}

// A field of a result row: a row is one line, so a line break inside a
// field (a driver's message may hold one) becomes a blank.
void AppendQuoted(std::string& out, std::string_view field) {
  out.push_back('"');
  for (char c : field) {
    if (c == '\r' || c == '\n') c = ' ';
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
}

// The header of a packet whose body travels in `size` bytes; `original` is
// what a compressed or enciphered body held before.
void FillHeader(char* header, int type, std::size_t size, std::size_t original, const PacketOptions& options,
                bool packed, bool enciphered) {
  char text[packet::kHeaderSize + 1];
  const int typeNumber = (type % 100 + 100) % 100;
  const char typeText[3] = {static_cast<char>('0' + typeNumber / 10), static_cast<char>('0' + typeNumber % 10), 0};
  std::string magic(packet::kMagic), version(options.version.substr(0, 18));
  std::snprintf(text, packet::kNameAt + 1, "%c%15s%18s%2s", static_cast<char>(packet::kStart), magic.c_str(),
                version.c_str(), typeText);
  std::memset(text + packet::kNameAt, 0, packet::kNameSize);
  if (!options.name.empty())
    std::memcpy(text + packet::kNameAt, options.name.data(), std::min(options.name.size(), packet::kNameSize));
  std::snprintf(text + packet::kPartAt, packet::kHeaderSize - packet::kPartAt + 1, "%c%c%40s%10d", options.part,
                options.kind, "", static_cast<int>(size));
  if (packed) {
    char sizeText[packet::kNumberSize + 1];
    std::snprintf(sizeText, sizeof sizeText, "%10d", static_cast<int>(original));
    text[packet::kCompressAt] = packet::kCompressed;
    std::memcpy(text + packet::kOriginalSizeAt, sizeText, packet::kNumberSize);
  }
  if (enciphered) text[packet::kCipherAt] = packet::kEnciphered;
  std::memcpy(header, text, packet::kHeaderSize);
}

}  // namespace

bool WritePlainPacketHeader(int type, std::size_t bodySize, const PacketOptions& options, char* header) {
  if (bodySize > kMaxBody) return false;
  FillHeader(header, type, bodySize, bodySize, options, false, false);
  return true;
}

std::string WritePacket(int type, std::string_view body, const PacketOptions& options) {
  std::string enciphered, deflated;
  const bool encipher = !options.sessionKey.empty();
  if (encipher) {
    std::vector<BYTE> text =
        EncipherSessionBody(options.sessionKey, {reinterpret_cast<const BYTE*>(body.data()), body.size()});
    enciphered.assign(reinterpret_cast<const char*>(text.data()), text.size());
    body = enciphered;
  }
  const std::size_t original = body.size();
  const bool packed = options.compress || encipher;
  if (packed) {
    if (!Deflate(body, deflated)) return {};
    body = deflated;
  }
  if (body.size() > kMaxBody || original > kMaxBody) return {};

  std::string out;
  out.reserve(packet::kHeaderSize + body.size());
  out.resize(packet::kHeaderSize);
  FillHeader(out.data(), type, body.size(), original, options, packed, encipher);
  out.append(body);
  return out;
}

std::string ResultLines(bool success, std::string_view type, std::string_view code, std::string_view message) {
  std::string text(packet::kResultHeader);
  text += "\r\n";
  text += success ? "Result,\"0\",SUCC\r\n" : "Result,\"-1\",FAIL\r\n";
  AppendQuoted(text, type);
  text.push_back(',');
  AppendQuoted(text, code);
  text.push_back(',');
  AppendQuoted(text, message);
  text += "\r\n";
  return text;
}

std::string WriteResultPacket(bool success, std::string_view type, std::string_view code, std::string_view message) {
  PacketOptions options;
  options.name = packet::kResultName;
  return WritePacket(packet::kResult, ResultLines(success, type, code, message), options);
}

}  // namespace folio::common
