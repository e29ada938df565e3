#include "dataset/table_stream.h"

#include <new>
#include <span>
#include <string>

#include "dataset/load_events.h"
#include "dataset/row_store.h"

namespace folio::dataset {

TableStream::TableStream(const BufferContext& context) : m_context(context), m_table(context.codePage) {
  m_table.SetCodec(context.codec);
}

void TableStream::Begin(std::uint64_t length) {
  m_bytes = 0;
  m_table.BeginSteps(length);
}

// The rows' store gets the table's columns once they are read, before its
// first record.
void TableStream::MakeColumns() {
  if (m_columnsMade || !m_table.HeadRead()) return;
  m_columnsMade = true;
  // A table the size check refuses is only read to its end, as a whole one
  // would be before the check.
  std::u16string detail;
  m_skipRows = CheckBufferSizes(m_table, m_context, detail) != 0;
  try {
    if (!m_skipRows) {
      m_rows.AddBufferColumns(m_table, m_context.codePage);
      m_plan = m_rows.PlanBufferRows(m_table, m_context.codePage);
      m_rows.ReserveRows(m_table.RowCount());
    }
  } catch (const std::bad_alloc&) {
    m_stageNoMemory = true;
  }
}

// A record kept aside after its values are read, or once no row is kept
// any more, only checked.
bool TableStream::TakeOne(const common::CBinaryDataBuffer::Record& record) {
  if (!m_skipRows && !m_rowsStopped && !m_stageNoMemory) {
    try {
      if (!m_table.CheckRecord(record)) return false;
      m_table.ReadValues(record, m_values);
      if (m_rows.AppendBufferRow(m_plan, m_values)) return true;
      m_rowsStopped = true;
    } catch (const std::bad_alloc&) {
      m_stageNoMemory = true;
    }
  }
  return m_table.CheckRecord(record);
}

void TableStream::Feed(std::string_view bytes) {
  m_bytes += bytes.size();
  if (m_readNoMemory || m_table.Broken()) return;
  try {
    m_table.Feed(bytes, [&](std::span<const common::CBinaryDataBuffer::Record> records) {
      // Records come once the head is read: the columns are made at the first.
      if (!m_columnsMade) MakeColumns();
      std::size_t taken = 0;
      if (m_plan.bareRecords && !m_skipRows && !m_rowsStopped && !m_stageNoMemory) {
        // Checked as their values are kept. A record whose row has no
        // place, or that runs out of memory, is then only checked, as the
        // ones after it are.
        try {
          switch (m_rows.AppendBufferRecords(m_plan, records, taken)) {
            case CPaxelRecord::Stored::kRow:
            case CPaxelRecord::Stored::kBroken: return taken;
            case CPaxelRecord::Stored::kNoPlace: m_rowsStopped = true; break;
          }
        } catch (const std::bad_alloc&) {
          m_stageNoMemory = true;
        }
      }
      for (; taken < records.size(); ++taken)
        if (!TakeOne(records[taken])) break;
      return taken;
    });
  } catch (const std::bad_alloc&) {
    m_readNoMemory = true;
    return;
  }
  MakeColumns();
}

BufferLoad TableStream::Finish(RowStore& store) {
  BufferLoad load;
  if (m_readNoMemory) {
    load.outcome = BufferLoad::kNoMemory;
    load.hr = E_OUTOFMEMORY;
    load.error = kErrorNoResources;
    return load;
  }
  if (!m_table.FinishSteps()) {
    load.outcome = BufferLoad::kBadFormat;
    load.hr = E_FAIL;
    load.error = kErrorBadFormat;
    load.detail = RefusedDetail(m_table);
    return load;
  }
  load = ImportDataSetBuffer(store, m_context, m_table, true, 0, 0, &m_rows);
  if (load.outcome == BufferLoad::kLoaded && m_stageNoMemory) {
    load.outcome = BufferLoad::kNoMemory;
    load.hr = E_OUTOFMEMORY;
    load.error = kErrorNoResources;
  }
  return load;
}

}  // namespace folio::dataset
