// ADODB.Recordset: the rows a command answered, read whole on the client
// (so that BOF, EOF and the four moves work whatever the driver's cursors
// can do), with its Fields.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ado/adodb.h"
#include "com/dispatch.h"
#include "com/errorinfo.h"
#include "core/variant.h"
#include "errors.h"
#include "odbc.h"
#include "tables.h"

namespace folio::ado {

struct FieldInfo {
  std::u16string name;
  LONG type = adEmpty;
  LONG definedSize = 0;
};

class Recordset final
    : public com::Object<com::DispatchImpl<_Recordset, RecordsetTable>, com::SupportErrorInfoImpl<_Recordset>> {
 public:
  // Reads the columns and every row of the statement's result; the
  // record set is then open on its first record. Failures are reported
  // through `failures`.
  HRESULT Load(SQLHSTMT stmt, const FailureSink& failures);
  ~Recordset() override { ReleaseCells(); }

  HRESULT get_State(LONG* state) override;
  HRESULT Close() override;
  HRESULT get_BOF(VARIANT_BOOL* bof) override;
  HRESULT get_EOF(VARIANT_BOOL* eof) override;
  HRESULT MoveFirst() override;
  HRESULT MoveLast() override;
  HRESULT MoveNext() override;
  HRESULT MovePrevious() override;
  HRESULT get_Fields(Fields** fields) override;

  // For its fields.
  bool IsOpen() const { return m_open; }
  const std::vector<FieldInfo>& Columns() const { return m_columns; }
  // The value of column `column` in the current record.
  HRESULT CurrentValue(size_t column, VARIANT* value);
  HRESULT Fail(HRESULT hr, std::u16string_view description) const;

 private:
  bool AtBof() const { return m_rows == 0 || m_position < 0; }
  bool AtEof() const { return m_rows == 0 || m_position >= static_cast<ptrdiff_t>(m_rows); }

  // The values row by row, in blocks that stay where they are while the
  // result is read (no copying of what was read as it grows).
  static constexpr size_t kBlockCells = 4096;
  VARIANT& Cell(size_t index) { return m_blocks[index / kBlockCells][index % kBlockCells]; }
  VARIANT* NewCell();
  void ReleaseCells();
  void TakeSpareTexts();

  std::vector<FieldInfo> m_columns;
  std::vector<std::unique_ptr<VARIANT[]>> m_blocks;
  size_t m_cellCount = 0;
  std::u16string m_texts;  // the texts of every text cell
  size_t m_rows = 0;
  ptrdiff_t m_position = 0;
  bool m_open = false;
};

}  // namespace folio::ado
