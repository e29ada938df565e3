// Reading a data-set buffer body into an in-memory table, through the
// shared buffer reader: the body is checked whole before anything is taken.
#include <new>
#include <string>

#include "common/binary_buffer.h"
#include "common/buffer_format.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "localdb/data_table.h"
#include "localdb/local_messages.h"
#include "localdb/type_codes.h"
#include "row_record.h"

namespace folio::localdb {

namespace {

namespace wire = common::wire;

// The local type a column of the buffer becomes. 64-bit integers have no
// local type: they are kept as their digits.
int LocalTypeOf(const common::WireColumn& c) {
  const int base = wire::BaseCode(c.code);
  return base == wire::kBigint ? kTypeString : base;
}

// A value as the row record holds it: INT as 4 bytes big-endian, anything
// else as its text and one zero byte.
std::string RecordValue(const common::WireColumn& c, const common::WireValue& v) {
  const int base = wire::BaseCode(c.code);
  if (base == wire::kInt) {
    std::string bytes(4, '\0');
    wire::Put32(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<std::uint32_t>(v.empty ? 0 : v.integer));
    return bytes;
  }
  std::string text;
  if (!v.empty) text = base == wire::kBigint ? std::to_string(v.integer) : std::string(wire::TextOf(v.bytes));
  text.push_back('\0');
  return text;
}

}  // namespace

bool XDataTable::LoadBuffer(const void* body, size_t length) {
  if (m_columns.GetSize() > 0 || m_rows.GetSize() > 0) return Fail(13, message::kBadBuffer.Text());
  common::CBinaryDataBuffer buffer(core::ResolveCodePage(m_codePage));
  if (buffer.LoadBody(body, length) < 0) return Fail(13, message::kBadBuffer.Text());
  try {
    const std::vector<common::WireColumn>& columns = buffer.Columns();
    for (const common::WireColumn& c : columns) {
      const bool bigint = wire::BaseCode(c.code) == wire::kBigint;
      if (!AddColumn(core::ToWide(c.id, m_codePage), LocalTypeOf(c), bigint ? 21 : c.size, c.decimals)) {
        m_columns.RemoveAll();
        return false;
      }
    }
    std::vector<common::WireValue> values;
    for (int n = 1; n <= buffer.RowCount(); ++n) {
      const int status = buffer.GetRow(n, values);
      std::vector<std::string> parts(columns.size());
      for (size_t i = 0; i < columns.size(); ++i) parts[i] = RecordValue(columns[i], values[i]);
      std::vector<BYTE> record = MakeRowRecord(status, parts);
      if (m_rows.Add(std::move(record)) < 0) throw std::bad_alloc();
    }
  } catch (const std::bad_alloc&) {
    m_rows.RemoveAll();
    m_columns.RemoveAll();
    return Fail(11, message::kNoRowMemory.Text());
  }
  return true;
}

}  // namespace folio::localdb
