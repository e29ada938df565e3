// The grid's parts (grid/cells, grid/view, grid/input, grid/export), which
// the grid makes and holds, and what it passes on to them: the answers its
// host interfaces give from a part, and the parts' readers the tests and
// the property pages use.
#include "grid/cells/cell_export_values.h"
#include "grid/cells/cell_presenter.h"
#include "grid/cells/data_follower.h"
#include "grid/cells/grid_summaries.h"
#include "grid/cells/pictures.h"
#include "grid/export/grid_exports.h"
#include "grid/input/cell_clipboard.h"
#include "grid/input/cell_drop.h"
#include "grid/input/cell_editing.h"
#include "grid/input/current_cell.h"
#include "grid/input/grid_keys.h"
#include "grid/input/grid_mouse.h"
#include "grid/input/head_move_button.h"
#include "grid/input/header_drag.h"
#include "grid/input/header_mouse.h"
#include "grid/input/selection_drag.h"
#include "grid/view/body_painter.h"
#include "grid/view/grid_scroller.h"
#include "grid/view/paint_cycle.h"
#include "grid/view/tip_text.h"
#include "grid/view/tip_window.h"
#include "wgrid.h"

namespace folio::grid {

void CPaxelWGrid::ExportValue(int row, int column, VARIANT* value) {
  m_cellExports->GetExportValue(row, column, value);
}

void CPaxelWGrid::ExportValueAt(int row, int column, LONG level, VARIANT* value) {
  m_cellExports->GetExportValue(row, column, level, value);
}

int CPaxelWGrid::ExportSummaryValue(int column, int which, bool byColumnId, VARIANT* value) {
  return m_cellExports->GetExportSummaryValue(column, which, byColumnId, value);
}

void CPaxelWGrid::ExportSourceValue(int row, int kind, int expression, const std::u16string& literal,
                                    VARIANT* value) const {
  m_cells->GetSourceValue(row, kind, expression, literal, value);
}

std::u16string CPaxelWGrid::ExportMaskedText(std::u16string_view text, int column, int row) const {
  return m_cells->FormatMaskedText(text, column, row);
}

bool CPaxelWGrid::PointerPressed() const { return m_mouse->InPress(); }

void CPaxelWGrid::ReloadColumnPictures() { m_pictures->ReloadColumnPictures(); }

void CPaxelWGrid::ReloadCellPicture(int row, int dataColumn) { m_pictures->ReloadCellPicture(row, dataColumn); }

bool CPaxelWGrid::RecalcLayout() { return m_scroller->Relayout(); }

void CPaxelWGrid::UpdateScrollBars() { m_scroller->UpdateBars(); }

void CPaxelWGrid::SetVScrollInfo(bool redraw) { m_scroller->SetVBarInfo(redraw); }

void CPaxelWGrid::SetHScrollInfo(bool redraw) { m_scroller->SetHBarInfo(redraw); }

bool CPaxelWGrid::ScrollShowsCurrentWhole() const { return m_scrollMoveType == 1 && m_currentCell->MovingRight(); }

GridViewState CPaxelWGrid::ViewState() const { return m_scroller->View(); }

GridGeometry CPaxelWGrid::Geometry() const { return m_scroller->Geometry(); }

int CPaxelWGrid::DrawResizeLine(int x) { return m_scroller->DrawResizeLine(x); }

void CPaxelWGrid::DrawOutline() {
  GridPaintCycle::DrawWindowOutline(ControlWindow(), m_borderStyle, m_appearance.outline);
}

void CPaxelWGrid::PaintIndicator(HDC dc, int which) { BodyPainter().PaintIndicatorCell(dc, which); }

void CPaxelWGrid::RunCellValue(int row, int column, int paintedColumn, const VARIANT& painted, VARIANT* value) const {
  m_cells->GetColumnCellValue(row, column, paintedColumn, painted, value);
}

bool CPaxelWGrid::CellShown(int row, int column) const { return m_cells->IsCellShown(row, column); }

GridBodyPainter CPaxelWGrid::BodyPainter() { return GridBodyPainter(m_model, Geometry(), Look(), *this); }

GridPaintCycle CPaxelWGrid::PaintCycle() { return GridPaintCycle(m_model, Geometry(), Look(), *this); }

void CPaxelWGrid::RepaintAll(bool header) { RepaintRows(header, 0, m_scroller->Layout().partialRows); }

GridSummaryText CPaxelWGrid::SummaryText(int column, int which) {
  const GridSummaries::Entry& entry = m_summaries->Text(column, which);
  return GridSummaryText{entry.text, entry.type};
}

std::u16string CPaxelWGrid::GetSummaryText(int column) {
  if ((m_viewSummary != 1 && m_viewSummary != 2) || !IsColumnVisible(column, true)) return {};
  return m_summaries->OwnColumnText(column);
}

void CPaxelWGrid::ForgetSummaries() { m_summaries->Forget(); }

void CPaxelWGrid::GetCellColors(int level, int row, int column, const VARIANT& value, COLORREF* back, COLORREF* fore) {
  m_cells->GetCellColors(level, row, column, value, back, fore);
}

void CPaxelWGrid::ApplyCellSelectionColors(int row, int column, COLORREF* back, COLORREF* fore) {
  m_cells->ApplyCellSelectionColors(row, column, back, fore);
}

int CPaxelWGrid::CellAlignment(int row, int column, const VARIANT& value) const {
  return m_cells->CellAlignment(row, column, value);
}

std::u16string CPaxelWGrid::CellDisplayText(int level, int row, int column, const VARIANT& value) {
  return m_cells->CellDisplayText(level, row, column, value);
}

bool CPaxelWGrid::GetExportCellText(const VARIANT& value, int row, int column, bool drawValue, int level,
                                    std::u16string* text) {
  return m_cells->GetExportCellText(value, row, column, drawValue, level, text);
}

bool CPaxelWGrid::HeadMoveButtonPress(int x, int y) { return m_headMove->Press(x, y); }

void CPaxelWGrid::OnToolTipRequest(GRID_TIP_REQUEST* request) {
  m_tipWindow->SetCodePage(m_codePage);
  m_tipText->Answer(request);
}

void CPaxelWGrid::OverrideTipLook() { m_tipWindow->SaveSettings(); }

bool CPaxelWGrid::MoveCurrentCell(int row, int column) { return m_currentCell->Move(row, column); }

bool CPaxelWGrid::EnsureRowVisible(int row) { return m_currentCell->ShowRow(row); }

void CPaxelWGrid::EnsureColumnVisible(int column, bool byKey) { m_currentCell->ShowColumn(column, byKey); }

void CPaxelWGrid::OpenSearchList() { m_editing->ShowSearchList(); }

bool CPaxelWGrid::HeadMoveListShown() const { return m_headMove->ListShown(); }

void CPaxelWGrid::ForgetClosedHeadMoveList() { m_headMove->ForgetClosedList(); }

POINT CPaxelWGrid::PressPoint() const { return m_mouse->PressPoint(); }

void CPaxelWGrid::SetImeMode() { m_editing->ApplyImeMode(); }

bool CPaxelWGrid::ScrollColumns(int delta, bool fromScript, bool force) {
  return m_scroller->ScrollColumns(delta, fromScript, force);
}

void CPaxelWGrid::ApplyPercentWidths() { m_scroller->ApplyPercentWidths(); }

void CPaxelWGrid::CreateEditors() { m_editing->CreateEditors(); }

void CPaxelWGrid::DestroyEditors() { m_editing->DestroyEditors(); }

bool CPaxelWGrid::HasEditors() const { return m_editing->HasEditors(); }

bool CPaxelWGrid::EditorVisible() const { return m_editing->EditorVisible(); }

HWND CPaxelWGrid::EditorWindow() const { return m_editing->Editor().Window(); }

HWND CPaxelWGrid::ListWindow() const { return m_editing->List().Window(); }

const CPaxelEditCtrl& CPaxelWGrid::Editor() const { return m_editing->Editor(); }

const CPaxelEditList& CPaxelWGrid::DropList() const { return m_editing->List(); }

void CPaxelWGrid::StartEdit(bool selectAll, bool fireEnter) { m_editing->Start(selectAll, fireEnter); }

void CPaxelWGrid::CommitEdit(int resume, bool force, bool fireExit) { m_editing->Commit(resume, force, fireExit); }

void CPaxelWGrid::OpenPopup(bool usePress) { m_editing->OpenPopup(usePress); }

int CPaxelWGrid::OpenDropDownList() { return m_editing->OpenDropDownList(); }

void CPaxelWGrid::TakeHeadMoveChoice() { m_headMove->TakeChoice(); }

void CPaxelWGrid::CopyCell() { m_cellClipboard->CopyCell(); }

bool CPaxelWGrid::DropFrameShown() const { return m_cellDrop->FrameShown(); }

const RECT& CPaxelWGrid::DropFrame() const { return m_cellDrop->Frame(); }

bool CPaxelWGrid::ScrollRows(int delta, bool fromScript, bool force) {
  return m_scroller->ScrollRows(delta, fromScript, force);
}

const CUrlImageBindStatusCallback* CPaxelWGrid::ReadyUrlImage(int slot) const {
  return m_pictures->ReadyUrlImage(slot);
}

const GridLayout& CPaxelWGrid::Layout() const { return m_scroller->Layout(); }

const std::vector<std::u16string>& CPaxelWGrid::HeadMoveItems() const { return m_headMove->Items(); }

const PictureCache& CPaxelWGrid::Pictures() const { return m_pictures->Cache(); }

int CPaxelWGrid::CurrentRow() const { return m_scroller->CurrentRow(); }

int CPaxelWGrid::TopRow() const { return m_scroller->TopRow(); }

bool CPaxelWGrid::IsPasswordCell(int row, int column) const { return m_cells->IsPasswordCell(row, column); }

}  // namespace folio::grid
