#include "odbc.h"

#include <dlfcn.h>
#include <locale.h>

#include <algorithm>

namespace folio::ado {

SQLHENV Environment() {
  // Made once and kept for the life of the process: drivers may hold on to
  // it until the last connection closes, which can be at exit.
  static const SQLHENV env = [] {
    // Drivers load the installer library to read data-source definitions
    // and unload it after each connect, which drops (and leaks) its cache
    // of the ini files every time; one copy kept loaded for the life of the
    // process is the one they all find.
    dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    SQLHENV made = SQL_NULL_HENV;
    if (!Succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &made))) return SQLHENV(SQL_NULL_HENV);
    if (!Succeeded(SQLSetEnvAttr(made, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0))) {
      SQLFreeHandle(SQL_HANDLE_ENV, made);
      return SQLHENV(SQL_NULL_HENV);
    }
    return made;
  }();
  return env;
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
    SQLRETURN r = SQLGetDiagRecW(type, handle, i, state, &native, OdbcText(message),
                                 static_cast<SQLSMALLINT>(message.size()), &length);
    if (r == SQL_SUCCESS_WITH_INFO && length >= static_cast<SQLSMALLINT>(message.size())) {
      message.assign(static_cast<size_t>(length) + 1, u'\0');
      r = SQLGetDiagRecW(type, handle, i, state, &native, OdbcText(message), static_cast<SQLSMALLINT>(message.size()),
                         &length);
    }
    if (!Succeeded(r)) break;
    message.resize(std::min<size_t>(static_cast<size_t>(std::max<SQLSMALLINT>(length, 0)), message.size()));
    records.push_back({std::move(message), std::u16string(state, 5), static_cast<LONG>(native)});
  }
  return records;
}

}  // namespace folio::ado
