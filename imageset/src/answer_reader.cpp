#include "imageset/answer_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <optional>

#include "common/buffer_format.h"
#include "common/packet_format.h"
#include "common/packet_reader.h"
#include "common/text_array.h"
#include "common/tokenizers.h"
#include "core/codepage.h"
#include "imageset/picture_table.h"

namespace folio::imageset {

namespace wire = common::wire;
namespace packet = common::packet;

namespace {

constexpr unsigned char kMark = 0xFF;
constexpr std::size_t kNumber = 10;  // width of a decimal field
constexpr std::size_t kMaxMessage = 2047;
// The largest body a compressed packet may announce.
constexpr unsigned long long kMaxInflated = 256ULL << 20;

// A decimal field: blanks skipped, an optional sign, the digits up to the
// first other character; no digits give 0.
long long Decimal(std::string_view field) {
  std::size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
  long long value = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) value = value * 10 + (field[i] - '0');
  return negative ? -value : value;
}

LONG ToLong(long long value) {
  return static_cast<LONG>(std::clamp<long long>(value, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
}

}  // namespace

struct CImageAnswer::ErrorBlock {
  long long length = 0;  // L
};

void CImageAnswer::Clear() {
  std::string().swap(m_bytes);
  m_protocol = 0;
  m_partsHandled = 0;
  std::string().swap(m_header);
  std::string().swap(m_index);
  std::string().swap(m_data);
  m_rows = 0;
  m_columns = 0;
  m_errorCode.reset();
  m_errorText.reset();
}

bool CImageAnswer::Append(std::string_view chunk) {
  try {
    m_bytes.append(chunk);
    return true;
  } catch (const std::bad_alloc&) {
    std::string().swap(m_bytes);
    return false;
  }
}

// ---- Recognition -------------------------------------------------------------------

AnswerStatus CImageAnswer::Recognise() {
  if (m_protocol != 0 || m_bytes.empty()) return AnswerStatus::Ok();
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(m_bytes[i]); };
  if (byte(0) == kMark) {
    if (m_bytes.size() < 23) return AnswerStatus::Ok();
    const long long l = Decimal(std::string_view(m_bytes).substr(13, kNumber));
    if (l < 10 || l > kMaxErrorBlock) return AnswerStatus::Report(kErrorSize);
    // The whole error block and the table buffer's first two bytes.
    if (m_bytes.size() < static_cast<std::size_t>(37 + l)) return AnswerStatus::Ok();
    const std::size_t n = static_cast<std::size_t>(l);
    const bool parts = byte(11) == kMark && byte(12) == 'E' && byte(23) == kMark && byte(24 + n) == kMark &&
                       byte(35 + n) == kMark && m_bytes[36 + n] == wire::kFirstPart;
    m_protocol = parts ? kProtocolOlderParts : kProtocolOlder;
    return AnswerStatus::Ok();
  }
  for (std::size_t at = 0; at < m_bytes.size(); ++at) {
    if (byte(at) != packet::kStart) continue;
    if (m_bytes.size() - at < 16) return AnswerStatus::Ok();  // the magic is not whole yet
    if (packet::HasMagic(std::string_view(m_bytes).substr(at))) {
      m_protocol = kProtocolPackets;
      return AnswerStatus::Ok();
    }
  }
  return AnswerStatus::Ok();
}

int CImageAnswer::UnrecognisedEnd() const {
  return !m_bytes.empty() && static_cast<unsigned char>(m_bytes[0]) == kMark ? kErrorSize : kNotSupported;
}

AnswerStatus CImageAnswer::Read(CPictureTable& table, UINT codePage) {
  switch (m_protocol) {
    case kProtocolOlder: return ReadOlderAnswer(table, codePage);
    case kProtocolOlderParts: return ReadOlderParts(table, codePage);
    case kProtocolPackets:
      try {
        return ReadPackets(table);
      } catch (const std::bad_alloc&) {
        return AnswerStatus::Quiet();
      }
    default: return AnswerStatus::Quiet();
  }
}

// ---- Older framing ---------------------------------------------------------------------

// The error block of the unit at `unit`: its marks, its length L (at least
// 10, and the unit's table wrapper must follow it within the bytes), the
// code and the text after the text's last ':'.
AnswerStatus CImageAnswer::ReadErrorBlock(std::size_t unit, ErrorBlock& block, UINT codePage, bool refuseNegative,
                                          long long maxLength) {
  const std::string_view bytes = m_bytes;
  if (bytes.size() < unit + 24) return AnswerStatus::Quiet();
  if (static_cast<unsigned char>(bytes[unit + 11]) != kMark || bytes[unit + 12] != 'E' ||
      static_cast<unsigned char>(bytes[unit + 23]) != kMark)
    return AnswerStatus::Quiet();
  block.length = Decimal(bytes.substr(unit + 13, kNumber));
  if (block.length < 10 || block.length > std::min(maxLength, kMaxErrorBlock) ||
      unit + 48 + static_cast<std::size_t>(block.length) > bytes.size())
    return AnswerStatus::Report(kErrorSize);
  const std::size_t l = static_cast<std::size_t>(block.length);
  const long long code = Decimal(bytes.substr(unit + 24, kNumber));
  m_errorCode = ToLong(code);
  std::string_view text = bytes.substr(unit + 34, l - 10);
  const std::size_t colon = text.rfind(':');
  if (colon != std::string_view::npos) text.remove_prefix(colon + 1);
  text = text.substr(0, kMaxMessage);
  if (code < 0) return refuseNegative ? AnswerStatus::Report(kNegativeCode) : AnswerStatus::Quiet();
  std::u16string message = core::ToWide(text, codePage);
  if (message.size() > kMaxMessage) message.resize(kMaxMessage);
  m_errorText = std::move(message);
  return AnswerStatus::Ok();
}

AnswerStatus CImageAnswer::ReadOlderAnswer(CPictureTable& table, UINT codePage) {
  const std::string_view bytes = m_bytes;
  if (bytes.empty() || static_cast<unsigned char>(bytes[0]) != kMark) return AnswerStatus::Quiet();
  const long long total = bytes.size() >= 11 ? Decimal(bytes.substr(1, kNumber)) : -1;
  if (total < 0 || static_cast<unsigned long long>(total) + 11 != bytes.size()) return AnswerStatus::Report(kTotalSize);
  ErrorBlock block;
  AnswerStatus status = ReadErrorBlock(0, block, codePage, false, total - 24);
  if (!status.ok()) return status;
  const std::size_t l = static_cast<std::size_t>(block.length);
  if (static_cast<unsigned char>(bytes[24 + l]) != kMark || static_cast<unsigned char>(bytes[35 + l]) != kMark ||
      bytes[36 + l] != wire::kWhole || static_cast<unsigned char>(bytes[47 + l]) != kMark)
    return AnswerStatus::Quiet();
  // The table buffer: its 13-byte wrapper and B bytes of body, all within
  // what was received.
  const long long body = Decimal(bytes.substr(37 + l, kNumber));
  if (body < 0 || 48 + l + static_cast<unsigned long long>(body) > bytes.size()) return AnswerStatus::Report(kTableSize);
  std::string buffer(bytes.substr(35 + l, wire::kWrapperSize + static_cast<std::size_t>(body)));
  if (!table.Load(std::move(buffer))) return AnswerStatus::Report(kErrorSize);
  return AnswerStatus::Ok();
}

AnswerStatus CImageAnswer::ReadOlderParts(CPictureTable& table, UINT codePage) {
  const std::string_view bytes = m_bytes;
  std::size_t unit = 0;
  for (;;) {
    if (bytes.size() - unit < 44) return AnswerStatus::Report(kBufferTooSmall);
    if (static_cast<unsigned char>(bytes[unit]) != kMark) return AnswerStatus::Quiet();
    const long long total = Decimal(bytes.substr(unit + 1, kNumber));
    if (total < 0 || unit + 11 + static_cast<unsigned long long>(total) > bytes.size())
      return AnswerStatus::Report(kBufferSize);
    ErrorBlock block;
    AnswerStatus status = ReadErrorBlock(unit, block, codePage, true, kMaxErrorBlock);
    if (!status.ok()) return status;
    const std::size_t l = static_cast<std::size_t>(block.length);
    if (static_cast<unsigned char>(bytes[unit + 24 + l]) != kMark ||
        static_cast<unsigned char>(bytes[unit + 35 + l]) != kMark)
      return AnswerStatus::Quiet();
    const char kind = bytes[unit + 36 + l];
    if (kind != wire::kFirstPart && kind != wire::kNextPart && kind != wire::kEndParts)
      return AnswerStatus::Report(kPartKind);
    if (static_cast<unsigned char>(bytes[unit + 47 + l]) != kMark) return AnswerStatus::Quiet();
    const long long size = Decimal(bytes.substr(unit + 37 + l, kNumber));
    const std::size_t start = unit + 48 + l;
    if (size < 0 || start + static_cast<unsigned long long>(size) > bytes.size())
      return AnswerStatus::Report(kTableSize);
    // An end part that carries no table adds nothing.
    if (size > 0) {
      status = AppendTablePart(bytes.substr(start, static_cast<std::size_t>(size)), false);
      if (!status.ok()) return status;
    }
    ++m_partsHandled;
    unit = start + static_cast<std::size_t>(size);
    if (kind == wire::kEndParts || unit >= bytes.size()) break;
  }
  return BuildPictureTable(table);
}

// ---- Packets ------------------------------------------------------------------------------

AnswerStatus CImageAnswer::ReadPackets(CPictureTable& table) {
  const std::string_view bytes = m_bytes;
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (bytes.size() - at < 16) break;
    if (static_cast<unsigned char>(bytes[at]) != packet::kStart) {
      ++at;
      continue;
    }
    using packet::HeaderRead;
    const HeaderRead header = packet::ReadHeader(bytes.substr(at), packet::NumberFields::kLeading);
    // A start byte without the magic is passed over with the byte after it.
    if (header.outcome == HeaderRead::kFailed && header.error == packet::kErrorNoMagic) {
      at += 2;
      continue;
    }
    // The header must be whole before its type is looked at, the type
    // known before the body's size.
    if (header.outcome == HeaderRead::kIncomplete && header.error != packet::kErrorDataSize)
      return AnswerStatus::Report(kPacketSize);
    const int type = header.type;
    if (type != packet::kXmlList && type != packet::kDataSet && type != packet::kResult)
      return AnswerStatus::Report(kPacketType);
    if (header.outcome != HeaderRead::kComplete) return AnswerStatus::Report(kPacketSize);
    at += header.size;
    if (header.body.empty()) continue;  // passed over, not counted

    std::string_view body = header.body;
    packet::InflatedBody inflated;
    if (header.compression == packet::kCompressed) {
      // The body must inflate to exactly the size its header gives.
      const std::optional<unsigned long long> original = packet::InflateClaim(header, body.size(), kMaxInflated);
      if (!original || *original == 0 || !inflated.Inflate(body, *original, kMaxInflated) ||
          inflated.Size() != *original)
        return AnswerStatus::Report(kUncompress);
      body = inflated.View();
    }

    AnswerStatus status;
    switch (type) {
      case packet::kXmlList:
        // A list is what an answer may begin with; anywhere else it is wrong.
        if (m_partsHandled != 0) return AnswerStatus::Quiet();
        break;
      case packet::kDataSet: status = AppendTablePart(body, true); break;
      default: status = CheckServerErrorList(body); break;
    }
    if (!status.ok()) return status;
    ++m_partsHandled;
  }
  if (at != bytes.size()) return AnswerStatus::Report(kTrailingBytes);
  return BuildPictureTable(table);
}

AnswerStatus CImageAnswer::CheckServerErrorList(std::string_view body) {
  if (body.empty() || body.back() != '\n') return AnswerStatus::Quiet();
  const std::string text(body.substr(0, body.find('\0')));
  if (text.empty() || text.back() != '\n') return AnswerStatus::Quiet();
  common::CTextArrayA lines;
  common::TxtSplitA(text.c_str(), lines, "\n", '\\', true, true, false);
  if (lines.GetCount() >= 2 && common::TxtLenA(lines.GetAt(1)) == 0) return AnswerStatus::Report(kErrorListIncomplete);
  for (int i = 0; i < lines.GetCount(); ++i) {
    common::CTextArrayA fields;
    const char* line = lines.GetAt(i);
    common::TxtSplitA(line ? line : "", fields, ",", '\\', true, true, true);
    if (fields.GetCount() != 3) return AnswerStatus::Report(kErrorListFields);
    if (common::TxtLenA(fields.GetAt(0)) == 0) return AnswerStatus::Report(kErrorListType);
    if (common::TxtLenA(fields.GetAt(1)) == 0) return AnswerStatus::Report(kErrorListCode);
    if (common::TxtLenA(fields.GetAt(2)) == 0) return AnswerStatus::Report(kErrorListMessage);
  }
  return AnswerStatus::Ok();
}

// ---- Joining table parts --------------------------------------------------------------------

AnswerStatus CImageAnswer::AppendTablePart(std::string_view body, bool packets) {
  if (packets && m_partsHandled < 1) return AnswerStatus::Report(kNoListFirst);
  if (body.size() < wire::kHeaderSize) return AnswerStatus::Report(kTableSize);
  const auto* p = reinterpret_cast<const unsigned char*>(body.data());
  const std::int32_t capacity = wire::GetInt32(p + wire::kDataUsed);
  const std::int32_t rows = wire::GetInt32(p + wire::kRowCount);
  const std::int32_t columns = wire::GetInt32(p + wire::kColumnCount);
  if (capacity < 0 || rows < 0 || columns < 0) return AnswerStatus::Report(kTableSize);
  const std::uint64_t head = wire::kHeaderSize + std::uint64_t(columns) * wire::kColumnSize;
  const std::uint64_t indexSize = std::uint64_t(rows) * wire::kIndexEntrySize;
  if (head + indexSize + std::uint64_t(capacity) != body.size()) return AnswerStatus::Report(kTableSize);
  // The parts of one table share its columns.
  if (m_rows > 0 && static_cast<std::size_t>(columns) != m_columns) return AnswerStatus::Report(kTableSize);
  // What is gathered must stay within the sizes a table buffer can state.
  constexpr std::uint64_t kLimit = std::numeric_limits<std::int32_t>::max();
  if (m_data.size() + std::uint64_t(capacity) > kLimit || m_rows + std::uint64_t(rows) > kLimit)
    return AnswerStatus::Report(kTableSize);

  if (m_rows == 0) {
    std::string kept(wire::kWrapperSize, ' ');
    kept[0] = static_cast<char>(kMark);
    kept[1] = wire::kWhole;
    kept[12] = static_cast<char>(kMark);
    kept.append(body.substr(0, static_cast<std::size_t>(head)));
    m_header = std::move(kept);
    m_columns = static_cast<std::size_t>(columns);
  }
  if (rows == 0) return AnswerStatus::Ok();

  std::string index(body.substr(static_cast<std::size_t>(head), static_cast<std::size_t>(indexSize)));
  std::string data(body.substr(static_cast<std::size_t>(head + indexSize)));
  // Every record lies inside the part's data; a later part's records get
  // their row numbers and are moved past the data gathered before them.
  const std::uint32_t base = static_cast<std::uint32_t>(m_data.size());
  for (std::int32_t i = 0; i < rows; ++i) {
    auto* entry = reinterpret_cast<unsigned char*>(index.data()) + std::size_t(i) * wire::kIndexEntrySize;
    const std::uint32_t offset = wire::Get32(entry), length = wire::Get32(entry + 4);
    if (std::uint64_t(offset) + length > std::uint64_t(capacity)) return AnswerStatus::Report(kTableSize);
    if (m_rows == 0) continue;
    if (length < 4) return AnswerStatus::Report(kTableSize);
    wire::Put32(reinterpret_cast<unsigned char*>(data.data()) + offset, static_cast<std::uint32_t>(m_rows + i + 1));
    wire::Put32(entry, offset + base);
  }
  m_index += index;
  m_data += data;
  m_rows += static_cast<std::size_t>(rows);
  return AnswerStatus::Ok();
}

AnswerStatus CImageAnswer::BuildPictureTable(CPictureTable& table) {
  if (m_header.empty()) return {AnswerStatus::kLoadError, 0};
  std::string joined = m_header + m_index + m_data;
  // The wrapper states the body's size as the table buffer's readers read
  // it: ten characters, the digits at the right.
  const std::string size = std::to_string(joined.size() - wire::kWrapperSize);
  if (size.size() > kNumber) return AnswerStatus::Report(kTableBuild);
  std::memset(joined.data() + 2, ' ', kNumber);
  std::memcpy(joined.data() + 2 + kNumber - size.size(), size.data(), size.size());
  auto* body = reinterpret_cast<unsigned char*>(joined.data()) + wire::kWrapperSize;
  wire::Put32(body + wire::kDataSize, static_cast<std::uint32_t>(m_data.size()));
  wire::Put32(body + wire::kDataUsed, static_cast<std::uint32_t>(m_data.size()));
  wire::Put32(body + wire::kIndexCount, static_cast<std::uint32_t>(m_rows));
  wire::Put32(body + wire::kRowCount, static_cast<std::uint32_t>(m_rows));
  // The joined table has no trailing section.
  wire::Put32(body + wire::kTrailerSize, 0);
  if (!table.Load(std::move(joined))) return AnswerStatus::Report(kTableBuild);
  return AnswerStatus::Ok();
}

}  // namespace folio::imageset
