// An in-memory table as a data-set packet of type 01: the packet header of
// the shared packet writer over a data-set buffer body of the table.
#include <algorithm>
#include <cstring>
#include <new>

#include "common/buffer_format.h"
#include "common/packet_writer.h"
#include "core/codepage.h"
#include "localdb/data_table.h"

namespace folio::localdb {

namespace {

namespace wire = common::wire;

// A name in the code page, cut at a whole character to fit its 40 bytes (a
// name of 40 bytes has no zero byte after it).
std::string NarrowName(std::u16string_view name, UINT codePage) {
  std::string narrow = core::ToNarrow(name, codePage);
  narrow.resize(core::CutToBytes(narrow, wire::kNameSize, codePage));
  return narrow;
}

std::uint32_t Machine32(const BYTE* p) {
  std::uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace

size_t XDataTable::PacketSize() const {
  const size_t columns = static_cast<size_t>(m_columns.GetSize());
  const size_t rows = static_cast<size_t>(m_rows.GetSize());
  size_t records = 0;
  for (const std::vector<BYTE>& r : m_rows) records += r.size();
  const size_t body = wire::kHeaderSize + columns * wire::kColumnSize + rows * wire::kIndexEntrySize + records;
  if (records > 0x7FFFFFFF || body > 0x7FFFFFFF) return 0;
  return common::packet::kHeaderSize + body;
}

void XDataTable::WritePacketTo(char* out, size_t size) const {
  const size_t columns = static_cast<size_t>(m_columns.GetSize());
  const size_t rows = static_cast<size_t>(m_rows.GetSize());
  const size_t body = size - common::packet::kHeaderSize;
  const size_t records = body - wire::kHeaderSize - columns * wire::kColumnSize - rows * wire::kIndexEntrySize;
  const std::string name = NarrowName(m_name, m_codePage);
  common::PacketOptions options;
  options.name = name;
  common::WritePlainPacketHeader(common::packet::kDataSet, body, options, out);

  auto* h = reinterpret_cast<unsigned char*>(out + common::packet::kHeaderSize);
  std::memset(h, 0, wire::kHeaderSize + columns * wire::kColumnSize);
  std::memcpy(h, name.data(), name.size());
  wire::Put32(h + wire::kNameSize + 4, 0xFFFFFFFFu);
  wire::Put32(h + wire::kDataSize, static_cast<std::uint32_t>(records));
  wire::Put32(h + wire::kDataUsed, static_cast<std::uint32_t>(records));
  wire::Put32(h + wire::kIndexCount, static_cast<std::uint32_t>(rows));
  wire::Put32(h + wire::kRowCount, static_cast<std::uint32_t>(rows));
  wire::Put32(h + wire::kColumnCount, static_cast<std::uint32_t>(columns));

  unsigned char* p = h + wire::kHeaderSize;
  for (const auto& column : m_columns) {
    const std::string id = NarrowName(column->Name(), m_codePage);
    std::memcpy(p, id.data(), id.size());
    wire::Put32(p + wire::kCode, static_cast<std::uint32_t>(column->Type()));
    wire::Put32(p + wire::kFlags, static_cast<std::uint32_t>(column->Flags()));
    wire::Put32(p + wire::kSize, static_cast<std::uint32_t>(column->Size()));
    wire::Put32(p + wire::kDecimals, static_cast<std::uint32_t>(column->Decimals()));
    p += wire::kColumnSize;
  }
  std::uint32_t offset = 0;
  for (const std::vector<BYTE>& r : m_rows) {
    wire::Put32(p, offset);
    wire::Put32(p + 4, static_cast<std::uint32_t>(r.size()));
    offset += static_cast<std::uint32_t>(r.size());
    p += wire::kIndexEntrySize;
  }
  // The records as stored, with their status and offsets made big-endian.
  for (const std::vector<BYTE>& r : m_rows) {
    if (!r.empty()) std::memcpy(p, r.data(), r.size());
    const size_t head = std::min(r.size(), 4 + 4 * columns);
    for (size_t at = 0; at + 4 <= head; at += 4) wire::Put32(p + at, Machine32(r.data() + at));
    p += r.size();
  }
}

std::string XDataTable::WritePacket() const {
  try {
    const size_t size = PacketSize();
    if (size == 0) return {};
    std::string packet(size, '\0');
    WritePacketTo(packet.data(), size);
    return packet;
  } catch (const std::bad_alloc&) {
    return {};
  }
}

}  // namespace folio::localdb
