// XADOStatement: one named statement of the local database, over one ADO
// command and the record set of its last execution. Every ADO failure is
// caught and kept as the statement's own code and message (the caller
// publishes it with the statement base, 11000).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ado/adodb.h"
#include "com/ptr.h"
#include "core/variant.h"

namespace folio::localdb {

class XADOStatement {
 public:
  explicit XADOStatement(std::u16string_view name = {});
  virtual ~XADOStatement();
  XADOStatement(const XADOStatement&) = delete;
  XADOStatement& operator=(const XADOStatement&) = delete;

  const std::u16string& Name() const { return m_name; }
  int ErrorCode() const { return m_errorCode; }
  const std::u16string& ErrorMessage() const { return m_errorMessage; }
  int ColumnCount() const { return m_columnCount; }
  int RowCount() const { return m_rowCount; }
  bool HasRecordset() const { return static_cast<bool>(m_recordset); }

  // The four SQL texts (with their ":name" parameters).
  std::u16string selectSql, insertSql, updateSql, deleteSql;

  // A new command on `connection` (text commands when textFlag is 1),
  // without parameters.
  bool Prepare(_Connection* connection, int textFlag);
  // Runs `sql` with the parameters appended since the prepare; its record
  // set replaces the last one.
  bool Execute(LONG options, std::u16string_view sql);
  bool CountColumns();
  // Walks the records once to count them and leaves the cursor on the first.
  bool CountRows();
  bool MoveFirst();
  bool MoveLast();
  bool MovePrevious();
  bool MoveNext();
  // Field `index` (from 0): its name, its local type (-1 on failure), its
  // defined size (-1 on failure).
  bool GetColumnName(int index, std::u16string* name);
  int GetColumnType(int index);
  LONG GetColumnSize(int index);
  // The value of field `index` in the current record, converted for the
  // local database: small integers, currency, booleans and 64-bit integers
  // to 32-bit ones (a value beyond 32 bits fails, 224), 4-byte reals to
  // doubles, signed bytes to text, dates to YYYYMMDD when `wantedType` is
  // DATE and to their full text otherwise.
  bool GetValue(int index, VARIANT* value, int wantedType);
  // The first field of that name (ASCII case ignored), -1 when none.
  int FindColumn(std::u16string_view name);
  void Close();

  bool BindInt(std::u16string_view name, LONG value);
  bool BindDouble(std::u16string_view name, double value);
  bool BindDate(std::u16string_view name, DATE value);
  bool BindText(std::u16string_view name, std::u16string_view value);
  bool AppendParameter(std::u16string_view name, LONG type, LONG size, const VARIANT& value);

  // ADO data type -> local type code.
  static int MapType(LONG adoType);

 private:
  bool Fail(int code, std::u16string message);
  bool FailFromAdo(int code);
  // The field at `index`; on failure sets 211, 31 or `adoErrorCode`.
  bool CheckField(int index, com::ComPtr<Field>* field, int adoErrorCode);

  std::u16string m_name;
  int m_errorCode = 0;
  std::u16string m_errorMessage;
  int m_columnCount = 0;
  int m_rowCount = 0;
  com::ComPtr<_Command> m_command;
  com::ComPtr<_Recordset> m_recordset;
  com::ComPtr<Fields> m_fields;
  std::vector<com::ComPtr<Field>> m_fieldItems;  // by position, as looked up
};

}  // namespace folio::localdb
