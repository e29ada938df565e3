// INF and INI files: any bytes parse into sections and lines, and lookups
// over them answer without a fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "shell/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  folio::shell::IniFile file = folio::shell::IniFile::Parse(text);
  for (const auto& section : file.sections())
    for (const auto& line : section.lines) {
      file.Value(section.name, line.key);
      file.Value(line.value, "DestDir");
    }
  file.Value("Add.Code", "x");
  return 0;
}
