// Number formats of OpenDocument spreadsheets: a format code of the book
// model ("#,##0.00", "0%", "yyyy-mm-dd", "@") as the parts of an ODF data
// style, and back. The .ods writer writes the parts as number:*-style
// elements; the .ods reader gathers them from those elements and turns
// them into a format code again.
//
// Only the first section of a code is read (what a positive number
// shows); colours and conditions in brackets are left out. A code that
// has nothing a data style can say (General, or a fraction) gives no
// style, and the cell shows its value as General does.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace folio::office {

struct OdsNumberPart {
  enum Kind {
    kText,            // literal text
    kNumber,          // the number: decimals, integer digits, grouping
    kScientific,      // the number with an exponent
    kCurrencySymbol,  // a currency sign in brackets: [$€-407]
    kTextContent,     // the cell's text ("@")
    kYear,
    kMonth,
    kMonthName,
    kDay,
    kDayOfWeek,
    kHours,
    kMinutes,
    kSeconds,
    kAmPm,
  };
  Kind kind = kText;
  std::string text;         // kText, kCurrencySymbol: UTF-8
  bool longForm = false;    // two digits, four-digit years, full names
  int decimals = 0;         // kNumber, kScientific: places after the point
  int integerDigits = 1;    // kNumber, kScientific: the least digits before it
  bool grouping = false;    // kNumber: thousands separated
  int exponentDigits = 2;   // kScientific
  bool elapsed = false;     // kHours: [h], past 24

  bool operator==(const OdsNumberPart&) const = default;
};

struct OdsNumberStyle {
  // The element family, and the kind of value a cell of the style holds.
  enum Family { kNone, kNumber, kPercentage, kCurrency, kDate, kTime, kText };
  Family family = kNone;
  std::vector<OdsNumberPart> parts;

  bool operator==(const OdsNumberStyle&) const = default;
};

// The data style of a format code (UTF-16, as the book keeps it).
OdsNumberStyle ReadFormatCode(std::u16string_view code);
// The format code of a data style; "General" for none.
std::u16string FormatCodeOf(const OdsNumberStyle& style);

}  // namespace folio::office
