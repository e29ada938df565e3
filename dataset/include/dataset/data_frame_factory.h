// CDataFrameFactory: the record stores a data-set control owns, and which
// of them the data set uses. Rows live in memory (CPaxelRecord) until
// "RecordType" is "Huge", and in a record file (FrameStore) from then on;
// the columns, keys, sort index and constants live in the in-memory table
// in both modes. The factory hands out the store in use; its extension
// properties configure the file-backed one.
#pragma once

#include <string_view>

#include "dataset/data_frame.h"
#include "dataset/frame_store.h"
#include "dataset/record_store.h"
#include "dataset/row_store.h"

namespace folio::dataset {

class CDataFrameFactory {
 public:
  CDataFrameFactory() = default;
  CDataFrameFactory(const CDataFrameFactory&) = delete;
  CDataFrameFactory& operator=(const CDataFrameFactory&) = delete;

  // The store the data set uses now. A reference taken stays the store in
  // use until the record type is put again.
  RowStore& Store() { return *m_store; }
  // The in-memory table: the rows of the in-memory mode, and the columns
  // of both.
  CPaxelRecord& Memory() { return m_memory; }
  // The file-backed store, whether in use or not.
  FrameStore& File() { return m_file; }
  CDataFrame& Frame() { return m_file.Frame(); }
  // Whether the rows are held in the record file.
  bool Active() const { return m_store == &m_file; }

  // The extension properties of the file-backed mode. kNotMine: not one
  // of them; kChanged / kUnchanged: the put's S_OK / S_FALSE; kFilterCleared
  // and kRangeSet: the caller refreshes the view and notifies.
  enum class PropertyResult { kNotMine, kChanged, kUnchanged, kFilterCleared, kRangeSet };
  PropertyResult PutProperty(std::u16string_view name, std::u16string_view param, std::u16string_view value);

 private:
  CPaxelRecord m_memory;
  FrameStore m_file{m_memory};
  RowStore* m_store = &m_memory;
};

}  // namespace folio::dataset
