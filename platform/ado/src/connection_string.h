// What Open is given, made into the connection string the driver manager
// reads. The string is built anew from the attributes this layer knows, never
// passed on as written: a driver acts on every attribute it finds (the
// SQLite driver loads the libraries "LoadExt" names, appends its trace to
// the file "Tracefile" names, ...), and what a page writes must not reach
// any of that. So:
//
// - a bare data-source name becomes "DSN=name";
// - "Provider=MSDASQL" (the ODBC provider, which is what this layer is) is
//   dropped and any other provider refused;
// - of the rest only Driver, DSN, Database, Timeout, UID and PWD pass, each
//   once; any other attribute is refused by its name (the settings of a data
//   source belong in its definition, ~/.odbc.ini, which is the user's);
// - the user and password given beside the string replace its UID and PWD;
// - values are read as the driver that will get them reads them. Most
//   drivers, and the driver manager, read a value in braces to its closing
//   brace; the SQLite drivers end every value at the next ";", braces or
//   not. For those a value holding ";" (which would start an attribute of
//   its own) or beginning with "{" is refused by its attribute's name, and
//   the others are written as they are; for the others a value that needs
//   braces gets them.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace folio::ado {

struct OdbcConnectionString {
  std::u16string text;
  // Passwords the string carries, to be masked out of every description.
  std::vector<std::u16string> secrets;
};

// How a driver reads a value.
enum class ValueReading {
  kBraces,       // a value in braces runs to its closing brace ("}}" in it is one brace)
  kToSemicolon,  // every value ends at the next ";", braces are characters like any
};

// How the driver that serves a connection reads values: the driver named by
// `driver` (an entry of the driver list or a library's path) and the one
// the data source `dataSource` is defined with; either may be empty.
using ValueReadingOf = std::function<ValueReading(std::u16string_view driver, std::u16string_view dataSource)>;

// Why a text was refused: the HRESULT to fail with and its description.
struct ConnectionTextRefusal {
  bool providerRefused = false;  // a provider other than MSDASQL (else an attribute)
  std::u16string text;
};

// The string for the driver manager, or false with the reason. `readingOf`
// is asked only when a value would read differently under the two readings.
bool MakeOdbcConnectionString(std::u16string_view given, std::u16string_view user, std::u16string_view password,
                              const ValueReadingOf& readingOf, OdbcConnectionString* out,
                              ConnectionTextRefusal* refusal);

// An attribute value as a driver that reads braces reads it back unchanged:
// in braces (a closing brace doubled) when it holds ";", "{", "}", "=" or
// blanks at its ends.
std::u16string QuoteAttributeValue(std::u16string_view value);

}  // namespace folio::ado
