// The grid's settings of the spreadsheet exports (print layout, title
// lists, columns to leave out) and what one export leaves for the next.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/text_array.h"
#include "core/bstr.h"
#include "core/types.h"

namespace folio::grid {

struct ExportSettings {
  LONG zedUzovaOption = -1;
  int percentToExcel = 1;  // strict
  LONG printTopMargin = -1;
  LONG printRightMargin = -1;
  LONG printBottomMargin = -1;
  LONG printLeftMargin = -1;
  LONG printLandscape = -1;
  VARIANT_BOOL autoPrint = VARIANT_FALSE;  // normalised
  // SetExcelTitle's and SetVirozaTitle's entries.
  common::CTextArray excelTitles;
  common::CTextArray virozaTitles;
  // GridToExcelExtProp "HideColumn": the ids of the columns left out.
  common::CTextArray hiddenColumns;
  // The book file of the last GridToOffice (GetVURSaveFileName).
  core::Bstr vurSaveFileName{u""};
  // The save dialog's filter and the .xls choice of the last GridToExcel;
  // GridToExcel97 keeps them.
  int excelChosenFilter = 0;
  bool excelSaveAs97 = false;
  // The sheet name of the last GridToExcel or GridToVirozaEx (GridToViroza
  // takes it), and a target file another program held in a run that did
  // not report it (the next run that reports such files does).
  std::u16string sheetName;
  std::u16string busyPath;

  // SetExcelTitle and SetVirozaTitle: 0 empties the list, 1 appends the
  // text, other options do nothing.
  static void EditTitles(common::CTextArray& titles, LONG option, std::u16string_view value);
  static std::vector<std::u16string> Texts(const common::CTextArray& list);
  // "HideColumn" as the property reads it: each id followed by ";". Set
  // from such a text, blanks outside quotes dropped from the ids.
  std::u16string HiddenColumnsText() const;
  void SetHiddenColumns(std::u16string_view text);
};

}  // namespace folio::grid
