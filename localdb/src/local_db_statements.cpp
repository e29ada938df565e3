// The ILocalDB members on named statements, and the binding of SQL
// parameters from variables and row values.
#include <algorithm>

#include "common/valid_date.h"
#include "core/wtext.h"
#include "core/ascii_text.h"
#include "localdb/local_db.h"
#include "localdb/local_messages.h"
#include "localdb/sql_files.h"
#include "localdb/sql_parameters.h"
#include "localdb/type_codes.h"
#include "text_helpers.h"

namespace folio::localdb {

namespace {

// The data set's empty date.
constexpr std::u16string_view kNoDate = u"00000101";

// A DATE value as the date it names: YYYYMMDD (what follows, a time of
// day, is dropped), or else any date text the value conversion reads, its
// date part only. Null when the text names no date that exists.

core::Variant DateOf(std::u16string_view text) {
  core::Variant date;
  bool digits = text.size() >= 8;
  for (size_t i = 0; digits && i < 8; ++i) digits = text[i] >= u'0' && text[i] <= u'9';
  SYSTEMTIME st{};
  if (digits) {
    auto number = [&](size_t at, size_t width) {
      int n = 0;
      for (size_t i = at; i < at + width; ++i) n = n * 10 + (text[i] - u'0');
      return n;
    };
    const int year = number(0, 4), month = number(4, 2), day = number(6, 2);
    if (!common::IsValidDate(year, month, day)) return core::Variant::Null();
    st.wYear = static_cast<WORD>(year);
    st.wMonth = static_cast<WORD>(month);
    st.wDay = static_cast<WORD>(day);
  } else {
    // Fewer digits alone are no date (the value conversion would read them
    // as a day's serial number).
    if (std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }))
      return core::Variant::Null();
    core::Variant given{text};
    if (FAILED(VariantChangeType(&date, &given, 0, VT_DATE)) || !VariantTimeToSystemTime(date.date, &st))
      return core::Variant::Null();
    st.wHour = st.wMinute = st.wSecond = st.wMilliseconds = 0;
  }
  date.Clear();
  if (!SystemTimeToVariantTime(&st, &date.date)) return core::Variant::Null();
  date.vt = VT_DATE;
  return date;
}

}  // namespace

XADOStatement* CLocalDB::Statement(std::u16string_view name) {
  XADOStatement* statement = m_ado.GetStatement(name);
  if (!statement) ConnectionFailed();
  return statement;
}

void CLocalDB::UserDB(std::u16string_view name) {
  name = core::Trim(name);
  m_ado.RemoveStatement(name);
  if (m_ado.AddStatement(name) < 0) ConnectionFailed();
}

void CLocalDB::AddSQL(std::u16string_view name, std::u16string_view kind, std::u16string_view sql) {
  XADOStatement* statement = Statement(name);
  if (!statement) return;
  if (core::WcsIEqualAscii(kind, u"select")) statement->selectSql = sql;
  else if (core::WcsIEqualAscii(kind, u"insert")) statement->insertSql = sql;
  else if (core::WcsIEqualAscii(kind, u"update")) statement->updateSql = sql;
  else if (core::WcsIEqualAscii(kind, u"delete")) statement->deleteSql = sql;
  else
    SetError(30010, message::kBadSqlType.Text());
}

void CLocalDB::LoadStatementSQL(XADOStatement& statement, int kind) {
  if (kind == kAllSql || kind == kSelectSql) statement.selectSql = selectSql;
  if (kind == kAllSql || kind == kChangeSql) {
    statement.insertSql = insertSql;
    statement.updateSql = updateSql;
    statement.deleteSql = deleteSql;
  }
}

void CLocalDB::SQLRun(std::u16string_view name) {
  if (!PageMayUseDatabase()) return Refuse();
  XADOStatement* statement = Statement(name);
  if (!statement) return;
  // The SelectSQL property is what runs, whatever AddSQL set before.
  LoadStatementSQL(*statement, kSelectSql);
  if (!statement->Prepare(m_ado.Connection(), 1)) return StatementFailed(*statement);
  std::u16string sql = statement->selectSql;
  if (!BindParameters(*statement, nullptr, sql)) return;
  if (!statement->Execute(adCmdText, sql)) return StatementFailed(*statement);
  statement->CountColumns();
  statement->CountRows();
}

void CLocalDB::SQLClose(std::u16string_view name) { m_ado.RemoveStatement(name); }

void CLocalDB::ExecSQL(std::u16string_view text) {
  if (!PageMayUseDatabase()) return Refuse();
  XADOStatement once;
  if (!once.Prepare(m_ado.Connection(), 1)) return StatementFailed(once);
  std::u16string sql(text);
  if (!BindParameters(once, nullptr, sql)) return;
  if (!once.Execute(adCmdText, sql)) StatementFailed(once);
}

void CLocalDB::MoveFirst(std::u16string_view name) {
  XADOStatement* statement = Statement(name);
  if (statement && !statement->MoveFirst()) StatementFailed(*statement);
}

void CLocalDB::MoveLast(std::u16string_view name) {
  XADOStatement* statement = Statement(name);
  if (statement && !statement->MoveLast()) StatementFailed(*statement);
}

void CLocalDB::MoveNext(std::u16string_view name) {
  XADOStatement* statement = Statement(name);
  if (statement && !statement->MoveNext()) StatementFailed(*statement);
}

void CLocalDB::MovePre(std::u16string_view name) {
  XADOStatement* statement = Statement(name);
  if (statement && !statement->MovePrevious()) StatementFailed(*statement);
}

void CLocalDB::GetDBColumnName(std::u16string_view name, LONG column, std::u16string* value) {
  XADOStatement* statement = Statement(name);
  if (statement && !statement->GetColumnName(column, value)) StatementFailed(*statement);
}

void CLocalDB::GetDBColumnType(std::u16string_view name, std::u16string_view column, std::u16string* value) {
  XADOStatement* statement = Statement(name);
  if (!statement) return;
  const int index = statement->FindColumn(column);
  if (index < 0) return StatementFailed(*statement);
  const int type = statement->GetColumnType(index);
  if (type < 0) return StatementFailed(*statement);
  *value = KeywordFromTypeCode(type);
}

void CLocalDB::GetDBColumnValue(std::u16string_view name, std::u16string_view column, VARIANT* value) {
  XADOStatement* statement = Statement(name);
  if (!statement) return;
  const int index = statement->FindColumn(column);
  if (index < 0) return StatementFailed(*statement);
  if (!statement->GetValue(index, value, kNoWantedType)) StatementFailed(*statement);
}

void CLocalDB::GetDBColumnCount(std::u16string_view name, LONG* value) {
  if (XADOStatement* statement = Statement(name)) *value = statement->ColumnCount();
}

void CLocalDB::GetDBRowCount(std::u16string_view name, LONG* value) {
  if (XADOStatement* statement = Statement(name)) *value = statement->RowCount();
}

bool CLocalDB::BindParameters(XADOStatement& statement, XDataTable* table, std::u16string& sql) {
  bool refused = false;
  const bool bound = SubstituteSqlParameters(sql, [&](std::u16string_view name) {
    const Binding binding = BindParameter(statement, table, name);
    refused = binding == Binding::kRefused;
    return binding == Binding::kBound;
  });
  if (refused) return false;  // said already
  if (!bound) {
    SetError(30205, message::kNothingToBind.Text());
    return false;
  }
  // Every statement passes here on its way to the database, which refuses
  // these for every page: said here first, with the page's own code.
  if (StatementsNameFiles(sql)) {
    SetError(kRefusedFile, message::kRefusedFile.Text());
    return false;
  }
  return true;
}

CLocalDB::Binding CLocalDB::BindParameter(XADOStatement& statement, XDataTable* table, std::u16string_view name) {
  XDataColumn* source = nullptr;
  for (int i = 0; i < m_variables.GetSize() && !source; ++i)
    if (m_variables[i]->Name() == name) source = m_variables[i].get();
  if (!source && table) {
    for (int i = 0; i < table->ColumnCount() && !source; ++i)
      if (table->GetColumn(i)->Name() == name) source = table->GetColumn(i);
  }
  if (!source) return Binding::kNothing;
  // A parameter ADO refuses fails the execution, which reports it.
  switch (source->Type()) {
    case kTypeInt: statement.BindInt(name, source->Integer()); break;
    case kTypeDecimal: statement.BindDouble(name, source->Double()); break;
    case kTypeDate: {
      // No date is NULL; a text that names no date is never saved as one.
      const std::u16string& text = source->Text();
      const core::Variant date = text.empty() || text == kNoDate ? core::Variant::Null() : DateOf(text);
      if (date.vt == VT_NULL && !(text.empty() || text == kNoDate)) {
        SetError(kStatementBase + 232, u"The value \"" + text + u"\" of \"" + source->Name() + u"\" is not a date.");
        return Binding::kRefused;
      }
      statement.AppendParameter(name, adDBDate, 8, date);
      break;
    }
    default: statement.BindText(name, source->GetText()); break;
  }
  return Binding::kBound;
}

}  // namespace folio::localdb
