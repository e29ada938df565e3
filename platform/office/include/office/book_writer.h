// Writing books from the book model: .xlsx as a package of our own,
// streamed row by row (src/xlsx_writer.cpp), .xls through our own BIFF8
// writer in a compound file, .ods as an OpenDocument package of our own
// (src/ods_writer.cpp says what it keeps).
//
// What is written: every sheet's cells (numbers, texts, booleans; a
// formula's cached value as a plain value), each cell's style (number
// format, font face, size, bold, italic, single underline and colour,
// solid fill, horizontal and vertical alignment, wrap, a thin or medium
// border with its colour), merged ranges, column widths, row heights,
// margins, orientation, the date system, and the write-reservation
// password (its hash: the book then opens read-only unless it is given).
// Errors are written as the text of the error.
//
// Colours of .xls books go through the book's palette of 56 entries: the
// first 56 distinct colours are written into it, and any further colour
// takes the nearest of those.
//
// The file is written beside the target and renamed over it, so that a
// failed write leaves no file, and an old file whole.
#pragma once

#include <cstdint>
#include <string>

#include "office/book.h"

namespace folio::office {

// Writes the book to `path` (UTF-8) in the book's format; false with
// *error set (a sentence) when it cannot.
bool WriteBook(const Book& book, const std::string& path, std::string* error);

// dBASE II, III and IV files of one sheet (the spreadsheet program's
// formats 7, 8 and 11): the used range's first row names the fields (in
// capitals, at most 10 bytes, made unique), each column's cells below give
// its field type (N with its width and decimals, D for dates except in
// dBASE II, L for booleans, otherwise C of up to 254 bytes) and the rows
// the records, texts in `codePage`. Written beside the target and renamed
// over it, as books are. False with *error set when the sheet does not fit
// the level (fields, record length, records) or the file cannot be written.
enum class DbfLevel { kDbase2 = 2, kDbase3 = 3, kDbase4 = 4 };
bool WriteDbfFile(const Sheet& sheet, DbfLevel level, std::uint32_t codePage, const std::string& path,
                  std::string* error);

// The 16-bit hash of a write-reservation password, as both formats store it.
std::uint16_t PasswordHash(std::u16string_view password);

}  // namespace folio::office
