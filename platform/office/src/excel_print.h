// Printing a sheet as the program's PrintOut does here: the cell texts, as
// they show, to the default printer.
#pragma once

#include <string>

#include "office/book.h"

namespace folio::office {

// One job named after the book; false with *error set when there is no
// printer or the job fails.
bool PrintSheet(const Sheet& sheet, const std::u16string& bookName, std::u16string* error);

}  // namespace folio::office
