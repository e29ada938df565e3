// What the geometry and the scroller (grid/view) read of the grid's
// properties, what they ask of it, and the library's bitmaps the painters
// draw.
#include "gdi/draw.h"
#include "grid_module.h"
#include "wgrid.h"

namespace folio::grid {

// The view properties; where the view stands is the scroller's.
GridViewState CPaxelWGrid::ViewSettings() const {
  GridViewState v;
  v.rowHeight = m_rowHeight;
  v.titleHeight = m_titleHeight;
  v.xTitleHeight = m_xTitleHeight;
  v.gTitleHeight = m_gTitleHeight;
  v.indWidth = m_indWidth;
  v.summaryHeight = m_summaryHeight;
  v.viewSummary = m_viewSummary;
  v.viewMultiSummary = m_viewMultiSummary != VARIANT_FALSE;
  v.viewHeader = m_viewHeader != VARIANT_FALSE;
  v.viewUnbind = m_viewUnbind != VARIANT_FALSE;
  v.borderStyle = m_borderStyle;
  v.hiddenHScroll = m_hiddenHScroll != VARIANT_FALSE;
  v.hiddenVScroll = m_hiddenVScroll != VARIANT_FALSE;
  v.disableNoVScroll = m_disableNoVScroll != VARIANT_FALSE;
  v.disableNoHScroll = m_disableNoHScroll != VARIANT_FALSE;
  v.useOneColumnScroll = m_useOneColumnScroll != 0;
  v.flatScrollBars = m_scrollBarStyle == 1;
  v.areaReporting = m_areaReporting;
  return v;
}

bool CPaxelWGrid::SuspendEdit() {
  if (!EditorVisible()) return false;
  CommitEdit(m_resumeEdit, false, true);
  return true;
}

void CPaxelWGrid::DrawBitmapPair(HDC dc, int image, int mask, const RECT& rect) {
  const GridResources& resources = GridResources::Get();
  HBITMAP picture = resources.Bitmap(image);
  if (!picture) return;
  const SIZE size = resources.Size(image);
  draw::CenteredBitmap(dc, picture, resources.Bitmap(mask), size, rect);
}

}  // namespace folio::grid
