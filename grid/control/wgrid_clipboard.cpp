// Cell text through the clipboard and by drag and drop: ClipData pastes
// (the cells' share of the clipboard is grid/input's CellClipboard),
// dragging a cell's text and dropping text on cells. Everything travels as
// CF_TEXT in the page's code page; drops and pastes write through the data
// set.
#include <algorithm>
#include <chrono>

#include "core/clock.h"
#include "core/codepage.h"
#include "gdi/gdi.h"
#include "grid/input/clipboard_cells.h"
#include "wgrid.h"
#include "wgrid_util.h"
#include "win/clipboard.h"
#include "win/drag_drop.h"
#include "win/input.h"
#include "win/position.h"

namespace folio::grid {

namespace {

// The least time between two steps of scrolling while a drag rests at an
// edge, on the platform's clock.
constexpr std::chrono::milliseconds kDragScrollPause{400};

bool KeyDown(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

}  // namespace

// ---- Clipboard --------------------------------------------------------------------

// Text pasted into the cells from the current one on, with Redraw off
// meanwhile.
HRESULT CPaxelWGrid::put_ClipData(BSTR type, VARIANT value) {
  if (!core::WcsIEqualAscii(View(type), u"cfText")) return S_OK;
  const VARIANT* v = &value;
  while (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal) v = v->pvarVal;
  if (v->vt != VT_BSTR) return E_FAIL;
  const std::u16string_view text = View(v->bstrVal);
  if (text.empty()) return S_OK;
  const VARIANT_BOOL redraw = m_redraw;
  m_redraw = VARIANT_FALSE;
  m_cellClipboard.PasteFields(text);
  m_redraw = redraw;
  if (redraw) RefreshLayout(true);
  return S_OK;
}

// ---- Dragging a cell's text ---------------------------------------------------------

// After a press on a data cell: the page may prepare the drag (and set its
// text with SetDragData); without an answer, the column's drag setting does.
void CPaxelWGrid::PrepareDataDrag(int x, int y) {
  m_dragKind = 0;
  if (m_allShowEdit || y < BodyTop() || x < IndicatorWidth()) return;
  const GridHit hit = CellHitTest(x, y);
  const CGridColumn* c = m_model.columns.GetAt(hit.column);
  if (!c || hit.row < 0) return;
  m_dragData = core::Bstr(u"");
  const std::optional<SHORT> answer = FireDragQuestion(event::kOnDataDragBefore, hit.row + 1, c->id);
  const bool prepared =
      answer ? *answer != 0 : !m_blockSelectMode && (c->dragmode == 1 || (c->dragmode == -1 && m_dragMode));
  if (!prepared) return;
  if (c->imgcol) {
    core::Variant value;
    if (m_dataSet && SUCCEEDED(m_dataSet->get_NameValue(hit.row + 1, core::Bstr(c->id), &value)) &&
        value.vt == VT_BSTR && SysStringLen(value.bstrVal) > 0) {
      m_dragData = core::Bstr(View(value.bstrVal));
      m_dragKind = 2;
    }
    return;
  }
  if (m_dragData.empty()) {
    BSTR text = nullptr;
    get_VirtualString2(hit.row + 1, core::Bstr(c->id).get(), 1, &text);
    m_dragSourceRow = text ? hit.row + 1 : -1;
    m_dragData = core::Bstr(View(text));
    SysFreeString(text);
  } else {
    m_dragSourceRow = hit.row + 1;
  }
  m_dragSourceColumn = c->id;
  m_dragKind = 1;
}

// A move with the left button away from the press: the drag runs until the
// text is dropped or the drag given up. A move onto another cell or grid
// empties the source cell.
bool CPaxelWGrid::StartDataDrag(int x, int y) {
  if (m_dragKind != 1 && m_dragKind != 2) return false;
  if (x == PressPoint().x && y == PressPoint().y) return false;
  const int kind = m_dragKind;
  if (GetCapture() == ControlWindow()) ReleaseCapture();
  m_selection.SetBlockDragging(false);
  IDataObject* data = common::MakeTextDataObject(core::ToNarrow(m_dragData.view(), m_codePage));
  if (!data) {
    m_dragKind = 0;
    return true;
  }
  auto* source = new common::CDropSource;
  DWORD effect = DROPEFFECT_NONE;
  // The kind holds through the drag: a drop on this grid reads it.
  const HRESULT result = DoDragDrop(data, source, DROPEFFECT_MOVE | DROPEFFECT_COPY, &effect);
  source->Release();
  data->Release();
  m_dragKind = 0;
  if (result == DRAGDROP_S_DROP && effect == DROPEFFECT_MOVE && kind == 1 && m_dragSourceRow > 0 && m_dataSet) {
    core::Variant empty(u"");
    m_dataSet->put_NameValue(m_dragSourceRow, core::Bstr(m_dragSourceColumn), empty);
  }
  return true;
}

// ---- Dropping text on cells ---------------------------------------------------------

DWORD CPaxelWGrid::DropEffectAt(POINT client, DWORD keys, DWORD allowed) {
  const GridHit hit = CellHitTest(client.x, client.y);
  if (const CGridColumn* c = hit.row >= 0 ? m_model.columns.GetAt(hit.column) : nullptr) {
    if (c->dropmode == 0 || (c->dropmode == -1 && !m_dropMode)) return DROPEFFECT_NONE;
  }
  return DropEffectFor(keys, allowed, m_dropEffectMove != 0);
}

// Whether the cell under the point takes what is dragged, by its value,
// the data set, the drag's kind and the column's settings.
bool CPaxelWGrid::CellAcceptsDrop(POINT client) {
  if (client.y < BodyTop() || client.y >= BodyBottom() || m_allShowEdit) return false;
  const GridHit hit = CellHitTest(client.x, client.y);
  const CGridColumn* c = m_model.columns.GetAt(hit.column);
  if (!c) return false;
  if (hit.row < 0 && !(m_fillArea && hit.row == -11)) return false;
  if (m_dataSet && hit.row >= 0) {
    core::Variant value;
    if (FAILED(m_dataSet->get_NameValue(hit.row + 1, core::Bstr(c->id), &value)) || value.vt == VT_EMPTY)
      return false;
    VARIANT_BOOL logical = VARIANT_FALSE;
    if (SUCCEEDED(m_dataSet->get_Logical(&logical)) && logical) return false;
  }
  // A picture column takes only a picture's value from this grid's own
  // drag; the other columns take text.
  if ((c->imgcol != 0) != (m_dragKind == 2)) return false;
  if (c->suppress > 0) return false;
  return c->dropmode == 1 || (c->dropmode == -1 && m_dropMode);
}

// One scroll step toward the edge the pointer is past (or, with Ctrl
// held, on), each followed by the pause; true when the rows or columns
// were meant to move.
bool CPaxelWGrid::DragAutoScroll(POINT client) {
  const bool ctrl = KeyDown(VK_LCONTROL) || KeyDown(VK_RCONTROL) || KeyDown(VK_CONTROL);
  const int lines = std::max(m_layout.fullRows, 1);
  const int line = client.y >= BodyTop() ? (client.y - BodyTop()) / std::max<LONG>(m_rowHeight, 1) : -1;
  const int column = ColumnAt(client.x);
  const int count = m_model.columns.GetCount();
  // A step only once the pause after the last one is over: the drag loop
  // goes on meanwhile (painting, the pointer) instead of waiting.
  auto step = [&](auto scroll) {
    const core::Clock::time_point now = core::CurrentClock().Now();
    if (m_dragScrolled && now - m_lastDragScroll < kDragScrollPause) return false;
    m_dragScrolled = true;
    m_lastDragScroll = now;
    EraseDropHighlight();
    scroll();
    return true;
  };
  if (client.y >= BodyBottom() || (ctrl && line == lines - 1))
    return step([&] {
      if (m_topRow + lines < m_rowCount) ScrollRows(1, false, true);
    });
  if (client.y < BodyTop() || (ctrl && line == 0))
    return step([&] {
      if (m_topRow > 0) ScrollRows(-1, false, true);
    });
  const int lastShown = [&] {
    int last = -1;
    WalkColumns(IndicatorWidth(), [&](int c, int at) {
      if (at + m_model.columns.GetAt(c)->width <= m_layout.clientWidth) last = c;
    });
    return last;
  }();
  if (client.x >= m_layout.clientWidth || (ctrl && column >= 0 && column == lastShown))
    return step([&] {
      if (lastShown < count - 1) ScrollColumns(1, false, true);
    });
  const int firstScroll = std::max(m_model.scrollColumn, m_model.fixedColumnCount);
  if (client.x < IndicatorWidth() || (ctrl && column >= 0 && column == firstScroll && column < count))
    return step([&] {
      if (m_model.scrollColumn > m_model.firstScrollColumn) ScrollColumns(-1, false, true);
    });
  return false;
}

// The target cell's rectangle in the client area; empty outside the cells.
RECT CPaxelWGrid::DropCellRect(POINT client) {
  const GridHit hit = CellHitTest(client.x, client.y);
  const CGridColumn* c = m_model.columns.GetAt(hit.column);
  const int left = c ? ColumnLeft(hit.column) : -1;
  if (!c || left < 0 || client.y < BodyTop()) return RECT{};
  // Rows are pushed down by a summary on top; the filled area below the
  // rows goes on in lines of the row height.
  const int line = hit.row >= 0 ? hit.row - m_topRow
                                : (client.y - BodyTop()) / std::max<LONG>(m_rowHeight, 1) - (m_viewSummary == 2 ? 1 : 0);
  const int top = RowTop(line);
  RECT r{left, top, left + c->width, top + m_rowHeight};
  if (hit.row == m_currentRow && hit.column == m_model.currentColumn && IsListStyleColumn(*c) && GridHasFocus() &&
      CurrentCellEditable())
    r.right -= m_rowHeight + 1;
  return r;
}

void CPaxelWGrid::DrawDropFrame(const RECT& r) {
  HWND hwnd = ControlWindow();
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

void CPaxelWGrid::EraseDropHighlight() {
  if (!m_dropFrameShown) return;
  DrawDropFrame(m_dropFrame);
  m_dropFrameShown = false;
}

void CPaxelWGrid::ShowDropHighlight(const RECT& r, bool again) {
  if (m_dropFrameShown && EqualRect(&r, &m_dropFrame) && !again) return;
  EraseDropHighlight();
  if (IsRectEmpty(&r)) return;
  m_dropFrame = r;
  DrawDropFrame(r);
  m_dropFrameShown = true;
}

POINT CPaxelWGrid::DropPoint(const common::GRID_DROP_INFO& info) {
  POINT p{info.x, info.y};
  ScreenToClient(ControlWindow(), &p);
  return p;
}

void CPaxelWGrid::OnDragEnter(common::GRID_DROP_INFO* info) {
  if (!info) return;
  const DWORD allowed = info->effect ? *info->effect : DROPEFFECT_COPY | DROPEFFECT_MOVE;
  if (info->effect) *info->effect = DropEffectAt(DropPoint(*info), info->keyState, allowed);
  m_dropFrameShown = false;
  m_dropFrame = RECT{};
}

void CPaxelWGrid::OnDragOver(common::GRID_DROP_INFO* info) {
  if (!info) return;
  const POINT p = DropPoint(*info);
  const bool scrolled = DragAutoScroll(p);
  const DWORD allowed = info->effect ? *info->effect : DROPEFFECT_COPY | DROPEFFECT_MOVE;
  DWORD effect = DropEffectAt(p, info->keyState, allowed);
  const GridHit hit = CellHitTest(p.x, p.y);
  const CGridColumn* c = m_model.columns.GetAt(hit.column);
  const std::optional<SHORT> answer =
      FireDragQuestion(event::kOnDataDragging, hit.row + 1, c ? std::u16string_view(c->id) : std::u16string_view(u""));
  const bool accepted = answer ? *answer != 0 : CellAcceptsDrop(p);
  if (!accepted) {
    EraseDropHighlight();
    effect = DROPEFFECT_NONE;
  } else {
    ShowDropHighlight(DropCellRect(p), scrolled);
  }
  if (info->effect) *info->effect = effect;
}

void CPaxelWGrid::OnDrop(common::GRID_DROP_INFO* info) {
  EraseDropHighlight();
  if (!info) return;
  const POINT p = DropPoint(*info);
  const DWORD allowed = info->effect ? *info->effect : DROPEFFECT_COPY | DROPEFFECT_MOVE;
  if (info->effect) *info->effect = DropEffectAt(p, info->keyState, allowed);
  // Nothing written is no drop: a moving source must keep its text.
  auto refuse = [info] {
    if (info->effect) *info->effect = DROPEFFECT_NONE;
  };
  std::string bytes;
  if (!common::ReadDroppedText(info->dataObject, &bytes)) return refuse();
  if (!m_dropCharFilter.empty())
    bytes = common::FilterDropText(bytes, core::ToNarrow(m_dropCharFilter.view(), m_codePage), m_codePage);
  std::u16string text = core::ToWide(bytes, m_codePage);
  if (text.size() > common::kDragTextBytes) text.resize(common::kDragTextBytes);
  const GridHit hit = CellHitTest(p.x, p.y);
  const CGridColumn* c = m_model.columns.GetAt(hit.column);
  if (!c || hit.row < 0) return refuse();
  const LONG row = hit.row + 1;
  // Text dropped back onto the cell it came from stays there.
  if (row == m_dragSourceRow && c->id == m_dragSourceColumn) m_dragSourceRow = -1;
  if (m_dataSet) m_dataSet->put_NameValue(row, core::Bstr(c->id), core::Variant(text));
  FireEvent(event::kOnDataDropAfter, {core::Variant(row), core::Variant(c->id), core::Variant(text)});
}

void CPaxelWGrid::OnDragLeave() { EraseDropHighlight(); }

}  // namespace folio::grid
