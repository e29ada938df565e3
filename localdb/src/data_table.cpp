#include "localdb/data_table.h"

#include <cstring>
#include <limits>
#include <new>

#include "common/buffer_format.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "localdb/type_codes.h"
#include "row_record.h"

namespace folio::localdb {

namespace {

constexpr char16_t kNoColumn[] = u"해당하는 컬럼이 없습니다.";
constexpr char16_t kNoRow[] = u"해당하는 Row가 존재하지 않습니다.";
constexpr char16_t kNoRowMemory[] = u"Row를 구성하는 메모리할당에 실패하였습니다.";

std::uint32_t ReadMachine32(const BYTE* p) {
  std::uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace

bool XDataTable::Fail(int code, std::u16string message) {
  m_errorCode = code;
  m_errorMessage = std::move(message);
  return false;
}

bool XDataTable::AddColumn(std::u16string_view name, int type, int size, int decimals) {
  std::unique_ptr<XDataColumn> column(new (std::nothrow) XDataColumn(name, type, size, decimals));
  if (!column || m_columns.Add(std::move(column)) < 0) return Fail(11, kNoRowMemory);
  return true;
}

void XDataTable::RemoveColumn(std::u16string_view name) {
  for (int i = 0; i < m_columns.GetSize(); ++i) {
    if (core::WcsIEqualAscii(m_columns[i]->Name(), name)) {
      m_columns.RemoveAt(i);
      return;
    }
  }
}

int XDataTable::FindColumn(std::u16string_view name) {
  for (int i = 0; i < m_columns.GetSize(); ++i)
    if (core::WcsIEqualAscii(m_columns[i]->Name(), name)) return i;
  Fail(11, kNoColumn);
  return -1;
}

XDataColumn* XDataTable::GetColumn(int index) {
  if (index < 0 || index >= m_columns.GetSize()) {
    Fail(11, kNoColumn);
    return nullptr;
  }
  return m_columns[index].get();
}

int XDataTable::RowStatus(int row) const {
  if (row < 0 || row >= m_rows.GetSize() || m_rows[row].size() < 4) return -1;
  return static_cast<int>(ReadMachine32(m_rows[row].data()));
}

void XDataTable::ClearValues() {
  for (auto& column : m_columns) column->Clear();
}

bool XDataTable::LoadRow(int row) {
  if (row < 0 || row >= m_rows.GetSize()) return Fail(12, kNoRow);
  ClearValues();
  const std::vector<BYTE>& record = m_rows[row];
  const size_t count = static_cast<size_t>(m_columns.GetSize());
  const size_t head = 4 + 4 * count;
  if (record.size() < head) return true;  // no values: they stay cleared
  const size_t area = record.size() - head;
  const BYTE* values = record.data() + head;
  for (size_t i = 0; i < count; ++i) {
    const size_t begin = ReadMachine32(record.data() + 4 + 4 * i);
    const size_t end = i + 1 < count ? ReadMachine32(record.data() + 8 + 4 * i) : area;
    if (begin > end || end > area) continue;
    const std::string_view bytes(reinterpret_cast<const char*>(values + begin), end - begin);
    XDataColumn& column = *m_columns[static_cast<int>(i)];
    if (column.Type() == kTypeInt) {
      if (bytes.size() >= 4) column.SetInteger(common::wire::GetInt32(values + begin));
    } else if (column.Type() == kTypeDecimal) {
      column.SetFromText(bytes);
    } else {
      column.SetText(core::ToWide(common::wire::TextOf(bytes), CP_ACP));
    }
  }
  return true;
}

bool XDataTable::SaveRow(int status) {
  try {
    const size_t count = static_cast<size_t>(m_columns.GetSize());
    std::vector<std::string> values(count);
    size_t total = 4 + 4 * count;
    for (size_t i = 0; i < count; ++i) {
      XDataColumn& column = *m_columns[static_cast<int>(i)];
      if (column.Type() == kTypeInt) {
        values[i].resize(4);
        common::wire::Put32(reinterpret_cast<unsigned char*>(values[i].data()),
                            static_cast<std::uint32_t>(column.Integer()));
      } else if (const std::string* bytes = column.Bytes()) {
        values[i] = *bytes;  // a BLOB keeps its bytes
        values[i].push_back('\0');
      } else {
        values[i] = core::ToNarrow(column.GetText(), CP_ACP);
        values[i].push_back('\0');
      }
      total += values[i].size();
    }
    if (total > std::numeric_limits<std::int32_t>::max()) return Fail(11, kNoRowMemory);
    std::vector<BYTE> record = MakeRowRecord(status, values);
    if (m_rows.Add(std::move(record)) < 0) return Fail(11, kNoRowMemory);
    return true;
  } catch (const std::bad_alloc&) {
    return Fail(11, kNoRowMemory);
  }
}

bool XDataTable::SetInteger(int column, LONG value) {
  if (column < 0 || column >= m_columns.GetSize()) return false;
  m_columns[column]->SetInteger(value);
  return true;
}

bool XDataTable::SetDouble(int column, double value) {
  if (column < 0 || column >= m_columns.GetSize()) return false;
  m_columns[column]->SetDouble(value);
  return true;
}

bool XDataTable::SetText(int column, std::u16string_view text) {
  if (column < 0 || column >= m_columns.GetSize()) return false;
  m_columns[column]->SetText(text);
  return true;
}

}  // namespace folio::localdb
