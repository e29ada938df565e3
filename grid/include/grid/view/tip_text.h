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
#include "grid/view/tip_window.h"

namespace folio::grid {

class GridTipHost {
 public:
  virtual CGridModel& Model() = 0;
  virtual GridGeometry Geometry() const = 0;
  virtual HWND Window() const = 0;
  virtual HFONT GridFont() const = 0;
  // The page's code page, which the request's text is in.
  virtual UINT CodePage() = 0;
  // The grid's ToolTip settings (an OnToolTip answer changes them for one
  // showing, after the tip window saved them) and its switch.
  virtual ToolTipSettings& TipSettings() = 0;
  virtual bool TipsOn() const = 0;
  // The tip window keeps the settings to put them back after this showing.
  virtual void OverrideTipLook() = 0;
  // A page's event answered with a text (empty: no answer).
  virtual std::u16string FireTextEvent(DISPID id, std::initializer_list<core::Variant> args) = 0;
  // A summary cell's text, and a body cell's as shown (0-based row).
  virtual std::u16string SummaryTipText(int column) = 0;
  virtual std::u16string CellTipText(int row, int column) = 0;
  // The data set's text of a named column for a 0-based row; empty without
  // a data set or when it has none.
  virtual std::u16string DataSetText(int row, const std::u16string& column) = 0;

 protected:
  ~GridTipHost() = default;
};

class GridTipText {
 public:
  explicit GridTipText(GridTipHost& host) : m_host(host) {}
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

  GridTipHost& m_host;
};

}  // namespace folio::grid
