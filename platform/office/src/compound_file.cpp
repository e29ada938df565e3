#include "compound_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace folio::office {

namespace {

constexpr size_t kSector = 512;
constexpr size_t kMiniStreamCutoff = 4096;
constexpr std::uint32_t kEntriesPerFatSector = kSector / 4;
constexpr std::uint32_t kHeaderDifat = 109;
constexpr std::uint32_t kFree = 0xFFFFFFFF;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFatSector = 0xFFFFFFFD;
constexpr std::uint32_t kDifatSector = 0xFFFFFFFC;
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;

void Put16(unsigned char* at, std::uint16_t v) {
  at[0] = static_cast<unsigned char>(v);
  at[1] = static_cast<unsigned char>(v >> 8);
}
void Put32(unsigned char* at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(v >> (8 * i));
}

// A directory entry: a name, a type (5 root, 2 stream, 0 unused), its
// child, its first sector and size.
void Entry(unsigned char* at, const char* name, std::uint8_t type, std::uint32_t child, std::uint32_t start,
           std::uint32_t size) {
  std::memset(at, 0, 128);
  size_t length = 0;
  for (; name && name[length]; ++length) Put16(at + 2 * length, static_cast<std::uint8_t>(name[length]));
  if (type != 0) Put16(at + 64, static_cast<std::uint16_t>(2 * (length + 1)));
  at[66] = type;
  at[67] = 1;  // black
  Put32(at + 68, kNoStream);
  Put32(at + 72, kNoStream);
  Put32(at + 76, child);
  Put32(at + 116, start);
  Put32(at + 120, size);
}

}  // namespace

bool WriteCompoundFile(std::FILE* file, const char* name, const std::string& stream) {
  const size_t size = std::max(stream.size(), kMiniStreamCutoff);
  const auto streamSectors = static_cast<std::uint32_t>((size + kSector - 1) / kSector);
  const std::uint32_t directorySectors = 1;
  std::uint32_t fatSectors = 1;
  std::uint32_t difatSectors = 0;
  for (;;) {
    const std::uint32_t total = streamSectors + directorySectors + fatSectors + difatSectors;
    const std::uint32_t needFat = (total + kEntriesPerFatSector - 1) / kEntriesPerFatSector;
    const std::uint32_t needDifat =
        needFat > kHeaderDifat ? (needFat - kHeaderDifat + kEntriesPerFatSector - 2) / (kEntriesPerFatSector - 1) : 0;
    if (needFat <= fatSectors && needDifat <= difatSectors) break;
    fatSectors = std::max(fatSectors, needFat);
    difatSectors = std::max(difatSectors, needDifat);
  }
  const std::uint32_t directoryAt = streamSectors;
  const std::uint32_t fatAt = directoryAt + directorySectors;
  const std::uint32_t difatAt = fatAt + fatSectors;

  unsigned char header[kSector];
  std::memset(header, 0, sizeof header);
  static const unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::memcpy(header, kSignature, 8);
  Put16(header + 24, 0x003E);  // minor version
  Put16(header + 26, 0x0003);  // major version 3
  Put16(header + 28, 0xFFFE);  // little-endian
  Put16(header + 30, 9);       // 512-byte sectors
  Put16(header + 32, 6);       // 64-byte mini sectors
  Put32(header + 44, fatSectors);
  Put32(header + 48, directoryAt);
  Put32(header + 56, static_cast<std::uint32_t>(kMiniStreamCutoff));
  Put32(header + 60, kEndOfChain);  // no mini FAT
  Put32(header + 64, 0);
  Put32(header + 68, difatSectors ? difatAt : kEndOfChain);
  Put32(header + 72, difatSectors);
  for (std::uint32_t i = 0; i < kHeaderDifat; ++i) Put32(header + 76 + 4 * i, i < fatSectors ? fatAt + i : kFree);
  if (std::fwrite(header, 1, sizeof header, file) != sizeof header) return false;

  // The stream, padded with zeros to whole sectors.
  if (!stream.empty() && std::fwrite(stream.data(), 1, stream.size(), file) != stream.size()) return false;
  const std::vector<unsigned char> zeros(static_cast<size_t>(streamSectors) * kSector - stream.size(), 0);
  if (!zeros.empty() && std::fwrite(zeros.data(), 1, zeros.size(), file) != zeros.size()) return false;

  unsigned char directory[kSector];
  Entry(directory, "Root Entry", 5, 1, kEndOfChain, 0);
  Entry(directory + 128, name, 2, kNoStream, 0, static_cast<std::uint32_t>(size));
  Entry(directory + 256, nullptr, 0, kNoStream, 0, 0);
  Entry(directory + 384, nullptr, 0, kNoStream, 0, 0);
  if (std::fwrite(directory, 1, sizeof directory, file) != sizeof directory) return false;

  std::vector<unsigned char> fat(static_cast<size_t>(fatSectors) * kSector, 0xFF);
  auto setFat = [&](std::uint32_t sector, std::uint32_t value) { Put32(fat.data() + 4 * sector, value); };
  for (std::uint32_t s = 0; s < streamSectors; ++s) setFat(s, s + 1 < streamSectors ? s + 1 : kEndOfChain);
  setFat(directoryAt, kEndOfChain);
  for (std::uint32_t s = 0; s < fatSectors; ++s) setFat(fatAt + s, kFatSector);
  for (std::uint32_t s = 0; s < difatSectors; ++s) setFat(difatAt + s, kDifatSector);
  if (std::fwrite(fat.data(), 1, fat.size(), file) != fat.size()) return false;

  // The FAT sectors the header has no room for.
  std::uint32_t listed = kHeaderDifat;
  for (std::uint32_t d = 0; d < difatSectors; ++d) {
    unsigned char sector[kSector];
    for (std::uint32_t i = 0; i < kEntriesPerFatSector - 1; ++i, ++listed)
      Put32(sector + 4 * i, listed < fatSectors ? fatAt + listed : kFree);
    Put32(sector + kSector - 4, d + 1 < difatSectors ? difatAt + d + 1 : kEndOfChain);
    if (std::fwrite(sector, 1, sizeof sector, file) != sizeof sector) return false;
  }
  return true;
}

}  // namespace folio::office
