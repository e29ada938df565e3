#include "win/list_view_rows.h"

#include <algorithm>

#include "win/commctrl.h"
#include "win/send.h"
#include "win/window.h"

namespace folio::win {

void ListViewSetColumns(HWND list, std::initializer_list<ListViewColumn> columns, DWORD extendedStyles) {
  int index = 0;
  for (const ListViewColumn& c : columns) {
    std::u16string title(c.title);
    LVCOLUMNW column{};
    column.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.fmt = c.format;
    column.cx = c.width;
    column.pszText = title.data();
    column.iSubItem = index;
    SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
    ++index;
  }
  if (extendedStyles) SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, extendedStyles, extendedStyles);
}

std::u16string WholeWindowText(HWND hwnd) {
  if (!hwnd) return {};
  const int length = GetWindowTextLengthW(hwnd);
  std::u16string text(static_cast<size_t>(std::max(length, 0)) + 1, u'\0');
  const int got = GetWindowTextW(hwnd, text.data(), length + 1);
  text.resize(static_cast<size_t>(std::max(got, 0)));
  return text;
}

std::u16string ListViewText(HWND list, int row, int column) {
  // The buffer grows until the text fits.
  std::u16string buffer(256, u'\0');
  for (;;) {
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = buffer.data();
    item.cchTextMax = static_cast<int>(buffer.size());
    const int length = static_cast<int>(
        SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)));
    if (length + 1 < static_cast<int>(buffer.size())) {
      buffer.resize(static_cast<size_t>(std::max(length, 0)));
      return buffer;
    }
    buffer.assign(buffer.size() * 2, u'\0');
  }
}

std::vector<std::vector<std::u16string>> ListViewRows(HWND list, int columns) {
  std::vector<std::vector<std::u16string>> rows;
  if (!list) return rows;
  const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int r = 0; r < count; ++r) {
    std::vector<std::u16string> row;
    for (int c = 0; c < columns; ++c) row.push_back(ListViewText(list, r, c));
    rows.push_back(std::move(row));
  }
  return rows;
}

int ListViewAppendRow(HWND list, const std::vector<std::u16string>& texts) {
  if (!list) return -1;
  std::u16string first = texts.empty() ? std::u16string() : texts[0];
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  item.pszText = first.data();
  const int row = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  if (row >= 0) ListViewSetRow(list, row, texts);
  return row;
}

void ListViewSetRow(HWND list, int row, const std::vector<std::u16string>& texts) {
  for (size_t c = 0; c < texts.size(); ++c) {
    std::u16string text = texts[c];
    LVITEMW item{};
    item.iSubItem = static_cast<int>(c);
    item.pszText = text.data();
    SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  }
}

void ListViewClearSelection(HWND list) {
  const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int r = 0; r < count; ++r) {
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(r), reinterpret_cast<LPARAM>(&item));
  }
}

std::optional<int> ListViewPickedRow(const NMHDR& header) {
  if (header.code == NM_CLICK) return reinterpret_cast<const NMITEMACTIVATE&>(header).iItem;
  if (header.code != LVN_ITEMCHANGED) return std::nullopt;
  const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
  if ((change.uNewState & LVIS_SELECTED) && !(change.uOldState & LVIS_SELECTED)) return change.iItem;
  return std::nullopt;
}

}  // namespace folio::win
