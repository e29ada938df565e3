// CPaxelRecord: the in-memory table behind every data set: typed columns,
// constants, rows with their status, the original copies kept for undo, the
// rows taken out of view by the filter, the key list and the sort index.
// It answers the record store's operations (row_store.h says what each
// means), and keeps the columns of the file-backed store as well.
//
// Rows and columns are 0-based positions. Rows live in one of three lists:
// live (in view, display order), filtered (taken out of view by the filter)
// and detached (original copies of updated rows, and deleted rows taken out
// of view). A row is named by its RowId, which stays the same while the row
// moves between lists.
//
// Storage: row values sit in RowPages, column by column within each page,
// with no allocation per cell: 4 bytes per int cell, 8 per decimal or bigint
// cell, and 4 per text cell plus the text itself in the TextHeap (a text
// that a load brings again and again in one column kept once). Row headers
// (status, mark, user status, level, original) take 10 bytes.
//
// A table read as it comes (AppendBufferRecords) is checked record by record
// as ever, and each row made at once (counts, status, RowId, live list),
// but its values are first kept compact with the row's page (RowPages): a
// length byte per value and the values as they travelled, fewer bytes than
// the row takes stored. A page's rows are stored, by the same code a load
// stores them with, the first time anything reaches the page (any cell or
// header read or written there), and their compact bytes freed (a block of
// them once all its pages are decoded). Until then the row's slot is
// zero-filled, untouched memory. The decode is a
// write under a read: the store, like every apartment object, is used by
// its page's thread alone (downloads, imports and exports running on other
// threads reach it by posting to that thread), and a staged store is
// handed over (AdoptRows) on that thread too.
//
// Texts returned as views (CellText and its siblings) stay valid until the
// next operation on the store. Operations answer by value and never raise,
// except std::bad_alloc when memory runs out outside the row creations that
// answer -1 for it.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/bstr.h"
#include "core/variant.h"
#include "dataset/buffer_context.h"
#include "dataset/record_codes.h"
#include "dataset/row_pages.h"
#include "dataset/row_store.h"
#include "dataset/text_heap.h"

namespace folio::dataset {

class ColumnTotals;
class TaskBuffer;
struct BufferContext;

// One row as the send forms send it (see CPaxelRecord::ForEachSentRow).
struct SentRow {
  RowId values;      // the row whose values go: the row itself, or its original copy
  RowId row;         // the row itself
  char letter;       // 'D' deleted, 'U' updated, 'I' inserted
  bool attached;     // url columns carry attached data
  int number;        // 0 for a deleted row out of view, else the live position + 1 or -(filtered position + 1)
};

// An entry of the key list (value: the key value) or of the sort index list
// (value: 1 ascending, -1 descending), resolved against the columns.
struct KeyItem {
  core::Bstr id;
  int column = -1;
  int type = 0;
  int offset = -1;
  int value = 1;
};

class CPaxelRecord final : public RowStore {
 public:
  CPaxelRecord();
  ~CPaxelRecord() override;

  // Told the record's size each time a column is appended: rows kept
  // elsewhere by these columns (a record file) are laid out by them.
  void SetLayoutListener(std::function<void(int)> listener) { m_layoutListener = std::move(listener); }

  // ---- Columns, constants, keys and sort index --------------------------
  int HasChangedIndexColumn() override;
  int GetColumnIndex(LPCWSTR id) override;
  int AddConstColumn(LPCWSTR id, LPCWSTR value) override;
  int AddColumn(LPCWSTR id, int type, int property, int size, int decimals) override;
  int GetColumnCount() override;
  int GetColumnInfo(int column, BSTR* id, int* type, int* property, int* size, int* decimals) override;
  int ClearAll() override;
  void ClearKeys() override;
  void ClearIndex() override;
  int AddKey(LPCWSTR id, int value) override;
  int AddIndex(LPCWSTR id, int direction) override;
  int GetKeyCount() override;
  int GetIndexCount() override;
  int GetKey(int position, BSTR* id, int* value) override;
  int GetIndex(int position, BSTR* id, int* direction) override;

  // ---- Reading cells ----------------------------------------------------
  int GetConstValue(int column, VARIANT* value) override;
  int GetConstString(int column, BSTR* text) override;
  int GetCellValue(int row, int column, VARIANT* value) override;
  int GetCellString(int row, int column, BSTR* text) override;
  int GetHiddenCellValue(int row, int column, VARIANT* value) override;
  int GetHiddenCellString(int row, int column, BSTR* text) override;
  int GetOrgValue(int row, int column, VARIANT* value) override;
  int GetOrgString(int row, int column, BSTR* text) override;
  int GetHiddenOrgValue(int row, int column, VARIANT* value) override;
  int GetHiddenOrgString(int row, int column, BSTR* text) override;

  // ---- Aggregates over live rows [first, end) ----------------------------
  int GetSum(int column, VARIANT* value, int first, int end) override;
  int GetMax(int column, VARIANT* value, int first, int end) override;
  int GetMin(int column, VARIANT* value, int first, int end) override;
  int GetRealRowCount(int first, int end) override;

  // ---- Writing constants and cells ----------------------------------------
  int SetConstValue(int column, const VARIANT& value, bool check) override;
  int SetConstString(int column, LPCWSTR text, bool check) override;
  int SetConstStringA(int column, UINT codePage, LPCSTR text, bool check) override;
  int SetCellValue(int row, int column, const VARIANT& value, bool track) override;
  int SetCellString(int row, int column, LPCWSTR text, bool track) override;
  int SetCellStringCP(int row, int column, UINT codePage, LPCWSTR text, bool track) override;
  int SetHiddenCellValue(int row, int column, const VARIANT& value, bool track) override;
  int SetHiddenCellString(int row, int column, LPCWSTR text, bool track) override;
  int SetHiddenCellStringCP(int row, int column, UINT codePage, LPCWSTR text, bool track) override;
  int SetCellStringA(int row, int column, UINT codePage, LPCSTR text, bool track) override;

  // ---- Rows -----------------------------------------------------------------
  RowId GetRow(int row) override;
  int FindRow(RowId record) override;
  int GetRowCount() override;
  int GetHiddenRowCount() override;
  int GetRowLevel(int row) override;
  int GetRowStatus(int row) override;
  int GetHiddenRowStatus(int row) override;
  int GetSysStatus(int row) override;
  int GetHiddenSysStatus(int row) override;
  int GetUserStatus(int row) override;
  int GetHiddenUserStatus(int row) override;
  int SetUserStatus(int row, int status) override;
  int SetHiddenUserStatus(int row, int status) override;
  int GetRowMark(int row) override;
  int SetRowMark(int row, int mark) override;
  int GetCellRWStatus(int row, int column) override;
  int GetHiddenCellRWStatus(int row, int column) override;

  int InsertRowTextA(int position, UINT codePage, LPCSTR line, int status, int level) override;
  int InsertRowTextW(int position, LPCWSTR line, int status, int level) override;
  int AppendRowTextA(UINT codePage, LPCSTR line, int status, int level) override;
  int AppendRowTextW(LPCWSTR line, int status, int level) override;

  int DeleteRow(int row, bool hide) override;
  int DeleteHiddenRow(int row, bool hide) override;
  int DeleteAllRows(bool hide) override;
  int DeleteAllHiddenRows(bool hide) override;
  int DeleteAll(bool hide) override;
  int DeleteMarkedRows(bool hide) override;
  int HideDeletedRows() override;
  int ShowDeletedRows() override;
  int HideRow(int row) override;
  int ShowRow(int row) override;

  int UndoRow(int row) override;
  int UndoHiddenRow(int row) override;
  int UndoAllRows() override;
  int UndoMarkedRows() override;
  int ResetStatus() override;
  int ResetUserStatus() override;
  int RemoveSubsumRows() override;
  int ClearRows() override;

  int MarkAll() override;
  int MarkRows(int first, int last) override;
  int ClearAllMarks() override;

  int FindRowByValue(int column, LPCWSTR text) override;
  int FindHiddenRowByValue(int column, LPCWSTR text) override;
  int FindEmptyRequiredColumn(int row) override;
  int FindDuplicateKeyRow(int row) override;
  int FindDuplicateKeyHiddenRow(int row) override;
  int SortRows() override;

  int ExportText(int first, int count, int withConst, BSTR* text) override;

  // ---- Send text form (send_text.cpp) ---------------------------------------
  int GetSendHeaderText(BSTR* text) override;
  int GetChangedRowsText(BSTR* text, bool useUpdate) override;
  int GetInsertedRowsText(BSTR* text) override;
  int GetSendHeaderA(UINT codePage, TaskBuffer& out) override;
  int GetChangedRowsBuffer(const BufferContext& context, TaskBuffer& out, bool useUpdate) override;
  int GetInsertedRowsBuffer(const BufferContext& context, TaskBuffer& out) override;
  int FindErrorRow(int n, bool useUpdate) override;
  int GetDataHeaderText(BSTR* text) override;

  // ---- Data-set buffer (buffer_writer.cpp, buffer_load.cpp) -----------------
  int BuildBinaryHeader(BufferContext& context, CBinaryDataBuffer& buffer) override;
  int GetChangedRowsBinary(const BufferContext& context, CBinaryDataBuffer& buffer, bool useUpdate) override;
  int GetInsertedRowsBinary(const BufferContext& context, CBinaryDataBuffer& buffer) override;
  int LoadFromBuffer(CBinaryDataBuffer& buffer, UINT codePage, int appendFlag, int partFlag) override;
  // The columns of a buffer's column table, added in order.
  void AddBufferColumns(CBinaryDataBuffer& buffer, UINT codePage) override;
  // How the values of a table's records go into the columns of the same
  // positions, worked out once for the table: loads store every value of
  // every record, and the plan spares them the per-cell lookups. It holds
  // while the store's columns stay as they were when it was made.
  struct BufferRowPlan {
    // kPlainText: a text whose code page reads bytes 1 to 0x7F as
    // themselves, so that plain ASCII is stored as it travels.
    enum Action : std::uint8_t { kSkip, kText, kPlainText, kInt32, kInt64, kDouble, kConvert };
    struct Cell {
      Action action = kSkip;
      int column = 0; // the column of the store
      int code = 0;   // the wire column's base code
      int field = 0;  // the store's value field
      int size = 0;   // a text column's size in code units (negative: none)
      std::size_t prefix = 0;  // the field's place in a page (RowPages::FieldPrefix)
    };
    std::vector<Cell> cells;  // per wire column, while the store has one of its position
    // Per value of a record (the wire columns that are not constants, in
    // order), when no column travels encoded: the records are then stored
    // from their bytes as they travel (AppendBufferRecords). Empty otherwise.
    std::vector<Cell> bare;
    // The lengths each of those values may travel with: bare records are
    // checked as they are kept or stored.
    std::vector<CBinaryDataBuffer::LengthRule> rules;
    bool bareRecords = false;
    std::uint64_t serial = 0;  // which planning made it: rows kept compact are decoded by their own plan
    UINT codePage = 0;
    bool asciiAsItself = false;  // the code page reads bytes 1 to 0x7F as themselves
  };
  // The plan of a buffer whose column table has been read.
  BufferRowPlan PlanBufferRows(const CBinaryDataBuffer& buffer, UINT codePage);
  // One record of a buffer as a normal row at the end, its values stored
  // untracked into the columns of the same positions; false when the row
  // has no place to go.
  bool AppendBufferRow(const BufferRowPlan& plan, const std::vector<WireValue>& values);
  // The same for records, one after the other, from their bytes, read
  // where they are, for a plan whose records are read bare: no value is
  // read into a WireValue first. Each record is checked as its values are
  // read (as CheckRecord checks it). `taken` counts the records that became
  // rows, and stops at the one that did not: kBroken when it breaks the
  // format, its row then left part-filled (a load drops the rows of a
  // broken body); kNoPlace, nothing read, when its row has no place to go.
  // kRow once every record is a row.
  enum class Stored { kRow, kNoPlace, kBroken };
  Stored AppendBufferRecords(const BufferRowPlan& plan, std::span<const CBinaryDataBuffer::Record> records,
                             std::size_t& taken);
  bool TakesStagedRows() override { return true; }
  bool AdoptRows(CPaxelRecord& staged) override;
  // Room for `count` live rows in all, for a load that knows its rows.
  void ReserveRows(int count) {
    const std::size_t rows = static_cast<std::size_t>(count > 0 ? count : 0);
    m_live.reserve(rows);
    m_pages.Reserve(rows);
  }

  // Walks the rows to send in send order, until `visit` answers false.
  // Changed rows: deleted rows out of view, deleted live then filtered rows,
  // then updated rows (with use-update: as D of the old values where a url
  // changed, U where none did, then I of the new values where one did;
  // without: D of every updated row's old values, then I of its new ones),
  // then inserted rows. Otherwise every row that is neither deleted nor
  // subtotal, as I. A url column forces use-update on.
  void ForEachSentRow(bool changedOnly, bool useUpdate, const std::function<bool(const SentRow&)>& visit);
  // Whether a url cell's value was set on this client since the row was loaded.
  bool UrlSetOnClient(RowId row, int column) const;

  // ---- Per-row conversions (the row given by its RowId) --------------------
  // Text of a cell; a view with a null data pointer when the column is const,
  // out of range or holds no value.
  std::u16string_view CellText(RowId row, int column);
  // The bytes of a text cell kept as plain ASCII (code units below 0x80,
  // NUL included): what every code page that reads ASCII as itself writes
  // for it. False for other cells and texts.
  bool CellAscii(RowId row, int column, std::string_view* bytes) const;
  int CellInt(RowId row, int column);
  long long CellInt64(RowId row, int column);
  double CellDouble(RowId row, int column);
  // Untracked stores: 1 changed, 0 unchanged, -2, -5, -8. A null text is the
  // column's empty value.
  int SetFromText(RowId row, int column, LPCWSTR text);
  int SetFromTextA(RowId row, int column, UINT codePage, LPCSTR text);
  int SetFromInt(RowId row, int column, int value);
  int SetFromInt64(RowId row, int column, long long value);
  int SetFromDouble(RowId row, int column, double value);
  // 0 when every non-const value equals the original's, else the sign of the first difference.
  int EqualsOriginal(RowId row, RowId original);

  // Sixteen positional getters: live or filtered row, the row or its
  // original copy (a row without one reads itself), text or number. A const
  // column reads its constant, whatever the row.
  std::u16string_view CellTextAt(int row, int column, bool hidden = false, bool original = false);
  int CellIntAt(int row, int column, bool hidden = false, bool original = false);
  long long CellInt64At(int row, int column, bool hidden = false, bool original = false);
  double CellDoubleAt(int row, int column, bool hidden = false, bool original = false);

  int InsertBlankRow(int position, int status, int level);
  // A zero-filled slot put among the live rows at `position` (at their end
  // when it is past it, `position` then set there), or kNoRow when memory
  // runs out; the caller forgets the totals and sets the status.
  RowId PlaceBlankRow(int& position);
  // PlaceBlankRow at the end of the live rows, without a call while the
  // pages and the list have room (loads reserve it): kept inline in the
  // store loops, which take one row per record.
  [[gnu::always_inline]] RowId AppendBlankRow() {
    if (m_live.size() < m_live.capacity())
      if (const RowId r = m_pages.TakeNext(); r != kNoRow) {
        m_live.push_back(r);
        return r;
      }
    int end = static_cast<int>(m_live.size());
    return PlaceBlankRow(end);
  }
  const ColumnRecord* Column(int column) const override;
  // The original copy of a row, kNoRow when it has none.
  RowId OriginalOf(RowId row) const;
  int SysStatusOf(RowId row) const;

  // Memory held by rows and texts (for measurements), once every row is
  // decoded.
  std::size_t StorageBytes() const;

  // In-place text helpers.
  static void ExpandLineBreaks(BSTR* text);
  static void TrimLeadingBlanks(BSTR* text);
  static void KeepDateDigits(BSTR* text, LPCWSTR format);

 private:
  // Row header fields.
  static constexpr int kStatusField = 0;
  static constexpr int kMarkField = 1;
  static constexpr int kUserField = 2;
  static constexpr int kLevelField = 3;
  static constexpr int kOriginalField = 4;

  // A value on its way into a cell, already converted to the column's type.
  struct CellInput {
    enum Kind { kText, kInt, kInt64, kDouble, kNullDate } kind = kText;
    std::u16string_view text;
    long long integer = 0;
    double real = 0;
  };
  // What a caller gave: a text (null allowed), a text of plain ASCII bytes
  // (in a code page that reads them as themselves), a 32-bit or 64-bit
  // integer or a double.
  struct Given {
    enum Kind { kText, kAscii, kInt, kInt64, kDouble } kind = kText;
    LPCWSTR text = nullptr;
    std::string_view ascii;
    long long integer = 0;
    double real = 0;
  };

  using List = std::vector<RowId>;

  // Header access.
  std::uint8_t& Status(RowId r) { return m_pages.At<std::uint8_t>(r, kStatusField); }
  std::uint8_t& Mark(RowId r) { return m_pages.At<std::uint8_t>(r, kMarkField); }
  std::uint16_t& User(RowId r) { return m_pages.At<std::uint16_t>(r, kUserField); }
  std::uint16_t& Level(RowId r) { return m_pages.At<std::uint16_t>(r, kLevelField); }
  // The original field holds the id plus one, so that a zero-filled row has none.
  void SetOriginal(RowId r, RowId original) { m_pages.At<RowId>(r, kOriginalField) = original + 1; }
  TextHeap::Handle& TextCell(RowId r, int field) { return m_pages.At<TextHeap::Handle>(r, field); }

  RowId At(const List& list, int row) const {
    return row >= 0 && row < static_cast<int>(list.size()) ? list[row] : kNoRow;
  }
  List& ListOf(bool hidden) { return hidden ? m_filtered : m_live; }
  bool HasValue(int column) const;

  // Columns.
  void ResetPages();
  void ComputeLayout();
  // The storage a column takes in the record (its field or its constant
  // set up); `constIndex` is the index a constant column gets.
  int LayOutColumn(ColumnRecord& c, int constIndex);
  // Lays out the column just appended, the key and index entries waiting
  // for its id, and tells the record's size: nothing before it changes.
  void ColumnAppended();
  void Resolve(KeyItem& item, bool keyList);
  void ResolvePending();
  int FindColumn(LPCWSTR id) const;

  // Conversions (value_conversion.cpp).
  int Convert(int column, const Given& given, CellInput& out, std::u16string& scratch);
  bool Equal(RowId row, int column, const CellInput& value);
  // `fresh`: the row was just made (zero-filled, no original copy).
  int Store(RowId row, int column, const CellInput& value, bool fresh = false);
  int StoreGiven(RowId row, int column, const Given& given, bool fresh = false);
  int CompareCells(RowId a, RowId b, int type, int field);
  void SetText(RowId row, int field, std::u16string_view text);

  // Cell writes (record_cells.cpp).
  int CheckWrite(bool hidden, int row, int column, bool track);
  int WriteCell(bool hidden, int row, int column, const Given& given, bool track);
  int WriteCellValue(bool hidden, int row, int column, const VARIANT& value, bool track);
  int WriteCellCP(bool hidden, int row, int column, UINT codePage, LPCWSTR text, bool track);
  int TrackedStore(RowId row, int column, const Given& given);
  int GivenFromVariant(int column, const VARIANT& value, Given& given, core::Variant& holder);
  int ReadCell(bool hidden, bool original, int row, int column, VARIANT* value, BSTR* text);
  RowId ResolveRow(bool hidden, bool original, int row);
  int ReplaceConstant(int column, std::u16string_view text, bool compare);
  int CheckConstant(int column, bool check, int notConst);

  // Row life (record_rows.cpp).
  void MakeOriginal(RowId row);
  void DropOriginal(RowId row);
  void RestoreOriginal(RowId row);
  void CommitOriginals();
  void FreeRow(RowId row);
  void ReleaseTexts(RowId row, RowId sharer);
  void Detach(RowId row);
  void Undetach(RowId row);
  int DeleteIn(bool hidden, int row, bool hide);
  int UndoIn(bool hidden, int row);
  // Removes rows from a list in one pass: decide(row) answers true to take it out.
  template <class Decide>
  int RemoveWhere(List& list, Decide decide);
  void ResetList(List& list, int* changed);
  void MaybeCompactTexts();

  int Extreme(int column, VARIANT* value, int first, int end, int sign);

  // The sums of the live rows the summaries ask for (column_totals.h):
  // kept while nothing but writes of live cells touches the rows.
  struct ColumnTotalsDeleter {
    void operator()(ColumnTotals* totals) const;
  };
  std::unique_ptr<ColumnTotals, ColumnTotalsDeleter> m_totals;
  // The live cell being written, whose column's sum the write keeps itself.
  RowId m_totalRow = kNoRow;
  int m_totalColumn = -1;
  void ForgetTotals();
  void ForgetTotal(int column);
  // Whether a row of the live list counts in the sums.
  bool Counted(RowId row) { return Level(row) == 0 && Status(row) != kRowDeleted; }
  // The row's value of the column taken out of (or put into) its kept sum;
  // false, the sum forgotten, when it would not stay exact.
  bool MoveTotal(RowId row, int column, bool in);

  // Searches and sorting (record_search.cpp, record_sort.cpp).
  int FindByValue(const List& list, int column, LPCWSTR text);
  int CompareByKey(RowId a, RowId b);
  int CompareItem(const KeyItem& item, RowId a, RowId b);
  int StatusWithUser(RowId row, bool hidden);
  int CellRW(RowId row, int column);

  std::vector<ColumnRecord> m_columns;
  // The first column of each id, by its id in lower case (ids match
  // ignoring ASCII case).
  std::unordered_map<std::u16string, int> m_columnIds;
  std::vector<std::u16string> m_constants;
  std::vector<KeyItem> m_keys;
  std::vector<KeyItem> m_index;
  int m_pendingKeys = 0;  // key and index entries whose column has not come yet
  int m_recordSize = 0;

  RowPages m_pages;
  TextHeap m_texts;
  List m_live;
  List m_filtered;
  // Detached blocks in the order they came, with holes where one left; the
  // map finds a block's place so that leaving costs no search.
  List m_detached;
  std::unordered_map<RowId, std::size_t> m_detachedAt;

  std::u16string m_text;  // texts built for callers
  // Row lines on their way into cells (StoreLineA, SetFromTextA):
  // m_lineBytes holds a value whose bytes do not lie together in its line
  // (quotes or escapes inside it), m_lineWide a value converted.
  void StoreLineA(RowId row, UINT codePage, std::string_view line);
  // SetFromTextA of a text without its NUL (no NUL inside).
  int SetFromNarrow(RowId row, int column, UINT codePage, std::string_view text, bool fresh = false);
  std::string m_lineBytes;
  std::u16string m_lineWide;
  // The same for a page's decode: the operation whose reach of a waiting
  // page set the decode off may hold a text converted in m_lineWide.
  std::u16string m_decodeWide;
  // Bytes 1 to 0x7F only.
  static bool IsPlainAscii(std::string_view text);
  // Puts plain ASCII bytes (IsPlainAscii, read as themselves: see
  // core::ReadsAsciiAsItself) into a fresh
  // text cell of the value field `field`, cut to `size` characters (none
  // when negative); false, the cell left empty, when nothing is left.
  bool PutAsciiText(TextHeap::Handle& cell, int field, int size, std::string_view text);
  // A value of a buffer's record into a fresh row's cell (AppendBufferRow,
  // AppendBufferRecords): a text's bytes as they travel, or a value whose
  // type the column converts. `plainInRecord`: the code page reads plain
  // ASCII as itself and the bytes lie inside their record, after its head
  // (CopyPlainAscii may read before them).
  void StoreBufferText(const BufferRowPlan& plan, const BufferRowPlan::Cell& cell, RowId row, TextHeap::Handle& slot,
                       std::string_view bytes, bool plainInRecord);
  void StoreBufferConverted(const BufferRowPlan& plan, const BufferRowPlan::Cell& cell, RowId row,
                            const WireValue& value);
  // Where AppendBufferRow, AppendBufferRecords and the decode of compact
  // rows take a record's values from, and the one loop that stores them
  // into a fresh row (in `page`, its page's memory).
  class ReadValueSource;
  class TravellingValue;
  class BareValueSource;
  class CompactValueSource;
  RowId AppendBufferSlot();
  template <class Source>
  Stored StoreBufferValues(const BufferRowPlan& plan, const std::vector<BufferRowPlan::Cell>& cells, Source& values,
                           RowId row, unsigned char* page);
  template <class Source>
  Stored StoreFreshRow(const BufferRowPlan& plan, const std::vector<BufferRowPlan::Cell>& cells, Source& values,
                       RowId row);
  template <class Source>
  Stored AppendBufferValues(const BufferRowPlan& plan, const std::vector<BufferRowPlan::Cell>& cells,
                            const Source& source);
  // Keeps a record's values compact in its row's page, checked as they
  // are measured (by `rules`, one per value of its `count`); false when
  // the row cannot wait there or the record breaks the format (nothing
  // kept).
  bool KeepRecordCompact(const CBinaryDataBuffer::LengthRule* rules, std::size_t count, RowId row,
                         const CBinaryDataBuffer::Record& record);
  // AppendBufferRecords' less common steps, out of its loop: a plan other
  // than the waiting rows' (they are decoded first), and a record whose row
  // cannot wait or that breaks the format, stored at once.
  void UseCompactPlan(const BufferRowPlan& plan);
  Stored StoreBufferRecord(const BufferRowPlan& plan, RowId row, const CBinaryDataBuffer::Record& record);
  // Stores the compact rows of a page (RowPages::Decoder).
  void DecodeRows(std::uint32_t page, RowPages::CompactRows& rows);
  struct PageDecoder final : RowPages::Decoder {
    explicit PageDecoder(CPaxelRecord& store) : store(store) {}
    void DecodeRows(std::uint32_t page, RowPages::CompactRows& rows) override { store.DecodeRows(page, rows); }
    CPaxelRecord& store;
  };
  PageDecoder m_decoder{*this};
  // The plan the waiting rows were kept with.
  std::unique_ptr<BufferRowPlan> m_compactPlan;
  // A decode is running: it leaves the sums and the texts' places alone.
  bool m_decoding = false;
  std::function<void(int)> m_layoutListener;
};

}  // namespace folio::dataset
