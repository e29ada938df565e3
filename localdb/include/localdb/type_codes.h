// The local database's type codes, used for columns, variables and the
// packets alike.
#pragma once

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

}  // namespace folio::localdb
