// The grid's exports as the page calls them: the title and footer items,
// and the HTML file of the whole grid.
#include "common/bind_status_callback.h"
#include "core/bstr.h"
#include "core/variant.h"
#include "mgrid.h"
#include "shell/script_files.h"

namespace folio::mgrid {

namespace {

std::u16string TextOf(const VARIANT& value) {
  core::Variant text;
  if (FAILED(VariantChangeType(&text, &value, 0, VT_BSTR)) || text.vt != VT_BSTR) return {};
  return std::u16string(core::BstrView(text.bstrVal));
}

}  // namespace

HRESULT CMGrid::ExportTitle(LONG option, VARIANT value) {
  SetExportItems(m_export.titleItems, option, TextOf(value));
  return S_OK;
}

HRESULT CMGrid::ExportFooter(LONG option, VARIANT value) {
  SetExportItems(m_export.footerItems, option, TextOf(value));
  return S_OK;
}

HRESULT CMGrid::GridToHtml(BSTR Path, LONG option) {
  if (!m_dataSet) return S_OK;
  // The page may let the grid go while the dialog's loop runs its script.
  com::ComPtr<CMGrid> keep(this);
  LPWSTR page = nullptr;
  common::GetContainerUrl(ClientSite(), &page);
  const bool pageMayNameFiles = shell::PageMayNameFiles(page ? page : u"");
  CoTaskMemFree(page);
  CHtmlExportGrid grid;
  grid.columns = &m_columns;
  grid.tree = &m_rows.Tree();
  grid.dataSet = m_dataSet.get();
  grid.window = ControlWindow();
  grid.codePage = PageCodePage();
  grid.rowHeight = m_geometry.rowHeight;
  grid.rebuilt = [this, readings = m_columnInfoReadings]() mutable {
    const bool rebuilt = readings != m_columnInfoReadings;
    readings = m_columnInfoReadings;
    return rebuilt;
  };
  // The run keeps the data set it reads, whatever the page binds meanwhile.
  const com::ComPtr<IDataSet> dataSet = m_dataSet;
  grid.unbound = [this, bound = dataSet.get()] { return m_dataSet.get() != bound; };
  RunGridToHtml(m_export, grid, core::BstrView(Path), option, m_viewSummary, pageMayNameFiles, m_rows.CountRow());
  return S_OK;
}

}  // namespace folio::mgrid
