// The grid object itself: its state at creation, its teardown, the page's
// code page and ambient properties, and the members that only report.
#include "com/server.h"
#include "common/colors.h"
#include "common/message_catalog.h"
#include "gdi/objects.h"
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

CPaxelWGrid::CPaxelWGrid() {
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
  m_pictures.ClearCellPictures();
  m_pictures.ReleaseUrlImages();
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
