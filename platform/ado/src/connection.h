// ADODB.Connection: one ODBC connection, its transaction and the Errors of
// its last failure.
#pragma once

#include <string>
#include <vector>

#include "ado/adodb.h"
#include "com/dispatch.h"
#include "com/errorinfo.h"
#include "errors.h"
#include "odbc.h"
#include "prepared_statements.h"
#include "tables.h"

namespace folio::ado {

// What commands of this layer need of their connection (an interface of
// our own, answered only by Connection).
struct IOdbcConnection : IUnknown {
  FOLIO_IID("7F3E2C61-0A4B-4D7E-9C1A-5B0D2E8F4A01");
  // Null while closed.
  virtual SQLHDBC Handle() = 0;
  // Where a failure of work done on this connection is reported.
  virtual FailureSink Failures(const CLSID& clsid, const IID& iid) = 0;
  // The statements kept for commands with parameters.
  virtual PreparedStatements& Statements() = 0;

 protected:
  ~IOdbcConnection() = default;
};

class Connection final : public com::Object<com::DispatchImpl<_Connection, ConnectionTable>, IOdbcConnection,
                                            com::SupportErrorInfoImpl<_Connection>> {
 public:
  Connection();
  ~Connection() override;

  HRESULT get_ConnectionTimeout(LONG* timeout) override;
  HRESULT put_ConnectionTimeout(LONG timeout) override;
  HRESULT get_State(LONG* state) override;
  HRESULT get_CursorLocation(LONG* location) override;
  HRESULT put_CursorLocation(LONG location) override;
  HRESULT Open(BSTR connectionString, BSTR userId, BSTR password, LONG options) override;
  HRESULT Close() override;
  HRESULT BeginTrans(LONG* level) override;
  HRESULT CommitTrans() override;
  HRESULT RollbackTrans() override;
  HRESULT get_Errors(Errors** errors) override;

  SQLHDBC Handle() override { return m_open ? m_dbc.get() : SQL_NULL_HDBC; }
  FailureSink Failures(const CLSID& clsid, const IID& iid) override {
    return FailureSink(clsid, iid, m_errors.get(), &m_secrets);
  }
  PreparedStatements& Statements() override { return m_statements; }

 private:
  FailureSink Own() { return Failures(CLSID_Connection, _Connection::iid); }
  HRESULT EndTransaction(SQLSMALLINT completion);
  void Disconnect();

  ConnectionHandle m_dbc;
  PreparedStatements m_statements;  // freed before the connection closes
  com::ComPtr<ErrorList> m_errors;
  std::vector<std::u16string> m_secrets;
  LONG m_timeout = 15;
  LONG m_cursorLocation = adUseServer;
  bool m_open = false;
  bool m_inTransaction = false;
};

}  // namespace folio::ado
