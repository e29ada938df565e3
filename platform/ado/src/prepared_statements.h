// The statements a connection keeps for commands with parameters: a page
// runs one such command again and again with new values (an insert per
// row), and each statement is prepared once for its text and kept, with
// the buffers its markers are bound to, while the connection stays open.
// A driver that deletes prepared statements when a transaction ends gets a
// statement of its own for each execution instead.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "odbc.h"

namespace folio::ado {

// One parameter's value as the driver reads it, where the marker is bound.
struct BoundValue {
  SQLINTEGER integer = 0;
  SQLDOUBLE real = 0;
  SQL_DATE_STRUCT date{};
  std::u16string text;
  SQLLEN indicator = 0;
};

// What a marker was last bound to: bound again only when this changes.
struct Binding {
  SQLSMALLINT cType = SQL_C_DEFAULT;
  SQLSMALLINT sqlType = SQL_UNKNOWN_TYPE;
  SQLULEN columnSize = 0;
  SQLPOINTER data = nullptr;
  SQLLEN bufferLength = 0;
  bool operator==(const Binding&) const = default;
};

struct PreparedStatement {
  StatementHandle stmt;
  std::u16string text;
  bool prepared = false;
  // One per marker; their addresses stay while the count does.
  std::vector<BoundValue> values;
  std::vector<Binding> bindings;
  std::uint64_t lastUse = 0;

  // Makes room for `count` markers; the driver forgets earlier bindings
  // when the count changes.
  void Markers(size_t count);
  // Binds marker `number` (1-based) unless it is bound so already.
  SQLRETURN Bind(SQLUSMALLINT number, const Binding& binding);
  // Ends the execution: its cursor, if any, is closed.
  void Done() { Odbc().SQLFreeStmt(stmt.get(), SQL_CLOSE); }
};

class PreparedStatements {
 public:
  // Whether the driver of the open connection `dbc` keeps prepared
  // statements across the end of a transaction (asked once per connection).
  void Connected(SQLHDBC dbc);
  // The statement kept for `text`, or a new one not yet prepared (its
  // handle allocated); null when the driver cannot keep statements or no
  // handle can be made. The least recently used one goes past a bound.
  PreparedStatement* For(SQLHDBC dbc, std::u16string_view text);
  // A statement that could not be prepared or run is not kept.
  void Forget(PreparedStatement* statement);
  // Every statement goes (before the connection closes).
  void Clear() { m_kept.clear(); }

 private:
  static constexpr size_t kMaxKept = 16;
  std::vector<std::unique_ptr<PreparedStatement>> m_kept;
  std::uint64_t m_uses = 0;
  bool m_keep = false;
};

}  // namespace folio::ado
