#include "dataset/row_pages.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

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
  m_compact.clear();
  m_waiting = 0;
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

std::size_t RowPages::Bytes() const {
  std::size_t bytes = m_arena.Bytes();
  if (m_waiting)
    for (const CompactRows& c : m_compact) bytes += c.capacity;
  return bytes;
}

unsigned char* RowPages::CompactRoom(RowId row, std::size_t most) {
  if (!m_decoder || row + 1 != m_next) return nullptr;
  const Place p = Locate(row);
  CompactRows& c = m_compact[p.page];
  if (c.count && c.first + c.count != p.index) return nullptr;
  if (c.capacity - c.used < most) {
    // Room for the page's other slots too, guessed from this row: a page's
    // rows are kept in one buffer, grown seldom.
    std::size_t capacity = c.capacity ? c.capacity + c.capacity / 2 : kCompactLead + most * (p.capacity - p.index);
    capacity = std::max(capacity, c.used + most + (c.used ? 0 : kCompactLead));
    auto* bytes = static_cast<unsigned char*>(std::realloc(c.bytes, capacity));
    if (!bytes) throw std::bad_alloc();
    if (!c.bytes) {
      // What lies before a row's first value may be read with it.
      std::memset(bytes, 0, kCompactLead);
      c.used = kCompactLead;
      c.read = kCompactLead;
    }
    c.bytes = bytes;
    c.capacity = capacity;
  }
  return c.bytes + c.used;
}

void RowPages::KeepCompact(RowId row, std::size_t size) {
  const Place p = Locate(row);
  CompactRows& c = m_compact[p.page];
  if (c.count == 0) {
    c.first = p.index;
    ++m_waiting;
  }
  ++c.count;
  c.used += size;
  // A full page gives back the room its guess left over.
  if (p.index + 1 == p.capacity && c.used < c.capacity)
    if (auto* bytes = static_cast<unsigned char*>(std::realloc(c.bytes, c.used))) {
      c.bytes = bytes;
      c.capacity = c.used;
    }
}

void RowPages::Decode(std::uint32_t page) {
  // Out of the list while it is decoded: the decoder's own reaches of the
  // page find nothing waiting there.
  CompactRows rows = std::move(m_compact[page]);
  --m_waiting;
  try {
    m_decoder->DecodeRows(page, rows);
  } catch (...) {
    // What was not decoded still waits.
    if (rows.count) {
      m_compact[page] = std::move(rows);
      ++m_waiting;
    }
    throw;
  }
}

void RowPages::DecodeAll() {
  for (std::uint32_t page = 0; m_waiting && page < m_compact.size(); ++page)
    if (m_compact[page].count) Decode(page);
}

}  // namespace folio::dataset
