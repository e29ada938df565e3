#include "grid_module.h"

#include "gdi/objects.h"
#include "win/cursor.h"
#include "win/module.h"
#include "win/resource.h"

namespace folio::grid {

namespace {

constexpr int kBitmaps[] = {
    IDB_INSERT_GREY, IDB_INSERT, IDB_INSERT_MASK, IDB_UPDATE_GREY, IDB_UPDATE, IDB_UPDATE_MASK,
    IDB_DELETE_GREY, IDB_DELETE, IDB_DELETE_MASK, IDB_CURRENT_MASK, IDB_CURRENT, IDB_SORTED_UP,
    IDB_SORTABLE, IDB_SORTED_DOWN, IDB_SORT_MASK, IDB_BALL_MASK, IDB_BALL_GREY, IDB_BALL_RED,
    IDB_BALL_GREEN, IDB_PAGE, IDB_CORNER_MASK, IDB_CORNER, IDB_HEADER_ARROW_MASK, IDB_HEADER_ARROW,
    IDB_LIST_BUTTON_MASK, IDB_LIST_BUTTON, IDB_POPUP_BUTTON_MASK, IDB_POPUP_BUTTON, IDB_CHECK_MASK, IDB_CHECK,
};
constexpr int kCursors[] = {IDC_GRID_MOVE, IDC_GRID_SIZE, IDC_GRID_NODROP, IDC_GRID_HAND};

}  // namespace

const GridResources& GridResources::Get() {
  // Destroyed when the library is unloaded.
  static const GridResources resources;
  return resources;
}

GridResources::GridResources() {
  const HMODULE module = win::ThisModule();
  for (int id : kBitmaps) {
    HBITMAP bitmap = LoadBitmapW(module, MAKEINTRESOURCEW(id));
    m_bitmaps[id] = bitmap;
    BITMAP info{};
    if (bitmap && GetObjectW(bitmap, sizeof info, &info)) m_sizes[id] = {info.bmWidth, info.bmHeight};
  }
  for (int id : kCursors) m_cursors[id] = LoadCursorW(module, MAKEINTRESOURCEW(id));
}

GridResources::~GridResources() {
  for (auto& [id, bitmap] : m_bitmaps)
    if (bitmap) DeleteObject(bitmap);
}

HBITMAP GridResources::Bitmap(int id) const {
  auto it = m_bitmaps.find(id);
  return it == m_bitmaps.end() ? nullptr : it->second;
}

SIZE GridResources::Size(int id) const {
  auto it = m_sizes.find(id);
  return it == m_sizes.end() ? SIZE{0, 0} : it->second;
}

HCURSOR GridResources::Cursor(int id) const {
  auto it = m_cursors.find(id);
  return it == m_cursors.end() ? nullptr : it->second;
}

}  // namespace folio::grid
