#include "shell/cabinet.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_set>

#include "core/ascii_text.h"
#include "core/codepage.h"
#include "core/wtext.h"

namespace folio::shell {

namespace {

// The cabinet's fixed parts (little-endian throughout).
constexpr size_t kHeaderSize = 36;
constexpr std::uint16_t kFlagPreviousCabinet = 0x0001, kFlagNextCabinet = 0x0002, kFlagReserve = 0x0004;
constexpr std::uint16_t kCompressNone = 0, kCompressMszip = 1;
// A member's name holds at most 255 bytes (256 with its ending zero).
constexpr size_t kMaxNameBytes = 255;
// The attribute of a member whose name is UTF-8; other names are in the
// code page of the system that made the cabinet.
constexpr std::uint16_t kNameIsUtf8 = 0x80;
// Folder indexes of members that go on from or into another cabinet.
constexpr std::uint16_t kFirstContinuedFolder = 0xFFFD;
// An MSZIP block holds at most 32 KiB and carries that much history.
constexpr size_t kMszipBlock = 32768;

std::nullopt_t Refuse(std::string* reason, std::string text) {
  if (reason) *reason = std::move(text);
  return std::nullopt;
}

// Bounds-checked reads at a position that moves on.
class Bytes {
 public:
  explicit Bytes(std::string_view bytes) : m_bytes(bytes) {}
  bool Seek(size_t at) {
    if (at > m_bytes.size()) return false;
    m_at = at;
    return true;
  }
  bool Skip(size_t count) { return Seek(count <= m_bytes.size() - m_at ? m_at + count : m_bytes.size() + 1); }
  bool U8(std::uint8_t* v) { return Read(v, 1); }
  bool U16(std::uint16_t* v) { return Read(v, 2); }
  bool U32(std::uint32_t* v) { return Read(v, 4); }
  bool Take(size_t count, std::string_view* out) {
    if (count > m_bytes.size() - m_at) return false;
    *out = m_bytes.substr(m_at, count);
    m_at += count;
    return true;
  }
  // A zero-terminated text.
  bool Text(std::string* out) {
    const size_t end = m_bytes.find('\0', m_at);
    if (end == std::string_view::npos) return false;
    out->assign(m_bytes.substr(m_at, end - m_at));
    m_at = end + 1;
    return true;
  }

 private:
  template <class T>
  bool Read(T* v, size_t size) {
    if (size > m_bytes.size() - m_at) return false;
    std::uint32_t value = 0;
    for (size_t i = 0; i < size; ++i) value |= static_cast<std::uint32_t>(static_cast<unsigned char>(m_bytes[m_at + i])) << (8 * i);
    *v = static_cast<T>(value);
    m_at += size;
    return true;
  }

  std::string_view m_bytes;
  size_t m_at = 0;
};

struct Folder {
  std::uint32_t firstBlock = 0;
  std::uint16_t blocks = 0;
  std::uint16_t compression = 0;
  bool unpacked = false;
  std::string bytes;  // the folder's data, once unpacked
};

struct FileEntry {
  std::uint32_t size = 0;
  std::uint32_t offset = 0;  // in its folder's data
  std::uint16_t folder = 0;
  std::string name;
};

// The checksum of a data block: its bytes taken four at a time as
// little-endian words, the last one to three of them as a big-endian word,
// all exclusive-ored onto `seed`.
std::uint32_t BlockChecksum(std::string_view bytes, std::uint32_t seed) {
  std::uint32_t sum = seed;
  size_t i = 0;
  for (; i + 4 <= bytes.size(); i += 4)
    sum ^= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 3])) << 24;
  std::uint32_t last = 0;
  for (; i < bytes.size(); ++i) last = last << 8 | static_cast<unsigned char>(bytes[i]);
  return sum ^ last;
}

// A member's name as the file system takes it (UTF-8), from UTF-8 or from
// the system's ANSI code page; nothing when the bytes are no text of it.
// Decoded first, a second byte of a double-byte character (0x5C in
// Shift-JIS) is never taken for the separator it would be alone.
std::optional<std::string> DecodedName(const std::string& bytes, bool utf8) {
  const std::optional<std::u16string> wide = core::ToWideExact(bytes, utf8 ? CP_UTF8 : CP_ACP);
  if (!wide) return std::nullopt;
  return core::Utf16ToUtf8(*wide);
}

struct InflateStream {
  z_stream z{};
  bool ready = false;
  InflateStream() { ready = inflateInit2(&z, -MAX_WBITS) == Z_OK; }
  ~InflateStream() {
    if (ready) inflateEnd(&z);
  }
  InflateStream(const InflateStream&) = delete;
  InflateStream& operator=(const InflateStream&) = delete;
};

// One MSZIP block: "CK" and a deflate stream that ends with the block,
// inflated with the folder's output so far as its history.
bool InflateMszipBlock(InflateStream& stream, std::string_view data, size_t expected, std::string& out) {
  if (data.size() < 2 || data[0] != 'C' || data[1] != 'K' || expected > kMszipBlock) return false;
  if (inflateReset(&stream.z) != Z_OK) return false;
  const size_t history = std::min(out.size(), kMszipBlock);
  if (history > 0 &&
      inflateSetDictionary(&stream.z, reinterpret_cast<const Bytef*>(out.data() + out.size() - history),
                           static_cast<uInt>(history)) != Z_OK)
    return false;
  const size_t start = out.size();
  out.resize(start + expected);
  stream.z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + 2));
  stream.z.avail_in = static_cast<uInt>(data.size() - 2);
  stream.z.next_out = reinterpret_cast<Bytef*>(out.data() + start);
  stream.z.avail_out = static_cast<uInt>(expected);
  const int result = inflate(&stream.z, Z_FINISH);
  return result == Z_STREAM_END && stream.z.avail_out == 0;
}

// Unpacks a folder's data blocks; `budget` is what the cabinet may still
// unpack to.
bool UnpackFolder(Bytes& in, std::uint8_t blockReserve, Folder& folder, size_t& budget, std::string* reason) {
  auto fail = [&](const char* text) {
    if (reason) *reason = text;
    return false;
  };
  if (folder.compression != kCompressNone && folder.compression != kCompressMszip)
    return fail((folder.compression & 0x000F) == 3   ? "the cabinet's compression (LZX) is not supported"
                : (folder.compression & 0x000F) == 2 ? "the cabinet's compression (Quantum) is not supported"
                                                      : "the cabinet's compression is unknown");
  if (!in.Seek(folder.firstBlock)) return fail("the cabinet is damaged");
  InflateStream stream;
  if (folder.compression == kCompressMszip && !stream.ready) return fail("out of memory");
  for (std::uint16_t b = 0; b < folder.blocks; ++b) {
    std::uint32_t checksum = 0;
    std::uint16_t packed = 0, unpacked = 0;
    std::string_view sizes, data;
    if (!in.U32(&checksum) || !in.Take(4, &sizes) || !in.Skip(blockReserve)) return fail("the cabinet is damaged");
    Bytes fields(sizes);
    fields.U16(&packed);
    fields.U16(&unpacked);
    if (!in.Take(packed, &data)) return fail("the cabinet is damaged");
    if (checksum != 0 && BlockChecksum(sizes, BlockChecksum(data, 0)) != checksum)
      return fail("a data block of the cabinet is damaged");
    if (unpacked > budget) return fail("the cabinet unpacks to too much");
    budget -= unpacked;
    if (folder.compression == kCompressNone) {
      if (packed != unpacked) return fail("the cabinet is damaged");
      folder.bytes.append(data);
    } else if (!InflateMszipBlock(stream, data, unpacked, folder.bytes)) {
      return fail("a data block of the cabinet is damaged");
    }
  }
  folder.unpacked = true;
  return true;
}

}  // namespace

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
  return true;
}

std::optional<std::vector<CabinetMember>> ReadCabinet(std::string_view bytes, std::string* reason) {
  Bytes in(bytes);
  std::string_view signature;
  std::uint32_t reserved = 0, cabinetSize = 0, fileTable = 0;
  std::uint8_t minor = 0, major = 0;
  std::uint16_t folderCount = 0, fileCount = 0, flags = 0, setId = 0, index = 0;
  if (bytes.size() < kHeaderSize || !in.Take(4, &signature) || signature != "MSCF") return Refuse(reason, "not a cabinet");
  in.U32(&reserved);
  in.U32(&cabinetSize);
  in.U32(&reserved);
  in.U32(&fileTable);
  in.U32(&reserved);
  in.U8(&minor);
  in.U8(&major);
  in.U16(&folderCount);
  in.U16(&fileCount);
  in.U16(&flags);
  in.U16(&setId);
  in.U16(&index);
  if (major != 1)
    return Refuse(reason, "the cabinet's format is version " + std::to_string(major) + "." + std::to_string(minor) +
                              ", which is not read");
  if (cabinetSize > bytes.size()) return Refuse(reason, "the cabinet is cut short");
  if (cabinetSize < kHeaderSize) return Refuse(reason, "the cabinet is damaged");
  // Only the cabinet's own bytes count; what follows them is not read.
  in = Bytes(bytes.substr(0, cabinetSize));
  in.Seek(kHeaderSize);
  if (flags & (kFlagPreviousCabinet | kFlagNextCabinet))
    return Refuse(reason, "the cabinet is one of a set and cannot be read alone");
  std::uint16_t headerReserve = 0;
  std::uint8_t folderReserve = 0, blockReserve = 0;
  if ((flags & kFlagReserve) &&
      (!in.U16(&headerReserve) || !in.U8(&folderReserve) || !in.U8(&blockReserve) || !in.Skip(headerReserve)))
    return Refuse(reason, "the cabinet is damaged");

  std::vector<Folder> folders(folderCount);
  for (Folder& folder : folders)
    if (!in.U32(&folder.firstBlock) || !in.U16(&folder.blocks) || !in.U16(&folder.compression) ||
        !in.Skip(folderReserve))
      return Refuse(reason, "the cabinet is damaged");

  // The file table is read whole, names and sizes checked, before any
  // data is unpacked.
  if (!in.Seek(fileTable)) return Refuse(reason, "the cabinet is damaged");
  std::vector<FileEntry> files(fileCount);
  std::unordered_set<std::string> names;  // ASCII case ignored
  names.reserve(fileCount);
  size_t total = 0;
  for (FileEntry& file : files) {
    std::uint16_t date = 0, time = 0, attributes = 0;
    std::string stored;
    if (!in.U32(&file.size) || !in.U32(&file.offset) || !in.U16(&file.folder) || !in.U16(&date) || !in.U16(&time) ||
        !in.U16(&attributes) || !in.Text(&stored))
      return Refuse(reason, "the cabinet is damaged");
    if (stored.size() > kMaxNameBytes)
      return Refuse(reason, "a member's name is longer than " + std::to_string(kMaxNameBytes) + " bytes");
    std::optional<std::string> name = DecodedName(stored, attributes & kNameIsUtf8);
    if (!name)
      return Refuse(reason, std::string("a member's name is not text of ") +
                                ((attributes & kNameIsUtf8) ? "UTF-8" : "the system's code page"));
    file.name = std::move(*name);
    if (!IsPlainFileName(file.name)) return Refuse(reason, "a member is not a plain file name: " + file.name);
    if (!names.insert(core::ToLowerAscii(file.name)).second) return Refuse(reason, "two members named " + file.name);
    if (file.folder >= kFirstContinuedFolder)
      return Refuse(reason, "the cabinet is one of a set and cannot be read alone");
    if (file.folder >= folders.size())
      return Refuse(reason, "a member lies in folder " + std::to_string(file.folder) + ", and the cabinet has " +
                                std::to_string(folders.size()) + (folders.size() == 1 ? " folder" : " folders"));
    total += file.size;
    if (total > kCabinetMaxUnpacked) return Refuse(reason, "the cabinet unpacks to too much");
  }
  if (files.empty()) return Refuse(reason, "the cabinet holds nothing");

  std::vector<CabinetMember> members;
  size_t budget = kCabinetMaxUnpacked;
  for (const FileEntry& file : files) {
    Folder& folder = folders[file.folder];
    std::string why;
    if (!folder.unpacked && !UnpackFolder(in, blockReserve, folder, budget, &why)) return Refuse(reason, why);
    if (file.offset > folder.bytes.size() || file.size > folder.bytes.size() - file.offset)
      return Refuse(reason, "a member lies beyond the data of the cabinet");
    members.push_back({file.name, folder.bytes.substr(file.offset, file.size)});
  }
  return members;
}

}  // namespace folio::shell
