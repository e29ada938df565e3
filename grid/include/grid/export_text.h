// Cell values as the exports and the page's scripts read them: one rule
// turning a value into text, and the fields of the text file export.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/variant.h"

namespace folio::grid {

// The text of a cell value for the exports. Strings stay as they are,
// Booleans are "TRUE" or "FALSE". Without `formatNumbers` numbers are plain:
// 32- and 64-bit integers in decimal, reals through the variant conversion
// (an empty text when that fails). With it they look as the cells show
// them: integers with their digits grouped by three, reals with the cell's
// decimal count printed at the data column's scale (`decimals` 0 or more),
// else at the scale itself. Every other type (empty, null, dates, 16-bit
// integers, objects) has no text.
std::optional<std::u16string> VariantToExportText(const VARIANT& value, int decimals = -1, int scale = -1,
                                                  bool formatNumbers = false);

// The kinds of text file the export writes.
enum class TextFileType {
  kCsv = 0,          // "," with texts quoted
  kTab = 1,          // tab between fields
  kFixed = 2,        // nothing between fields
  kCsvUnquoted = 3,  // "," with texts escaped but not quoted
  kOther = 4,        // the given delimiter, texts as they are
};

// The option bits of a text file export.
inline constexpr int kExportHidden = 0x1;
inline constexpr int kExportAppend = 0x2;
inline constexpr int kExportAltType = 0x4;
inline constexpr int kExportNoHeader = 0x8;
inline constexpr int kExportEmptySpanFill = 0x10;
inline constexpr int kExportNoQuotes = 0x20;
inline constexpr int kExportPadToSize = 0x40;
inline constexpr int kExportNoDialog = 0x100;
inline constexpr int kExportDialogAsks = 0x200;

// The type of file a delimiter and the option bits ask for; `delimiter` is
// already in the file's code page (compared without regard to ASCII case).
TextFileType TextFileTypeOf(std::string_view delimiter, int options);

// A field as the type writes it: quoted with backslash escapes (type 0 with
// `quote`), escaped only (type 3), as it is (the others).
std::u16string ConvertTextField(std::u16string_view text, TextFileType type, bool quote);

// A field's bytes padded with blanks to `size` bytes; a longer field stays
// whole.
void PadBytes(std::string& field, long size);
// A field padded with blanks to `size` characters; a longer field stays
// whole.
void PadCharacters(std::u16string& field, long size);

}  // namespace folio::grid
