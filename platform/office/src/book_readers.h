// The readers behind ReadBook.
#pragma once

#include <memory>
#include <string>

#include "office/book.h"
#include "zip_package.h"

namespace folio::office {

std::unique_ptr<Book> ReadXlsxPackage(const ZipPackage& package, std::string* error);
std::unique_ptr<Book> ReadXlsFile(const std::string& path, std::string* error);
std::unique_ptr<Book> ReadOdsPackage(const ZipPackage& package, std::string* error);

}  // namespace folio::office
