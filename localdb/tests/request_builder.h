// Transaction requests built as a transaction sends them (a control part
// with the key-value binding and the parameters, a dataset part with
// data-set buffers from the shared writer), for the tests and the fuzzers'
// seeds.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "common/binary_buffer.h"
#include "common/buffer_format.h"
#include "core/codepage.h"
#include "core/taskmem.h"
#include "core/wtext.h"

namespace folio::localdb::testing {

// A data-set buffer of the table `name`: id STRING(10), name STRING(20),
// qty INT; rows "id,name,qty" with their wire statuses.
struct SentRow {
  std::string id, name;
  int qty;
  int status;
};
inline std::string Buffer(const std::string& name, const std::vector<SentRow>& rows, char kind = 'G') {
  namespace wire = common::wire;
  common::CBinaryDataBuffer writer(949);
  writer.SetName(name);
  writer.SetColumns({{"id", wire::kString, 0, 11, 0, ""}, {"name", wire::kString, 0, 21, 0, ""},
                     {"qty", wire::kInt, 0, 4, 0, ""}});
  for (const SentRow& r : rows) {
    writer.ClearRowValues();
    writer.SetBytes(0, std::string_view(r.id.c_str(), r.id.size() + 1));
    const std::string n = core::ToNarrow(core::Utf8ToUtf16(r.name), 949);
    writer.SetBytes(1, std::string_view(n.c_str(), n.size() + 1));
    writer.SetInt(2, r.qty);
    writer.AddRow(r.status);
  }
  LPSTR data = nullptr;
  long size = 0;
  writer.Pack(&data, &size);
  std::string image(data, static_cast<size_t>(size));
  CoTaskMemFree(data);
  image[1] = kind;
  return image;
}

inline std::string Framed(const std::string& content) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%010d", static_cast<int>(content.size() + 1));
  return std::string(1, '\xFF') + digits + '\xFF' + content;
}

inline constexpr char kBoundary[] = "--mellow77&quartzel&tavrel&pilgor&rondel&19981231";

// A transaction's request body: the control part (binding, then the
// parameters after a line feed) and the dataset part with its buffers.
inline std::string Request(const std::string& binding, const std::string& parameters,
                           const std::vector<std::string>& buffers, const std::string& partName = "dataset") {
  std::string control = binding + (parameters.empty() ? "" : "\n" + parameters);
  std::string error = "0000000000";
  char digits[16];
  std::snprintf(digits, sizeof digits, "%010d", static_cast<int>(error.size()));
  std::string data = std::string("E") + digits + '\xFF' + error + '\xFF';
  std::snprintf(digits, sizeof digits, "%010d", static_cast<int>(buffers.size()));
  data += digits;
  for (const std::string& b : buffers) data += b;
  std::string body = std::string(kBoundary) + "\r\n";
  body += "Content-Disposition: form-data; name=\"control\"\r\n\r\n" + Framed(control) + "\r\n";
  body += std::string(kBoundary) + "\r\n";
  body += "Content-Disposition: form-data; name=\"" + partName + "\"\r\n\r\n" + Framed(data) + "\r\n";
  body += std::string(kBoundary) + "--\r\n";
  return body;
}

}  // namespace folio::localdb::testing
