#include "recordset.h"

#include <algorithm>
#include <new>

#include "cells.h"
#include "core/property_answer.h"
#include "out_values.h"
#include "type_map.h"

namespace folio::ado {

namespace {

class FieldItem final : public com::Object<com::DispatchImpl<Field, FieldTable>, com::SupportErrorInfoImpl<Field>> {
 public:
  FieldItem(Recordset* owner, size_t column) : m_owner(owner), m_column(column) {}

  HRESULT get_Name(BSTR* name) override { return core::Answer(name, m_owner->Columns()[m_column].name); }
  HRESULT get_Type(LONG* type) override {
    if (!type) return E_POINTER;
    *type = m_owner->Columns()[m_column].type;
    return S_OK;
  }
  HRESULT get_DefinedSize(LONG* size) override {
    if (!size) return E_POINTER;
    *size = m_owner->Columns()[m_column].definedSize;
    return S_OK;
  }
  HRESULT get_Value(VARIANT* value) override { return m_owner->CurrentValue(m_column, value); }

 private:
  com::ComPtr<Recordset> m_owner;
  size_t m_column;
};

class FieldList final : public com::Object<com::DispatchImpl<Fields, FieldsTable>, com::SupportErrorInfoImpl<Fields>> {
 public:
  explicit FieldList(Recordset* owner) : m_owner(owner), m_items(owner->Columns().size()) {}

  HRESULT get_Count(LONG* count) override {
    if (!count) return E_POINTER;
    if (!m_owner->IsOpen()) return m_owner->Fail(ADO_E_OBJECT_CLOSED, kObjectClosedText);
    *count = static_cast<LONG>(m_items.size());
    return S_OK;
  }
  HRESULT get_Item(VARIANT index, Field** field) override {
    if (!field) return E_POINTER;
    *field = nullptr;
    if (!m_owner->IsOpen()) return m_owner->Fail(ADO_E_OBJECT_CLOSED, kObjectClosedText);
    const size_t column = ItemPosition(index, m_items.size(), [&](size_t i) { return m_owner->Columns()[i].name; });
    if (column >= m_items.size()) return m_owner->Fail(ADO_E_ITEM_NOT_FOUND, kItemNotFoundText);
    if (!m_items[column]) {
      m_items[column] = com::Make<FieldItem>(m_owner.get(), column);
      if (!m_items[column]) return E_OUTOFMEMORY;
    }
    *field = com::ComPtr<FieldItem>(m_items[column]).Detach();
    return S_OK;
  }

 private:
  com::ComPtr<Recordset> m_owner;
  std::vector<com::ComPtr<FieldItem>> m_items;
};

}  // namespace

HRESULT Recordset::Load(SQLHSTMT stmt, const FailureSink& failures) {
  m_columns.clear();
  ReleaseCells();
  TakeSpareTexts();
  m_rows = 0;
  m_open = false;
  SQLSMALLINT count = 0;
  if (!Succeeded(Odbc().SQLNumResultCols(stmt, &count)))
    return failures.FailFromHandle(SQL_HANDLE_STMT, stmt, u"The result's columns cannot be read.");
  m_columns.resize(static_cast<size_t>(count));
  for (SQLUSMALLINT i = 1; i <= static_cast<SQLUSMALLINT>(count); ++i) {
    std::u16string name(256, u'\0');
    SQLSMALLINT nameLength = 0, sqlType = 0, decimals = 0, nullable = 0;
    SQLULEN size = 0;
    SQLRETURN r = Odbc().SQLDescribeColW(stmt, i, OdbcText(name), static_cast<SQLSMALLINT>(name.size()), &nameLength,
                                         &sqlType, &size, &decimals, &nullable);
    if (Succeeded(r) && nameLength >= static_cast<SQLSMALLINT>(name.size())) {
      name.assign(static_cast<size_t>(nameLength) + 1, u'\0');
      r = Odbc().SQLDescribeColW(stmt, i, OdbcText(name), static_cast<SQLSMALLINT>(name.size()), &nameLength, &sqlType,
                                 &size, &decimals, &nullable);
    }
    if (!Succeeded(r)) return failures.FailFromHandle(SQL_HANDLE_STMT, stmt, u"The result's columns cannot be read.");
    name.resize(std::min(name.size(), static_cast<size_t>(std::max<SQLSMALLINT>(nameLength, 0))));
    SQLLEN isUnsigned = SQL_FALSE;
    if (sqlType == SQL_TINYINT || sqlType == SQL_SMALLINT || sqlType == SQL_INTEGER || sqlType == SQL_BIGINT)
      Odbc().SQLColAttributeW(stmt, i, SQL_DESC_UNSIGNED, nullptr, 0, nullptr, &isUnsigned);
    FieldInfo& info = m_columns[i - 1];
    info.name = std::move(name);
    info.type = AdoTypeFromSql(sqlType, isUnsigned == SQL_TRUE);
    info.definedSize = DefinedSizeOf(info.type, size);
  }
  std::u16string scratch, unreadable;
  for (;;) {
    SQLRETURN r = Odbc().SQLFetch(stmt);
    if (r == SQL_NO_DATA) break;
    if (!Succeeded(r)) return failures.FailFromHandle(SQL_HANDLE_STMT, stmt, u"A row of the result cannot be read.");
    for (size_t i = 0; i < m_columns.size(); ++i) {
      VARIANT* cell = NewCell();
      if (!cell) return failures.Fail(E_OUTOFMEMORY, u"The result does not fit in memory.");
      if (!Succeeded(ReadCell(stmt, static_cast<SQLUSMALLINT>(i + 1), m_columns[i].type, *cell, scratch, m_texts,
                              &unreadable))) {
        // A value that is there but names no date is told by its text: the
        // record set never answers it as NULL or as another date.
        if (!unreadable.empty())
          return failures.Fail(
              E_FAIL, u"The value \"" + unreadable + u"\" of the field \"" + m_columns[i].name + u"\" is not a date.");
        return failures.FailFromHandle(SQL_HANDLE_STMT, stmt, u"A value of the result cannot be read.");
      }
    }
    ++m_rows;
  }
  m_position = 0;
  m_open = true;
  return S_OK;
}

HRESULT Recordset::Fail(HRESULT hr, std::u16string_view description) const {
  return FailureSink(CLSID_Recordset, _Recordset::iid).Fail(hr, description);
}

HRESULT Recordset::get_State(LONG* state) {
  if (!state) return E_POINTER;
  *state = m_open ? adStateOpen : adStateClosed;
  return S_OK;
}

HRESULT Recordset::Close() {
  if (!m_open) return Fail(ADO_E_OBJECT_CLOSED, kObjectClosedText);
  m_open = false;
  ReleaseCells();
  m_rows = 0;
  return S_OK;
}

HRESULT Recordset::get_BOF(VARIANT_BOOL* bof) {
  if (!bof) return E_POINTER;
  if (!m_open) return Fail(ADO_E_OBJECT_CLOSED, kObjectClosedText);
  *bof = AtBof() ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT Recordset::get_EOF(VARIANT_BOOL* eof) {
  if (!eof) return E_POINTER;
  if (!m_open) return Fail(ADO_E_OBJECT_CLOSED, kObjectClosedText);
  *eof = AtEof() ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT Recordset::MoveFirst() {
  if (!m_open) return Fail(ADO_E_OBJECT_CLOSED, kObjectClosedText);
  if (m_rows == 0) return Fail(ADO_E_NO_CURRENT_RECORD, kNoCurrentRecordText);
  m_position = 0;
  return S_OK;
}

HRESULT Recordset::MoveLast() {
  if (!m_open) return Fail(ADO_E_OBJECT_CLOSED, kObjectClosedText);
  if (m_rows == 0) return Fail(ADO_E_NO_CURRENT_RECORD, kNoCurrentRecordText);
  m_position = static_cast<ptrdiff_t>(m_rows) - 1;
  return S_OK;
}

HRESULT Recordset::MoveNext() {
  if (!m_open) return Fail(ADO_E_OBJECT_CLOSED, kObjectClosedText);
  if (AtEof()) return Fail(ADO_E_NO_CURRENT_RECORD, kNoCurrentRecordText);
  ++m_position;
  return S_OK;
}

HRESULT Recordset::MovePrevious() {
  if (!m_open) return Fail(ADO_E_OBJECT_CLOSED, kObjectClosedText);
  if (AtBof()) return Fail(ADO_E_NO_CURRENT_RECORD, kNoCurrentRecordText);
  --m_position;
  return S_OK;
}

HRESULT Recordset::get_Fields(Fields** fields) {
  if (!fields) return E_POINTER;
  *fields = nullptr;
  if (!m_open) return Fail(ADO_E_OBJECT_CLOSED, kObjectClosedText);
  auto made = com::Make<FieldList>(this);
  if (!made) return E_OUTOFMEMORY;
  *fields = made.Detach();
  return S_OK;
}

HRESULT Recordset::CurrentValue(size_t column, VARIANT* value) {
  if (!value) return E_POINTER;
  VariantInit(value);
  if (!m_open) return Fail(ADO_E_OBJECT_CLOSED, kObjectClosedText);
  if (AtBof() || AtEof()) return Fail(ADO_E_NO_CURRENT_RECORD, kNoCurrentRecordText);
  return CopyCell(Cell(static_cast<size_t>(m_position) * m_columns.size() + column), m_texts, value);
}

namespace {

// Storage of record sets that were closed, kept on their thread for the
// next ones (up to a bound): a page reads one result after another, and
// storage handed back to the system would have to be faulted in afresh
// each time.
struct SpareStorage {
  static constexpr size_t kMaxBlocks = 256;                 // 24 MB of cells
  static constexpr size_t kMaxTextChars = 8 * 1024 * 1024;  // 16 MB of texts
  std::vector<std::unique_ptr<VARIANT[]>> blocks;
  std::u16string texts;
};
thread_local SpareStorage t_spare;

}  // namespace

VARIANT* Recordset::NewCell() {
  if (m_cellCount % kBlockCells == 0) {
    std::unique_ptr<VARIANT[]> block;
    if (!t_spare.blocks.empty()) {
      block = std::move(t_spare.blocks.back());
      t_spare.blocks.pop_back();
    } else {
      // Left unset: each cell is set when its value is read.
      block.reset(new (std::nothrow) VARIANT[kBlockCells]);
      if (!block) return nullptr;
    }
    m_blocks.push_back(std::move(block));
  }
  VARIANT* cell = &Cell(m_cellCount++);
  VariantInit(cell);
  return cell;
}

void Recordset::TakeSpareTexts() {
  if (m_texts.capacity() < t_spare.texts.capacity()) std::swap(m_texts, t_spare.texts);
  m_texts.clear();
}

void Recordset::ReleaseCells() {
  for (size_t i = 0; i < m_cellCount; ++i) ReleaseCell(Cell(i));
  for (auto& block : m_blocks)
    if (t_spare.blocks.size() < SpareStorage::kMaxBlocks) t_spare.blocks.push_back(std::move(block));
  m_blocks.clear();
  m_cellCount = 0;
  m_texts.clear();
  if (m_texts.capacity() <= SpareStorage::kMaxTextChars && m_texts.capacity() > t_spare.texts.capacity())
    std::swap(m_texts, t_spare.texts);
  std::u16string().swap(m_texts);
}

}  // namespace folio::ado
