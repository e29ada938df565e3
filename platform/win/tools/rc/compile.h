// Resource statements to resources in the binary forms Windows keeps them in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "source.h"

namespace folio::rc {

// A type or a name: a number, or an upper-case name.
struct Id {
  bool isNumber = true;
  std::uint16_t number = 0;
  std::string name;
};

struct Resource {
  Id type;
  Id name;
  std::vector<std::uint8_t> data;
};

std::vector<Resource> Compile(Source& source, const std::filesystem::path& script);

}  // namespace folio::rc
