// The tables of the layer: ODBC SQL types as ADO types and sizes, what
// Open's texts become for the driver manager, and the masking of secrets.
#include <gtest/gtest.h>

#include "ado/adodb.h"
#include "connection_string.h"
#include "errors.h"
#include "type_map.h"

namespace folio::ado {
namespace {

TEST(AdoTypeMap, OdbcTypesBecomeTheAdoTypesTheirFieldsShow) {
  struct Case {
    SQLSMALLINT sql;
    bool isUnsigned;
    LONG ado;
  };
  const Case cases[] = {
      {SQL_CHAR, false, adChar},
      {SQL_VARCHAR, false, adVarChar},
      {SQL_LONGVARCHAR, false, adLongVarChar},
      {SQL_WCHAR, false, adWChar},
      {SQL_WVARCHAR, false, adVarWChar},
      {SQL_WLONGVARCHAR, false, adLongVarWChar},
      {SQL_NUMERIC, false, adNumeric},
      {SQL_DECIMAL, false, adNumeric},
      {SQL_BIT, false, adBoolean},
      {SQL_TINYINT, false, adTinyInt},
      {SQL_TINYINT, true, adUnsignedTinyInt},
      {SQL_SMALLINT, false, adSmallInt},
      {SQL_SMALLINT, true, adUnsignedSmallInt},
      {SQL_INTEGER, false, adInteger},
      {SQL_INTEGER, true, adUnsignedInt},
      {SQL_BIGINT, false, adBigInt},
      {SQL_BIGINT, true, adUnsignedBigInt},
      {SQL_REAL, false, adSingle},
      {SQL_FLOAT, false, adDouble},
      {SQL_DOUBLE, false, adDouble},
      {SQL_TYPE_DATE, false, adDBDate},
      {SQL_TYPE_TIME, false, adDBTime},
      {SQL_TYPE_TIMESTAMP, false, adDBTimeStamp},
      {SQL_BINARY, false, adBinary},
      {SQL_VARBINARY, false, adVarBinary},
      {SQL_LONGVARBINARY, false, adLongVarBinary},
      {SQL_GUID, false, adGUID},
      {SQL_INTERVAL_DAY, false, adVarWChar},  // read as text
  };
  for (const Case& c : cases) EXPECT_EQ(c.ado, AdoTypeFromSql(c.sql, c.isUnsigned)) << "SQL type " << c.sql;
}

TEST(AdoTypeMap, DefinedSizesAreTheColumnsForTextsAndTheValuesForTheRest) {
  EXPECT_EQ(20, DefinedSizeOf(adVarChar, 20));
  EXPECT_EQ(65536, DefinedSizeOf(adLongVarChar, 65536));
  EXPECT_EQ(255, DefinedSizeOf(adBinary, 255));
  EXPECT_EQ(0x7FFFFFFF, DefinedSizeOf(adLongVarWChar, SQLULEN(1) << 40));
  EXPECT_EQ(4, DefinedSizeOf(adInteger, 10));
  EXPECT_EQ(8, DefinedSizeOf(adBigInt, 20));
  EXPECT_EQ(8, DefinedSizeOf(adDouble, 54));
  EXPECT_EQ(2, DefinedSizeOf(adBoolean, 1));
  EXPECT_EQ(19, DefinedSizeOf(adNumeric, 10));
  EXPECT_EQ(16, DefinedSizeOf(adDBTimeStamp, 32));
}

TEST(AdoConnectionString, OpensTextsBecomeDriverManagerStrings) {
  struct Case {
    const char16_t* given;
    const char16_t* user;
    const char16_t* password;
    const char16_t* expected;
  };
  const Case cases[] = {
      // A bare name is a data-source name.
      {u"payroll", u"", u"", u"DSN=payroll"},
      {u"  payroll ", u"", u"", u"DSN=payroll"},
      {u"", u"", u"", u""},
      // Connection strings keep their items; the ODBC provider is dropped.
      {u"Driver=SQLite3;Database=/tmp/a.db", u"", u"", u"Driver=SQLite3;Database=/tmp/a.db"},
      {u"Provider=MSDASQL;DSN=payroll", u"", u"", u"DSN=payroll"},
      {u"provider=msdasql.1 ; DSN=payroll", u"", u"", u" DSN=payroll"},
      // The user and password given beside it replace the string's own.
      {u"DSN=payroll;UID=old;PWD=old", u"kim", u"s;e}c", u"DSN=payroll;UID=kim;PWD={s;e}}c}"},
      {u"DSN=payroll;PWD={a;b}", u"", u"", u"DSN=payroll;PWD={a;b}"},
      {u"pay;roll", u"kim", u"", u"DSN={pay;roll};UID=kim"},
  };
  for (const Case& c : cases) {
    OdbcConnectionString out;
    std::u16string refused;
    ASSERT_TRUE(MakeOdbcConnectionString(c.given, c.user, c.password, &out, &refused));
    EXPECT_EQ(std::u16string(c.expected), out.text);
  }
}

TEST(AdoConnectionString, OtherProvidersAreRefusedByName) {
  OdbcConnectionString out;
  std::u16string refused;
  EXPECT_FALSE(MakeOdbcConnectionString(u"Provider=SQLOLEDB;Data Source=db1", u"", u"", &out, &refused));
  EXPECT_EQ(u"SQLOLEDB", refused);
}

TEST(AdoConnectionString, PasswordsAreKeptAsSecretsAndMaskedOutOfTexts) {
  OdbcConnectionString out;
  ASSERT_TRUE(MakeOdbcConnectionString(u"DSN=x;PWD={in string}", u"kim", u"given", &out, nullptr));
  ASSERT_EQ(2u, out.secrets.size());
  const std::u16string masked =
      MaskSecrets(u"login given failed; in string rejected; DSN=x;UID=kim;PWD=other;Port=1", out.secrets);
  EXPECT_EQ(std::u16string::npos, masked.find(u"given"));
  EXPECT_EQ(std::u16string::npos, masked.find(u"in string"));
  EXPECT_EQ(std::u16string::npos, masked.find(u"other"));
  EXPECT_NE(std::u16string::npos, masked.find(u"UID=kim;PWD="));
  EXPECT_NE(std::u16string::npos, masked.find(u";Port=1"));
  EXPECT_EQ(u"PWD=*****;x", MaskSecrets(u"PWD={a;b};x", {}));
}

}  // namespace
}  // namespace folio::ado
