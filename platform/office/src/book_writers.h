// The writers behind WriteBook; each writes the file it is given.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "office/book.h"
#include "office/book_writer.h"

namespace folio::office {

bool WriteXlsxFile(const Book& book, const std::string& path, std::string* error);
bool WriteXlsFile(const Book& book, const std::string& path, std::string* error);
bool WriteOdsFile(const Book& book, const std::string& path, std::string* error);

// The font part of a style: the writers keep each distinct font once.
struct FontKey {
  std::u16string name;
  double size;
  bool bold, italic, underline;
  Color color;
  bool operator==(const FontKey&) const = default;
};
inline FontKey FontOf(const CellStyle& s) {
  return {s.fontName, s.fontSize, s.bold, s.italic, s.underline, s.fontColor};
}
inline const FontKey kDefaultFont{u"", 0, false, false, false, kAutomatic};

// The distinct cell styles a writer gives cell formats to, each once in the
// order it first comes: every style of the book but the default one, or
// with `usedOnly` only those the sheets' cells use. `place` holds for each
// book style its place in `styles`, -1 for the default style.
struct DistinctStyles {
  std::vector<CellStyle> styles;
  std::vector<int> place;
};
DistinctStyles GatherStyles(const Book& book, bool usedOnly);

// A column width in characters of the default font as the files store it:
// with the five pixels of padding a column has (seven pixels to a
// character of the default font), in 1/256 of a character.
unsigned StoredWidth(double characters);

// Writes a new file beside `path` with `write` (given the new file's name)
// and renames it over `path` once it is whole; a failed write leaves no new
// file and the old one as it was.
bool WriteFileReplacing(const std::string& path, std::string* error,
                        const std::function<bool(const std::string& temporary, std::string* error)>& write);

// Writes `bytes` as a new file beside `path` and renames it over `path`
// once they are all on the disk. A failed write leaves the old file as it
// was, with *error `what` and the system's reason ("The file could not be
// written whole: File too large.").
bool WriteBytesReplacing(const std::string& path, std::string_view bytes, const std::string& what,
                         std::string* error);

// Closes a file a writer wrote by name. False when its writes (`written`)
// or the close failed, with *error `what` and the system's reason ("The
// .xls book cannot be written: No space left on device."); the reason is
// taken from errno, so call it right after the last write.
bool CloseWrittenFile(std::FILE* file, bool written, const std::string& what, std::string* error);

}  // namespace folio::office
