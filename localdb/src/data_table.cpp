#include "localdb/data_table.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "common/buffer_format.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "localdb/local_messages.h"
#include "localdb/type_codes.h"

namespace folio::localdb {

namespace {

std::uint32_t ReadMachine32(const BYTE* p) {
  std::uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Appends the text in the code page: one conversion into room for the
// widest case of the code pages there are (three bytes a UTF-16 unit); a
// text that room cannot take goes the measuring way.
void AppendNarrow(std::vector<BYTE>& out, std::u16string_view text, UINT codePage) {
  if (text.empty()) return;
  const size_t at = out.size();
  if (text.size() <= static_cast<size_t>(std::numeric_limits<int>::max() / 3)) {
    const int units = static_cast<int>(text.size());
    out.resize(at + text.size() * 3);
    const int n = WideCharToMultiByte(codePage, 0, text.data(), units, reinterpret_cast<char*>(out.data() + at),
                                      units * 3, nullptr, nullptr);
    if (n > 0) {
      out.resize(at + static_cast<size_t>(n));
      return;
    }
  }
  const std::string narrow = core::ToNarrow(text, codePage);
  out.resize(at);
  out.insert(out.end(), narrow.begin(), narrow.end());
}

}  // namespace

bool XDataTable::Fail(int code, std::u16string message) {
  m_errorCode = code;
  m_errorMessage = std::move(message);
  return false;
}

bool XDataTable::AddColumn(std::u16string_view name, int type, int size, int decimals) {
  std::unique_ptr<XDataColumn> column(new (std::nothrow) XDataColumn(name, type, size, decimals));
  if (!column || m_columns.Add(std::move(column)) < 0) return Fail(11, message::kNoRowMemory.Text());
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
  Fail(11, message::kNoColumn.Text());
  return -1;
}

XDataColumn* XDataTable::GetColumn(int index) {
  if (index < 0 || index >= m_columns.GetSize()) {
    Fail(11, message::kNoColumn.Text());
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
  if (row < 0 || row >= m_rows.GetSize()) return Fail(12, message::kNoRow.Text());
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
      column.SetText(core::ToWide(common::wire::TextOf(bytes), m_codePage));
    }
  }
  return true;
}

bool XDataTable::SaveRow(int status) {
  try {
    const size_t count = static_cast<size_t>(m_columns.GetSize());
    const size_t head = 4 + 4 * count;
    // The record is put together in a buffer kept from row to row, then
    // stored at its exact size.
    std::vector<BYTE>& built = m_rowScratch;
    built.assign(head, 0);
    const std::uint32_t s = static_cast<std::uint32_t>(status);
    std::memcpy(built.data(), &s, 4);
    for (size_t i = 0; i < count; ++i) {
      const std::uint32_t offset = static_cast<std::uint32_t>(built.size() - head);
      std::memcpy(built.data() + 4 + 4 * i, &offset, 4);
      XDataColumn& column = *m_columns[static_cast<int>(i)];
      if (column.Type() == kTypeInt) {
        const size_t at = built.size();
        built.resize(at + 4);
        common::wire::Put32(built.data() + at, static_cast<std::uint32_t>(column.Integer()));
        continue;
      }
      if (const std::string* bytes = column.Bytes()) {
        built.insert(built.end(), bytes->begin(), bytes->end());  // a BLOB keeps its bytes
      } else if (column.Type() == kTypeDecimal) {
        const std::string text = FormatLf(column.Double());
        built.insert(built.end(), text.begin(), text.end());
      } else {
        AppendNarrow(built, column.Text(), m_codePage);
      }
      built.push_back(0);
      if (built.size() > static_cast<size_t>(std::numeric_limits<std::int32_t>::max()))
        return Fail(11, message::kNoRowMemory.Text());
    }
    if (m_rows.Add(std::vector<BYTE>(built.begin(), built.end())) < 0) return Fail(11, message::kNoRowMemory.Text());
    return true;
  } catch (const std::bad_alloc&) {
    return Fail(11, message::kNoRowMemory.Text());
  }
}

bool XDataTable::ReserveRows(int rows) { return m_rows.Reserve(rows) || Fail(11, message::kNoRowMemory.Text()); }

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
