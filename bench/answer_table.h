// The table the load benchmarks share: `rows` rows of 10 columns (texts,
// numbers, decimals, a date), as the CSV answer a server sends and as the
// body of a data-set packet holding the same table.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "common/packet_writer.h"
#include "core/taskmem.h"
#include "dataset/answer_loader.h"
#include "dataset/buffer_interface.h"
#include "dataset/record_store.h"

namespace folio::bench {

// The answer as CSV text: the header line, then the rows.
inline std::string CsvAnswer(int rows) {
  std::string t = "id:str(10):keyvalue,name:str(30),qty:int,price:dec(12.2),day:date,big:bigint,code:char(4),"
                  "memo:str(40),n2:int,rate:dec(10.4)\n";
  t.reserve(110u * static_cast<std::size_t>(rows));
  char line[256];
  for (int i = 0; i < rows; ++i) {
    int n = std::snprintf(line, sizeof line,
                          "\"k%d\",\"name of row %d\",%d,%d.25,202401%02d,%d000,\"C%d\",\"memo %d\",%d,%d.0125\n", i, i,
                          i % 1000, i, i % 28 + 1, i, i % 100, i * 7, i % 97, i % 50);
    t.append(line, static_cast<std::size_t>(n));
  }
  return t;
}

// The table of a CSV answer as a data-set buffer body, and the bytes its
// store holds.
struct PacketTable {
  std::string body;
  std::size_t storeBytes = 0;
};

inline PacketTable TableOf(const std::string& csv) {
  dataset::CPaxelRecord store;
  dataset::BufferContext context;
  dataset::AnswerLoader loader(store, context);
  loader.BeginLoad(false);
  loader.Receive(csv.data(), csv.size());
  context.useChangeInfo = false;
  long size = 0, rows = 0;
  LPSTR data = nullptr;
  dataset::BuildDataSetBuffer(store, context, &size, &data, &rows);
  PacketTable table{std::string(data + 13, static_cast<std::size_t>(size) - 13), store.StorageBytes()};
  CoTaskMemFree(data);
  return table;
}

inline std::string PlainPacket(const std::string& body) { return common::WritePacket(1, body); }

inline std::string CompressedPacket(const std::string& body) {
  common::PacketOptions options;
  options.compress = true;
  return common::WritePacket(1, body, options);
}

}  // namespace folio::bench
