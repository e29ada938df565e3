// A data-set buffer's body read as its bytes come: the body is checked in
// steps and its rows go into a store of their own, handed to the data
// set's store once the body has come whole and sound. Nothing of the body
// is held beyond the records not read yet, and a broken body changes
// nothing. What the data set's packet downloads, a transaction's answer
// and a body handed over whole all load through.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/binary_buffer.h"
#include "dataset/buffer_context.h"
#include "dataset/buffer_interface.h"
#include "dataset/record_store.h"

namespace folio::dataset {

class RowStore;

class TableStream {
 public:
  // The context (code page, size check, security plug-in) outlives the
  // stream.
  explicit TableStream(const BufferContext& context);
  TableStream(const TableStream&) = delete;
  TableStream& operator=(const TableStream&) = delete;

  // A body of `length` bytes is to come; 0 when its length is known only
  // at its end (an inflating body).
  void Begin(std::uint64_t length);
  // The body's next bytes. Never throws: memory that runs out is told by
  // Finish.
  void Feed(std::string_view bytes);
  // The body's bytes fed so far.
  std::uint64_t BytesFed() const { return m_bytes; }
  // Every byte has been fed: the table replaces `store`'s, as
  // ImportDataSetBuffer replaces it (the size check first); kBadFormat
  // (with the refused detail) for a body broken or cut short, kNoMemory
  // when memory ran out reading it or keeping its rows.
  BufferLoad Finish(RowStore& store);

 private:
  void MakeColumns();
  bool TakeOne(const common::CBinaryDataBuffer::Record& record);

  const BufferContext& m_context;
  std::uint64_t m_bytes = 0;
  common::CBinaryDataBuffer m_table;
  CPaxelRecord m_rows;                      // the table's rows so far
  CPaxelRecord::BufferRowPlan m_plan;       // how a record's values go into them
  std::vector<common::WireValue> m_values;  // of the record being stored, when it is not read bare
  bool m_columnsMade = false;    // the rows' store has the table's columns
  bool m_skipRows = false;       // the size check refuses the table: its rows are only checked
  bool m_rowsStopped = false;    // a row found no place: none after it
  bool m_readNoMemory = false;   // memory ran out reading the body
  bool m_stageNoMemory = false;  // memory ran out keeping its rows
};

}  // namespace folio::dataset
