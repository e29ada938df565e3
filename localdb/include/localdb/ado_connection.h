// XADO: the local database's connection object: one ADO connection by the
// DSN text (a data-source name or a whole connection string), the user and
// password, the transaction state and the list of named statements. Every
// ADO failure is caught and kept as its own code and message (the caller
// publishes it with the connection base, 10000).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "ado/adodb.h"
#include "com/ptr.h"
#include "localdb/ado_statement.h"
#include "localdb/ptr_array.h"

namespace folio::localdb {

class XADO {
 public:
  XADO();
  virtual ~XADO();
  XADO(const XADO&) = delete;
  XADO& operator=(const XADO&) = delete;

  std::u16string connectionString, userId, password;

  int ErrorCode() const { return m_errorCode; }
  const std::u16string& ErrorMessage() const { return m_errorMessage; }
  bool IsConnected() const { return m_connected; }
  bool InTransaction() const { return m_inTransaction; }
  _Connection* Connection() const { return m_connection.get(); }

  // Opens the connection with connectionString, or with `text` in its
  // place (what the string became once its files were vetted).
  bool Connect() { return Connect(connectionString); }
  bool Connect(std::u16string_view text);
  // Closes every statement, rolls back an open transaction and closes the
  // connection.
  bool Disconnect();
  bool BeginTrans();
  bool CommitTrans();
  bool RollbackTrans();

  // The new number of statements, -1 when there is no memory.
  int AddStatement(std::u16string_view name);
  int FindStatement(std::u16string_view name) const;
  XADOStatement* GetStatement(std::u16string_view name);
  bool RemoveStatement(std::u16string_view name);
  int StatementCount() const { return m_statements.GetSize(); }
  void ClearError();

 private:
  bool Fail(int code, std::u16string message);
  void SetError(int code, std::u16string message);
  void CloseStatements();

  com::ComPtr<_Connection> m_connection;
  int m_errorCode = 0;
  std::u16string m_errorMessage;
  bool m_connected = false;
  bool m_inTransaction = false;
  // A transaction rolled back by a disconnect (or a reconnect) that its
  // script has not yet learnt of: its Commit must not report success.
  bool m_lostTransaction = false;
  XPtrArray<std::unique_ptr<XADOStatement>> m_statements;
};

}  // namespace folio::localdb
