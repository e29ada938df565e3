// The local database's type codes and row statuses, with their keywords
// (used for columns, variables and the packets alike).
#pragma once

#include <string_view>

namespace folio::localdb {

enum LocalType : int {
  kTypeString = 1,
  kTypeInt = 2,
  kTypeDecimal = 4,
  kTypeDate = 8,
  kTypeBlob = 9,
  kTypeUrl = 10,
  kTypeLong = 11,
  kTypeChar = 12,
};

// No type asked for (XADOStatement::GetValue): dates come as their full text.
inline constexpr int kNoWantedType = 0;

enum RowStatus : int {
  kRowNormal = 1,
  kRowInsert = 2,
  kRowUpdate = 3,
  kRowDelete = 4,
};

// INT, DECIMAL, DATE, BLOB, URL, LONG, CHAR (ASCII case ignored); STRING for
// anything else, the keyword STRING included.
int TypeCodeFromKeyword(std::u16string_view keyword);
// The keyword of a type code; empty for any other code.
std::u16string_view KeywordFromTypeCode(int code);
// INSERT, UPDATE, DELETE (ASCII case ignored); NORMAL for anything else.
int RowStatusFromKeyword(std::u16string_view keyword);
// NORMAL, INSERT, UPDATE, DELETE for 1 to 4; empty otherwise.
std::u16string_view KeywordFromRowStatus(int status);

}  // namespace folio::localdb
