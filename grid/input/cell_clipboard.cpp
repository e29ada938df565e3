// Copying a cell, the page's copy and paste requests, and pasted text.
#include "grid/input/cell_clipboard.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "core/bstr.h"
#include "core/codepage.h"
#include "grid/cell_text.h"
#include "grid/grid_interfaces.h"
#include "grid/input/clipboard_cells.h"
#include "win/clipboard.h"

namespace folio::grid {

void CellClipboard::CopyCell() {
  const InputSwitches s = m_host.InputSettings();
  if (!s.selection.cellMode) return;
  const CGridModel& model = m_host.Model();
  const int row = m_scroller.CurrentRow();
  const int column = model.currentColumn;
  const CGridColumn* c = model.columns.GetAt(column);
  if (!c || row < 0 || row >= m_scroller.RowCount()) return;
  if (c->editstyle == kStyleCheckBox || c->imgcol || m_host.IsPasswordCell(row, column)) return;
  const bool editorCopies = s.selection.editable && c->edit != kEditNone &&
                            !(c->popupfix || c->editstyle == kStyleLookup || c->editstyle == kStyleCombo) &&
                            m_host.CurrentCellEditable();
  if (editorCopies) return;
  const std::string narrow = core::ToNarrow(m_host.CellDisplayText(row, column), s.codePage);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, narrow.size() + 1);
  if (!block) return;
  if (char* bytes = static_cast<char*>(GlobalLock(block))) {
    std::memcpy(bytes, narrow.data(), narrow.size());
    GlobalUnlock(block);
  }
  if (!OpenClipboard(m_host.Window())) {
    GlobalFree(block);
    return;
  }
  EmptyClipboard();
  if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
  CloseClipboard();
}

void CellClipboard::CopyRequest() {
  const CGridModel& model = m_host.Model();
  const int count = model.columns.GetCount();
  if (count == 0) {
    m_host.FireEvent(event::kOnCopy, {core::Variant(1), core::Variant(u""), core::Variant(1), core::Variant(u"")});
    return;
  }
  const SelectionModes modes = m_host.InputSettings().selection;
  GridSelection& selection = m_host.Selection();
  const CopyArea area = CopyRequestArea(selection.Block(), count, !modes.cellMode && !modes.editable,
                                        modes.multiRowSelect ? &selection.Marks() : nullptr, m_scroller.RowCount());
  m_host.FireEvent(
      event::kOnCopy,
      {core::Variant(static_cast<LONG>(area.firstRow + 1)), core::Variant(model.columns.GetAt(area.firstColumn)->id),
       core::Variant(static_cast<LONG>(area.lastRow + 1)), core::Variant(model.columns.GetAt(area.lastColumn)->id)});
}

void CellClipboard::PasteRequest() {
  const CGridModel& model = m_host.Model();
  const SelectionModes modes = m_host.InputSettings().selection;
  const int column = modes.cellMode || modes.editable ? model.currentColumn : 0;
  const CGridColumn* c = model.columns.GetAt(column);
  m_host.FireEvent(event::kOnPaste,
                   {core::Variant(static_cast<LONG>(m_scroller.CurrentRow() + 1)), core::Variant(c ? c->id : u"")});
}

void CellClipboard::PasteFields(std::u16string_view text) {
  const CGridModel& model = m_host.Model();
  const int count = model.columns.GetCount();
  const int rowCount = m_scroller.CountRows();
  const int row = m_scroller.CurrentRow();
  if (!m_host.DataSet() || count == 0 || row < 0) return;
  ForEachPastedField(
      text, CellPos{row, model.currentColumn}, rowCount, count,
      [&](int column) { return m_scroller.Geometry().IsColumnVisible(column, true); },
      [&](int r, int column, const std::u16string& field) { PasteField(r, column, field); });
}

void CellClipboard::PasteField(int row, int column, const std::u16string& text) {
  const CGridColumn* c = m_host.Model().columns.GetAt(column);
  if (!c || c->imgcol || !m_host.CellEditable(row, column)) return;
  if (!(c->editstyle == kStylePlain || (c->editstyle == kStylePopup && !c->popupfix))) return;
  IDataSet* dataSet = m_host.DataSet();
  const core::Bstr id(c->id);
  LONG index = 0, type = 0, size = 0, decimals = 0;
  if (FAILED(dataSet->get_ColumnIndex(id, &index)) || index <= 0) return;
  dataSet->get_ColumnType(index, &type);
  dataSet->get_ColumnSize(index, &size);
  dataSet->get_ColumnDec(index, &decimals);
  if (c->editlimit > 0) size = std::min<LONG>(size, c->editlimit);
  if (c->editlimitdec >= 0) decimals = std::min<LONG>(decimals, c->editlimitdec);
  const std::optional<std::u16string> fitted = FitPasteText(text, type, size, decimals);
  if (!fitted) return;
  dataSet->put_NameString(row + 1, id, core::Bstr(*fitted));
}

}  // namespace folio::grid
