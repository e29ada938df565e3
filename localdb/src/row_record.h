// Making a row record (data_table.h) from a status and the values' bytes.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/types.h"

namespace folio::localdb {

// Status and offsets in machine byte order, then the values one after
// another. Throws std::bad_alloc when memory runs out.
inline std::vector<BYTE> MakeRowRecord(int status, const std::vector<std::string>& values) {
  const size_t head = 4 + 4 * values.size();
  size_t total = head;
  for (const std::string& v : values) total += v.size();
  std::vector<BYTE> record(total, 0);
  const std::uint32_t s = static_cast<std::uint32_t>(status);
  std::memcpy(record.data(), &s, 4);
  std::uint32_t offset = 0;
  size_t at = head;
  for (size_t i = 0; i < values.size(); ++i) {
    std::memcpy(record.data() + 4 + 4 * i, &offset, 4);
    if (!values[i].empty()) std::memcpy(record.data() + at, values[i].data(), values[i].size());
    offset += static_cast<std::uint32_t>(values[i].size());
    at += values[i].size();
  }
  return record;
}

}  // namespace folio::localdb
