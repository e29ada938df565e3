// The grid object itself: its state at creation, its teardown, the page's
// code page and ambient properties, and the members that only report.
#include "com/server.h"
#include "common/colors.h"
#include "common/message_catalog.h"
#include "gdi/objects.h"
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
#include "grid/view/grid_scroller.h"
#include "grid/view/tip_text.h"
#include "grid/view/tip_window.h"
#include "grid_module.h"
#include "shell/version.h"
#include "wgrid.h"
#include "wgrid_util.h"
#include "win/input.h"
#include "win/metrics.h"

namespace folio::grid {

namespace {
const char kInThisModule = 0;
}  // namespace

CPaxelWGrid::CPaxelWGrid()
    : m_cells(std::make_unique<CellPresenter>(m_model, *this)),
      m_cellExports(std::make_unique<CellExportValues>(m_model, *m_cells, *this)),
      m_summaries(std::make_unique<GridSummaries>(m_model, *this)),
      m_scroller(std::make_unique<GridScroller>(m_model, *this)),
      m_follower(std::make_unique<DataSetFollower>(m_model, *m_scroller, m_selection, *m_summaries, *this)),
      m_pictures(std::make_unique<GridPictures>(m_model, *this, *this)),
      m_cellDrop(std::make_unique<CellDrop>(*this, *m_scroller)),
      m_tipWindow(std::make_unique<CToolTip>(m_toolTipSettings)),
      m_tipText(std::make_unique<GridTipText>(m_model, *m_scroller, *this)),
      m_exports(std::make_unique<GridExports>(*this, *this, m_exportSettings)),
      m_editing(std::make_unique<CellEditing>(*this, *m_scroller)),
      m_headMove(std::make_unique<HeadMoveButton>(*this, *m_scroller, *m_editing)),
      m_keys(std::make_unique<GridKeys>(*this, *m_scroller)),
      m_headerDrag(std::make_unique<HeaderDrag>(*this, *m_scroller)),
      m_headerMouse(std::make_unique<HeaderMouse>(*this, *m_scroller, *m_headerDrag)),
      m_selectionDrag(std::make_unique<SelectionDrag>(*this, *m_scroller)),
      m_mouse(std::make_unique<GridMouse>(*this, *m_scroller, *m_headerMouse, *m_headerDrag, *m_selectionDrag)),
      m_currentCell(std::make_unique<CurrentCell>(*this, *m_scroller)),
      m_cellClipboard(std::make_unique<CellClipboard>(*this, *m_scroller)) {
  // The library's bitmaps and cursors, loaded with the first grid.
  GridResources::Get();
  m_model.SetHost(this);
  m_dataSink = com::Make<common::CPaxelDataset>();
  m_imageSink = com::Make<common::CPaxelImgDataset>();
}

CPaxelWGrid::~CPaxelWGrid() {
  // The window goes while the grid is whole, so that its destruction is the
  // grid's own (the window count, the keyboard hook).
  DestroyControlWindow();
  // The data set first: no notification reaches a grid that is going.
  m_dataSet = nullptr;
  if (m_dataSink) m_dataSink->Disconnect();
  m_dataSink = nullptr;
  m_model.SetDataSet(nullptr);
  m_selection.ForgetMarks();
  m_pictures->ClearCellPictures();
  m_pictures->ReleaseUrlImages();
  if (m_imageSink) m_imageSink->Disconnect();
  m_imageSink = nullptr;
  m_imageSet = nullptr;
  if (m_font) DeleteObject(m_font);
  m_font = nullptr;
  FreeMarshalledSinks();
}

void CPaxelWGrid::OnClientSiteChanged() {
  UINT codePage = 0;
  if (SUCCEEDED(GetAmbientCodePage(&codePage))) m_codePage = common::NormalizePageCodePage(codePage);
}

// The container's ambient properties changed: the grid's font follows.
void CPaxelWGrid::OnAmbientChanged(DISPID) {
  const VARIANT_BOOL redraw = m_redraw;
  m_redraw = VARIANT_FALSE;
  if (HFONT font = MakeGridFont()) {
    if (m_font) DeleteObject(m_font);
    m_font = font;
  }
  m_redraw = redraw;
}

bool CPaxelWGrid::InRunMode() {
  BOOL userMode = TRUE;
  return FAILED(GetAmbientUserMode(&userMode)) || userMode != FALSE;
}

bool CPaxelWGrid::HasWindow() { return ControlWindow() != nullptr; }

void CPaxelWGrid::RecordModifierKeys() {
  m_leftControl = (GetAsyncKeyState(VK_LCONTROL) & 0x8000) != 0;
  m_rightControl = (GetAsyncKeyState(VK_RCONTROL) & 0x8000) != 0;
  m_leftShift = (GetAsyncKeyState(VK_LSHIFT) & 0x8000) != 0;
  m_rightShift = (GetAsyncKeyState(VK_RSHIFT) & 0x8000) != 0;
}

// The file version of the grid's own library.
HRESULT CPaxelWGrid::get_Version(BSTR* pVal) {
  return Answer(pVal, shell::FileVersionText(com::ModulePathOf(&kInThisModule)));
}

}  // namespace folio::grid
