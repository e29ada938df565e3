// Which tip shows for a point of the grid and its text: the page's
// OnToolTip answer (a look for this showing, and maybe the text) and its
// OnToolTipText answer, else the group's, the title's, the summary's or
// the cell's own text; in cell-text mode only a text that does not fit its
// cell. It fills the tip window's request and asks the grid the rest
// through GridTipHost, which the control implements.
#pragma once

#include <initializer_list>
#include <string>

#include "core/types.h"
#include "core/variant.h"
#include "core/windef.h"
#include "gdi/gdi_types.h"
#include "grid/grid_model.h"
#include "grid/tool_tip_settings.h"
#include "grid/view/grid_geometry.h"
#include "grid/view/grid_scroller.h"
#include "grid/view/tip_host.h"
#include "grid/view/tip_window.h"

namespace folio::grid {

class GridTipText {
 public:
  GridTipText(const CGridModel& model, const GridScroller& scroller, GridTipHost& host)
      : m_model(model), m_scroller(scroller), m_host(host) {}
  GridTipText(const GridTipText&) = delete;
  GridTipText& operator=(const GridTipText&) = delete;

  // WM_GRID_TIPTEXT: the request filled for its point (length 0: no tip).
  void Answer(GRID_TIP_REQUEST* request);
  // The grid's own text for a hit: a group's or a title's tip text (else
  // its title), the summary's, the cell's, or the data set's tip column.
  std::u16string OwnText(const GridHit& hit, bool cellTextMode);

 private:
  // Whether a text fits the width of a column's cell in the grid font.
  bool FitsCell(const std::u16string& text, const CGridColumn& column);

  const CGridModel& m_model;
  // Where the view stands, for the hit under the point.
  const GridScroller& m_scroller;
  GridTipHost& m_host;
};

}  // namespace folio::grid
