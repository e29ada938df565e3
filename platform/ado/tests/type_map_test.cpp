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

constexpr ValueReading kBraces = ValueReading::kBraces;
constexpr ValueReading kToSemicolon = ValueReading::kToSemicolon;

// The string built from a text, or the refusal's description, under a
// driver that reads values so.
std::u16string Made(std::u16string_view given, ValueReading reading, std::u16string_view user = u"",
                    std::u16string_view password = u"") {
  OdbcConnectionString out;
  ConnectionTextRefusal refusal;
  auto readingOf = [&](std::u16string_view, std::u16string_view) { return reading; };
  if (!MakeOdbcConnectionString(given, user, password, readingOf, &out, &refusal))
    return u"refused: " + refusal.text;
  return out.text;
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
      // The known attributes pass, written anew; the ODBC provider is dropped.
      {u"Driver=SQLite3;Database=/tmp/a.db", u"", u"", u"Driver=SQLite3;Database=/tmp/a.db"},
      {u"Provider=MSDASQL;DSN=payroll", u"", u"", u"DSN=payroll"},
      {u"provider=msdasql.1 ; DSN=payroll", u"", u"", u"DSN=payroll"},
      {u"Provider=;DSN=payroll", u"", u"", u"DSN=payroll"},  // no provider named: the ODBC one
      {u"driver={SQLite3}; database = /tmp/a b.db ;;timeout=5;uid=kim;pwd=x",
       u"", u"", u"Driver=SQLite3;Database=/tmp/a b.db;Timeout=5;UID=kim;PWD=x"},
      // The user and password given beside it replace the string's own.
      {u"DSN=payroll;UID=old;PWD=old", u"kim", u"s3cret", u"DSN=payroll;UID=kim;PWD=s3cret"},
  };
  for (const Case& c : cases)
    for (ValueReading reading : {kBraces, kToSemicolon})
      EXPECT_EQ(std::u16string(c.expected), Made(c.given, reading, c.user, c.password))
          << core::Utf16ToUtf8(c.given);
}

// A driver that reads braces gets a value that needs them in braces; one
// that ends every value at ";" (the SQLite drivers: braces are characters
// to them) gets none that holds ";", whichever attribute or argument it
// came in, so no value becomes attributes of its own there ("LoadExt=", a
// library the driver loads as it connects).
TEST(AdoConnectionString, ValuesAreReadAsTheirDriverReadsThem) {
  const struct {
    const char16_t* given;
    const char16_t* user;
    const char16_t* password;
    const char16_t* braces;       // the string, or the attribute refused
    const char16_t* toSemicolon;  // the same for a driver that reads to ";"
  } cases[] = {
      {u"DSN=payroll;UID=old;PWD=old", u"kim", u"s;e}c", u"DSN=payroll;UID=kim;PWD={s;e}}c}", u"PWD"},
      {u"DSN=payroll;PWD={a;b}", u"", u"", u"DSN=payroll;PWD={a;b}", u"PWD"},
      {u"pay;roll", u"kim", u"", u"DSN={pay;roll};UID=kim", u"DSN"},
      {u"Driver=SQLite3;Database=:memory:;Timeout={5;LoadExt=/tmp/lib.so;x=}", u"", u"",
       u"Driver=SQLite3;Database=:memory:;Timeout={5;LoadExt=/tmp/lib.so;x=}", u"Timeout"},
      {u"Driver=SQLite3;Database=:memory:;UID={a;LoadExt=/tmp/lib.so;b=}", u"", u"",
       u"Driver=SQLite3;Database=:memory:;UID={a;LoadExt=/tmp/lib.so;b=}", u"UID"},
      {u"Driver=SQLite3;Database=:memory:", u"u;LoadExt=/tmp/lib.so;y=", u"",
       u"Driver=SQLite3;Database=:memory:;UID={u;LoadExt=/tmp/lib.so;y=}", u"UID"},
      {u"Driver=SQLite3;Database=:memory:", u"", u"p;LoadExt=/tmp/lib.so",
       u"Driver=SQLite3;Database=:memory:;PWD={p;LoadExt=/tmp/lib.so}", u"PWD"},
      {u"Driver=SQLite3;Database={/tmp/a;LoadExt=/tmp/lib.so;x=}", u"", u"",
       u"Driver=SQLite3;Database={/tmp/a;LoadExt=/tmp/lib.so;x=}", u"Database"},
      {u"Driver={SQLite3;LoadExt=/tmp/lib.so;x=};Database=:memory:", u"", u"",
       u"Driver={SQLite3;LoadExt=/tmp/lib.so;x=};Database=:memory:", u"Driver"},
      {u"DSN={app;LoadExt=/tmp/lib.so}", u"", u"", u"DSN={app;LoadExt=/tmp/lib.so}", u"DSN"},
      // A brace the value begins with is the value's to such a driver.
      {u"Driver=SQLite3;Database={{x}}}", u"", u"", u"Driver=SQLite3;Database={{x}}}", u"Database"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(core::Utf16ToUtf8(c.given));
    EXPECT_EQ(std::u16string(c.braces), Made(c.given, kBraces, c.user, c.password));
    const std::u16string refused = Made(c.given, kToSemicolon, c.user, c.password);
    EXPECT_EQ(0u, refused.find(u"refused: The connection string's attribute \"" + std::u16string(c.toSemicolon) +
                               u"\" ")) << core::Utf16ToUtf8(refused);
  }
  // What needs no braces there is written as it is: "=" ends nothing.
  EXPECT_EQ(u"Driver=SQLite3;Database={/tmp/a=b.db}", Made(u"Driver=SQLite3;Database=/tmp/a=b.db", kBraces));
  EXPECT_EQ(u"Driver=SQLite3;Database=/tmp/a=b.db", Made(u"Driver=SQLite3;Database=/tmp/a=b.db", kToSemicolon));
  EXPECT_EQ(u"DSN=app;UID= kim }", Made(u"DSN=app;UID={ kim }}}", kToSemicolon));
}

// The driver's reading is asked only where the two part, with the driver
// and data source the string names.
TEST(AdoConnectionString, TheDriversReadingIsAskedOnlyWhereTheReadingsPart) {
  std::vector<std::u16string> asked;
  auto readingOf = [&](std::u16string_view driver, std::u16string_view source) {
    asked.push_back(std::u16string(driver) + u"|" + std::u16string(source));
    return kBraces;
  };
  OdbcConnectionString out;
  ASSERT_TRUE(
      MakeOdbcConnectionString(u"Driver={SQLite3};Database=/tmp/a.db", u"kim", u"pw", readingOf, &out, nullptr));
  EXPECT_TRUE(asked.empty());
  ASSERT_TRUE(MakeOdbcConnectionString(u"DSN={pay roll};Database={a;b}", u"", u"", readingOf, &out, nullptr));
  EXPECT_EQ(asked, std::vector<std::u16string>{u"|pay roll"});
  EXPECT_EQ(u"DSN=pay roll;Database={a;b}", out.text);
}

// Only the attributes the layer knows reach a driver, each once; any other
// (a library to load, a trace file to write, a data-source file, ...) is
// refused by its name, whatever the driver.
TEST(AdoConnectionString, OtherAttributesAreRefusedByName) {
  const struct {
    const char16_t* given;
    const char16_t* refused;
  } cases[] = {
      {u"Driver=SQLite3;Database=x.db;LoadExt=/tmp/evil.so", u"attribute \"LoadExt\" is refused"},
      {u"Driver=SQLite3;Database=x.db; loadext = /tmp/evil.so", u"attribute \"loadext\" is refused"},
      {u"Driver=SQLite3;Database=x.db;Tracefile=/tmp/trace", u"attribute \"Tracefile\" is refused"},
      {u"Driver=SQLite3;Database=x.db;JournalMode=WAL", u"attribute \"JournalMode\" is refused"},
      {u"FILEDSN=/tmp/x.dsn", u"attribute \"FILEDSN\" is refused"},
      {u"DSN=orders;SAVEFILE=/tmp/x.dsn", u"attribute \"SAVEFILE\" is refused"},
      {u"DSN=orders;Servername=db.example.com", u"attribute \"Servername\" is refused"},
      {u"DSN=orders;stray", u"attribute \"stray\" is refused"},
      {u"DSN=orders;=x", u"attribute \"=x\" is refused"},
      {u"DSN=a;Database=x.db;database=y.db", u"attribute \"Database\" is given twice"},
  };
  for (const auto& c : cases)
    for (ValueReading reading : {kBraces, kToSemicolon}) {
      const std::u16string made = Made(c.given, reading);
      EXPECT_NE(std::u16string::npos, made.find(c.refused)) << core::Utf16ToUtf8(made);
      EXPECT_EQ(0u, made.find(u"refused: ")) << core::Utf16ToUtf8(made);
    }
}

TEST(AdoConnectionString, OtherProvidersAreRefusedByName) {
  OdbcConnectionString out;
  ConnectionTextRefusal refused;
  EXPECT_FALSE(MakeOdbcConnectionString(u"Provider=SQLOLEDB;Data Source=db1", u"", u"", nullptr, &out, &refused));
  EXPECT_TRUE(refused.providerRefused);
  EXPECT_EQ(u"SQLOLEDB", refused.text);
}

TEST(AdoConnectionString, PasswordsAreKeptAsSecretsAndMaskedOutOfTexts) {
  OdbcConnectionString out;
  ASSERT_TRUE(MakeOdbcConnectionString(u"DSN=x;PWD={in string}", u"kim", u"given", nullptr, &out, nullptr));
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
