// A data-set packet read as its body comes: the body is inflated (when
// compressed) and read in steps, and its rows go into a store of their own,
// handed to the data set's store once the body has come whole and sound.
// Nothing of the body is held beyond the records not read yet.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/binary_buffer.h"
#include "common/body_inflater.h"
#include "dataset/answer_loader.h"
#include "dataset/record_store.h"

namespace folio::dataset {

struct AnswerLoader::PacketStream {
  static constexpr std::size_t kWindow = 256 * 1024;  // inflated bytes handed on at a time

  std::string header;          // the packet's header, for the error of a body cut short
  std::size_t size = 0;        // header and body
  std::size_t bodyLeft = 0;    // body bytes still to come
  std::uint64_t bodyBytes = 0; // body bytes read (inflated)
  common::CBinaryDataBuffer table;
  CPaxelRecord rows;           // the table's rows so far
  CPaxelRecord::BufferRowPlan plan;  // how a record's values go into them
  std::vector<WireValue> values;     // of the record being stored, when it is not read bare

  // A compressed body.
  std::unique_ptr<common::packet::BodyInflater> inflater;
  std::unique_ptr<char[]> window;
  bool inflateEnded = false;
  bool inflateFailed = false;

  bool columnsMade = false;    // the rows' store has the table's columns
  bool skipRows = false;       // the size check refuses the table: its rows are only checked
  bool rowsStopped = false;    // a row found no place: none after it
  bool readNoMemory = false;   // memory ran out reading the body
  bool stageNoMemory = false;  // memory ran out keeping its rows
  bool inflateNoMemory = false;

  explicit PacketStream(UINT codePage) : table(codePage) {}
};

}  // namespace folio::dataset
