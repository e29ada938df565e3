// What the grid's library holds for every grid of the process: the small
// bitmaps the grids draw (row states, sort marks, buttons, check marks,
// balls) and the cursors of the header actions. Loaded once, on first use,
// and deleted once when the library is unloaded; grids only read them.
#pragma once

#include <map>

#include "core/types.h"
#include "core/windef.h"
#include "gdi/gdi_types.h"
#include "grid_resource.h"

namespace folio::grid {

class GridResources {
 public:
  static const GridResources& Get();
  GridResources(const GridResources&) = delete;
  GridResources& operator=(const GridResources&) = delete;

  // The bitmap of a resource number (null when it could not be loaded).
  HBITMAP Bitmap(int id) const;
  // Its size in pixels (0 x 0 without it).
  SIZE Size(int id) const;
  HCURSOR Cursor(int id) const;

 private:
  GridResources();
  ~GridResources();

  std::map<int, HBITMAP> m_bitmaps;
  std::map<int, SIZE> m_sizes;
  std::map<int, HCURSOR> m_cursors;
};

}  // namespace folio::grid
