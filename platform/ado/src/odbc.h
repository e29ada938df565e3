// The ODBC side of the data-access objects: the process's one environment,
// handles that free themselves, and the diagnostic records of a failure.
// Texts cross the driver manager as UTF-16 through the wide calls, so that
// what a driver stores does not depend on the process's locale.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/types.h"
#include "core/windef.h"

// The driver manager's headers would define the Windows types themselves;
// here they take the platform's (so SQLWCHAR is WCHAR, a UTF-16 unit) and
// only the few ODBC-era names the platform lacks are added.
#define ALREADY_HAVE_WINDOWS_TYPE 1
#ifndef FAR
#define FAR
#endif
#ifndef CALLBACK
#define CALLBACK
#endif
#define SQL_API
using SCHAR = signed char;
using SQLSCHAR = SCHAR;
using SDWORD = int;
using UDWORD = unsigned int;
using SWORD = short;
using UWORD = unsigned short;
using SLONG = long;
using SSHORT = short;
using SDOUBLE = double;
using LDOUBLE = double;
using SFLOAT = float;
using PTR = void*;
using RETCODE = short;
using SQLHWND = void*;
#include <sql.h>
#include <sqlext.h>

static_assert(std::is_same_v<SQLWCHAR, char16_t>, "the driver manager's wide characters are UTF-16 units");

namespace folio::ado {

inline SQLWCHAR* OdbcText(std::u16string& text) { return text.data(); }

// The driver manager's calls. The library is loaded with the process's
// environment, on the first connection, rather than with every program that
// can make data-access objects: most runs of a page never connect, and the
// library (with the installer library it brings) is a cost at every start.
struct DriverManager {
  decltype(&::SQLAllocHandle) SQLAllocHandle;
  decltype(&::SQLFreeHandle) SQLFreeHandle;
  decltype(&::SQLSetEnvAttr) SQLSetEnvAttr;
  decltype(&::SQLGetDiagRecW) SQLGetDiagRecW;
  decltype(&::SQLGetData) SQLGetData;
  decltype(&::SQLPrepareW) SQLPrepareW;
  decltype(&::SQLExecute) SQLExecute;
  decltype(&::SQLExecDirectW) SQLExecDirectW;
  decltype(&::SQLRowCount) SQLRowCount;
  decltype(&::SQLNumResultCols) SQLNumResultCols;
  decltype(&::SQLSetConnectAttrW) SQLSetConnectAttrW;
  decltype(&::SQLDriverConnectW) SQLDriverConnectW;
  decltype(&::SQLDisconnect) SQLDisconnect;
  decltype(&::SQLEndTran) SQLEndTran;
  decltype(&::SQLFreeStmt) SQLFreeStmt;
  decltype(&::SQLBindParameter) SQLBindParameter;
  decltype(&::SQLGetInfoW) SQLGetInfoW;
  decltype(&::SQLDescribeColW) SQLDescribeColW;
  decltype(&::SQLColAttributeW) SQLColAttributeW;
  decltype(&::SQLFetch) SQLFetch;
  decltype(&::SQLDriversW) SQLDriversW;
  decltype(&::SQLDataSourcesW) SQLDataSourcesW;
};

// The driver manager's calls, valid once Environment() has made the
// environment: every handle descends from it.
const DriverManager& Odbc();

// The process's environment (ODBC 3 behaviour), made on first use; null
// when the driver manager cannot be loaded or cannot make one.
SQLHENV Environment();

// The library of the driver `name` names: its entry's in the driver list
// (odbcinst.ini), or `name` itself when it is a path; nothing when the list
// has no such entry.
std::optional<std::u16string> DriverLibrary(std::u16string_view name);
// The driver (an entry of the driver list, or a library's path) the data
// source `name` is defined with; nothing when no data source has that name.
std::optional<std::u16string> DataSourceDriver(std::u16string_view name);

// While it lives, the calling thread's locale reads narrow texts as UTF-8.
// The driver manager fixes, when a connection is made, how it converts the
// wide texts of the calls to drivers that take narrow ones (the SQLite
// driver, for one): by the thread's locale. Made under this, a connection
// hands such drivers UTF-8, the narrow text they store, whatever the
// process's locale is.
class Utf8ThreadLocale {
 public:
  Utf8ThreadLocale();
  ~Utf8ThreadLocale();
  Utf8ThreadLocale(const Utf8ThreadLocale&) = delete;
  Utf8ThreadLocale& operator=(const Utf8ThreadLocale&) = delete;

 private:
  void* m_previous = nullptr;
};

// One handle of the given type, freed when it goes.
template <SQLSMALLINT Type>
class OdbcHandle {
 public:
  OdbcHandle() = default;
  OdbcHandle(const OdbcHandle&) = delete;
  OdbcHandle& operator=(const OdbcHandle&) = delete;
  OdbcHandle(OdbcHandle&& other) noexcept : m_handle(other.m_handle) { other.m_handle = SQL_NULL_HANDLE; }
  ~OdbcHandle() { Reset(); }

  SQLRETURN Allocate(SQLHANDLE parent) {
    Reset();
    return Odbc().SQLAllocHandle(Type, parent, &m_handle);
  }
  void Reset() {
    if (m_handle != SQL_NULL_HANDLE) Odbc().SQLFreeHandle(Type, m_handle);
    m_handle = SQL_NULL_HANDLE;
  }
  SQLHANDLE get() const { return m_handle; }
  explicit operator bool() const { return m_handle != SQL_NULL_HANDLE; }

 private:
  SQLHANDLE m_handle = SQL_NULL_HANDLE;
};
using ConnectionHandle = OdbcHandle<SQL_HANDLE_DBC>;
using StatementHandle = OdbcHandle<SQL_HANDLE_STMT>;

inline bool Succeeded(SQLRETURN r) { return r == SQL_SUCCESS || r == SQL_SUCCESS_WITH_INFO; }

// One diagnostic record: "[driver]message", SQLSTATE and native code.
struct Diagnostic {
  std::u16string message;
  std::u16string sqlState;
  LONG nativeError = 0;
};

// The diagnostic records a call left on the handle, in order.
std::vector<Diagnostic> ReadDiagnostics(SQLSMALLINT type, SQLHANDLE handle);

}  // namespace folio::ado
