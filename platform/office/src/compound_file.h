// The compound file (structured storage) that holds an .xls book's
// Workbook stream: version 3, 512-byte sectors, one stream in the root
// storage. The stream is kept out of the mini stream by padding it to at
// least 4,096 bytes, as the programs that write .xls books do.
#pragma once

#include <cstdio>
#include <string>

namespace folio::office {

// Writes the compound file holding `stream` under `name` (ASCII) to the
// open file; false when a write failed.
bool WriteCompoundFile(std::FILE* file, const char* name, const std::string& stream);

}  // namespace folio::office
