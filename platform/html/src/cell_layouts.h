// Table cells laid out once for each width a page's layout asks of them.
//
// The engine lays a table out by laying each of its cells out up to three
// times: at no width (its narrowest content), at the table's room (its
// widest) and at its column's width. A table in a cell is laid out anew each
// time its cell is, so tables nested N deep cost some three to the N-th.
// The cells made here keep what each width gave them during one layout of
// the page and answer a width asked again from that: each cell is laid out
// once for each width asked of it: some two for each table around it (the
// widths differ by the border and spacing of each), where the count was
// three times as large for each. A cell whose last answer
// was a kept one holds what it holds as another width left it; once the
// page's flow is laid out, and before its positioned elements are placed
// and the page is measured, those cells are laid out again at the width
// they were last asked (outer cells first).
#pragma once

#include "core/types.h"  // before litehtml's includes, for the platform's TRUE and FALSE

#include <litehtml.h>

#include <memory>
#include <vector>

namespace folio::html {

class MeasuredCell;

class CellLayouts {
 public:
  CellLayouts() = default;
  ~CellLayouts();
  CellLayouts(const CellLayouts&) = delete;
  CellLayouts& operator=(const CellLayouts&) = delete;

  // A table cell (TD, TH) of `document`, the engine's own as it would make
  // it, that keeps its layouts.
  std::shared_ptr<litehtml::element> MakeCell(const std::shared_ptr<litehtml::document>& document);
  // The cells made so far belong to a page laid out no more.
  void Forget();
  // Lays `page` out at `width`. Its root settles the cells as its flow is
  // laid out (Settle), or else this does after.
  void Render(litehtml::document& page, int width);
  // The cells that last answered from what they kept laid out again at
  // the width they were asked, outer cells first.
  void Settle();

 private:
  unsigned m_layout = 0;  // the layout going on, or the last
  std::vector<std::weak_ptr<MeasuredCell>> m_cells;  // in the order of the page
};

}  // namespace folio::html
