#include "dataset/row_pages.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <utility>

#include "common/bulk_block.h"

namespace folio::dataset {

void RowPages::Layout() {
  // Widest fields first: with page capacities a multiple of 8 every field
  // array then starts on its own alignment.
  std::size_t prefix = 0;
  for (int width : {8, 4, 2, 1})
    for (auto& f : m_fields)
      if (f.width == width) {
        f.prefix = prefix;
        prefix += static_cast<std::size_t>(width);
      }
  m_rowBytes = prefix;
  m_laidOut = true;
}

int RowPages::AddField(int width) {
  // Waiting rows are decoded in the layout they were kept for.
  DecodeAll();
  if (m_pages.empty()) {
    m_fields.push_back({width, 0});
    m_laidOut = false;
    return static_cast<int>(m_fields.size()) - 1;
  }
  std::vector<Field> old = m_fields;
  m_fields.push_back({width, 0});
  Layout();
  // Move the existing pages to the wider layout, field by field, into
  // memory of their own.
  BulkArena arena;
  std::vector<unsigned char*> pages(m_pages.size());
  try {
    for (std::uint32_t page = 0; page < m_pages.size(); ++page)
      pages[page] = static_cast<unsigned char*>(arena.Take(PageCapacity(page) * m_rowBytes));
  } catch (const std::bad_alloc&) {
    m_fields.pop_back();
    Layout();
    throw;
  }
  for (std::uint32_t page = 0; page < m_pages.size(); ++page) {
    std::size_t capacity = PageCapacity(page);
    for (std::size_t f = 0; f < old.size(); ++f)
      std::memcpy(pages[page] + capacity * m_fields[f].prefix, m_pages[page] + capacity * old[f].prefix,
                  capacity * static_cast<std::size_t>(old[f].width));
  }
  m_pages.swap(pages);
  m_arena = std::move(arena);
  return static_cast<int>(m_fields.size()) - 1;
}

RowId RowPages::AllocateElsewhere() {
  RowId row;
  if (!m_free.empty()) {
    row = m_free.back();
    m_free.pop_back();
  } else {
    if (m_next == kNoRow) throw std::bad_alloc();
    if (!m_laidOut) Layout();
    row = m_next;
    Place p = Locate(row);
    if (p.page == m_pages.size()) {
      m_pages.reserve(m_pages.size() + 1);
      m_compact.reserve(m_pages.size() + 1);
      m_pages.push_back(static_cast<unsigned char*>(m_arena.Take(p.capacity * (m_rowBytes ? m_rowBytes : 1))));
      m_compact.emplace_back();
      // The last page may end past the last slot a handle can name.
      m_room = static_cast<RowId>(std::min<std::uint64_t>(std::uint64_t(row) - p.index + p.capacity, kNoRow));
    }
    ++m_next;
    return row;  // fresh pages are zero-filled
  }
  Place p = Locate(row);
  for (const auto& f : m_fields)
    std::memset(m_pages[p.page] + p.capacity * f.prefix + p.index * f.width, 0, f.width);
  return row;
}

void RowPages::CopyRow(RowId from, RowId to) {
  Place a = Locate(from), b = Locate(to);
  Reach(a.page);
  Reach(b.page);
  for (const auto& f : m_fields)
    std::memcpy(m_pages[b.page] + b.capacity * f.prefix + b.index * f.width,
                m_pages[a.page] + a.capacity * f.prefix + a.index * f.width, f.width);
}

void RowPages::Reserve(std::size_t rows) {
  if (rows == 0) return;
  const RowId last = static_cast<RowId>(std::min<std::size_t>(rows - 1, kNoRow - 1));
  m_pages.reserve(Locate(last).page + 1);
  m_compact.reserve(Locate(last).page + 1);
}

void RowPages::FreePages() {
  FreeCompact();
  m_arena.Clear();
  m_pages.clear();
  m_next = 0;
  m_room = 0;
  m_free.clear();
}

void RowPages::ClearRows() {
  FreePages();
  m_free.shrink_to_fit();
}

void RowPages::Reset() {
  ClearRows();
  m_fields.clear();
  m_rowBytes = 0;
  m_laidOut = true;
}

unsigned char* RowPages::CompactRoomElsewhere(RowId row, std::size_t most) {
  // What follows may move the page's bytes or start another page.
  m_tail = {};
  if (!m_decoder || row + 1 != m_next) return nullptr;
  const Place p = Locate(row);
  CompactRows& c = m_compact[p.page];
  if (c.count && c.first + c.count != p.index) return nullptr;
  // The page being filled grows at the end of the last block; elsewhere
  // (its first row, or a block full) its bytes move to room of their own.
  CompactBlock* last = m_compactBlocks.empty() ? nullptr : &m_compactBlocks.back();
  const bool atEnd = c.count && c.block + 1 == m_compactBlocks.size() && c.bytes + c.used == last->data + last->used;
  if (atEnd && last->size - last->used >= most) return c.bytes + c.used;
  const std::size_t keep = c.count ? c.used : kCompactLead;
  if (!last || last->size - last->used < keep + most) {
    const std::size_t size = BulkArena::BlockSize(last ? last->size : 0, keep + most);
    m_compactBlocks.reserve(m_compactBlocks.size() + 1);
    unsigned char* data = common::TakeBulkBlock(size);
    if (!data) throw std::bad_alloc();
    m_compactBlocks.push_back({data, size, 0, 0});
    last = &m_compactBlocks.back();
  }
  unsigned char* bytes = last->data + last->used;
  if (!c.count) {
    // What lies before a row's first value may be read with it. The page
    // takes the room once its first row is kept.
    std::memset(bytes, 0, kCompactLead);
    return bytes + kCompactLead;
  }
  ++last->pages;
  std::memcpy(bytes, c.bytes, c.used);
  ReleaseCompact(c.block);
  c.bytes = bytes;
  c.block = static_cast<std::uint32_t>(m_compactBlocks.size() - 1);
  last->used += c.used;
  return c.bytes + c.used;
}

void RowPages::KeepCompactFirst(RowId row, std::size_t size) {
  const Place p = Locate(row);
  CompactRows& c = m_compact[p.page];
  CompactBlock& last = m_compactBlocks.back();
  if (c.count == 0) {
    c.bytes = last.data + last.used;
    c.used = c.read = kCompactLead;
    c.block = static_cast<std::uint32_t>(m_compactBlocks.size() - 1);
    c.first = p.index;
    last.used += kCompactLead;
    ++last.pages;
    ++m_waiting;
  }
  ++c.count;
  c.used += size;
  last.used += size;
  // The page's rows end at the end of the last block: the next slot may
  // follow at once while it is in the same page.
  const RowId pageEnd =
      static_cast<RowId>(std::min<std::uint64_t>(std::uint64_t(row) - p.index + p.capacity, kNoRow));
  m_tail = {row + 1 < pageEnd ? row + 1 : kNoRow, p.page, pageEnd, last.data + last.used, last.size - last.used};
}

void RowPages::ReleaseCompact(std::uint32_t block) {
  CompactBlock& b = m_compactBlocks[block];
  if (--b.pages) return;
  common::GiveBackBulkBlock(b.data, b.size);
  // Its size stays for the next block's.
  b = {nullptr, b.size, b.size, 0};
}

void RowPages::FreeCompact() {
  m_tail = {};
  for (const CompactBlock& b : m_compactBlocks) common::GiveBackBulkBlock(b.data, b.size);
  m_compactBlocks.clear();
  m_compact.clear();
  m_waiting = 0;
}

void RowPages::Decode(std::uint32_t page) {
  // Out of the list while it is decoded: the decoder's own reaches of the
  // page find nothing waiting there.
  CompactRows rows = std::exchange(m_compact[page], CompactRows());
  --m_waiting;
  // A load that goes on starts the page's rows again, elsewhere.
  m_tail = {};
  try {
    m_decoder->DecodeRows(page, rows);
  } catch (...) {
    // What was not decoded still waits.
    m_compact[page] = rows;
    ++m_waiting;
    throw;
  }
  ReleaseCompact(rows.block);
}

void RowPages::DecodeAll() {
  for (std::uint32_t page = 0; m_waiting && page < m_compact.size(); ++page)
    if (m_compact[page].count) Decode(page);
}

std::size_t RowPages::Bytes() const {
  std::size_t bytes = m_arena.Bytes();
  for (const CompactBlock& b : m_compactBlocks)
    if (b.data) bytes += b.size;
  return bytes;
}

}  // namespace folio::dataset
