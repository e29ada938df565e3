#include "compound_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "little_endian.h"

namespace folio::office {

namespace {

constexpr size_t kSector = 512;
constexpr std::uint32_t kEntriesPerFatSector = kSector / 4;
constexpr std::uint32_t kFree = 0xFFFFFFFF;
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

// Reading a compound file held in memory: the header, the sector allocation
// table (FAT) and its continuation (DIFAT), the directory, and the streams
// of the root storage, from regular sectors or from the mini stream. Every
// sector number, chain and size comes from the file, so each is checked
// before use: a chain that points outside the file or comes back to a
// sector it passed (a loop) is refused, and so is a size the chain cannot
// hold.

namespace {

constexpr size_t kHeaderSize = 512;
constexpr std::uint32_t kMaxRegularSector = 0xFFFFFFFA;
constexpr size_t kEntrySize = 128;
constexpr std::uint8_t kStreamEntry = 2;
constexpr std::uint8_t kRootEntry = 5;


constexpr const char* kDamagedHeader = "its compound file header is damaged";
constexpr const char* kDamagedTable = "its compound file's sector table is damaged";
constexpr const char* kCutShort = "it ends before its contents do";

}  // namespace

bool CompoundFileReader::TableSector(std::uint32_t sector, std::uint32_t* entries) const {
  const size_t perSector = (size_t{1} << m_shift) / 4;
  const size_t at = (static_cast<size_t>(sector) + 1) << m_shift;
  if (sector >= m_sectorCount || at >= m_bytes.size()) return false;
  const size_t whole = std::min(perSector, (m_bytes.size() - at) / 4);
  const auto* bytes = reinterpret_cast<const unsigned char*>(m_bytes.data()) + at;
  for (size_t i = 0; i < perSector; ++i) entries[i] = i < whole ? Get32(bytes + 4 * i) : kFreeSector;
  return true;
}

bool CompoundFileReader::Open(std::string_view bytes, std::string* error) {
  m_bytes = bytes;
  static const unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  const auto* header = reinterpret_cast<const unsigned char*>(bytes.data());
  if (bytes.size() < kHeaderSize) return *error = kCutShort, false;
  if (std::memcmp(header, kSignature, 8) != 0 || Get16(header + 28) != 0xFFFE) return *error = kDamagedHeader, false;
  m_shift = Get16(header + 30);
  if ((m_shift != 9 && m_shift != 12) || Get16(header + 32) != 6 || Get32(header + 56) != kMiniStreamCutoff)
    return *error = kDamagedHeader, false;
  m_version4 = m_shift == 12;
  const size_t sectorSize = size_t{1} << m_shift;
  m_sectorCount = bytes.size() > sectorSize ? (bytes.size() - sectorSize + sectorSize - 1) / sectorSize : 0;
  if (m_sectorCount > kMaxRegularSector) m_sectorCount = kMaxRegularSector;

  // The FAT's sectors: 109 named in the header, the rest in DIFAT sectors.
  const std::uint32_t fatSectors = Get32(header + 44);
  if (fatSectors > m_sectorCount) return *error = kDamagedTable, false;
  std::vector<std::uint32_t> fatAt;
  fatAt.reserve(fatSectors);
  for (std::uint32_t i = 0; i < kHeaderDifat && fatAt.size() < fatSectors; ++i) fatAt.push_back(Get32(header + 76 + 4 * i));
  const size_t perSector = sectorSize / 4;
  std::uint32_t difat = Get32(header + 68);
  const std::uint32_t difatSectors = Get32(header + 72);
  if (difatSectors > m_sectorCount) return *error = kDamagedTable, false;
  // A file a few bytes short of its last sector (as some writers leave it)
  // is read as far as it goes: the table's entries past its end are free
  // sectors, which no chain of what the file holds may lead to.
  std::vector<std::uint32_t> entries(perSector);
  for (std::uint32_t d = 0; d < difatSectors && fatAt.size() < fatSectors; ++d) {
    if (!TableSector(difat, entries.data())) return *error = kDamagedTable, false;
    for (size_t i = 0; i + 1 < perSector && fatAt.size() < fatSectors; ++i) fatAt.push_back(entries[i]);
    difat = entries[perSector - 1];
  }
  if (fatAt.size() < fatSectors) return *error = kDamagedTable, false;
  m_fat.resize(static_cast<size_t>(fatSectors) * perSector);
  for (size_t s = 0; s < fatAt.size(); ++s)
    if (!TableSector(fatAt[s], m_fat.data() + s * perSector)) return *error = kDamagedTable, false;

  // The directory, and the mini stream's table and sectors (the root's stream).
  std::string_view directory;
  std::string directoryStorage;
  if (!ReadChain(m_fat, Get32(header + 48), std::numeric_limits<size_t>::max(), &directory, &directoryStorage, error))
    return false;
  if (directory.size() < kEntrySize) return *error = "its compound file directory is damaged", false;
  m_entries.clear();
  for (size_t at = 0; at + kEntrySize <= directory.size(); at += kEntrySize) {
    const auto* e = reinterpret_cast<const unsigned char*>(directory.data()) + at;
    Entry entry;
    const size_t nameBytes = std::min<size_t>(Get16(e + 64), 64);
    for (size_t i = 0; i + 1 < nameBytes; i += 2) {
      const char16_t c = Get16(e + i);
      if (c == 0) break;
      entry.name.push_back(c);
    }
    entry.type = e[66];
    entry.left = Get32(e + 68);
    entry.right = Get32(e + 72);
    entry.child = Get32(e + 76);
    entry.start = Get32(e + 116);
    entry.size = Get32(e + 120);
    // Version 3 files may leave garbage in the size's high half.
    if (m_version4 && Get32(e + 124) != 0) entry.size = std::numeric_limits<std::uint32_t>::max();
    m_entries.push_back(std::move(entry));
  }
  if (m_entries[0].type != kRootEntry) return *error = "its compound file directory is damaged", false;
  m_miniFat.clear();
  m_miniStream = {};
  m_miniStorage.clear();
  // The mini FAT and the mini stream are each read along their chains to
  // the chains' ends: writers get the header's count of mini FAT sectors
  // and the root's size of the mini stream wrong, and the programs go by
  // the chains. A chain that loops or leaves the file is refused as ever.
  // (A header that counts no mini FAT sectors and names no good first one
  // has none.)
  const std::uint32_t miniFatStart = Get32(header + 60);
  const std::uint32_t miniFatSectors = Get32(header + 64);
  std::string_view table;
  std::string tableStorage;
  if (miniFatStart <= kMaxRegularSector &&
      !ReadChain(m_fat, miniFatStart, std::numeric_limits<size_t>::max(), &table, &tableStorage, error)) {
    if (miniFatSectors != 0) return false;
    error->clear();
    table = {};
  }
  if (!table.empty()) {
    m_miniFat.resize(table.size() / 4);
    for (size_t i = 0; i < m_miniFat.size(); ++i)
      m_miniFat[i] = Get32(reinterpret_cast<const unsigned char*>(table.data()) + 4 * i);
    if (m_entries[0].start <= kMaxRegularSector) {
      if (!ReadChain(m_fat, m_entries[0].start, std::numeric_limits<size_t>::max(), &m_miniStream, &m_miniStorage,
                     error))
        return false;
      // What the chain holds past the root's size is no part of it.
      if (m_miniStream.size() > m_entries[0].size) m_miniStream = m_miniStream.substr(0, m_entries[0].size);
    }
  }
  return true;
}

bool CompoundFileReader::ReadChain(const std::vector<std::uint32_t>& table, std::uint32_t start, size_t size,
                                   std::string_view* chain, std::string* storage, std::string* error) const {
  const bool mini = &table == &m_miniFat;
  const size_t sectorSize = mini ? 64 : size_t{1} << m_shift;
  const std::string_view source = mini ? m_miniStream : m_bytes;
  const bool whole = size == std::numeric_limits<size_t>::max();  // to the chain's end
  // A stream cannot be larger than what holds it.
  if (!whole && size > source.size()) return *error = kCutShort, false;
  auto sectorAt = [&](std::uint32_t sector) {
    return mini ? static_cast<size_t>(sector) * 64 : (static_cast<size_t>(sector) + 1) << m_shift;
  };
  // The walk checks the chain and sees whether its sectors follow one
  // another; only a scattered chain has its bytes gathered.
  std::vector<bool> seen(table.size(), false);  // a sector met twice is a loop
  size_t length = 0, first = 0, next = 0;
  bool inPlace = true, cut = false;
  for (std::uint32_t sector = start; whole || length < size; sector = table[sector]) {
    if (sector == kEndOfChain && whole) break;
    if (sector >= table.size() || seen[sector]) return *error = kDamagedTable, false;
    seen[sector] = true;
    const size_t at = sectorAt(sector);
    size_t want = whole ? sectorSize : std::min(sectorSize, size - length);
    // A chain read to its end may end in the file's last sector cut short:
    // what the file holds of it is the chain's end.
    if (whole && !cut && at < source.size() && source.size() - at < want) {
      want = source.size() - at;
      cut = true;
    } else if (cut || at > source.size() || source.size() - at < want) {
      return *error = kCutShort, false;
    }
    if (length == 0)
      first = at;
    else if (at != next)
      inPlace = false;
    next = at + want;
    length += want;
  }
  storage->clear();
  if (inPlace) {
    *chain = source.substr(length ? first : 0, length);
    return true;
  }
  storage->reserve(length);
  for (std::uint32_t sector = start; storage->size() < length; sector = table[sector])
    storage->append(source.data() + sectorAt(sector), std::min(sectorSize, length - storage->size()));
  *chain = *storage;
  return true;
}

bool CompoundFileReader::ReadStream(std::u16string_view name, std::string_view* stream, std::string* storage,
                                    std::string* error) const {
  auto same = [&](const std::u16string& other) {
    if (other.size() != name.size()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
      char16_t a = name[i], b = other[i];
      if (a >= u'a' && a <= u'z') a = static_cast<char16_t>(a - 32);
      if (b >= u'a' && b <= u'z') b = static_cast<char16_t>(b - 32);
      if (a != b) return false;
    }
    return true;
  };
  // The root storage's members form a tree of siblings under its child.
  std::vector<bool> seen(m_entries.size(), false);
  std::vector<std::uint32_t> pending{m_entries[0].child};
  while (!pending.empty()) {
    const std::uint32_t at = pending.back();
    pending.pop_back();
    if (at >= m_entries.size() || seen[at]) continue;
    seen[at] = true;
    const Entry& entry = m_entries[at];
    if (entry.type == kStreamEntry && same(entry.name)) {
      if (entry.size < kMiniStreamCutoff) {
        if (!ReadChain(m_miniFat, entry.start, entry.size, stream, storage, error)) return false;
      } else if (!ReadChain(m_fat, entry.start, entry.size, stream, storage, error)) {
        return false;
      }
      return true;
    }
    pending.push_back(entry.left);
    pending.push_back(entry.right);
  }
  error->clear();
  return false;
}

}  // namespace folio::office
