#include "odbc.h"

#include <dlfcn.h>
#include <locale.h>

#include <algorithm>

#include "core/system_library.h"
#include "core/wtext.h"

namespace folio::ado {

namespace {

constexpr char kDriverManager[] = "libodbc.so.2";

DriverManager g_driverManager{};

// Loads the driver manager, kept for the life of the process (drivers
// and their handles live in it); false, with the reason on standard error,
// when it cannot be.
bool LoadDriverManager() {
  void* library = core::LoadSystemLibrary(kDriverManager);
  if (!library) return false;
  DriverManager& d = g_driverManager;
  bool all = true;
  all &= core::SystemLibraryEntry(library, kDriverManager, "SQLAllocHandle", &d.SQLAllocHandle);
  all &= core::SystemLibraryEntry(library, kDriverManager, "SQLFreeHandle", &d.SQLFreeHandle);
  all &= core::SystemLibraryEntry(library, kDriverManager, "SQLSetEnvAttr", &d.SQLSetEnvAttr);
  all &= core::SystemLibraryEntry(library, kDriverManager, "SQLGetDiagRecW", &d.SQLGetDiagRecW);
  all &= core::SystemLibraryEntry(library, kDriverManager, "SQLGetData", &d.SQLGetData);
  all &= core::SystemLibraryEntry(library, kDriverManager, "SQLPrepareW", &d.SQLPrepareW);
  all &= core::SystemLibraryEntry(library, kDriverManager, "SQLExecute", &d.SQLExecute);
  all &= core::SystemLibraryEntry(library, kDriverManager, "SQLExecDirectW", &d.SQLExecDirectW);
  all &= core::SystemLibraryEntry(library, kDriverManager, "SQLRowCount", &d.SQLRowCount);
  all &= core::SystemLibraryEntry(library, kDriverManager, "SQLNumResultCols", &d.SQLNumResultCols);
  all &= core::SystemLibraryEntry(library, kDriverManager, "SQLSetConnectAttrW", &d.SQLSetConnectAttrW);
  all &= core::SystemLibraryEntry(library, kDriverManager, "SQLDriverConnectW", &d.SQLDriverConnectW);
  all &= core::SystemLibraryEntry(library, kDriverManager, "SQLDisconnect", &d.SQLDisconnect);
  all &= core::SystemLibraryEntry(library, kDriverManager, "SQLEndTran", &d.SQLEndTran);
  all &= core::SystemLibraryEntry(library, kDriverManager, "SQLFreeStmt", &d.SQLFreeStmt);
  all &= core::SystemLibraryEntry(library, kDriverManager, "SQLBindParameter", &d.SQLBindParameter);
  all &= core::SystemLibraryEntry(library, kDriverManager, "SQLGetInfoW", &d.SQLGetInfoW);
  all &= core::SystemLibraryEntry(library, kDriverManager, "SQLDescribeColW", &d.SQLDescribeColW);
  all &= core::SystemLibraryEntry(library, kDriverManager, "SQLColAttributeW", &d.SQLColAttributeW);
  all &= core::SystemLibraryEntry(library, kDriverManager, "SQLFetch", &d.SQLFetch);
  all &= core::SystemLibraryEntry(library, kDriverManager, "SQLDriversW", &d.SQLDriversW);
  all &= core::SystemLibraryEntry(library, kDriverManager, "SQLDataSourcesW", &d.SQLDataSourcesW);
  return all;
}

}  // namespace

const DriverManager& Odbc() { return g_driverManager; }

SQLHENV Environment() {
  // Made once and kept for the life of the process: drivers may hold on to
  // it until the last connection closes, which can be at exit.
  static const SQLHENV env = [] {
    // Drivers load the installer library to read data-source definitions
    // and unload it after each connect, which drops (and leaks) its cache
    // of the ini files every time; one copy kept loaded for the life of the
    // process is the one they all find.
    dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    if (!LoadDriverManager()) return SQLHENV(SQL_NULL_HENV);
    SQLHENV made = SQL_NULL_HENV;
    if (!Succeeded(Odbc().SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &made))) return SQLHENV(SQL_NULL_HENV);
    if (!Succeeded(Odbc().SQLSetEnvAttr(made, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0))) {
      Odbc().SQLFreeHandle(SQL_HANDLE_ENV, made);
      return SQLHENV(SQL_NULL_HENV);
    }
    return made;
  }();
  return env;
}

std::optional<std::u16string> DriverLibrary(std::u16string_view name) {
  if (name.find_first_of(u"/\\") != std::u16string_view::npos) return std::u16string(name);
  SQLHENV env = Environment();
  if (!env) return std::nullopt;
  SQLWCHAR entry[256], attributes[2048];
  SQLSMALLINT entryLength = 0, attributesLength = 0;
  for (SQLUSMALLINT direction = SQL_FETCH_FIRST;; direction = SQL_FETCH_NEXT) {
    if (!Succeeded(Odbc().SQLDriversW(env, direction, entry, std::size(entry), &entryLength, attributes,
                                      std::size(attributes), &attributesLength)))
      return std::nullopt;
    if (!core::WcsIEqualAscii(std::u16string_view(entry), name)) continue;
    // "key=value" texts, each ended by a NUL, the list by a second one.
    for (const SQLWCHAR* item = attributes; *item; item += std::u16string_view(item).size() + 1) {
      const std::u16string_view text(item);
      if (text.size() > 7 && core::WcsIEqualAscii(text.substr(0, 7), u"Driver=")) return std::u16string(text.substr(7));
    }
    return std::nullopt;
  }
}

std::optional<std::u16string> DataSourceDriver(std::u16string_view name) {
  SQLHENV env = Environment();
  if (!env) return std::nullopt;
  SQLWCHAR source[256], driver[1024];
  SQLSMALLINT sourceLength = 0, driverLength = 0;
  for (SQLUSMALLINT direction = SQL_FETCH_FIRST;; direction = SQL_FETCH_NEXT) {
    if (!Succeeded(Odbc().SQLDataSourcesW(env, direction, source, std::size(source), &sourceLength, driver,
                                          std::size(driver), &driverLength)))
      return std::nullopt;
    if (core::WcsIEqualAscii(std::u16string_view(source), name)) return std::u16string(driver);
  }
}

Utf8ThreadLocale::Utf8ThreadLocale() {
  static const locale_t utf8 = newlocale(LC_ALL_MASK, "C.UTF-8", locale_t(nullptr));
  if (utf8) m_previous = uselocale(utf8);
}

Utf8ThreadLocale::~Utf8ThreadLocale() {
  if (m_previous) uselocale(static_cast<locale_t>(m_previous));
}

std::vector<Diagnostic> ReadDiagnostics(SQLSMALLINT type, SQLHANDLE handle) {
  std::vector<Diagnostic> records;
  if (handle == SQL_NULL_HANDLE) return records;
  for (SQLSMALLINT i = 1;; ++i) {
    SQLWCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    std::u16string message(512, u'\0');
    SQLRETURN r = Odbc().SQLGetDiagRecW(type, handle, i, state, &native, OdbcText(message),
                                        static_cast<SQLSMALLINT>(message.size()), &length);
    if (r == SQL_SUCCESS_WITH_INFO && length >= static_cast<SQLSMALLINT>(message.size())) {
      message.assign(static_cast<size_t>(length) + 1, u'\0');
      r = Odbc().SQLGetDiagRecW(type, handle, i, state, &native, OdbcText(message),
                                static_cast<SQLSMALLINT>(message.size()), &length);
    }
    if (!Succeeded(r)) break;
    message.resize(std::min<size_t>(static_cast<size_t>(std::max<SQLSMALLINT>(length, 0)), message.size()));
    records.push_back({std::move(message), std::u16string(state, 5), static_cast<LONG>(native)});
  }
  return records;
}

}  // namespace folio::ado
