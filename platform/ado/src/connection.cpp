#include "connection.h"

#include "connection_string.h"
#include "core/bstr.h"
#include "core/wtext.h"
#include "sqlite_extensions.h"

namespace folio::ado {

namespace {

// Whether the connection's database is SQLite, as its driver names it.
bool IsSqlite(SQLHDBC dbc) {
  SQLWCHAR name[32] = {};
  SQLSMALLINT length = 0;
  if (!Succeeded(Odbc().SQLGetInfoW(dbc, SQL_DBMS_NAME, name, sizeof name, &length))) return false;
  return core::WcsIEqualAscii(std::u16string_view(name), u"SQLite");
}

}  // namespace

Connection::Connection() : m_errors(com::Make<ErrorList>()) {}

Connection::~Connection() {
  // A connection that goes while its transaction is open loses that work.
  if (m_inTransaction) EndTransaction(SQL_ROLLBACK);
  Disconnect();
}

HRESULT Connection::get_ConnectionTimeout(LONG* timeout) {
  if (!timeout) return E_POINTER;
  *timeout = m_timeout;
  return S_OK;
}

HRESULT Connection::put_ConnectionTimeout(LONG timeout) {
  if (timeout < 0) return Own().Fail(ADO_E_INVALID_ARGUMENT, u"The connection time-out cannot be negative.");
  m_timeout = timeout;
  return S_OK;
}

HRESULT Connection::get_State(LONG* state) {
  if (!state) return E_POINTER;
  *state = m_open ? adStateOpen : adStateClosed;
  return S_OK;
}

HRESULT Connection::get_CursorLocation(LONG* location) {
  if (!location) return E_POINTER;
  *location = m_cursorLocation;
  return S_OK;
}

HRESULT Connection::put_CursorLocation(LONG location) {
  if (location != adUseServer && location != adUseClient && location != adUseNone)
    return Own().Fail(ADO_E_INVALID_ARGUMENT,
                      u"The cursor location is not one of adUseNone, adUseServer, adUseClient.");
  m_cursorLocation = location;
  return S_OK;
}

HRESULT Connection::Open(BSTR connectionString, BSTR userId, BSTR password, LONG options) {
  if (m_open) return Own().Fail(ADO_E_OBJECT_OPEN, kObjectOpenText);
  if (options != adConnectUnspecified && options != 0)
    return Own().Fail(ADO_E_FEATURE_NOT_AVAILABLE, u"Connections are opened synchronously only.");
  OdbcConnectionString odbc;
  std::u16string provider;
  if (!MakeOdbcConnectionString(core::BstrView(connectionString), core::BstrView(userId), core::BstrView(password),
                                &odbc, &provider))
    return Own().Fail(ADO_E_PROVIDER_NOT_FOUND, u"Provider cannot be found. It may not be properly installed. (" +
                                                    provider + u": only ODBC data sources are reached here)");
  m_secrets = std::move(odbc.secrets);
  SQLHENV env = Environment();
  if (!env) return Own().Fail(E_FAIL, u"The ODBC driver manager cannot make an environment.");
  const Utf8ThreadLocale utf8;
  if (!Succeeded(m_dbc.Allocate(env))) {
    m_dbc.Reset();
    return Own().FailFromHandle(SQL_HANDLE_ENV, env, u"The ODBC driver manager cannot make a connection.");
  }
  if (m_timeout > 0)
    Odbc().SQLSetConnectAttrW(m_dbc.get(), SQL_ATTR_LOGIN_TIMEOUT,
                              reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(m_timeout)), 0);
  SqliteOpenings openings;
  SQLRETURN r =
      Odbc().SQLDriverConnectW(m_dbc.get(), nullptr, OdbcText(odbc.text), static_cast<SQLSMALLINT>(odbc.text.size()),
                               nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
  if (!Succeeded(r)) {
    HRESULT hr = Own().FailFromHandle(SQL_HANDLE_DBC, m_dbc.get(), u"The data source cannot be opened.");
    m_dbc.Reset();
    return hr;
  }
  // No SQL text may load a library into this process.
  if (!openings.TurnOffExtensionLoading() && IsSqlite(m_dbc.get())) {
    Odbc().SQLDisconnect(m_dbc.get());
    m_dbc.Reset();
    return Own().Fail(E_FAIL, u"The SQLite database is not opened: extension loading cannot be turned off on its "
                              u"connection (the driver does not use the system's SQLite library).");
  }
  m_open = true;
  m_inTransaction = false;
  m_statements.Connected(m_dbc.get());
  return S_OK;
}

void Connection::Disconnect() {
  m_statements.Clear();
  if (m_open) Odbc().SQLDisconnect(m_dbc.get());
  m_dbc.Reset();
  m_open = false;
  m_inTransaction = false;
}

HRESULT Connection::Close() {
  if (!m_open) return Own().Fail(ADO_E_OBJECT_CLOSED, kObjectClosedText);
  if (m_inTransaction)
    return Own().Fail(ADO_E_IN_TRANSACTION, u"Connection object cannot be explicitly closed while in a transaction.");
  m_statements.Clear();
  if (!Succeeded(Odbc().SQLDisconnect(m_dbc.get()))) {
    HRESULT hr = Own().FailFromHandle(SQL_HANDLE_DBC, m_dbc.get(), u"The connection cannot be closed.");
    m_dbc.Reset();
    m_open = false;
    return hr;
  }
  m_dbc.Reset();
  m_open = false;
  return S_OK;
}

HRESULT Connection::BeginTrans(LONG* level) {
  if (!m_open) return Own().Fail(ADO_E_OBJECT_CLOSED, kObjectClosedText);
  if (m_inTransaction)
    return Own().Fail(ADO_E_FEATURE_NOT_AVAILABLE,
                      u"A transaction is already open on this connection: ODBC "
                      u"connections have one transaction at a time.");
  if (!Succeeded(Odbc().SQLSetConnectAttrW(m_dbc.get(), SQL_ATTR_AUTOCOMMIT,
                                           reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(SQL_AUTOCOMMIT_OFF)), 0)))
    return Own().FailFromHandle(SQL_HANDLE_DBC, m_dbc.get(), u"The transaction cannot begin.");
  m_inTransaction = true;
  if (level) *level = 1;
  return S_OK;
}

HRESULT Connection::EndTransaction(SQLSMALLINT completion) {
  if (!Succeeded(Odbc().SQLEndTran(SQL_HANDLE_DBC, m_dbc.get(), completion)))
    // The transaction stays open: a failed commit can still be rolled back.
    return Own().FailFromHandle(
        SQL_HANDLE_DBC, m_dbc.get(),
        completion == SQL_COMMIT ? u"The transaction cannot be committed." : u"The transaction cannot be rolled back.");
  m_inTransaction = false;
  if (!Succeeded(Odbc().SQLSetConnectAttrW(m_dbc.get(), SQL_ATTR_AUTOCOMMIT,
                                           reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(SQL_AUTOCOMMIT_ON)), 0)))
    return Own().FailFromHandle(SQL_HANDLE_DBC, m_dbc.get(), u"The connection cannot return to automatic commits.");
  return S_OK;
}

HRESULT Connection::CommitTrans() {
  if (!m_open) return Own().Fail(ADO_E_OBJECT_CLOSED, kObjectClosedText);
  if (!m_inTransaction) return Own().Fail(XACT_E_NOTRANSACTION, u"No transaction is active.");
  return EndTransaction(SQL_COMMIT);
}

HRESULT Connection::RollbackTrans() {
  if (!m_open) return Own().Fail(ADO_E_OBJECT_CLOSED, kObjectClosedText);
  if (!m_inTransaction) return Own().Fail(XACT_E_NOTRANSACTION, u"No transaction is active.");
  return EndTransaction(SQL_ROLLBACK);
}

HRESULT Connection::get_Errors(Errors** errors) {
  if (!errors) return E_POINTER;
  *errors = com::ComPtr<ErrorList>(m_errors).Detach();
  return S_OK;
}

}  // namespace folio::ado
