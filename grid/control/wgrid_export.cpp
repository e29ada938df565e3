// Settings of the spreadsheet and file exports (print layout, title lists
// and columns to leave out), the text file export's methods, and what the
// exports read of the grid.
#include "common/bind_status_callback.h"
#include "common/registry_value.h"
#include "common/tokenizers.h"
#include "wgrid.h"
#include "wgrid_util.h"

namespace folio::grid {

namespace {
// 0 empties the list, 1 appends the text, other options do nothing.
void EditTitles(common::CTextArray& titles, LONG option, BSTR value) {
  if (option == 0) titles.SetSize(0);
  if (option == 1) titles.Add(View(value).empty() ? nullptr : std::u16string(View(value)).c_str());
}
}  // namespace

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
  int options = (exportHide == VARIANT_TRUE ? kExportHidden : 0) | (appending ? kExportAppend : 0);
  const char16_t* delimiter = u"";
  switch (type) {
    case 0: delimiter = u","; break;
    case 1: delimiter = u"\t"; break;
    case 2: break;
    case 3:
      delimiter = u",";
      options |= kExportAltType;
      break;
    default: options |= kExportAltType; break;  // nothing between the fields
  }
  ExportTextFile(*this, View(filename), delimiter, options);
  return S_OK;
}

HRESULT CPaxelWGrid::ExportFile2(BSTR filename, BSTR delimiter, LONG option) {
  ExportTextFile(*this, View(filename), View(delimiter), option);
  return S_OK;
}

LONG CPaxelWGrid::ExportColumnSize(LONG dataColumn) const {
  LONG size = 0;
  if (!m_dataSet || FAILED(m_dataSet->get_ColumnSize(dataColumn, &size))) return 0;
  return size;
}

std::u16string CPaxelWGrid::ExportPageUrl() { return common::ContainerUrl(ClientSite()); }

void CPaxelWGrid::ExportFileWritten(const std::u16string& path) {
  FireEvent(event::kOnExportFileSuccess, {core::Variant(path)});
}

HRESULT CPaxelWGrid::get_OpenSaveAsDlg(VARIANT_BOOL* pVal) { return Out(pVal, m_saveSwitches.openSaveAsDlg); }
HRESULT CPaxelWGrid::put_OpenSaveAsDlg(VARIANT_BOOL newVal) {
  m_saveSwitches.openSaveAsDlg = newVal;
  return S_OK;
}

HRESULT CPaxelWGrid::get_ZedUzovaOption(LONG* pVal) { return Out(pVal, m_zedUzovaOption); }
HRESULT CPaxelWGrid::put_ZedUzovaOption(LONG newVal) {
  m_zedUzovaOption = newVal;
  return S_OK;
}

HRESULT CPaxelWGrid::get_PercentToExcel(VARIANT_BOOL* pVal) { return Out(pVal, FromStrict(m_percentToExcel)); }
HRESULT CPaxelWGrid::put_PercentToExcel(VARIANT_BOOL newVal) {
  m_percentToExcel = Strict(newVal);
  return S_OK;
}

HRESULT CPaxelWGrid::get_ExcelToPrintTopMargin(LONG* pVal) { return Out(pVal, m_excelToPrintTopMargin); }
HRESULT CPaxelWGrid::put_ExcelToPrintTopMargin(LONG newVal) {
  m_excelToPrintTopMargin = newVal;
  return S_OK;
}
HRESULT CPaxelWGrid::get_ExcelToPrintRightMargin(LONG* pVal) { return Out(pVal, m_excelToPrintRightMargin); }
HRESULT CPaxelWGrid::put_ExcelToPrintRightMargin(LONG newVal) {
  m_excelToPrintRightMargin = newVal;
  return S_OK;
}
HRESULT CPaxelWGrid::get_ExcelToPrintBottomMargin(LONG* pVal) { return Out(pVal, m_excelToPrintBottomMargin); }
HRESULT CPaxelWGrid::put_ExcelToPrintBottomMargin(LONG newVal) {
  m_excelToPrintBottomMargin = newVal;
  return S_OK;
}
HRESULT CPaxelWGrid::get_ExcelToPrintLeftMargin(LONG* pVal) { return Out(pVal, m_excelToPrintLeftMargin); }
HRESULT CPaxelWGrid::put_ExcelToPrintLeftMargin(LONG newVal) {
  m_excelToPrintLeftMargin = newVal;
  return S_OK;
}
HRESULT CPaxelWGrid::get_ExcelToPrintLandScape(LONG* pVal) { return Out(pVal, m_excelToPrintLandScape); }
HRESULT CPaxelWGrid::put_ExcelToPrintLandScape(LONG newVal) {
  m_excelToPrintLandScape = newVal;
  return S_OK;
}

HRESULT CPaxelWGrid::get_ExcelToAutoPrint(VARIANT_BOOL* pVal) { return Out(pVal, m_excelToAutoPrint); }
HRESULT CPaxelWGrid::put_ExcelToAutoPrint(VARIANT_BOOL newVal) {
  m_excelToAutoPrint = Normalised(newVal);
  return S_OK;
}

HRESULT CPaxelWGrid::SetExcelTitle(LONG option, BSTR value) {
  EditTitles(m_excelTitles, option, value);
  return S_OK;
}

HRESULT CPaxelWGrid::SetVirozaTitle(LONG option, BSTR value) {
  EditTitles(m_virozaTitles, option, value);
  return S_OK;
}

// The Viroza titles when the user's Viroza setting is on, else those of
// the spreadsheet export.
HRESULT CPaxelWGrid::SetVirozaExTitle(LONG option, BSTR value) {
  if (common::ReadRegistryDword(HKEY_CURRENT_USER, u"Software\\Vuv", u"IsViroza", 0) != 0)
    return SetVirozaTitle(option, value);
  return SetExcelTitle(option, value);
}

// "HideColumn": the ids of the columns an export leaves out, each followed
// by ";".
HRESULT CPaxelWGrid::get_GridToExcelExtProp(BSTR parameter, BSTR* pVal) {
  std::u16string text;
  if (core::WcsIEqualAscii(View(parameter), u"HideColumn")) {
    for (int i = 0; i < m_excelHiddenColumns.GetCount(); ++i) {
      if (const WCHAR* id = m_excelHiddenColumns.GetAt(i)) text += id;
      text += u';';
    }
  }
  return OutText(pVal, text);
}

// Blanks outside quotes are dropped from the ids.
HRESULT CPaxelWGrid::put_GridToExcelExtProp(BSTR parameter, BSTR newVal) {
  m_excelHiddenColumns.SetSize(0);
  if (core::WcsIEqualAscii(View(parameter), u"HideColumn"))
    common::TxtSplitW(std::u16string(View(newVal)).c_str(), m_excelHiddenColumns, u";", u' ', true, true, true,
                      false);
  return S_OK;
}

HRESULT CPaxelWGrid::GetVURSaveFileName(BSTR* fileName) { return Out(fileName, m_vurSaveFileName); }

}  // namespace folio::grid
