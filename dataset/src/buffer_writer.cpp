// Writing the record store into a data-set buffer: the column table and the
// records, in the order of the send text form.
#include <cstdio>
#include <cstring>
#include <new>

#include "core/codepage.h"
#include "dataset/buffer_context.h"
#include "dataset/record_store.h"
#include "dataset/url_attachment.h"

namespace folio::dataset {
namespace {

int WireFlags(int property) {
  switch (property) {
    case kPropConst: return wire::kFlagConst;
    case kPropKeyValue: return wire::kFlagKeyValue;
    case kPropSequence: return wire::kFlagSequence;
    case kPropNotNull: return wire::kFlagNotNull;
    default: return wire::kFlagNone;
  }
}

int WireStatus(char letter) {
  switch (letter) {
    case 'D': return wire::kStatusDeleted;
    case 'U': return wire::kStatusUpdated;
    default: return wire::kStatusInserted;
  }
}

std::string NarrowText(std::u16string_view text, UINT codePage, std::size_t limit) {
  std::string narrow = core::ToNarrow(text, codePage);
  narrow.resize(core::CutToBytes(narrow, limit, codePage));
  return narrow;
}

bool IsEncodedColumn(const BufferContext& context, std::u16string_view id) {
  for (const auto& encoded : context.encodeColumns)
    if (encoded == id) return true;
  return false;
}

int BinaryAttachError(AttachError error) {
  switch (error) {
    case AttachError::kControlNoMemory: return kWriteNoMemory;
    case AttachError::kFileUnreadable: return kWriteNoFile;
    default: return kWriteFailed;
  }
}

// Writes the records of the rows the store sends.
class RecordWriter {
 public:
  RecordWriter(CPaxelRecord& store, const BufferContext& context, CBinaryDataBuffer& buffer)
      : m_store(store), m_context(context), m_buffer(buffer),
        m_asciiAsItself(core::ReadsAsciiAsItself(context.codePage)) {}

  int Write(bool changedOnly, bool useUpdate) {
    if (m_buffer.Columns().empty()) return 0;
    if (m_buffer.Columns().size() != WireColumnCount()) return kWriteFailed;  // not this store's column table
    int written = 0, failure = 0;
    try {
      m_store.ForEachSentRow(changedOnly, useUpdate, [&](const SentRow& row) {
        failure = WriteRecord(row);
        if (failure) return false;
        // Room for as many more as the store has rows, by the first one's
        // size: the records are not copied again as their section grows.
        if (++written == 1) m_buffer.ReserveRecords(static_cast<std::size_t>(m_store.GetRowCount()), m_buffer.RecordBytes());
        return true;
      });
    } catch (const std::bad_alloc&) {
      failure = kWriteNoMemory;
    }
    return failure ? failure : written;
  }

 private:
  int WriteRecord(const SentRow& row) {
    m_buffer.ClearRowValues();
    int w = 0;
    for (int i = 0; i < m_store.GetColumnCount(); ++i) {
      const ColumnRecord& c = *m_store.Column(i);
      if (c.property == kPropRef) continue;
      if (c.property == kPropConst) {  // constants travel without a value
        w += c.type == kTypeUrl ? 3 : 1;
        continue;
      }
      if (c.type == kTypeUrl) {
        int hr = WriteUrl(row, i, w);
        if (hr) return hr;
        w += 3;
        continue;
      }
      if (wire::IsEncoded(m_buffer.Columns()[w].code)) {
        WriteEncoded(c, i, row.values, w);
      } else {
        switch (c.type) {
          case kTypeInt: m_buffer.SetInt(w, m_store.CellInt(row.values, i)); break;
          case kTypeBigint: m_buffer.SetInt64(w, m_store.CellInt64(row.values, i)); break;
          case kTypeDecimal: m_buffer.SetDouble(w, m_store.CellDouble(row.values, i)); break;
          default: m_buffer.SetText(w, TextValue(row.values, i)); break;
        }
      }
      ++w;
    }
    return m_buffer.AddRow(WireStatus(row.letter)) ? 0 : kWriteNoMemory;
  }

  std::size_t WireColumnCount() {
    std::size_t count = 0;
    for (int i = 0; i < m_store.GetColumnCount(); ++i) {
      const ColumnRecord& c = *m_store.Column(i);
      if (c.property != kPropRef) count += c.type == kTypeUrl ? 3 : 1;
    }
    return count;
  }

  // A text as it travels, without its NUL: in the code page, at most 8191
  // bytes; valid until the next call. Plain ASCII is its own bytes, read
  // where the store keeps them: no widening and narrowing again, no copy.
  std::string_view TextValue(RowId values, int column) {
    std::string_view ascii;
    if (m_asciiAsItself && m_store.CellAscii(values, column, &ascii)) return ascii.substr(0, 8191);
    m_text = NarrowText(m_store.CellText(values, column), m_context.codePage, 8191);
    return m_text;
  }

  // An encoded column carries the plug-in's text for the value's bytes;
  // without a ready plug-in it stays empty.
  void WriteEncoded(const ColumnRecord& c, int column, RowId values, int w) {
    IValueCodec* codec = m_context.codec;
    if (!codec || !codec->Ready()) return;
    std::string bytes;
    switch (c.type) {
      case kTypeInt: {
        std::int32_t v = m_store.CellInt(values, column);
        bytes.resize(4);
        for (int k = 0; k < 4; ++k) bytes[k] = static_cast<char>(static_cast<std::uint32_t>(v) >> (8 * k));
        break;
      }
      case kTypeBigint: {
        std::int64_t v = m_store.CellInt64(values, column);
        bytes.resize(8);
        for (int k = 0; k < 8; ++k) bytes[k] = static_cast<char>(static_cast<std::uint64_t>(v) >> (8 * k));
        break;
      }
      case kTypeDecimal: {
        double v = m_store.CellDouble(values, column);
        int n = std::snprintf(nullptr, 0, "%15.*f", c.decimals, v);
        bytes.resize(n > 0 ? static_cast<std::size_t>(n) + 1 : 1);
        std::snprintf(bytes.data(), bytes.size(), "%15.*f", c.decimals, v);
        bytes.pop_back();
        break;
      }
      default:
        bytes = TextValue(values, column);
        bytes.push_back('\0');
        break;
    }
    std::string text;
    if (!codec->Encode(bytes, text)) return;
    text.push_back('\0');
    m_buffer.SetBytes(w, text);
  }

  // A url column's three wire columns: the type, the size and the data.
  int WriteUrl(const SentRow& row, int column, int w) {
    UrlAttachment attachment;
    if (row.attached) {
      AttachError error = ReadUrlAttachment(m_store.CellText(row.values, column),
                                            m_store.UrlSetOnClient(row.values, column), m_context, attachment);
      if (error != AttachError::kNone) return BinaryAttachError(error);
    }
    m_buffer.SetBytes(w, std::string_view(attachment.type.c_str(), attachment.type.size() + 1));
    m_buffer.SetInt(w + 1, static_cast<std::int32_t>(attachment.bytes.size()));
    if (!attachment.bytes.empty()) m_buffer.SetBytes(w + 2, attachment.bytes);
    return 0;
  }

  CPaxelRecord& m_store;
  const BufferContext& m_context;
  CBinaryDataBuffer& m_buffer;
  const bool m_asciiAsItself;
  std::string m_text;  // the text value being written
};

}  // namespace

int CPaxelRecord::BuildBinaryHeader(BufferContext& context, CBinaryDataBuffer& buffer) {
  // One build consumes the send-data-header flag.
  const int terminator = context.sendDataHeader ? 0 : 1;
  context.sendDataHeader = false;
  const UINT cp = context.codePage;
  buffer.SetName(NarrowText(context.ownId, cp, 63));

  std::vector<WireColumn> columns;
  try {
    for (const ColumnRecord& c : m_columns) {
      if (c.property == kPropRef) continue;
      std::string id = NarrowText(c.id.view(), cp, 63);
      const int encoded = IsEncodedColumn(context, c.id.view()) ? wire::kEncoded : 0;
      const int flags = WireFlags(c.property);
      switch (c.type) {
        case kTypeInt: columns.push_back({id, wire::kInt | encoded, flags, c.size, 0, {}}); break;
        case kTypeBigint: columns.push_back({id, wire::kBigint | encoded, flags, c.size, 0, {}}); break;
        case kTypeDecimal: columns.push_back({id, wire::kDecimal | encoded, flags, c.size, c.decimals, {}}); break;
        case kTypeDate: columns.push_back({id, wire::kDate | encoded, flags, c.size + terminator, 0, {}}); break;
        case kTypeChar: columns.push_back({id, wire::kChar | encoded, flags, c.size + terminator, 0, {}}); break;
        case kTypeUrl:  // never encoded
          columns.push_back({id + "_type", wire::kString, wire::kFlagNone, 64, 0, {}});
          columns.push_back({id + "_size", wire::kInt, wire::kFlagNone, 14, 0, {}});
          columns.push_back({id, wire::kAttached, flags, c.size + terminator, 0, {}});
          break;
        default: columns.push_back({id, wire::kString | encoded, flags, c.size + terminator, 0, {}}); break;
      }
    }
    if (columns.empty()) return 0;
    const int count = static_cast<int>(columns.size());
    return buffer.SetColumns(std::move(columns)) ? count : -1;
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

int CPaxelRecord::GetChangedRowsBinary(const BufferContext& context, CBinaryDataBuffer& buffer, bool useUpdate) {
  return RecordWriter(*this, context, buffer).Write(true, useUpdate);
}

int CPaxelRecord::GetInsertedRowsBinary(const BufferContext& context, CBinaryDataBuffer& buffer) {
  return RecordWriter(*this, context, buffer).Write(false, true);
}

}  // namespace folio::dataset
