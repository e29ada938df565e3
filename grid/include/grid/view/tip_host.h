// What the tool tip's text asks of the grid (GridTipText), beside the
// column model and the scroller it reads; the control implements it.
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

namespace folio::grid {

class GridTipHost {
 public:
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

}  // namespace folio::grid
