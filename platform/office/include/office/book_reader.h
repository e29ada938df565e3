// Reading spreadsheet books from files into the book model.
//
// The format is told by the file's content, not by its name: a compound
// file is an .xls book; a zip archive that starts with the OpenDocument
// spreadsheet media type is an .ods book, and so is one that holds an
// OpenDocument content part (content.xml) and no package relationships
// (an .ods book written without its media type first); any other zip
// archive is an .xlsx book. Both are read over libzip and libxml2.
//
// What each reader sees:
// - .xlsx: every worksheet (chart sheets are not worksheets and are left
//   out; one the workbook lists without its part too, unless none is
//   left), numbers, shared and inline texts (phonetic guides left out),
//   booleans, errors, formulas with their cached values, each cell's number
//   format, and the date system.
// - .xls (BIFF8, and the older BIFF5 with its code page): worksheets, numbers (integers and
//   doubles apart), texts, booleans, errors, formulas' cached values
//   (without the formula's text), the date system, and dates, which come
//   back as serial numbers with one of three date formats (date, date and
//   time, time) by what the cell's own format shows; every other cell has
//   the General format. A book protected by a password cannot be read.
// - .ods: every table, numbers, texts (their blanks, tabs and line breaks
//   kept; comments left out), booleans, dates and times (as serials with a
//   date format), merged ranges, each cell's number format (its cell
//   style's data style, or the row's or column's default cell style), and
//   the date system; formulas with their values, without their text.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "office/book.h"

namespace folio::office {

struct ReadLimits {
  // The most one part of an .xlsx package may declare, and hold, once
  // inflated; a larger one is refused, so a small file cannot make the
  // reader inflate without end.
  std::uint64_t partBytes = std::uint64_t{512} << 20;
};

// The book format of a file's first bytes (up to kBookHeadSize are looked
// at: an .ods book tells its media type within them); none when they are
// no book.
inline constexpr size_t kBookHeadSize = 96;
inline constexpr std::string_view kOdsMediaType = "application/vnd.oasis.opendocument.spreadsheet";
std::optional<BookFormat> DetectBookFormat(std::string_view head);

// Reads the book at `path` (a file name as the system writes it, UTF-8).
// Null with *error set (a sentence, without the path) when the file cannot
// be read or is not a book.
std::unique_ptr<Book> ReadBook(const std::string& path, std::string* error, const ReadLimits& limits = {});

// The .xls reader over a compound file in memory.
std::unique_ptr<Book> ReadXlsBytes(std::string_view bytes, std::string* error);

// The .xlsx and .ods readers over a package in memory (the bytes stay the
// caller's).
std::unique_ptr<Book> ReadXlsxBytes(std::string_view bytes, std::string* error, const ReadLimits& limits = {});
std::unique_ptr<Book> ReadOdsBytes(std::string_view bytes, std::string* error, const ReadLimits& limits = {});

}  // namespace folio::office
