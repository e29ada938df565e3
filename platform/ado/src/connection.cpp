#include "connection.h"

#include "connection_string.h"
#include "core/bstr.h"
#include "core/wtext.h"
#include "sqlite_limits.h"

namespace folio::ado {

namespace {

// Whether the connection's database is SQLite, as its driver names it.
bool IsSqlite(SQLHDBC dbc) {
  SQLWCHAR name[32] = {};
  SQLSMALLINT length = 0;
  if (!Succeeded(Odbc().SQLGetInfoW(dbc, SQL_DBMS_NAME, name, sizeof name, &length))) return false;
  return core::WcsIEqualAscii(std::u16string_view(name), u"SQLite");
}

// Drivers known to read a value in braces to its closing brace, by the
// file name of their library: the PostgreSQL driver's. The SQLite drivers
// end every value at ";"; a driver not known here is taken to as well.
constexpr std::u16string_view kBraceReadingLibraries[] = {u"psqlodbc"};

bool ReadsBraces(const std::optional<std::u16string>& library) {
  if (!library) return false;
  std::u16string_view file = *library;
  if (size_t slash = file.find_last_of(u"/\\"); slash != std::u16string_view::npos) file.remove_prefix(slash + 1);
  for (std::u16string_view known : kBraceReadingLibraries)
    if (file.size() >= known.size() && core::WcsIEqualAscii(file.substr(0, known.size()), known)) return true;
  return false;
}

// How the driver that will serve the connection reads values: every driver
// the string may reach (the one it names, the one its data source is
// defined with, the default data source's when it names neither) must read
// braces for a braced value to stay one value.
ValueReading ReadingOf(std::u16string_view driver, std::u16string_view dataSource) {
  if (driver.empty() && dataSource.empty()) dataSource = u"Default";
  if (!driver.empty() && !ReadsBraces(DriverLibrary(driver))) return ValueReading::kToSemicolon;
  if (!dataSource.empty()) {
    const std::optional<std::u16string> defined = DataSourceDriver(dataSource);
    if (!defined || !ReadsBraces(DriverLibrary(*defined))) return ValueReading::kToSemicolon;
  }
  return ValueReading::kBraces;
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
  SQLHENV env = Environment();
  if (!env) return Own().Fail(E_FAIL, u"The ODBC driver manager cannot make an environment.");
  OdbcConnectionString odbc;
  ConnectionTextRefusal refusal;
  if (!MakeOdbcConnectionString(core::BstrView(connectionString), core::BstrView(userId), core::BstrView(password),
                                &ReadingOf, &odbc, &refusal)) {
    if (refusal.providerRefused)
      return Own().Fail(ADO_E_PROVIDER_NOT_FOUND, u"Provider cannot be found. It may not be properly installed. (" +
                                                      refusal.text + u": only ODBC data sources are reached here)");
    return Own().Fail(ADO_E_INVALID_ARGUMENT, refusal.text);
  }
  m_secrets = std::move(odbc.secrets);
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
  // SQL may do on a SQLite database only what the engine's limits let it.
  if (!openings.Sealed() && IsSqlite(m_dbc.get())) {
    Odbc().SQLDisconnect(m_dbc.get());
    m_dbc.Reset();
    return Own().Fail(E_FAIL, u"The SQLite database is not opened: the engine's limits cannot be set on its "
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
