// The ILocalDB members on in-memory tables.
#include "core/wtext.h"
#include "localdb/local_db.h"
#include "localdb/local_messages.h"
#include "localdb/type_codes.h"

namespace folio::localdb {

namespace {


}  // namespace

XDataTable* CLocalDB::Table(std::u16string_view name) {
  XDataTable* table = m_tables.FindTable(name);
  if (!table) TableSetFailed();
  return table;
}

void CLocalDB::GetColumnName(std::u16string_view tableName, LONG column, std::u16string* value) {
  XDataTable* table = Table(tableName);
  if (!table) return;
  XDataColumn* c = table->GetColumn(column);
  if (!c) return TableFailed(*table);
  *value = c->Name();
}

void CLocalDB::GetColumnType(std::u16string_view tableName, std::u16string_view column, std::u16string* value) {
  XDataTable* table = Table(tableName);
  if (!table) return;
  const int index = table->FindColumn(column);
  if (index < 0) return TableFailed(*table);
  *value = KeywordFromTypeCode(table->GetColumn(index)->Type());
}

void CLocalDB::AddColumn(std::u16string_view tableName, std::u16string_view column, std::u16string_view typeKeyword,
                         int size, int decimals) {
  XDataTable* table = Table(tableName);
  if (!table) return;
  if (table->RowCount() > 0) return SetError(30010, message::kRowsExist.Text());
  const int type = TypeCodeFromKeyword(typeKeyword);
  // A STRING's size counts its terminating zero byte too.
  if (!table->AddColumn(column, type, type == kTypeString ? size + 1 : size, decimals)) TableFailed(*table);
}

void CLocalDB::GetColumnValue(std::u16string_view tableName, std::u16string_view column, VARIANT* value) {
  XDataTable* table = Table(tableName);
  if (!table) return;
  const int index = table->FindColumn(column);
  if (index < 0) return TableFailed(*table);
  core::Variant(std::u16string_view(table->GetColumn(index)->GetText())).Detach(value);
}

void CLocalDB::SetColumnValue(std::u16string_view tableName, std::u16string_view column, const VARIANT* value) {
  XDataTable* table = Table(tableName);
  if (!table) return;
  const int index = table->FindColumn(column);
  if (index < 0) return TableFailed(*table);
  if (!value) return;
  switch (value->vt) {
    case VT_I2: table->SetInteger(index, value->iVal); break;
    case VT_I4: table->SetInteger(index, value->lVal); break;
    case VT_R4: table->SetDouble(index, value->fltVal); break;
    case VT_R8: table->SetDouble(index, value->dblVal); break;
    case VT_BSTR: table->SetText(index, core::BstrView(value->bstrVal)); break;
    default: break;  // other types, and values passed by reference, are not taken
  }
}

void CLocalDB::DelColumn(std::u16string_view tableName, std::u16string_view column) {
  XDataTable* table = Table(tableName);
  if (!table) return;
  if (table->RowCount() > 0) return SetError(30010, message::kRowsExist.Text());
  table->RemoveColumn(column);
}

void CLocalDB::ColumnCount(std::u16string_view tableName, LONG* value) {
  if (XDataTable* table = Table(tableName)) *value = table->ColumnCount();
}

void CLocalDB::RowCount(std::u16string_view tableName, LONG* value) {
  if (XDataTable* table = Table(tableName)) *value = table->RowCount();
}

void CLocalDB::LoadRow(std::u16string_view tableName, LONG row) {
  XDataTable* table = Table(tableName);
  if (table && !table->LoadRow(row)) TableFailed(*table);
}

void CLocalDB::SaveRow(std::u16string_view tableName, std::u16string_view statusKeyword) {
  XDataTable* table = Table(tableName);
  if (table && !table->SaveRow(RowStatusFromKeyword(statusKeyword))) TableFailed(*table);
}

void CLocalDB::GetRowStatus(std::u16string_view tableName, LONG row, std::u16string* value) {
  if (XDataTable* table = Table(tableName)) *value = KeywordFromRowStatus(table->RowStatus(row));
}

}  // namespace folio::localdb
