// Codes shared by every part of the data set: column types and properties,
// row statuses and the results of the record store's setters.
#pragma once

namespace folio::dataset {

// Column type codes.
inline constexpr int kTypeString = 1;
inline constexpr int kTypeInt = 2;
inline constexpr int kTypeDecimal = 3;
inline constexpr int kTypeDate = 4;
inline constexpr int kTypeUrl = 5;
inline constexpr int kTypeChar = 8;
inline constexpr int kTypeBigint = 9;

// Column property codes.
inline constexpr int kPropNormal = 0;
inline constexpr int kPropConst = 1;
inline constexpr int kPropKeyValue = 2;
inline constexpr int kPropSequence = 3;
inline constexpr int kPropNotNull = 4;
inline constexpr int kPropRef = 5;

// Row status codes (system status; the user status uses the same values).
inline constexpr int kRowNormal = 0;
inline constexpr int kRowInserted = 1;
inline constexpr int kRowDeleted = 2;
inline constexpr int kRowUpdated = 3;
inline constexpr int kRowSubtotal = 4;

// Results of the setters.
inline constexpr int kChanged = 1;
inline constexpr int kUnchanged = 0;
inline constexpr int kBadColumn = -2;
inline constexpr int kBadRow = -3;
inline constexpr int kRefusedByStatus = -4;  // key/sequence column of a row not inserted; constant of loaded rows
inline constexpr int kConstColumn = -5;      // SetConstStringA: not a const column
inline constexpr int kNotConstColumn = -6;
inline constexpr int kSubtotalRow = -7;
inline constexpr int kNoValue = -8;  // no value in the column, a value that does not fit, a deleted or subtotal row
inline constexpr int kEmptyRow = -9;
inline constexpr int kTypeMismatch = -10;  // a number column given NaN or a value no number can be made of
inline constexpr int kOverflow = -11;      // a number beyond what the column's type holds (infinities included)

// The status a row shows: its system status with the user status applied.
// A user status of deleted overrides an updated row only in view.
constexpr int CombinedStatus(int sys, int user, bool hidden) {
  if (user == 0 || user == sys) return sys;
  if (user == kRowInserted && (sys == kRowNormal || sys == kRowUpdated)) return kRowInserted;
  if (user == kRowDeleted && (sys == kRowNormal || sys == kRowInserted || (!hidden && sys == kRowUpdated)))
    return kRowDeleted;
  return sys;
}

// A text type keeps its value as text.
constexpr bool IsTextType(int type) {
  return type == kTypeString || type == kTypeDate || type == kTypeUrl || type == kTypeChar;
}

}  // namespace folio::dataset
