// The exports' methods: their settings (print layout, title lists and
// columns to leave out), the text file export and the spreadsheet exports
// of grid/export they start, and what the exports read of the grid.
#include "common/bind_status_callback.h"
#include "grid/export/export_font.h"
#include "grid/export/grid_exports.h"
#include "grid/export/text_file_export.h"
#include "wgrid.h"
#include "wgrid_util.h"

namespace folio::grid {

HRESULT CPaxelWGrid::ExportFile(BSTR fileName, VARIANT_BOOL exportHide) {
  core::Variant none;
  return ExportFileEx(fileName, exportHide, none, none);
}

HRESULT CPaxelWGrid::ExportFileEx(BSTR filename, VARIANT_BOOL exportHide, VARIANT fileType, VARIANT append) {
  LONG type = 0;
  core::Variant number;
  if (fileType.vt != VT_EMPTY && fileType.vt != VT_ERROR && SUCCEEDED(VariantChangeType(&number, &fileType, 0, VT_I4)))
    type = number.lVal;
  bool appending = false;
  core::Variant flag;
  if (append.vt != VT_EMPTY && append.vt != VT_ERROR && SUCCEEDED(VariantChangeType(&flag, &append, 0, VT_BOOL)))
    appending = flag.boolVal == VARIANT_TRUE;
  ExportTextFileOfType(*this, BstrView(filename), type, exportHide == VARIANT_TRUE, appending);
  return S_OK;
}

HRESULT CPaxelWGrid::ExportFile2(BSTR filename, BSTR delimiter, LONG option) {
  ExportTextFile(*this, BstrView(filename), BstrView(delimiter), option);
  return S_OK;
}

// ---- The spreadsheet exports (grid/export) ------------------------------------------

HRESULT CPaxelWGrid::ZedUzova(BSTR docName) {
  m_exports->ZedUzova(BstrView(docName), 0, false, false, false, u"");
  return S_OK;
}

HRESULT CPaxelWGrid::ZedUzovaSheet(BSTR docName) {
  m_exports->ZedUzova(BstrView(docName), 1, false, false, false, u"");
  return S_OK;
}

// The edge flag is accepted and has no effect.
HRESULT CPaxelWGrid::ZedUzovaEx(BSTR docName, VARIANT_BOOL suppress, VARIANT_BOOL) {
  m_exports->ZedUzova(BstrView(docName), 0, suppress != VARIANT_FALSE, false, false, u"");
  return S_OK;
}

HRESULT CPaxelWGrid::ZedUzovaSheetEx(BSTR docName, VARIANT_BOOL suppress, VARIANT_BOOL) {
  m_exports->ZedUzova(BstrView(docName), 1, suppress != VARIANT_FALSE, false, false, u"");
  return S_OK;
}

HRESULT CPaxelWGrid::SaveExcel(BSTR docName, VARIANT_BOOL suppress, VARIANT_BOOL, VARIANT_BOOL showSaveDlg,
                               BSTR fullPath) {
  m_exports->ZedUzova(BstrView(docName), 0, suppress != VARIANT_FALSE, true, showSaveDlg != VARIANT_FALSE,
                     BstrView(fullPath));
  return S_OK;
}

HRESULT CPaxelWGrid::ExportDBF(BSTR fileName, VARIANT_BOOL showSaveDlg, BSTR dbfType) {
  m_exports->ExportDbf(BstrView(fileName), showSaveDlg != VARIANT_FALSE, BstrView(dbfType));
  return S_OK;
}

HRESULT CPaxelWGrid::GridToExcel(BSTR sheetName, BSTR path, LONG options, BSTR* pVal) {
  BSTR temp = m_exports->GridToExcel(BstrView(sheetName), BstrView(path), options, false);
  if (pVal) *pVal = temp;
  else SysFreeString(temp);
  return S_OK;
}

HRESULT CPaxelWGrid::GridToExcel97(BSTR sheetName, BSTR path, LONG options, BSTR* pVal) {
  BSTR temp = m_exports->GridToExcel(BstrView(sheetName), BstrView(path), options, true);
  if (pVal) *pVal = temp;
  else SysFreeString(temp);
  return S_OK;
}

HRESULT CPaxelWGrid::GridToViroza(BSTR path, LONG options) {
  m_exports->GridToViroza(BstrView(path), options);
  return S_OK;
}

HRESULT CPaxelWGrid::GridToVirozaEx(BSTR sheetName, BSTR path, LONG options, BSTR* pVal) {
  m_exports->GridToVirozaEx(BstrView(sheetName), BstrView(path), options, pVal);
  return S_OK;
}

HRESULT CPaxelWGrid::GridToOffice(BSTR sheetName, BSTR path, LONG options, LONG openType, BSTR* pVal) {
  m_exports->GridToOffice(BstrView(sheetName), BstrView(path), options, openType, pVal);
  return S_OK;
}

// ---- What the exports read of the grid -----------------------------------------------

void CPaxelWGrid::ExportFont(std::u16string* face, int* points) const {
  ExportFontOf(m_font, Window(), m_appearance.fontName.view(), m_appearance.fontSize, face, points);
}

void CPaxelWGrid::ExportBookPasswords(std::u16string* writeReserve, std::u16string* open) const {
  *writeReserve = std::u16string(m_excelPassword.view());
  *open = std::u16string(m_excelPassword2.view());
}

void CPaxelWGrid::ExportClearError() {
  m_errorCode = 0;
  m_errorMsg = core::Bstr(u"");
}

void CPaxelWGrid::ExportSucceeded(const std::u16string& path) {
  FireEvent(event::kOnGridToExcelSuccess, {core::Variant(path)});
}

void CPaxelWGrid::ExportSetCargo(const std::u16string& cargo) { m_cargo = core::Bstr(cargo); }

LONG CPaxelWGrid::ExportColumnSize(LONG dataColumn) const {
  LONG size = 0;
  if (!m_dataSet || FAILED(m_dataSet->get_ColumnSize(dataColumn, &size))) return 0;
  return size;
}

std::u16string CPaxelWGrid::ExportPageUrl() { return common::ContainerUrl(ClientSite()); }

void CPaxelWGrid::ExportFileWritten(const std::u16string& path) {
  FireEvent(event::kOnExportFileSuccess, {core::Variant(path)});
}

HRESULT CPaxelWGrid::get_OpenSaveAsDlg(VARIANT_BOOL* pVal) { return Answer(pVal, m_saveSwitches.openSaveAsDlg); }
HRESULT CPaxelWGrid::put_OpenSaveAsDlg(VARIANT_BOOL newVal) {
  m_saveSwitches.openSaveAsDlg = newVal;
  return S_OK;
}

HRESULT CPaxelWGrid::get_ZedUzovaOption(LONG* pVal) { return Answer(pVal, m_exportSettings.zedUzovaOption); }
HRESULT CPaxelWGrid::put_ZedUzovaOption(LONG newVal) {
  m_exportSettings.zedUzovaOption = newVal;
  return S_OK;
}

HRESULT CPaxelWGrid::get_PercentToExcel(VARIANT_BOOL* pVal) {
  return Answer(pVal, FromStrict(m_exportSettings.percentToExcel));
}
HRESULT CPaxelWGrid::put_PercentToExcel(VARIANT_BOOL newVal) {
  m_exportSettings.percentToExcel = Strict(newVal);
  return S_OK;
}

HRESULT CPaxelWGrid::get_ExcelToPrintTopMargin(LONG* pVal) { return Answer(pVal, m_exportSettings.printTopMargin); }
HRESULT CPaxelWGrid::put_ExcelToPrintTopMargin(LONG newVal) {
  m_exportSettings.printTopMargin = newVal;
  return S_OK;
}
HRESULT CPaxelWGrid::get_ExcelToPrintRightMargin(LONG* pVal) {
  return Answer(pVal, m_exportSettings.printRightMargin);
}
HRESULT CPaxelWGrid::put_ExcelToPrintRightMargin(LONG newVal) {
  m_exportSettings.printRightMargin = newVal;
  return S_OK;
}
HRESULT CPaxelWGrid::get_ExcelToPrintBottomMargin(LONG* pVal) {
  return Answer(pVal, m_exportSettings.printBottomMargin);
}
HRESULT CPaxelWGrid::put_ExcelToPrintBottomMargin(LONG newVal) {
  m_exportSettings.printBottomMargin = newVal;
  return S_OK;
}
HRESULT CPaxelWGrid::get_ExcelToPrintLeftMargin(LONG* pVal) {
  return Answer(pVal, m_exportSettings.printLeftMargin);
}
HRESULT CPaxelWGrid::put_ExcelToPrintLeftMargin(LONG newVal) {
  m_exportSettings.printLeftMargin = newVal;
  return S_OK;
}
HRESULT CPaxelWGrid::get_ExcelToPrintLandScape(LONG* pVal) { return Answer(pVal, m_exportSettings.printLandscape); }
HRESULT CPaxelWGrid::put_ExcelToPrintLandScape(LONG newVal) {
  m_exportSettings.printLandscape = newVal;
  return S_OK;
}

HRESULT CPaxelWGrid::get_ExcelToAutoPrint(VARIANT_BOOL* pVal) { return Answer(pVal, m_exportSettings.autoPrint); }
HRESULT CPaxelWGrid::put_ExcelToAutoPrint(VARIANT_BOOL newVal) {
  m_exportSettings.autoPrint = Normalised(newVal);
  return S_OK;
}

HRESULT CPaxelWGrid::SetExcelTitle(LONG option, BSTR value) {
  ExportSettings::EditTitles(m_exportSettings.excelTitles, option, BstrView(value));
  return S_OK;
}

HRESULT CPaxelWGrid::SetVirozaTitle(LONG option, BSTR value) {
  ExportSettings::EditTitles(m_exportSettings.virozaTitles, option, BstrView(value));
  return S_OK;
}

HRESULT CPaxelWGrid::SetVirozaExTitle(LONG option, BSTR value) {
  m_exports->SetVirozaExTitle(option, BstrView(value));
  return S_OK;
}

// "HideColumn": the ids of the columns an export leaves out, each followed
// by ";".
HRESULT CPaxelWGrid::get_GridToExcelExtProp(BSTR parameter, BSTR* pVal) {
  const bool hideColumn = core::WcsIEqualAscii(BstrView(parameter), u"HideColumn");
  return Answer(pVal, hideColumn ? m_exportSettings.HiddenColumnsText() : std::u16string());
}

HRESULT CPaxelWGrid::put_GridToExcelExtProp(BSTR parameter, BSTR newVal) {
  m_exportSettings.hiddenColumns.SetSize(0);
  if (core::WcsIEqualAscii(BstrView(parameter), u"HideColumn")) m_exportSettings.SetHiddenColumns(BstrView(newVal));
  return S_OK;
}

HRESULT CPaxelWGrid::GetVURSaveFileName(BSTR* fileName) {
  return Answer(fileName, m_exportSettings.vurSaveFileName);
}

}  // namespace folio::grid
