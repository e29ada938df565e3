// Cell text through the clipboard and by drag and drop: ClipData pastes
// (the cells' share of the clipboard is grid/input's CellClipboard), and
// dragging a cell's text (dropping text on cells is grid/input's
// CellDrop). Everything travels as CF_TEXT in the page's code page; drops
// and pastes write through the data set.
#include "core/codepage.h"
#include "grid/input/cell_clipboard.h"
#include "wgrid.h"
#include "wgrid_util.h"
#include "win/clipboard.h"
#include "win/drag_drop.h"
#include "win/input.h"
#include "win/position.h"

namespace folio::grid {

// ---- Clipboard --------------------------------------------------------------------

// Text pasted into the cells from the current one on, with Redraw off
// meanwhile.
HRESULT CPaxelWGrid::put_ClipData(BSTR type, VARIANT value) {
  if (!core::WcsIEqualAscii(BstrView(type), u"cfText")) return S_OK;
  const VARIANT* v = &value;
  while (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal) v = v->pvarVal;
  if (v->vt != VT_BSTR) return E_FAIL;
  const std::u16string_view text = BstrView(v->bstrVal);
  if (text.empty()) return S_OK;
  const VARIANT_BOOL redraw = m_redraw;
  m_redraw = VARIANT_FALSE;
  m_cellClipboard->PasteFields(text);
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
      m_dragData = core::Bstr(BstrView(value.bstrVal));
      m_dragKind = 2;
    }
    return;
  }
  if (m_dragData.empty()) {
    BSTR text = nullptr;
    get_VirtualString2(hit.row + 1, core::Bstr(c->id).get(), 1, &text);
    m_dragSourceRow = text ? hit.row + 1 : -1;
    m_dragData = core::Bstr(BstrView(text));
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

void CPaxelWGrid::DroppedOnCell(LONG row, std::u16string_view column) {
  if (row == m_dragSourceRow && column == m_dragSourceColumn) m_dragSourceRow = -1;
}

}  // namespace folio::grid
