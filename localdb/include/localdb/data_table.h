// XDataTable: an in-memory table of the local database: typed columns, each
// holding the current row's value, and the stored rows as row records:
//
//   bytes 0-3       row status (machine byte order)
//   4 + 4 i         offset of column i's value from the start of the values
//   then            the values in column order: INT as 4 bytes big-endian,
//                   every other type as its text in the system ANSI code
//                   page followed by one zero byte
//
// In a packet or a request the status and offsets are big-endian.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/codepage.h"
#include "core/types.h"
#include "localdb/data_column.h"
#include "localdb/ptr_array.h"

namespace folio::localdb {

class XDataTable {
 public:
  explicit XDataTable(std::u16string_view name = {}) : m_name(name) {}
  virtual ~XDataTable() = default;
  XDataTable(const XDataTable&) = delete;
  XDataTable& operator=(const XDataTable&) = delete;

  const std::u16string& Name() const { return m_name; }
  void SetName(std::u16string_view name) { m_name = name; }
  int ErrorCode() const { return m_errorCode; }
  const std::u16string& ErrorMessage() const { return m_errorMessage; }
  // The code page of the table's narrow texts (its rows and packets).
  void SetCodePage(UINT codePage) { m_codePage = codePage; }
  UINT CodePage() const { return m_codePage; }

  bool AddColumn(std::u16string_view name, int type, int size, int decimals);
  // The first column of that name (ASCII case ignored); nothing when none.
  void RemoveColumn(std::u16string_view name);
  // The first column of that name (ASCII case ignored); -1 (code 11) when none.
  int FindColumn(std::u16string_view name);
  // Null (code 11) outside 0 to count - 1.
  XDataColumn* GetColumn(int index);
  int ColumnCount() const { return m_columns.GetSize(); }
  int RowCount() const { return m_rows.GetSize(); }
  // -1 outside 0 to count - 1.
  int RowStatus(int row) const;
  const std::vector<BYTE>& RowRecord(int row) const { return m_rows[row]; }

  void ClearValues();
  // Makes stored row `row` the current values (code 12 when there is none).
  bool LoadRow(int row);
  // Appends the current values as a row with the status.
  bool SaveRow(int status);
  // Room for that many rows, for a load that knows its row count.
  bool ReserveRows(int rows);
  bool SetInteger(int column, LONG value);
  bool SetDouble(int column, double value);
  bool SetText(int column, std::u16string_view text);

  // Reads a data-set buffer body (the image a data set sends) into this
  // empty table. A body that does not hold together, or breaks the buffer
  // format anywhere, is refused whole (code 13): the table stays empty.
  bool LoadBuffer(const void* body, size_t length);
  // The table as a data-set packet of type 01 named after the table; empty
  // when there is no memory for it.
  std::string WritePacket() const;
  // The same packet's size, 0 when it is too large for a packet; and the
  // packet written into `size` bytes at `out` (size from PacketSize).
  size_t PacketSize() const;
  void WritePacketTo(char* out, size_t size) const;

 private:
  bool Fail(int code, std::u16string message);

  std::u16string m_name;
  UINT m_codePage = CP_ACP;
  XPtrArray<std::unique_ptr<XDataColumn>> m_columns;
  XPtrArray<std::vector<BYTE>> m_rows;  // their sizes are the row sizes
  std::vector<BYTE> m_rowScratch;       // SaveRow's record as it is put together
  int m_errorCode = 0;
  std::u16string m_errorMessage;
};

}  // namespace folio::localdb
