#include "radio/radio_items.h"

#include <algorithm>

#include "common/tokenizers.h"
#include "core/codepage.h"
#include "core/wtext.h"

namespace folio::radio {

namespace {

std::string Field(std::string_view text, UINT codePage) {
  return std::string(text.substr(0, core::CutToBytes(text, kItemFieldBytes, codePage)));
}

// The item-list splitter: quote-aware, quotes removed, separators dropped,
// a carriage return taking the next character literally.
std::vector<std::string> Split(const std::string& text, const char* separator, UINT codePage) {
  common::CTextArrayA parts;
  common::TxtSplitA(text.c_str(), parts, separator, '\r', true, true, true, codePage);
  std::vector<std::string> out;
  out.reserve(static_cast<size_t>(parts.GetCount()));
  for (int i = 0; i < parts.GetCount(); ++i) {
    LPCSTR part = parts.GetAt(i);
    out.emplace_back(part ? part : "");
  }
  return out;
}

}  // namespace

CBuffer::CBuffer(std::string_view text, std::string_view code, UINT codePage)
    : m_text(Field(text, codePage)), m_code(Field(code, codePage)) {}

void ParseItems(std::string_view text, UINT codePage, ItemList& items, bool marks) {
  items.clear();
  // The splitter reads up to a terminating zero.
  const std::string whole(text.substr(0, text.find('\0')));
  for (const std::string& entry : Split(whole, ",", codePage)) {
    if (entry.empty()) continue;
    const std::vector<std::string> parts = Split(entry, "^", codePage);
    if (parts.size() != 2 && (parts.size() != 3 || !marks)) continue;
    auto item = std::make_unique<CBuffer>(parts[1], parts[0], codePage);
    if (parts.size() == 3 && core::StrIEqualAscii(parts[2], "disabled")) item->SetDisabled(true);
    items.push_back(std::move(item));
  }
}

CGridLayout::CGridLayout(int count, int cols, RECT bounds) : m_count(count), m_cols(std::max(cols, 1)), m_bounds(bounds) {}

RECT CGridLayout::GetItemRect(int index, int width, bool pack) {
  int rows = m_count / m_cols;
  if (rows < 1) rows = 1;
  else if (m_count % m_cols != 0) ++rows;
  if (index == 0) m_run = 0;
  const int row = index / m_cols, column = index % m_cols;
  RECT rect{};
  if (pack) {
    if (column == 0) m_run = 0;
    rect.left = m_bounds.left + m_run;
    rect.right = rect.left + width;
  } else {
    const int cell = (m_bounds.right - m_bounds.left) / m_cols;
    rect.left = m_bounds.left + column * cell;
    rect.right = m_bounds.left + (column + 1) * cell;
  }
  const int rowHeight = (m_bounds.bottom - m_bounds.top) / rows;
  rect.top = m_bounds.top + row * rowHeight;
  rect.bottom = m_bounds.top + (row + 1) * rowHeight;
  m_run += width;
  return rect;
}

}  // namespace folio::radio
