#include "dataset/row_pages.h"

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
}

int RowPages::AddField(int width) {
  std::vector<Field> old = m_fields;
  m_fields.push_back({width, 0});
  Layout();
  // Move the existing pages to the wider layout, field by field.
  for (std::uint32_t page = 0; page < m_pages.size(); ++page) {
    std::size_t capacity = PageCapacity(page);
    auto* fresh = static_cast<unsigned char*>(std::calloc(capacity, m_rowBytes));
    if (!fresh) {
      m_fields.pop_back();
      Layout();
      throw std::bad_alloc();
    }
    for (std::size_t f = 0; f < old.size(); ++f)
      std::memcpy(fresh + capacity * m_fields[f].prefix, m_pages[page] + capacity * old[f].prefix,
                  capacity * static_cast<std::size_t>(old[f].width));
    std::free(m_pages[page]);
    m_pages[page] = fresh;
  }
  return static_cast<int>(m_fields.size()) - 1;
}

RowId RowPages::Allocate() {
  RowId row;
  if (!m_free.empty()) {
    row = m_free.back();
    m_free.pop_back();
  } else {
    if (m_next == kNoRow) throw std::bad_alloc();
    row = m_next;
    Place p = Locate(row);
    if (p.page == m_pages.size()) {
      auto* page = static_cast<unsigned char*>(std::calloc(p.capacity, m_rowBytes ? m_rowBytes : 1));
      if (!page) throw std::bad_alloc();
      m_pages.push_back(page);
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
  for (const auto& f : m_fields)
    std::memcpy(m_pages[b.page] + b.capacity * f.prefix + b.index * f.width,
                m_pages[a.page] + a.capacity * f.prefix + a.index * f.width, f.width);
}

void RowPages::FreePages() {
  for (auto* page : m_pages) std::free(page);
  m_pages.clear();
  m_next = 0;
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
}

std::size_t RowPages::Bytes() const {
  std::size_t rows = 0;
  for (std::uint32_t page = 0; page < m_pages.size(); ++page) rows += PageCapacity(page);
  return rows * m_rowBytes;
}

}  // namespace folio::dataset
