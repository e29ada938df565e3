// RowPages: fixed-width row slots kept in pages, each page holding its rows
// field by field (all statuses, then all values of one column, ...), so that
// a cell is a page lookup plus an index and a scan of one column reads
// contiguous memory. Pages start small (16 rows) and double up to 4096 rows;
// they never move while rows are added, so filling a table never copies it.
// Their memory comes from a BulkArena.
// Freed slots are reused before new ones are taken.
//
// Compact rows: a load may hand a row's values over as they travel rather
// than store them (CompactRoom, KeepCompact), the row's slot taken and left
// zero-filled (its memory untouched). The rows a page waits for lie one
// after the other in compact blocks, and the whole page is decoded (by the
// Decoder the owner gave) the first time anything reaches its memory: At,
// Page and CopyRow decode first, behind one test of a count that is zero
// while no page waits. A change of the layout (AddField) decodes every page
// first; ClearRows and Reset drop what waits; Swap takes it along. A decode
// writes into the pages and the owner's texts, even under a const read:
// like every other use of the pages, it belongs to the owner's one thread.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "dataset/bulk_arena.h"

namespace folio::dataset {

using RowId = std::uint32_t;
inline constexpr RowId kNoRow = 0xFFFFFFFFu;

class RowPages {
 public:
  RowPages() = default;
  RowPages(const RowPages&) = delete;
  RowPages& operator=(const RowPages&) = delete;
  ~RowPages() { FreePages(); }

  // The rows of one page kept compact: `count` rows from the page's slot
  // `first` on, one after the other in `bytes` (their form is the
  // owner's), the first `read` of which are decoded. The bytes keep
  // kCompactLead bytes before the first row.
  struct CompactRows {
    unsigned char* bytes = nullptr;  // in the compact block `block`
    std::size_t used = 0, read = 0;
    std::uint32_t first = 0, count = 0;
    std::uint32_t block = 0;
  };
  static constexpr std::size_t kCompactLead = 8;
  // Stores the waiting rows of page `page` into their slots, advancing
  // `rows` (first, count, read) row by row, so that what a throw leaves
  // still waits.
  class Decoder {
   public:
    virtual void DecodeRows(std::uint32_t page, CompactRows& rows) = 0;

   protected:
    ~Decoder() = default;
  };
  void SetDecoder(Decoder* decoder) { m_decoder = decoder; }
  // Room for `most` compact bytes of `row`, the slot taken last, at the end
  // of its page's waiting rows; null when the row cannot wait (a slot
  // taken out of order, or its page's waiting rows do not end just before
  // it). Throws std::bad_alloc.
  unsigned char* CompactRoom(RowId row, std::size_t most) {
    // A load's common case: the slot after the row kept last, in the same
    // page, with room left in the block.
    if (row == m_tail.next && row + 1 == m_next && most <= m_tail.left) return m_tail.end;
    return CompactRoomElsewhere(row, most);
  }
  // The row given to CompactRoom waits, its `size` bytes written there.
  void KeepCompact(RowId row, std::size_t size) {
    if (row != m_tail.next) return KeepCompactFirst(row, size);
    CompactRows& c = m_compact[m_tail.page];
    ++c.count;
    c.used += size;
    m_compactBlocks.back().used += size;
    m_tail.end += size;
    m_tail.left -= size;
    m_tail.next = row + 1 < m_tail.pageEnd ? row + 1 : kNoRow;
  }
  // Whether a row waits to be decoded (nothing is decoded to tell); when
  // it does, the rows of its page that wait with it are [from, end).
  bool Waits(RowId row, RowId& from, RowId& end) const {
    if (!m_waiting) return false;
    const Place p = Locate(row);
    const CompactRows& c = m_compact[p.page];
    if (p.index - c.first >= c.count) return false;
    from = row - p.index + c.first;
    end = from + c.count;
    return true;
  }
  bool Waits(RowId row) const {
    RowId from, end;
    return Waits(row, from, end);
  }
  // Decodes every waiting page.
  void DecodeAll();

  // Adds a field of 1, 2, 4 or 8 bytes per row and answers its number.
  // Existing rows get the new field zero-filled. Without rows the fields are
  // laid out when the first row is made, so that adding many costs no more
  // than adding each.
  int AddField(int width);
  // Drops every row and every field.
  void Reset();
  // Drops every row; the fields stay.
  void ClearRows();
  // Exchanges rows and fields with another.
  void Swap(RowPages& other) noexcept {
    m_compact.swap(other.m_compact);
    m_compactBlocks.swap(other.m_compactBlocks);
    std::swap(m_tail, other.m_tail);
    std::swap(m_waiting, other.m_waiting);
    m_fields.swap(other.m_fields);
    std::swap(m_rowBytes, other.m_rowBytes);
    std::swap(m_laidOut, other.m_laidOut);
    m_pages.swap(other.m_pages);
    m_arena.Swap(other.m_arena);
    std::swap(m_next, other.m_next);
    std::swap(m_room, other.m_room);
    m_free.swap(other.m_free);
  }

  // A zero-filled slot; throws std::bad_alloc.
  RowId Allocate() {
    // Loads take slot after slot of the last page.
    if (const RowId row = TakeNext(); row != kNoRow) return row;
    return AllocateElsewhere();
  }
  // The next slot of the last page, when no freed slot waits and the page
  // has one; else kNoRow (Allocate then makes or finds one).
  RowId TakeNext() { return m_next < m_room && m_free.empty() ? m_next++ : kNoRow; }
  // Room for `rows` slots in all without the page list growing.
  void Reserve(std::size_t rows);
  void Free(RowId row) { m_free.push_back(row); }
  // Copies every field of one slot over another.
  void CopyRow(RowId from, RowId to);

  // Where a row sits; one lookup serves every field of the row.
  struct Place {
    std::uint32_t page, index, capacity;
  };
  static Place Locate(RowId row) {
    if (row < kGrowingRows) {
      std::uint32_t page = static_cast<std::uint32_t>(std::bit_width(row / kFirstPage + 1)) - 1;
      return {page, row - kFirstPage * ((1u << page) - 1), kFirstPage << page};
    }
    std::uint32_t rest = row - kGrowingRows;
    return {kGrowingPages + rest / kPage, rest % kPage, kPage};
  }
  template <class T>
  T& At(const Place& p, int field) {
    Reach(p.page);
    return At<T>(m_pages[p.page], p, m_fields[field].prefix);
  }
  template <class T>
  T& At(RowId row, int field) {
    return At<T>(Locate(row), field);
  }
  template <class T>
  const T& At(RowId row, int field) const {
    return const_cast<RowPages*>(this)->At<T>(row, field);
  }

  // A field's values in the page of a row, for loops that store many
  // fields of one row: FieldPrefix holds while no field is added.
  unsigned char* Page(const Place& p) {
    Reach(p.page);
    return m_pages[p.page];
  }
  // The first row of a page.
  static RowId FirstRow(std::uint32_t page) {
    return page < kGrowingPages ? kFirstPage * ((1u << page) - 1) : kGrowingRows + (page - kGrowingPages) * kPage;
  }
  std::size_t FieldPrefix(int field) {
    if (!m_laidOut) Layout();
    return m_fields[field].prefix;
  }
  template <class T>
  static T& At(unsigned char* page, const Place& p, std::size_t prefix) {
    return reinterpret_cast<T*>(page + static_cast<std::size_t>(p.capacity) * prefix)[p.index];
  }

  int FieldCount() const { return static_cast<int>(m_fields.size()); }
  std::size_t Bytes() const;

 private:
  struct Field {
    int width;
    std::size_t prefix;  // bytes per row of the fields laid out before it
  };
  static constexpr std::uint32_t kFirstPage = 16;
  static constexpr std::uint32_t kGrowingPages = 8;  // 16, 32, ..., 2048 rows
  static constexpr std::uint32_t kPage = kFirstPage << kGrowingPages;
  static constexpr std::uint32_t kGrowingRows = kFirstPage * ((1u << kGrowingPages) - 1);

  static std::uint32_t PageCapacity(std::uint32_t page) {
    return page < kGrowingPages ? kFirstPage << page : kPage;
  }
  void Layout();
  void FreePages();
  // Decodes a page's waiting rows before its memory is handed out.
  void Reach(std::uint32_t page) {
    if (m_waiting) [[unlikely]]
      if (m_compact[page].count) Decode(page);
  }
  void Decode(std::uint32_t page);
  // The compact bytes of the pages sit in blocks of their own (bulk
  // blocks, huge pages from 2 MiB: a load fills them at the speed it reads
  // them), one after the other; a block is given back once every page
  // kept there is decoded or dropped.
  struct CompactBlock {
    unsigned char* data;
    std::size_t size, used;
    std::uint32_t pages;  // pages whose waiting rows it holds
  };
  void ReleaseCompact(std::uint32_t block);
  void FreeCompact();
  unsigned char* CompactRoomElsewhere(RowId row, std::size_t most);
  void KeepCompactFirst(RowId row, std::size_t size);
  // Where the row after the one kept last goes, while its page's waiting
  // rows end at the end of the last block: that row (kNoRow when none may
  // follow so), the page, the page's end, and the block's end and room.
  struct CompactTail {
    RowId next = kNoRow;
    std::uint32_t page = 0;
    RowId pageEnd = 0;
    unsigned char* end = nullptr;
    std::size_t left = 0;
  };
  CompactTail m_tail;
  // Allocate when a freed slot waits or a page is to be made.
  RowId AllocateElsewhere();

  std::vector<Field> m_fields;
  std::size_t m_rowBytes = 0;
  bool m_laidOut = true;  // prefixes and row size follow the fields (always while there are pages)
  std::vector<unsigned char*> m_pages;  // in m_arena
  BulkArena m_arena;
  RowId m_next = 0;  // slots below have been handed out at least once
  RowId m_room = 0;  // slots below are in the pages made
  std::vector<RowId> m_free;
  std::vector<CompactRows> m_compact;  // per page
  std::vector<CompactBlock> m_compactBlocks;
  std::uint32_t m_waiting = 0;         // pages with waiting rows
  Decoder* m_decoder = nullptr;
};

}  // namespace folio::dataset
