// Where dropped text lands, the frame around it, and what the drop writes.
#include "grid/input/cell_drop.h"

#include <algorithm>
#include <chrono>

#include "core/bstr.h"
#include "core/codepage.h"
#include "gdi/gdi.h"
#include "grid/grid_interfaces.h"
#include "grid/input/clipboard_cells.h"
#include "win/input.h"
#include "win/paint.h"
#include "win/position.h"

namespace folio::grid {

namespace {

// The least time between two steps of scrolling while a drag rests at an
// edge, on the platform's clock.
constexpr std::chrono::milliseconds kDropScrollPause{400};

bool DropKeyDown(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

}  // namespace

DWORD CellDrop::EffectAt(POINT client, DWORD keys, DWORD allowed) {
  const InputSwitches s = m_host.InputSettings();
  const GridHit hit = m_scroller.Geometry().CellHitTest(client.x, client.y);
  if (const CGridColumn* c = hit.row >= 0 ? m_host.Model().columns.GetAt(hit.column) : nullptr) {
    if (c->dropmode == 0 || (c->dropmode == -1 && !s.dropMode)) return DROPEFFECT_NONE;
  }
  return DropEffectFor(keys, allowed, s.dropEffectMove);
}

// Whether the cell under the point takes what is dragged, by its value,
// the data set, the drag's kind and the column's settings.
bool CellDrop::CellAccepts(POINT client) {
  const InputSwitches s = m_host.InputSettings();
  const GridGeometry geometry = m_scroller.Geometry();
  if (client.y < geometry.BodyTop() || client.y >= geometry.BodyBottom() || s.allShowEdit) return false;
  const GridHit hit = geometry.CellHitTest(client.x, client.y);
  const CGridColumn* c = m_host.Model().columns.GetAt(hit.column);
  if (!c) return false;
  if (hit.row < 0 && !(s.fillArea && hit.row == -11)) return false;
  if (IDataSet* set = m_host.DataSet(); set && hit.row >= 0) {
    core::Variant value;
    if (FAILED(set->get_NameValue(hit.row + 1, core::Bstr(c->id), &value)) || value.vt == VT_EMPTY) return false;
    VARIANT_BOOL logical = VARIANT_FALSE;
    if (SUCCEEDED(set->get_Logical(&logical)) && logical) return false;
  }
  // A picture column takes only a picture's value from this grid's own
  // drag; the other columns take text.
  if ((c->imgcol != 0) != (m_host.DataDragKind() == 2)) return false;
  if (c->suppress > 0) return false;
  return c->dropmode == 1 || (c->dropmode == -1 && s.dropMode);
}

bool CellDrop::AutoScroll(POINT client) {
  const bool ctrl = DropKeyDown(VK_LCONTROL) || DropKeyDown(VK_RCONTROL) || DropKeyDown(VK_CONTROL);
  const GridGeometry geometry = m_scroller.Geometry();
  const GridLayout& layout = geometry.Layout();
  const CGridModel& model = m_host.Model();
  const int lines = std::max(layout.fullRows, 1);
  const int rowHeight = std::max(geometry.View().rowHeight, 1);
  const int line = client.y >= geometry.BodyTop() ? (client.y - geometry.BodyTop()) / rowHeight : -1;
  const int column = geometry.ColumnAt(client.x);
  const int count = model.columns.GetCount();
  // A step only once the pause after the last one is over: the drag loop
  // goes on meanwhile (painting, the pointer) instead of waiting.
  auto step = [&](auto scroll) {
    const core::Clock::time_point now = core::CurrentClock().Now();
    if (m_scrolled && now - m_lastScroll < kDropScrollPause) return false;
    m_scrolled = true;
    m_lastScroll = now;
    EraseFrame();
    scroll();
    return true;
  };
  const int topRow = geometry.View().topRow;
  if (client.y >= geometry.BodyBottom() || (ctrl && line == lines - 1))
    return step([&] {
      if (topRow + lines < m_scroller.RowCount()) m_host.ScrollRows(1, false, true);
    });
  if (client.y < geometry.BodyTop() || (ctrl && line == 0))
    return step([&] {
      if (topRow > 0) m_host.ScrollRows(-1, false, true);
    });
  const int lastShown = [&] {
    int last = -1;
    geometry.WalkColumns(geometry.IndicatorWidth(), [&](int c, int at) {
      if (at + model.columns.GetAt(c)->width <= layout.clientWidth) last = c;
    });
    return last;
  }();
  if (client.x >= layout.clientWidth || (ctrl && column >= 0 && column == lastShown))
    return step([&] {
      if (lastShown < count - 1) m_host.ScrollColumns(1, false, true);
    });
  const int firstScroll = std::max(model.scrollColumn, model.fixedColumnCount);
  if (client.x < geometry.IndicatorWidth() || (ctrl && column >= 0 && column == firstScroll && column < count))
    return step([&] {
      if (model.scrollColumn > model.firstScrollColumn) m_host.ScrollColumns(-1, false, true);
    });
  return false;
}

RECT CellDrop::CellRect(POINT client) {
  const GridGeometry geometry = m_scroller.Geometry();
  const GridViewState& view = geometry.View();
  const CGridModel& model = m_host.Model();
  const GridHit hit = geometry.CellHitTest(client.x, client.y);
  const CGridColumn* c = model.columns.GetAt(hit.column);
  const int left = c ? m_scroller.Geometry().ColumnLeft(hit.column) : -1;
  if (!c || left < 0 || client.y < geometry.BodyTop()) return RECT{};
  // Rows are pushed down by a summary on top; the filled area below the
  // rows goes on in lines of the row height.
  const int line =
      hit.row >= 0 ? hit.row - view.topRow
                   : (client.y - geometry.BodyTop()) / std::max(view.rowHeight, 1) - (view.viewSummary == 2 ? 1 : 0);
  const int top = geometry.RowTop(line);
  RECT r{left, top, left + c->width, top + view.rowHeight};
  if (hit.row == m_scroller.CurrentRow() && hit.column == model.currentColumn && IsListStyle(c->editstyle) &&
      m_host.GridHasFocus() && m_host.CurrentCellEditable())
    r.right -= view.rowHeight + 1;
  return r;
}

void CellDrop::DrawFrame(const RECT& r) {
  HWND hwnd = m_host.Window();
  HDC dc = hwnd ? GetDC(hwnd) : nullptr;
  if (!dc) return;
  HPEN pen = CreatePen(PS_SOLID, 2, RGB(0x80, 0x80, 0x80));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  const int oldRop = SetROP2(dc, R2_XORPEN);
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
  SetROP2(dc, oldRop);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  ReleaseDC(hwnd, dc);
}

void CellDrop::EraseFrame() {
  if (!m_frameShown) return;
  DrawFrame(m_frame);
  m_frameShown = false;
}

void CellDrop::ShowFrame(const RECT& r, bool again) {
  if (m_frameShown && EqualRect(&r, &m_frame) && !again) return;
  EraseFrame();
  if (IsRectEmpty(&r)) return;
  m_frame = r;
  DrawFrame(r);
  m_frameShown = true;
}

POINT CellDrop::ClientPoint(const common::GRID_DROP_INFO& info) {
  POINT p{info.x, info.y};
  ScreenToClient(m_host.Window(), &p);
  return p;
}

void CellDrop::DragEnter(common::GRID_DROP_INFO* info) {
  if (!info) return;
  const DWORD allowed = info->effect ? *info->effect : DROPEFFECT_COPY | DROPEFFECT_MOVE;
  if (info->effect) *info->effect = EffectAt(ClientPoint(*info), info->keyState, allowed);
  m_frameShown = false;
  m_frame = RECT{};
}

void CellDrop::DragOver(common::GRID_DROP_INFO* info) {
  if (!info) return;
  const POINT p = ClientPoint(*info);
  const bool scrolled = AutoScroll(p);
  const DWORD allowed = info->effect ? *info->effect : DROPEFFECT_COPY | DROPEFFECT_MOVE;
  DWORD effect = EffectAt(p, info->keyState, allowed);
  const GridHit hit = m_scroller.Geometry().CellHitTest(p.x, p.y);
  const CGridColumn* c = m_host.Model().columns.GetAt(hit.column);
  const std::optional<SHORT> answer = m_host.FireDragQuestion(
      event::kOnDataDragging, hit.row + 1, c ? std::u16string_view(c->id) : std::u16string_view(u""));
  const bool accepted = answer ? *answer != 0 : CellAccepts(p);
  if (!accepted) {
    EraseFrame();
    effect = DROPEFFECT_NONE;
  } else {
    ShowFrame(CellRect(p), scrolled);
  }
  if (info->effect) *info->effect = effect;
}

void CellDrop::Drop(common::GRID_DROP_INFO* info) {
  EraseFrame();
  if (!info) return;
  const POINT p = ClientPoint(*info);
  const DWORD allowed = info->effect ? *info->effect : DROPEFFECT_COPY | DROPEFFECT_MOVE;
  if (info->effect) *info->effect = EffectAt(p, info->keyState, allowed);
  // Nothing written is no drop: a moving source must keep its text.
  auto refuse = [info] {
    if (info->effect) *info->effect = DROPEFFECT_NONE;
  };
  std::string bytes;
  if (!common::ReadDroppedText(info->dataObject, &bytes)) return refuse();
  const UINT codePage = m_host.InputSettings().codePage;
  const std::u16string filter = m_host.DropCharFilter();
  if (!filter.empty()) bytes = common::FilterDropText(bytes, core::ToNarrow(filter, codePage), codePage);
  std::u16string text = core::ToWide(bytes, codePage);
  if (text.size() > common::kDragTextBytes) text.resize(common::kDragTextBytes);
  const GridHit hit = m_scroller.Geometry().CellHitTest(p.x, p.y);
  const CGridColumn* c = m_host.Model().columns.GetAt(hit.column);
  if (!c || hit.row < 0) return refuse();
  const LONG row = hit.row + 1;
  // Text dropped back onto the cell it came from stays there.
  m_host.DroppedOnCell(row, c->id);
  if (IDataSet* set = m_host.DataSet()) set->put_NameValue(row, core::Bstr(c->id), core::Variant(text));
  m_host.FireEvent(event::kOnDataDropAfter, {core::Variant(row), core::Variant(c->id), core::Variant(text)});
}

}  // namespace folio::grid
