// CBinaryDataBuffer: the in-memory form through which the data-set buffer
// (see buffer_format.h) is written and read, for one call: by the data set,
// the local database and the image set alike.
//
// Writing: SetColumns once, then for every record ClearRowValues, the
// values, AddRow; Pack hands out the wrapped image.
//
// Reading: LoadWrapped, LoadBody or LoadBodyMP check the whole body (every
// count, offset and length against the bytes given, every record against
// the column table) before they accept it, so that a refused buffer changes
// nothing and an accepted one reads without further checks; GetRow then
// gives the values of one record. The records are read where they are: the
// bytes given must stay as they are until the last GetRow.
//
// Reading in steps: a body whose bytes come in order (a download, an
// inflating stream) is read as they come, without being held whole:
// BeginSteps, then Feed for every piece, which hands over each record the
// piece completes, then FinishSteps once the last byte has come. The checks
// are those of LoadBody, made as the sections come; the caller keeps what
// it is handed aside until FinishSteps accepts the body, so that a broken
// body still changes nothing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/buffer_format.h"
#include "core/types.h"

namespace folio::common {

// The security plug-in as the buffer uses it (its encipher and decipher
// operations in mode 2). The plug-in's own format is its business.
class IValueCodec {
 public:
  virtual ~IValueCodec() = default;
  virtual bool Ready() = 0;
  // The text that stands for the bytes on the wire; false on failure.
  virtual bool Encode(std::string_view bytes, std::string& text) = 0;
  // The bytes back from such a text; false on failure.
  virtual bool Decode(std::string_view text, std::string& bytes) = 0;
};

struct WireColumn {
  std::string id;  // narrow, at most 39 bytes
  int code = 0;    // wire type code, plus 0xF0 when encoded
  int flags = 0;
  int size = 0;
  int decimals = 0;
  // A constant column's value in the trailing section, as its bytes travel
  // (the data set writes none; answers from the server may carry them).
  std::string constant;
};

// One value of a record (or a constant) read back, by its column's base code.
struct WireValue {
  bool empty = true;         // no bytes: the column's empty value
  std::int64_t integer = 0;  // codes 2 and 13
  double real = 0;           // code 4
  std::string_view bytes;    // codes other than 2 and 13: the bytes as they travel (texts with their NUL)
};

class CBinaryDataBuffer {
 public:
  // The code page cuts texts at whole characters.
  explicit CBinaryDataBuffer(UINT codePage = 949);
  ~CBinaryDataBuffer();
  CBinaryDataBuffer(const CBinaryDataBuffer&) = delete;
  CBinaryDataBuffer& operator=(const CBinaryDataBuffer&) = delete;

  // The security plug-in that reads encoded values; null: not ready.
  void SetCodec(IValueCodec* codec) { m_codec = codec; }

  // ---- Writing ------------------------------------------------------------
  void SetName(std::string_view name);  // cut to 40 bytes
  // 1, or 0 when the buffer already has columns or an entry has an empty id,
  // a size below 1 or an unknown code.
  int SetColumns(std::vector<WireColumn> columns);
  void ClearRowValues();
  // The value of a column for the record being built. Texts are given with
  // their NUL; codes 9, 11 and encoded codes keep every byte given, codes 1
  // and 12 at most the column's size with the last byte a NUL, other codes
  // at most the column's size.
  void SetBytes(int column, std::string_view bytes);
  // A text given without its NUL: exactly SetBytes of the text and a NUL.
  void SetText(int column, std::string_view text);
  void SetInt(int column, std::int32_t value);
  void SetInt64(int column, std::int64_t value);
  void SetDouble(int column, double value);  // travels as text
  // Appends the record: 1, or 0 without columns or when the data section
  // would pass 2 GB. Throws std::bad_alloc when memory runs out.
  int AddRow(int wireStatus);
  // Room for about `records` more records of `bytesEach` bytes, made at
  // once (a guess too large costs only address space, never touched); the
  // data section otherwise grows, and is copied, as the records come.
  void ReserveRecords(std::size_t records, std::size_t bytesEach);
  // The bytes of the records appended so far.
  std::size_t RecordBytes() const { return m_recordAt != kNoRecord ? m_recordAt : m_data.size(); }
  // The wrapped image ("G") in a task-allocator block the caller frees.
  // Answers the bytes written (13 + body size), or -1.
  long Pack(LPSTR* data, long* size);

  // ---- Reading ---------------------------------------------------------------
  // A wrapped image: 0xFF, "G", "S", "F", "X" or "B", the body size in ten
  // characters, 0xFF, then the body. Answer the row count, or -1 for a
  // buffer that breaks the format (the buffer is then left empty).
  int LoadWrapped(const void* data, std::size_t length);
  int LoadBody(const void* data, std::size_t length);    // a body alone, at least 80 bytes
  int LoadBodyMP(const void* data, std::size_t length);  // a body alone, more than 80 bytes
  char Kind() const { return m_kind; }  // the letter of a wrapped image read
  // The values of record n (1-based), one per column, constants included.
  // Answers the record's wire status, -1 without columns, -100 for n out
  // of range. An encoded value that cannot be decoded reads as empty.
  int GetRow(int n, std::vector<WireValue>& values);

  const std::string& Name() const { return m_name; }  // the table's name, narrow
  const std::vector<WireColumn>& Columns() const { return m_columns; }
  // The value of a constant column read from the trailing section.
  WireValue Constant(int column) const {
    return column >= 0 && column < static_cast<int>(m_constants.size()) ? m_constants[column] : WireValue();
  }
  int RowCount() const { return m_steppedRows >= 0 ? m_steppedRows : static_cast<int>(m_index.size()); }
  // The columns a body declared when it was refused for having more than
  // wire::kMostColumns; 0 for none (kept until the next body is read).
  std::int32_t RefusedColumns() const { return m_refusedColumns; }
  void Free();

  // ---- Reading in steps ---------------------------------------------------------
  // A body of `length` bytes is to come; 0 when its length is known only at
  // its end (an inflating body: FinishSteps checks it then).
  void BeginSteps(std::uint64_t length);
  // A record handed over, where its bytes are (its index entry checked);
  // valid during the call only.
  struct Record {
    const unsigned char* data;
    std::uint32_t length;
  };
  // Takes records, in order, and answers how many it took: fewer than
  // given when the one after those breaks the format. The taker checks each
  // record against the column table: by CheckRecord, or value by value as
  // it reads them (RecordValues with the values' LengthRules), which finds
  // what CheckRecord finds.
  using RowTaker = std::function<std::size_t(std::span<const Record>)>;
  // The next bytes of the body. Every record whose bytes have now all come
  // is handed to `take`, in index order (the column table and the index
  // have been read by then), as many at a time as lie whole in the piece:
  // a table of short records costs no call per record. Records that come
  // whole in one piece are read where they are: only the bytes of a record
  // cut between pieces are kept.
  // False once the body has broken the format (what comes after is
  // ignored). Throws std::bad_alloc when memory runs out.
  bool Feed(std::string_view bytes, const RowTaker& take);
  // A record handed over: its value offsets in order and inside the
  // record, every value's length one its column allows.
  bool CheckRecord(const Record& record) const { return CheckRecord(record.data, record.length); }
  // The values of a record handed over and checked, as GetRow gives them;
  // their views are valid during the call that handed it over.
  void ReadValues(const Record& record, std::vector<WireValue>& values);
  // The lengths a record's value may have, per value column: none, or
  // `exact` bytes when that is not 0 (`most` is then 0), else at most
  // `most`.
  struct LengthRule {
    std::uint64_t exact, most;
    // Tested without a branch: every value of every record comes here.
    bool Allows(std::uint64_t size) const { return (size <= most) | (size == exact); }
  };
  const std::vector<LengthRule>& LengthRules() const { return m_lengthRules; }
  // The values of a record of `count` values (the columns that are not
  // constants, in order), one after the other as they travel. A reader
  // that takes them so reads what ReadValues gives when no column is
  // encoded (ReadBareValue).
  class RecordValues {
   public:
    RecordValues(const Record& record, std::size_t count)
        : m_offsets(record.data + 4),
          m_values(record.data + 4 + 4 * count),
          m_area(record.length - static_cast<std::uint32_t>(4 + 4 * count)),
          m_left(count),
          m_at(count ? wire::Get32(m_offsets) : 0),
          m_room(static_cast<std::int64_t>(m_area) - m_at) {}
    // The bytes of the next value of a checked record; no more calls than
    // `count`.
    std::string_view Next() {
      std::string_view bytes;
      Next(kAnyLength, bytes);
      return bytes;
    }
    // The same of a record not checked: false when the value does not lie
    // after the one before inside the record, or has a length `rule` does
    // not allow. Every value read so of every record of `count` values:
    // what CheckRecord checks.
    bool Next(const LengthRule& rule, std::string_view& bytes) {
      m_offsets += 4;
      const std::uint32_t end = --m_left ? wire::Get32(m_offsets) : m_area;
      // One test for both ends: the length wraps past what is left of the
      // area when the value would end before it starts.
      const std::uint32_t size = end - m_at;
      if (size > m_room || !rule.Allows(size)) return false;
      bytes = std::string_view(reinterpret_cast<const char*>(m_values + m_at), size);
      m_at = end;
      m_room -= size;
      return true;
    }

    // Every value of a record not checked, in one pass, each checked as
    // Next checks it with its rule (`rules`: one per value): `take(size)`
    // for each value in turn once it passes; false at the first that does
    // not. Once all have passed, Here() is the record's end. What a
    // streamed table's every value goes through: nothing but the checks
    // and the value's size is worked out for it.
    template <class Take>
    [[gnu::always_inline]] bool TakeAll(const LengthRule* rules, Take&& take) {
      if (!m_left) return true;
      const std::uint32_t area = m_area;
      std::uint32_t at = m_at;
      // A value starts where the one before ends and ends inside the area:
      // the first cannot start past it, and the last ends with it.
      if (at > area) return false;
      std::uint32_t room = area - at;
      const unsigned char* next = m_offsets + 4;
      for (const LengthRule* const last = rules + (m_left - 1); rules != last; ++rules, next += 4) {
        const std::uint32_t end = wire::Get32(next);
        const std::uint32_t size = end - at;  // wraps past the room when the value would end before it starts
        if (size > room || !rules->Allows(size)) return false;
        room -= size;
        at = end;
        take(size);
      }
      if (!rules->Allows(room)) return false;
      take(room);
      m_offsets = next;
      m_left = 0;
      m_at = area;
      m_room = 0;
      return true;
    }

    // Where the next value starts (past the last one read); the values read
    // lie one after the other before it.
    const unsigned char* Here() const { return m_values + m_at; }

   private:
    static constexpr LengthRule kAnyLength{0, ~std::uint64_t(0)};
    const unsigned char* m_offsets;
    const unsigned char* m_values;
    std::uint32_t m_area;
    std::size_t m_left;
    std::uint32_t m_at;
    std::int64_t m_room;  // the area's bytes from m_at on: negative when m_at lies past it
  };
  // A value of a column of base code `code` from its bytes as they
  // travel, not encoded: what ReadValues gives for it.
  static void ReadBareValue(int code, std::string_view bytes, WireValue& value);
  // The column table and the index have been read: Name, Columns and
  // RowCount are known (the constants only after FinishSteps).
  bool HeadRead() const;
  // Every byte has been fed: true when the body was whole and sound (its
  // constants are then read); false when it was broken or cut short.
  bool FinishSteps();
  bool Broken() const;

 private:
  struct IndexEntry {
    std::uint32_t offset, length;
  };
  // The counts of a body's header.
  struct Counts {
    std::int32_t dataSize = 0, indexCount = 0, rows = 0, columnCount = 0, trailerSize = 0;
    std::uint64_t ColumnsAt() const;
    std::uint64_t IndexAt() const;
    std::uint64_t DataAt() const;
    std::uint64_t TrailerAt() const;
    std::uint64_t Length() const;  // the whole body
  };
  struct Steps;

  int LoadBodyAt(const unsigned char* body, std::size_t length);
  bool ParseBody(const unsigned char* body, std::size_t length, int& rows);
  bool ReadCounts(const unsigned char* header, Counts& counts);
  // A header whose counts hold together: whether the table has no more
  // columns than a table can have (else the count is kept to be told).
  bool ColumnsAllowed(const Counts& counts);
  bool ReadColumnTable(const unsigned char* table, std::int32_t count, std::vector<std::int32_t>& constLengths);
  bool ReadIndex(const unsigned char* index, std::int32_t rows, std::int32_t dataSize);
  // Reads `count` index entries from `entries` into `out` (as IndexEntry),
  // each checked to be long enough for the record's value offsets and inside
  // the data section (`dataSize` bytes); `inOrder` stays true while each
  // offset is at or after the one before (`lastOffset`, carried from the
  // entries read before). False when an entry does not fit.
  bool ReadEntries(const unsigned char* entries, std::size_t count, unsigned char* out, std::int32_t dataSize,
                   bool& inOrder, std::uint32_t& lastOffset) const;
  bool CheckRecord(const unsigned char* record, std::uint32_t length) const;
  bool ReadConstants(const unsigned char* trailer, std::size_t length, const std::vector<std::int32_t>& entryLengths);
  void ReadRecord(const unsigned char* record, std::uint32_t length, std::vector<WireValue>& values);
  void ReadValue(int column, std::string_view bytes, WireValue& value, std::string& decoded);
  void Advance();
  // Hands the records ready in the kept bytes to `take`; false when one
  // broke the format.
  bool TakeKeptRows(const RowTaker& take);
  // Takes the records of a piece (records in index order), keeping only
  // the bytes still needed; false when one broke the format.
  bool TakeRowsInPlace(std::string_view bytes, const RowTaker& take);
  // Records wholly in a piece are handed over this many at a time at most.
  static constexpr std::size_t kRun = 128;
  // Hands over the next records, in index order; false when one broke the
  // format.
  bool TakeRows(std::span<const Record> records, const RowTaker& take);
  IndexEntry Entry(std::size_t k) const;  // of the index read in steps

  UINT m_codePage;
  IValueCodec* m_codec = nullptr;
  std::string m_name;
  std::int32_t m_refusedColumns = 0;
  std::vector<WireColumn> m_columns;
  std::vector<int> m_valueColumns;  // the columns that have a value in records (all but constants)
  std::vector<int> m_constColumns;  // the others
  std::vector<LengthRule> m_lengthRules;  // per value column (read)
  // Writing. A record's values set in the order of their columns, each at
  // most once (as the data set writes them), are written where they
  // travel: the record is built in place at the end of the data section,
  // its offsets filled in as its values come. A value set out of order, or
  // again, turns the record being built into staged values (each a span of
  // one buffer, empty when not set), put together when it is added.
  struct ValueSpan {
    std::size_t at = 0, size = 0;
  };
  // Room for a column's value of `size` bytes in the record being built.
  char* ValueRoom(int column, std::size_t size);
  char* StageValue(int column, std::size_t size);
  // The values written in place so far, staged.
  void StageRecord();
  static constexpr std::size_t kNoRecord = ~std::size_t(0);
  std::size_t m_recordAt = kNoRecord;  // where the record built in place starts in the data section
  std::size_t m_nextValue = 0;         // its next value, counted in value columns
  bool m_staged = false;               // the record being built is staged
  std::vector<int> m_valueIndex;       // per column: its place among the value columns, -1 for a constant
  std::vector<ValueSpan> m_spans;
  std::string m_rowBytes;
  // The data section being written: it grows without its new bytes being
  // filled first, as every one of them is written right after.
  class DataSection {
   public:
    unsigned char* data() { return m_bytes.get(); }
    const unsigned char* data() const { return m_bytes.get(); }
    std::size_t size() const { return m_size; }
    std::size_t capacity() const { return m_capacity; }
    bool empty() const { return m_size == 0; }
    void clear() { m_size = 0; }
    // To `n` bytes; bytes past the old size are not set. Throws
    // std::bad_alloc.
    void resize(std::size_t n) {
      if (n > m_capacity) Reallocate(std::max(n, 2 * m_capacity));
      m_size = n;
    }
    void reserve(std::size_t n) {
      if (n > m_capacity) Reallocate(n);
    }

   private:
    void Reallocate(std::size_t capacity);
    std::unique_ptr<unsigned char[]> m_bytes;
    std::size_t m_size = 0, m_capacity = 0;
  };
  // The data section (written) and the row index (written or read).
  DataSection m_data;
  std::vector<IndexEntry> m_index;
  const unsigned char* m_records = nullptr;  // the data section read, in the caller's bytes
  // Reading.
  char m_kind = 0;
  std::vector<WireValue> m_constants;      // per column; set for constants
  std::vector<std::string> m_constBytes;   // their decoded bytes
  std::vector<std::string> m_decoded;      // per column: decoded values of the last record read
  std::unique_ptr<Steps> m_steps;          // reading in steps
  int m_steppedRows = -1;                  // the rows of a body read in steps (its index is the steps')
};

}  // namespace folio::common
