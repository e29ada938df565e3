// The grid's exports as the page calls them: the title and footer items,
// the HTML file of the whole grid and the grid in a spreadsheet's sheet.
#include "common/bind_status_callback.h"
#include "core/bstr.h"
#include "core/variant.h"
#include "mgrid.h"
#include "mgrid/export/excel_export.h"
#include "shell/script_files.h"

namespace folio::mgrid {

HRESULT CMGrid::ExportTitle(LONG option, VARIANT value) {
  SetExportItems(m_export.titleItems, option, core::VariantToText(value));
  return S_OK;
}

HRESULT CMGrid::ExportFooter(LONG option, VARIANT value) {
  SetExportItems(m_export.footerItems, option, core::VariantToText(value));
  return S_OK;
}

namespace {

// What both exports read of the grid.
template <class Grid>
void ReadExportGrid(Grid& grid, const std::vector<CMColumn>& columns, const RowTree& tree, IDataSet* dataSet,
                    HWND window, UINT codePage, int rowHeight) {
  grid.columns = &columns;
  grid.tree = &tree;
  grid.dataSet = dataSet;
  grid.window = window;
  grid.codePage = codePage;
  grid.rowHeight = rowHeight;
}

}  // namespace

bool CMGrid::PageMayNameExportFiles() {
  LPWSTR page = nullptr;
  common::GetContainerUrl(ClientSite(), &page);
  const bool may = shell::PageMayNameFiles(page ? page : u"");
  CoTaskMemFree(page);
  return may;
}

void CMGrid::WatchExportGrid(CHtmlExportGrid& grid, IDataSet* bound) {
  grid.rebuilt = [this, readings = m_columnInfoReadings]() mutable {
    const bool rebuilt = readings != m_columnInfoReadings;
    readings = m_columnInfoReadings;
    return rebuilt;
  };
  grid.unbound = [this, bound] { return m_dataSet.get() != bound; };
}

HRESULT CMGrid::GridToHtml(BSTR Path, LONG option) {
  if (!m_dataSet) return S_OK;
  // The page may let the grid go while the dialog's loop runs its script.
  com::ComPtr<CMGrid> keep(this);
  const bool pageMayNameFiles = PageMayNameExportFiles();
  CHtmlExportGrid grid;
  ReadExportGrid(grid, m_columns, m_rows.Tree(), m_dataSet.get(), ControlWindow(), PageCodePage(),
                 m_geometry.rowHeight);
  // The run keeps the data set it reads, whatever the page binds meanwhile.
  const com::ComPtr<IDataSet> dataSet = m_dataSet;
  WatchExportGrid(grid, dataSet.get());
  RunGridToHtml(m_export, grid, core::BstrView(Path), option, m_viewSummary, pageMayNameFiles, m_rows.CountRow());
  // The page hears why the file was not written, and which it was.
  if (!m_export.writeError.empty()) {
    const core::Bstr text(std::u16string(MGridErrorText(kErrHtmlWrite)) + u"\n" + m_export.writeError);
    m_events.Fire_OnError(kErrHtmlWrite, text.get());
  }
  return S_OK;
}

HRESULT CMGrid::GridToExcel(BSTR SheetName, BSTR Path, LONG option) {
  if (!m_dataSet) return S_OK;
  com::ComPtr<CMGrid> keep(this);
  const bool pageMayNameFiles = PageMayNameExportFiles();
  CExcelExportGrid grid;
  ReadExportGrid(grid, m_columns, m_rows.Tree(), m_dataSet.get(), ControlWindow(), PageCodePage(),
                 m_geometry.rowHeight);
  grid.viewSummary = m_viewSummary;
  const com::ComPtr<IDataSet> dataSet = m_dataSet;
  WatchExportGrid(grid, dataSet.get());
  LONG total = 0;
  dataSet->get_CountRow(&total);
  const int result = RunGridToExcel(m_export, grid, core::BstrView(SheetName), core::BstrView(Path), option,
                                    pageMayNameFiles, total);
  if (result != 0) FireError(result);
  return S_OK;
}

}  // namespace folio::mgrid
