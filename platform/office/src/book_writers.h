// The writers behind WriteBook; each writes the file it is given.
#pragma once

#include <functional>
#include <string>

#include "office/book.h"
#include "office/book_writer.h"

namespace folio::office {

bool WriteXlsxFile(const Book& book, const std::string& path, std::string* error);
bool WriteXlsFile(const Book& book, const std::string& path, std::string* error);
bool WriteOdsFile(const Book& book, const std::string& path, std::string* error);

// Writes a new file beside `path` with `write` (given the new file's name)
// and renames it over `path` once it is whole; a failed write leaves no new
// file and the old one as it was.
bool WriteFileReplacing(const std::string& path, std::string* error,
                        const std::function<bool(const std::string& temporary, std::string* error)>& write);

}  // namespace folio::office
