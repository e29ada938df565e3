// CDataFrame: the rows of a data set held in a record file instead of
// memory. The frame keeps one 24-byte entry per row (status, mark, level,
// record number, pass flag); the records live in the file (CDataFrameRecord)
// and pass through its small caches, except the rows added after the file
// was finished (subtotal rows among them), whose records stay in memory.
// The columns stay in the owning record store.
//
// Row numbers are positions in view: through the pass index when the last
// filter pass left one, else through the row window (RowRange).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/variant.h"
#include "dataset/buffer_context.h"
#include "dataset/filter_parser.h"
#include "dataset/frame_record.h"

namespace folio::dataset {

class CPaxelRecord;

// A subtotal definition, resolved against the columns: column -1 makes no
// group; the total entry has level 9999.
struct FrameSubsumEntry {
  int column = -1;
  int level = 0;
  bool total = false;
};

class CDataFrame {
 public:
  // A row entry.
  struct Entry {
    std::int16_t status = 0;
    std::int16_t user = 0;
    std::int32_t original = 0;  // slot + 1 of the copy of the former values, 0 none
    std::int16_t mark = 0;
    std::int16_t level = 0;
    std::int32_t record = -1;  // record number in the file
    std::int32_t memory = 0;   // slot + 1 of an in-memory record, 0 none
    std::int32_t pass = 0;     // pass flag of the last filter
  };
  // A pass or fail index entry.
  struct IndexEntry {
    int entry = 0;
    int record = 0;
    int inserted = 0;
  };

  explicit CDataFrame(CPaxelRecord& owner) : m_owner(owner) {}
  CDataFrame(const CDataFrame&) = delete;
  CDataFrame& operator=(const CDataFrame&) = delete;

  // ---- Configuration -----------------------------------------------------------------
  std::u16string folderSetting;  // HugeRecordPath
  std::u16string fileName;    // HugeRecordFile, or the last segment of DataID
  bool nameSet = false;       // HugeRecordFile was given
  bool ignoreKept = false;    // IgnoreHugeFile
  bool showFilterErrors = false;
  // The folder the record folder setting starts from; empty: the platform's home folder.
  std::string baseFolder;
  // Shows a filter error (a message box titled "Filter Error").
  std::function<void(std::u16string_view)> showError;
  bool& Reuse() { return m_file.reuse; }

  // 1 when the cache list changed, 0 when the name was already there (or missing).
  int AddCacheName(std::u16string_view name);
  int DelCacheName(std::u16string_view name);
  const std::vector<std::u16string>& CacheNames() const { return m_cacheNames; }
  void SetExpression(std::u16string_view expression) { m_expression = expression; }
  const std::u16string& Expression() const { return m_expression; }
  // "start,length".
  void SetRowRange(std::u16string_view text);
  void SetRowWindow(int start, int length) { m_windowStart = start, m_windowLength = length; }

  // ---- Life of the file ------------------------------------------------------------
  void SetRecordSize(int size);
  // A load of DataID: the file's name unless HugeRecordFile was given.
  void NameFromDataId(std::u16string_view dataId);
  // Whether the load may reopen the kept file instead of loading.
  bool CanReopen();
  // Reopens the kept file: its columns join the owner, its rows come back.
  bool Reopen();
  // Ends the load's file; sums, filter and sort need it.
  bool Finish();
  bool Readable() const { return m_file.Finished(); }
  int ClearRows();
  CDataFrameRecord& File() { return m_file; }

  // ---- Rows -------------------------------------------------------------------------
  int RowCount() const;
  int HiddenRowCount() const { return static_cast<int>(m_fail.size()); }
  int EntryCount() const { return static_cast<int>(m_entries.size()); }
  // The entry of a row in view, -1 when out of range.
  int EntryOf(int row) const;
  const Entry* EntryAt(int row) const;
  int RecordOf(int row) const;
  int RowOfRecord(int record) const;

  int RowLevel(int row) const;
  int SysStatus(int row) const;
  int UserStatus(int row) const;
  int RowStatus(int row) const;
  int RowMark(int row) const;
  int SetRowMark(int row, int mark);
  int MarkRows(int first, int last);
  int ClearAllMarks();
  int CellRWStatus(int row, int column) const;
  int HideRow(int row);
  int ShowRow(int row);
  int RealRowCount(int first, int end);

  int CellValue(int row, int column, VARIANT* value, bool original = false);
  int CellString(int row, int column, BSTR* text, bool original = false);
  int Sum(int column, VARIANT* value, int first, int end);
  int Extreme(int column, VARIANT* value, int first, int end, int sign);

  // Cell writes; `check` refuses subtotal rows and key columns of rows not inserted.
  int SetCellText(int row, int column, std::u16string_view text, bool isNull, bool check, bool track);
  int SetCellValue(int row, int column, const VARIANT& value, bool check);

  int InsertRowTextA(int position, UINT codePage, LPCSTR line, int status, int level);
  int InsertBlank(int position, int status, int level);
  // The records of a data-set buffer, appended as normal rows with their
  // values; false when the file cannot be made.
  bool ImportRows(CBinaryDataBuffer& buffer, UINT codePage);
  int FindRowByValue(int column, LPCWSTR text);
  int RemoveSubsumRows();

  // ---- View -------------------------------------------------------------------------
  // The filter pass: by the expression, else by `ask` (1-based row; true passes).
  // Answers the rows that pass, -1 when the file is not readable.
  int ApplyFilter(const std::function<bool(int)>& ask);
  void ClearFilter();
  const std::vector<IndexEntry>& PassIndex() const { return m_pass; }
  const std::vector<IndexEntry>& FailIndex() const { return m_fail; }
  // Orders the rows by the cached sort columns; 1 when it sorted.
  int SortRows();
  // Places subtotal rows after each group; answers how many it made.
  int BuildSubtotals(const std::vector<FrameSubsumEntry>& entries, std::u16string_view grandLabel);

  // The first column whose id begins with the name, ignoring case; -1 none.
  int FindColumnByPrefix(std::u16string_view name) const;
  // Reads one cell of a record for the filter and the view.
  bool TextOf(const std::uint8_t* record, int column, std::u16string& text) const;
  bool NumberOf(const std::uint8_t* record, int column, double& number) const;

 private:
  class RowSource;
  struct Layout {
    int position = 0;
    int storage = 0;
  };
  bool Ensure();  // the file exists for the current columns
  bool EnsureFile();
  const std::uint8_t* Record(const Entry& entry);
  std::vector<std::uint8_t>& Memory(std::int32_t slot) { return *m_memory[slot - 1]; }
  std::int32_t NewSlot(const std::uint8_t* bytes);
  void FreeSlot(std::int32_t slot);
  int ValueColumn(int column) const;  // -1 unless the column holds a value in the record
  // The bytes of a row's value: the cached column's, else the record's.
  const std::uint8_t* ValueBytes(const Entry& entry, int column);
  // The row's entry, or a refusal of the write.
  int CheckWrite(int row, int column, bool check) const;
  int WriteValue(std::uint8_t* record, int column, const VARIANT* given, std::u16string_view text, bool isNull);
  int StoreRecord(int entry, const std::uint8_t* bytes);
  int WindowCount() const;
  int InsertRecord(int position, const std::uint8_t* bytes, int status, int level);
  void RenumberIndexes(const std::vector<int>& newNumber);

  CPaxelRecord& m_owner;
  CDataFrameRecord m_file;
  std::vector<Layout> m_layout;  // per column
  int m_layoutEnd = 0;           // where the next column's value would start
  int m_recordSize = 0;
  bool m_needFile = true;
  std::vector<Entry> m_entries;
  std::vector<std::unique_ptr<std::vector<std::uint8_t>>> m_memory;
  std::vector<std::int32_t> m_freeSlots;
  std::vector<IndexEntry> m_pass;
  std::vector<IndexEntry> m_fail;
  std::vector<std::u16string> m_cacheNames;
  std::u16string m_expression;
  CFilterParser m_parser;
  int m_windowStart = 0;
  int m_windowLength = -1;
  int m_markedLast = -1;
  std::vector<std::uint8_t> m_scratch;
  std::vector<std::uint8_t> m_scratch2;
};

}  // namespace folio::dataset
