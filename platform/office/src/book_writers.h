// The two writers behind WriteBook; each writes the file it is given.
#pragma once

#include <string>

#include "office/book.h"
#include "office/book_writer.h"

namespace folio::office {

bool WriteXlsxFile(const Book& book, const std::string& path, std::string* error);
bool WriteXlsFile(const Book& book, const std::string& path, std::string* error);

}  // namespace folio::office
