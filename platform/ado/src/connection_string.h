// What Open is given, made into the connection string the driver manager
// reads: a bare data-source name becomes "DSN=name"; a connection string
// keeps its items, loses "Provider=MSDASQL" (the ODBC provider, which is
// what this layer is) and refuses any other provider; the user and password
// given beside it replace UID and PWD. Values that hold a separator are
// written in braces, so that no value can add an item of its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace folio::ado {

struct OdbcConnectionString {
  std::u16string text;
  // Passwords the string carries, to be masked out of every description.
  std::vector<std::u16string> secrets;
};

// False with the refused provider's name in `refusedProvider` when the text
// names a provider other than MSDASQL.
bool MakeOdbcConnectionString(std::u16string_view given, std::u16string_view user, std::u16string_view password,
                              OdbcConnectionString* out, std::u16string* refusedProvider);

// An attribute value as ODBC reads it back unchanged: in braces (a closing
// brace doubled) when it holds ";", "{", "}", "=" or blanks at its ends.
std::u16string QuoteAttributeValue(std::u16string_view value);

}  // namespace folio::ado
