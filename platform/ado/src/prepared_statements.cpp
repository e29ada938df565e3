#include "prepared_statements.h"

#include <algorithm>

namespace folio::ado {

void PreparedStatement::Markers(size_t count) {
  if (values.size() == count) return;
  Odbc().SQLFreeStmt(stmt.get(), SQL_RESET_PARAMS);
  values.assign(count, BoundValue{});
  bindings.assign(count, Binding{});
}

SQLRETURN PreparedStatement::Bind(SQLUSMALLINT number, const Binding& binding) {
  Binding& last = bindings[number - 1];
  if (last == binding) return SQL_SUCCESS;
  SQLRETURN r =
      Odbc().SQLBindParameter(stmt.get(), number, SQL_PARAM_INPUT, binding.cType, binding.sqlType, binding.columnSize,
                              0, binding.data, binding.bufferLength, &values[number - 1].indicator);
  last = Succeeded(r) ? binding : Binding{};
  return r;
}

void PreparedStatements::Connected(SQLHDBC dbc) {
  m_kept.clear();
  SQLUSMALLINT commit = SQL_CB_DELETE, rollback = SQL_CB_DELETE;
  m_keep = Succeeded(Odbc().SQLGetInfoW(dbc, SQL_CURSOR_COMMIT_BEHAVIOR, &commit, sizeof commit, nullptr)) &&
           Succeeded(Odbc().SQLGetInfoW(dbc, SQL_CURSOR_ROLLBACK_BEHAVIOR, &rollback, sizeof rollback, nullptr)) &&
           commit != SQL_CB_DELETE && rollback != SQL_CB_DELETE;
}

PreparedStatement* PreparedStatements::For(SQLHDBC dbc, std::u16string_view text) {
  if (!m_keep) return nullptr;
  ++m_uses;
  for (auto& kept : m_kept)
    if (kept->text == text) {
      kept->lastUse = m_uses;
      return kept.get();
    }
  if (m_kept.size() >= kMaxKept)
    m_kept.erase(std::min_element(m_kept.begin(), m_kept.end(),
                                  [](const auto& a, const auto& b) { return a->lastUse < b->lastUse; }));
  auto made = std::make_unique<PreparedStatement>();
  if (!Succeeded(made->stmt.Allocate(dbc))) return nullptr;
  made->text = text;
  made->lastUse = m_uses;
  m_kept.push_back(std::move(made));
  return m_kept.back().get();
}

void PreparedStatements::Forget(PreparedStatement* statement) {
  std::erase_if(m_kept, [&](const auto& kept) { return kept.get() == statement; });
}

}  // namespace folio::ado
