// Helpers for tests that use the data-access objects: a private
// $FOLIO_HOME, the test's thread as an apartment with the classes
// registered, and SQLite database files in a folder of the test's own,
// reached by connection string or by a data-source name in an ODBCINI
// file of the test's own.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "ado/ado.h"
#include "com/activation.h"
#include "com/errorinfo.h"
#include "com/ptr.h"
#include "core/bstr.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "test_support.h"

namespace folio::ado::testing {

using com::ComPtr;
using core::Bstr;
using core::Variant;

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_previous = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (m_previous) ::setenv(m_name.c_str(), m_previous->c_str(), 1);
    else ::unsetenv(m_name.c_str());
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string m_name;
  std::optional<std::string> m_previous;
};

// The description the last failing call left on the thread.
inline std::u16string LastErrorText() {
  ComPtr<IErrorInfo> info;
  if (GetErrorInfo(0, info.put()) != S_OK || !info) return u"";
  Bstr text;
  info->GetDescription(&text);
  return std::u16string(text.view());
}

inline std::string Utf8(std::u16string_view text) { return core::Utf16ToUtf8(text); }

class AdoTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(S_OK, RegisterClasses()); }

  // A database file in the test's folder (made by the driver when first
  // opened).
  std::string DatabasePath(const std::string& name = "test.db") const { return m_home.dir() + "/" + name; }
  std::u16string SqliteConnectionString(const std::string& name = "test.db") const {
    return core::Utf8ToUtf16("Driver=SQLite3;Database=" + DatabasePath(name));
  }
  // An ODBCINI file defining the data source `dsn` on the database `name`.
  void DefineDataSource(const std::string& dsn, const std::string& name = "test.db") {
    const std::string ini = m_home.dir() + "/odbc.ini";
    std::ofstream(ini, std::ios::app) << "[" << dsn << "]\nDriver=SQLite3\nDatabase=" << DatabasePath(name) << "\n\n";
    if (!m_odbcIni) m_odbcIni.emplace("ODBCINI", ini);
  }

  ComPtr<_Connection> NewConnection() {
    ComPtr<_Connection> connection;
    EXPECT_EQ(S_OK, com::CreateInstance(CLSID_Connection, &connection));
    return connection;
  }
  ComPtr<_Connection> Open(std::u16string_view connectionString) {
    ComPtr<_Connection> connection = NewConnection();
    EXPECT_EQ(S_OK, connection->Open(Bstr(connectionString), nullptr, nullptr, adConnectUnspecified))
        << Utf8(LastErrorText());
    return connection;
  }
  ComPtr<_Connection> OpenSqlite(const std::string& name = "test.db") { return Open(SqliteConnectionString(name)); }

  // Runs a text command; the record set it answers (closed for statements
  // that give no rows), or null when it failed.
  ComPtr<_Recordset> Run(_Connection* connection, std::u16string_view sql) {
    ComPtr<_Command> command = NewCommand(connection, sql);
    ComPtr<_Recordset> rows;
    if (FAILED(command->Execute(nullptr, nullptr, adCmdText, rows.put()))) return nullptr;
    return rows;
  }
  // The first value of the first row a query answers (empty when it fails).
  Variant FirstValue(_Connection* connection, std::u16string_view sql) {
    Variant value;
    ComPtr<_Recordset> rows = Run(connection, sql);
    ComPtr<Fields> fields;
    ComPtr<Field> field;
    if (rows && SUCCEEDED(rows->get_Fields(fields.put())) && SUCCEEDED(fields->get_Item(Variant(0), field.put())))
      field->get_Value(&value);
    return value;
  }
  LONG Count(_Connection* connection, std::u16string_view table) {
    Variant value = FirstValue(connection, u"select count(*) from " + std::u16string(table));
    return SUCCEEDED(value.ChangeType(VT_I4)) ? value.lVal : -1;
  }
  ComPtr<_Command> NewCommand(_Connection* connection, std::u16string_view sql) {
    ComPtr<_Command> command;
    EXPECT_EQ(S_OK, com::CreateInstance(CLSID_Command, &command));
    command->putref_ActiveConnection(connection);
    command->put_CommandType(adCmdText);
    command->put_CommandText(Bstr(sql));
    return command;
  }

  com::testing::TempHome m_home;
  com::testing::StaThread m_apartment;
  std::optional<ScopedEnv> m_odbcIni;
};

}  // namespace folio::ado::testing
