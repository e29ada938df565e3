#include "zip_writer.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "little_endian.h"

namespace folio::office {

namespace {

constexpr size_t kOutputSize = 256 * 1024;
constexpr std::uint64_t kMax32 = 0xFFFFFFFF;
constexpr std::uint16_t kClassicVersion = 20;  // deflate
constexpr std::uint16_t kZip64Version = 45;
constexpr std::uint16_t kUtf8Names = 1 << 11;
// Zlib's level 5: on the XML of sheets its files are within 2% of the
// default level's (6) in about two thirds of the time; below 5 the files
// grow by 15 to 37% (the book writer's benchmarks print the sizes).
constexpr int kLevel = 5;
// The parts' time: 1 January 1980, the first a zip archive can say, as
// the spreadsheet program itself stamps its parts; a book written twice
// from the same cells is the same file.
constexpr std::uint16_t kDosTime = 0;
constexpr std::uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;

bool Ascii(std::string_view name) {
  return std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

struct ZipWriter::Deflater {
  z_stream stream{};
  bool ready = false;
  ~Deflater() {
    if (ready) deflateEnd(&stream);
  }
};

std::unique_ptr<ZipWriter> ZipWriter::Create(const std::string& path, std::string* error) {
  auto deflater = std::make_unique<Deflater>();
  // Raw deflate (no zlib wrapper): the archive keeps the checksum.
  if (deflateInit2(&deflater->stream, kLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    *error = "no memory for the compressor";
    return nullptr;
  }
  deflater->ready = true;
  const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (file < 0) {
    *error = std::strerror(errno);
    return nullptr;
  }
  return std::unique_ptr<ZipWriter>(new ZipWriter(file, std::move(deflater)));
}

ZipWriter::ZipWriter(int file, std::unique_ptr<Deflater> deflater)
    : m_file(file), m_deflater(std::move(deflater)), m_out(kOutputSize) {}

ZipWriter::~ZipWriter() {
  if (m_file >= 0) ::close(m_file);
}

bool ZipWriter::Fail(std::string reason) {
  if (m_failure.empty()) m_failure = std::move(reason);
  return false;
}

bool ZipWriter::Flush() {
  size_t done = 0;
  while (done < m_used) {
    const ssize_t n = ::write(m_file, m_out.data() + done, m_used - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Fail(std::strerror(n < 0 ? errno : EIO));
    done += static_cast<size_t>(n);
  }
  m_flushed += m_used;
  m_used = 0;
  return true;
}

bool ZipWriter::Emit(const void* bytes, size_t size) {
  const char* from = static_cast<const char*>(bytes);
  while (size > 0) {
    if (m_used == m_out.size() && !Flush()) return false;
    const size_t n = std::min(size, m_out.size() - m_used);
    std::memcpy(m_out.data() + m_used, from, n);
    m_used += n;
    from += n;
    size -= n;
  }
  return true;
}

// Rewrites bytes already emitted: in the buffer where they still are, in
// the file where they went.
bool ZipWriter::Patch(std::uint64_t offset, const void* bytes, size_t size) {
  const char* from = static_cast<const char*>(bytes);
  while (size > 0 && offset < m_flushed) {
    const size_t n = static_cast<size_t>(std::min<std::uint64_t>(size, m_flushed - offset));
    const ssize_t w = ::pwrite(m_file, from, n, static_cast<off_t>(offset));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return Fail(std::strerror(w < 0 ? errno : EIO));
    from += w;
    offset += static_cast<std::uint64_t>(w);
    size -= static_cast<size_t>(w);
  }
  if (size > 0) std::memcpy(m_out.data() + (offset - m_flushed), from, size);
  return true;
}

bool ZipWriter::Begin(std::string_view name, bool stored, std::uint64_t sizeBound) {
  if (!m_failure.empty() || !EndPart()) return false;
  if (name.empty() || name.size() > 0xFFFF) return Fail("the part name " + std::string(name) + " is not one a package takes");
  Entry entry;
  entry.name = std::string(name);
  entry.offset = m_flushed + m_used;
  entry.stored = stored;
  // Deflate may add a little to what does not compress.
  entry.zip64Local = sizeBound >= kMax32 - kMax32 / 64;
  std::string header;
  header.reserve(30 + name.size() + 20);
  PutLittleEndian(header, 0x04034b50, 4);
  PutLittleEndian(header, entry.zip64Local ? kZip64Version : kClassicVersion, 2);
  PutLittleEndian(header, Ascii(name) ? 0 : kUtf8Names, 2);
  PutLittleEndian(header, stored ? 0 : Z_DEFLATED, 2);
  PutLittleEndian(header, kDosTime, 2);
  PutLittleEndian(header, kDosDate, 2);
  PutLittleEndian(header, 0, 4);  // the checksum and sizes, once known
  PutLittleEndian(header, entry.zip64Local ? kMax32 : 0, 4);
  PutLittleEndian(header, entry.zip64Local ? kMax32 : 0, 4);
  PutLittleEndian(header, name.size(), 2);
  PutLittleEndian(header, entry.zip64Local ? 20 : 0, 2);
  header += name;
  if (entry.zip64Local) {
    PutLittleEndian(header, 0x0001, 2);
    PutLittleEndian(header, 16, 2);
    PutLittleEndian(header, 0, 8);  // the sizes, once known
    PutLittleEndian(header, 0, 8);
  }
  m_entries.push_back(std::move(entry));
  m_open = true;
  return Emit(header.data(), header.size());
}

bool ZipWriter::Write(const char* bytes, size_t size) {
  if (!m_failure.empty()) return false;
  if (!m_open) return Fail("bytes were written before any part");
  Entry& entry = m_entries.back();
  entry.size += size;
  for (size_t done = 0; done < size;) {
    const uInt n = static_cast<uInt>(std::min<size_t>(size - done, 1u << 30));
    entry.crc = static_cast<std::uint32_t>(crc32(entry.crc, reinterpret_cast<const Bytef*>(bytes + done), n));
    done += n;
  }
  if (entry.stored) {
    entry.compressed += size;
    return Emit(bytes, size);
  }
  z_stream& z = m_deflater->stream;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes));
  size_t left = size;
  while (left > 0 || z.avail_in > 0) {
    if (z.avail_in == 0) {
      const uInt n = static_cast<uInt>(std::min<size_t>(left, 1u << 30));
      z.avail_in = n;
      left -= n;
    }
    if (m_used == m_out.size() && !Flush()) return false;
    z.next_out = reinterpret_cast<Bytef*>(m_out.data() + m_used);
    z.avail_out = static_cast<uInt>(m_out.size() - m_used);
    if (deflate(&z, Z_NO_FLUSH) == Z_STREAM_ERROR) return Fail("the compressor failed");
    const size_t made = m_out.size() - m_used - z.avail_out;
    m_used += made;
    entry.compressed += made;
  }
  return true;
}

bool ZipWriter::EndPart() {
  if (!m_open) return true;
  m_open = false;
  Entry& entry = m_entries.back();
  if (!entry.stored) {
    z_stream& z = m_deflater->stream;
    z.next_in = nullptr;
    z.avail_in = 0;
    for (int result = Z_OK; result != Z_STREAM_END;) {
      if (m_used == m_out.size() && !Flush()) return false;
      z.next_out = reinterpret_cast<Bytef*>(m_out.data() + m_used);
      z.avail_out = static_cast<uInt>(m_out.size() - m_used);
      result = deflate(&z, Z_FINISH);
      if (result == Z_STREAM_ERROR) return Fail("the compressor failed");
      const size_t made = m_out.size() - m_used - z.avail_out;
      m_used += made;
      entry.compressed += made;
    }
    deflateReset(&z);
  }
  if (!entry.zip64Local && (entry.size >= kMax32 || entry.compressed >= kMax32))
    return Fail("the part " + entry.name + " passes 4 GiB");
  std::string figures;
  PutLittleEndian(figures, entry.crc, 4);
  if (!Patch(entry.offset + 14, figures.data(), figures.size())) return false;
  figures.clear();
  if (entry.zip64Local) {
    PutLittleEndian(figures, entry.size, 8);
    PutLittleEndian(figures, entry.compressed, 8);
    return Patch(entry.offset + 30 + entry.name.size() + 4, figures.data(), figures.size());
  }
  PutLittleEndian(figures, entry.compressed, 4);
  PutLittleEndian(figures, entry.size, 4);
  return Patch(entry.offset + 18, figures.data(), figures.size());
}

bool ZipWriter::Close(std::string* error) {
  auto failed = [&] {
    *error = m_failure;
    return false;
  };
  if (!m_failure.empty() || !EndPart()) return failed();
  const std::uint64_t directoryStart = m_flushed + m_used;
  std::string record;
  for (const Entry& e : m_entries) {
    // Sizes go in a zip64 record where the local header put them in one
    // (readers that compare the two want them alike), the offset where it
    // does not fit.
    const bool bigSizes = e.zip64Local;
    const bool bigOffset = e.offset >= kMax32;
    std::string extra;
    if (bigSizes || bigOffset) {
      PutLittleEndian(extra, 0x0001, 2);
      PutLittleEndian(extra, (bigSizes ? 16 : 0) + (bigOffset ? 8 : 0), 2);
      if (bigSizes) {
        PutLittleEndian(extra, e.size, 8);
        PutLittleEndian(extra, e.compressed, 8);
      }
      if (bigOffset) PutLittleEndian(extra, e.offset, 8);
    }
    const std::uint16_t version = extra.empty() ? kClassicVersion : kZip64Version;
    record.clear();
    PutLittleEndian(record, 0x02014b50, 4);
    PutLittleEndian(record, version, 2);  // made by (MS-DOS attributes)
    PutLittleEndian(record, version, 2);  // needed to extract
    PutLittleEndian(record, Ascii(e.name) ? 0 : kUtf8Names, 2);
    PutLittleEndian(record, e.stored ? 0 : Z_DEFLATED, 2);
    PutLittleEndian(record, kDosTime, 2);
    PutLittleEndian(record, kDosDate, 2);
    PutLittleEndian(record, e.crc, 4);
    PutLittleEndian(record, bigSizes ? kMax32 : e.compressed, 4);
    PutLittleEndian(record, bigSizes ? kMax32 : e.size, 4);
    PutLittleEndian(record, e.name.size(), 2);
    PutLittleEndian(record, extra.size(), 2);
    PutLittleEndian(record, 0, 2);  // comment
    PutLittleEndian(record, 0, 2);  // disk
    PutLittleEndian(record, 0, 2);  // internal attributes
    PutLittleEndian(record, 0, 4);  // external attributes
    PutLittleEndian(record, bigOffset ? kMax32 : e.offset, 4);
    record += e.name;
    record += extra;
    if (!Emit(record.data(), record.size())) return failed();
  }
  const std::uint64_t directoryEnd = m_flushed + m_used;
  const std::uint64_t directorySize = directoryEnd - directoryStart;
  const std::uint64_t count = m_entries.size();
  record.clear();
  if (count >= 0xFFFF || directoryStart >= kMax32 || directorySize >= kMax32) {
    PutLittleEndian(record, 0x06064b50, 4);
    PutLittleEndian(record, 44, 8);  // the record's size after this field
    PutLittleEndian(record, kZip64Version, 2);
    PutLittleEndian(record, kZip64Version, 2);
    PutLittleEndian(record, 0, 4);  // this disk
    PutLittleEndian(record, 0, 4);  // the directory's disk
    PutLittleEndian(record, count, 8);
    PutLittleEndian(record, count, 8);
    PutLittleEndian(record, directorySize, 8);
    PutLittleEndian(record, directoryStart, 8);
    PutLittleEndian(record, 0x07064b50, 4);  // its locator
    PutLittleEndian(record, 0, 4);
    PutLittleEndian(record, directoryEnd, 8);
    PutLittleEndian(record, 1, 4);  // disks
  }
  PutLittleEndian(record, 0x06054b50, 4);
  PutLittleEndian(record, 0, 2);
  PutLittleEndian(record, 0, 2);
  PutLittleEndian(record, std::min<std::uint64_t>(count, 0xFFFF), 2);
  PutLittleEndian(record, std::min<std::uint64_t>(count, 0xFFFF), 2);
  PutLittleEndian(record, std::min(directorySize, kMax32), 4);
  PutLittleEndian(record, std::min(directoryStart, kMax32), 4);
  PutLittleEndian(record, 0, 2);  // comment
  if (!Emit(record.data(), record.size()) || !Flush()) return failed();
  const int file = m_file;
  m_file = -1;
  if (::close(file) != 0) {
    Fail(std::strerror(errno));
    return failed();
  }
  return true;
}

}  // namespace folio::office
