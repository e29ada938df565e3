// Text dropped on the grid's cells: the effect a drop would have where the
// pointer is, whether the cell under it takes the text (the page may
// decide with OnDataDragging), the frame drawn around that cell, the
// scrolling while the pointer rests at an edge, and what a drop writes:
// the text, filtered by DropCharFilter, into the cell under the point,
// then OnDataDropAfter. The control hands it its drop target's messages.
#pragma once

#include "common/drag_objects.h"
#include "core/clock.h"
#include "grid/input/input_host.h"
#include "grid/view/grid_scroller.h"

namespace folio::grid {

class CellDrop {
 public:
  CellDrop(GridInputHost& host, GridScroller& scroller) : m_host(host), m_scroller(scroller) {}
  CellDrop(const CellDrop&) = delete;
  CellDrop& operator=(const CellDrop&) = delete;

  // The drop target's messages (the point on the screen).
  void DragEnter(common::GRID_DROP_INFO* info);
  void DragOver(common::GRID_DROP_INFO* info);
  void Drop(common::GRID_DROP_INFO* info);
  void DragLeave() { EraseFrame(); }
  // The drop frame as last drawn, while it shows.
  bool FrameShown() const { return m_frameShown; }
  const RECT& Frame() const { return m_frame; }

 private:
  DWORD EffectAt(POINT client, DWORD keys, DWORD allowed);
  bool CellAccepts(POINT client);
  // One scroll step toward the edge the pointer is past (or, with Ctrl
  // held, on), each followed by a pause; true when the rows or columns
  // were meant to move.
  bool AutoScroll(POINT client);
  // The target cell's rectangle in the client area; empty outside the
  // cells.
  RECT CellRect(POINT client);
  void DrawFrame(const RECT& r);
  void EraseFrame();
  // `again`: drawn anew even where it was (the rows moved under it).
  void ShowFrame(const RECT& r, bool again);
  POINT ClientPoint(const common::GRID_DROP_INFO& info);

  GridInputHost& m_host;
  // Where the view stands: the layout, the rows and the current row.
  GridScroller& m_scroller;
  RECT m_frame{};
  bool m_frameShown = false;
  bool m_scrolled = false;
  core::Clock::time_point m_lastScroll{};
};

}  // namespace folio::grid
