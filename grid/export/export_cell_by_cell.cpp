// The spreadsheet exports that write every cell through the program on the
// caller's thread, without a progress dialog: ZedUzova and its siblings
// leave the filled sheet open in a shown program, SaveExcel saves it from a
// hidden one, ExportDBF has the program save it as a dBASE file. Problems
// are told in message boxes only; the grid's methods always answer S_OK.
//
// A hidden program is always quit before the method returns: nobody could
// ever close it otherwise. A file the user agreed to replace is replaced
// only by the save itself (the program writes the new file whole before it
// takes the old one's place), so a failed export never costs the old file.
#include <algorithm>
#include <string>
#include <vector>

#include "common/bind_status_callback.h"
#include "common/export_file_dialogs.h"
#include "common/number_text.h"
#include "common/size_check.h"
#include "common/text_functions.h"
#include "core/variant.h"
#include "grid/cell_variants.h"
#include "grid/export/export_files.h"
#include "grid/export/export_header.h"
#include "grid/export/grid_exports.h"
#include "grid/export/paxel_excel.h"
#include "grid/export_text.h"
#include "shell/files.h"
#include "shell/script_files.h"
#include "win/commdlg.h"
#include "win/msgbox.h"

namespace folio::grid {

namespace {

// A width in pixels as whole characters of `zero` pixels, rounded up.
int WidthInCharacters(int pixels, int zero) {
  return static_cast<int>((static_cast<long long>(pixels) + zero - 1) / zero);
}

constexpr int kLeft = -4131, kCentre = -4108, kRight = -4152;
constexpr char16_t kDateMask[] = u"XXXX/XX/XX";
constexpr LONG kOptionTextAsText = 0x1;
constexpr LONG kOptionTitles = 0x2;

bool IsNumericText(const std::u16string& text) { return common::TxtIsNumericW(text.c_str()) != 0; }

// The program of one export: quit on the way out when it was started
// hidden (nobody could close it otherwise); a shown one stays with what
// was written.
struct ProgramScope {
  CPaxelExcel excel;
  bool hidden = false;
  bool quit = false;  // already told to quit
  ~ProgramScope() {
    if (hidden && !quit && excel.Application()) excel.Quit();
  }
  // After a failed write: the book is closed, unsaved.
  void Abandon() { excel.CloseWorkbooks(); }
};

// Whether a file the script named may be written: a path without a
// folder is saved nowhere, and an existing file only when the user agrees
// to replace it. Nothing is started otherwise.
bool NamedFileWritable(const std::u16string& path) {
  return ExportPathHasFolder(path) && (!ExportFileExists(path) || common::MayReplaceExportFile(nullptr, path));
}

}  // namespace

bool GridExports::PageMayNameExportFile() { return shell::PageMayNameFiles(m_grid.ExportPageUrl()); }

std::vector<int> GridExports::CellExportColumnMap() const {
  std::vector<int> map;
  int next = 0;
  for (int i = 0; i < Model().columns.GetCount(); ++i) {
    const CGridColumn* c = Model().columns.GetAt(i);
    const bool bound = c->valuekind == 2 && c->valueindex > 0;
    map.push_back(bound || !m_grid.ExportColumnShown(i, true) ? next++ : -1);
  }
  return map;
}

std::vector<int> GridExports::CellExportColumnsToWrite() const {
  if (Model().columns.GetCount() == 0 || !DataSet()) return {};
  std::vector<int> map = CellExportColumnMap();
  if (ExportedColumnCount(map) == 0) map.clear();
  return map;
}

int GridExports::WriteCellRows(CPaxelExcel& excel, const std::vector<int>& map, int firstRow, bool suppress,
                               bool olderExcel) {
  const int rows = m_grid.ExportRowCount();
  for (int r = 0; r < rows; ++r) {
    const LONG level = m_grid.ExportRowLevel(r);
    for (int column = 0; column < Model().columns.GetCount() && column < static_cast<int>(map.size()); ++column) {
      const int position = map[static_cast<size_t>(column)];
      if (position < 0) continue;
      const CGridColumn* c = Model().columns.GetAt(column);
      const int decimals = m_grid.ExportColumnDecimals(r, column);
      // The value as the grid shows it: subtotal sources, combo and lookup
      // texts, dates masked, display masks.
      core::Variant value;
      m_grid.ExportValue(r, column, &value);
      COLORREF back = 0, fore = 0;
      m_grid.ExportCellColors(level, r, column, value, &back, &fore);
      bool prefixed = false;
      if (c->datatype == 4) {
        value = value.vt == VT_BSTR ? core::Variant(common::ApplyMask(std::u16string(TextOf(value)).c_str(), kDateMask,
                                                                      m_grid.ExportUsePartMask()))
                                    : core::Variant();
      } else if (value.vt == VT_BSTR) {
        const bool masked = level == 0 && (!c->mask.empty() || c->maskkind == 4);
        std::u16string text(TextOf(value));
        if (masked) {
          text = m_grid.ExportMaskedText(text, column, r);
          if (olderExcel && IsNumericText(text)) text = u"'" + text;
          prefixed = olderExcel;
        } else if (olderExcel && IsNumericText(text)) {
          // Digits stay text, as the grid shows them.
          text = u"'" + text;
          prefixed = true;
        }
        value = core::Variant(text);
      }
      int align = kLeft;
      if (c->align == 2) align = kCentre;
      else if (c->align == 3) align = kRight;
      else if (c->align == 0) align = c->datatype == 4 ? kCentre : IsNumberColumnType(c->datatype) ? kRight : kLeft;
      if (FAILED(excel.SelectCell(firstRow + r, position)) || FAILED(excel.SetBorderLineStyle(1)) ||
          FAILED(excel.SetHorizontalAlignment(align)) ||
          (IsColorSet(back) && FAILED(excel.SetInteriorColor(back))) || (IsColorSet(fore) && FAILED(excel.SetFontColor(fore))))
        return 0;
      std::u16string text = VariantToExportText(value, decimals, c->datadec, false).value_or(u"");
      // A repeat of the row above over the column's merged run is left
      // empty, its looks kept.
      const bool repeated = suppress && level == 0 && r > 0 && c->editstyle != kStyleCheckBox && c->suppress >= 1 &&
                            m_grid.ExportRepeatsRowAbove(r, column);
      if (!repeated) {
        if ((c->datatype == 1 && (m_settings.zedUzovaOption & kOptionTextAsText) && !prefixed) ||
            (c->datatype == 0 && c->valuekind == 4))
          text = u"'" + text;
        if (!text.empty() && FAILED(excel.SetValue(text.c_str()))) return 0;
      }
      if ((c->datatype == 2 || c->datatype == 9) && FAILED(excel.SetDecimalFormat(0))) return 0;
      if (c->datatype == 3 && FAILED(excel.SetDecimalFormat(decimals < 0 ? c->datadec : decimals))) return 0;
    }
  }
  return 1;
}

int GridExports::WriteCellSummaryRow(CPaxelExcel& excel, const std::vector<int>& map, int row, bool olderExcel) {
  for (int column = 0; column < Model().columns.GetCount() && column < static_cast<int>(map.size()); ++column) {
    const int position = map[static_cast<size_t>(column)];
    if (position < 0) continue;
    const CGridColumn* c = Model().columns.GetAt(column);
    const int decimals = m_grid.ExportColumnDecimals(0, column);
    int align = 0;
    if (olderExcel)
      align = c->align == 3 ? kRight : c->align != 0 ? kCentre : IsNumberColumnType(c->datatype) ? kRight : kCentre;
    else if (c->align == 2) align = kCentre;
    else if (c->align == 3) align = kRight;
    else if (c->align != 0) align = kLeft;
    else align = c->datatype == 4 ? kCentre : IsNumberColumnType(c->datatype) ? kRight : kLeft;
    if (FAILED(excel.SelectCell(row, position)) || FAILED(excel.SetBorderLineStyle(1)) ||
        FAILED(excel.SetHorizontalAlignment(align)) ||
        (IsColorSet(c->sumbgcolor) && FAILED(excel.SetInteriorColor(c->sumbgcolor))) ||
        (IsColorSet(c->sumcolor) && FAILED(excel.SetFontColor(c->sumcolor))))
      return 0;
    if (c->sumtext.empty()) continue;
    int mark = 0;
    VARTYPE type = VT_EMPTY;
    const std::u16string text = SummaryCellText(column, 1, false, &mark, &type);
    if (FAILED(excel.SetValue(text.c_str()))) return 0;
    const bool whole = type == VT_I4 || type == VT_I8;
    if ((c->datatype == 2 || c->datatype == 9) && whole && FAILED(excel.SetDecimalFormat(0))) return 0;
    if (c->datatype == 3 && (whole || type == VT_R4 || type == VT_R8) &&
        FAILED(excel.SetDecimalFormat(decimals < 0 ? c->datadec : decimals)))
      return 0;
  }
  return 1;
}

void GridExports::ZedUzova(std::u16string_view sheetName, int sheetMode, bool suppress, bool save, bool showSaveDialog,
                           std::u16string_view fullPath) {
  std::u16string path(fullPath), name(sheetName);
  if (common::TxtCheckSizeOver(path.c_str(), 256, u"SavePath") ||
      common::TxtCheckSizeOver(name.c_str(), 31, u"SheetName"))
    return;
  if (save) {
    // A page that may not name files gets the user's choice.
    if (showSaveDialog || !PageMayNameExportFile()) {
      if (!common::AskExportSavePath(m_grid.ExportOwner(), u"Excel Files(*.xls)\0*.xls\0", &path)) return;
    } else if (!NamedFileWritable(path)) {
      return;
    }
  }
  const std::vector<int> map = CellExportColumnsToWrite();
  if (map.empty()) return;
  const int exported = ExportedColumnCount(map);

  ProgramScope program;
  CPaxelExcel& excel = program.excel;
  program.hidden = save;
  if (FAILED(excel.Open(sheetMode, save ? 0 : 1))) return;
  int titleRows = 0;
  if (m_settings.zedUzovaOption & kOptionTitles) {
    // A failed paste has told the program to quit.
    if (!PasteTitleRows(excel, &titleRows, exported)) {
      program.quit = true;
      return;
    }
  }
  if (FAILED(excel.SetSheetName(name.c_str()))) return program.Abandon();
  int headerRows = 0;
  if (m_grid.ExportViewHeader())
    headerRows = Model().hasTopGroups && Model().hasGroups ? 3 : Model().hasTopGroups || Model().hasGroups ? 2 : 1;
  const int zero = std::max(1, m_grid.ExportCharWidth());
  for (int i = 0; i < static_cast<int>(map.size()); ++i) {
    if (map[static_cast<size_t>(i)] < 0) continue;
    const int width = Model().columns.GetAt(i)->width;
    if (FAILED(excel.SelectColumn(map[static_cast<size_t>(i)])) ||
        FAILED(excel.SetColumnWidth(WidthInCharacters(width, zero))))
      return program.Abandon();
  }
  if (m_grid.ExportViewHeader()) {
    int rows = 0;
    for (const ExportHeaderCell& cell : LayoutExportHeader(Model(), map, titleRows, &rows)) {
      COLORREF back = 0, fore = 0;
      int style = 0;
      ExportHeaderLooks(cell, &back, &fore, &style);
      if (FAILED(excel.SelectRange(cell.top, cell.bottom, cell.first, cell.last, 1)) || FAILED(excel.Select()) ||
          FAILED(excel.SetBorderLineStyle(1)) || FAILED(excel.SetHorizontalAlignment(kCentre)) ||
          FAILED(excel.SetVerticalAlignment(kCentre)) || FAILED(excel.SetInteriorColor(back)) ||
          FAILED(excel.SetFontColor(fore)))
        return program.Abandon();
      const std::u16string text = ExportHeaderText(cell, HeaderTextRules::kOlderExcel);
      if (!text.empty() && FAILED(excel.SetValue(text.c_str()))) return program.Abandon();
    }
  }
  const int top = titleRows + headerRows;
  if (!WriteCellRows(excel, map, top + (m_grid.ExportViewSummary() == 2 ? 1 : 0), suppress, true))
    return program.Abandon();
  if (m_grid.ExportViewSummary() == 1 || m_grid.ExportViewSummary() == 2) {
    const int row = m_grid.ExportViewSummary() == 1 ? top + m_grid.ExportRowCount() : top;
    if (!WriteCellSummaryRow(excel, map, row, true)) return program.Abandon();
  }
  if (!save) return;
  CreateExportFolders(path);
  excel.SaveAs(path.c_str(), u"", u"");
}

void GridExports::ExportDbf(std::u16string_view fileName, bool showSaveDialog, std::u16string_view dbfType) {
  {
    CPaxelExcel probe;
    const HRESULT version = probe.IsVersion12OrLater();
    if (version == S_OK) {
      MessageBoxW(nullptr, u"Office2007 버전에서는 DBF파일형식이 저장되지 않습니다.", u"DBF Error", MB_OK);
      return;
    }
    if (FAILED(version) && version != E_FAIL) return;  // not installed: the wrapper has told it
  }
  std::u16string path(fileName);
  const std::u16string type(dbfType);
  if (common::TxtCheckSizeOver(path.c_str(), 256, u"ExportDBF-SavePath") ||
      common::TxtCheckSizeOver(type.c_str(), 4, u"ExportDBF-DBFType"))
    return;
  if (Model().hasTopGroups || Model().hasGroups) {
    MessageBoxW(nullptr, u"Group으로 묶인 경우는 DBF로 Export할수 없습니다.", u"DBF Error", MB_OK);
    return;
  }
  const bool dialog = showSaveDialog || !PageMayNameExportFile();
  bool appended = false;
  if (dialog) {
    if (!common::AskExportSavePath(m_grid.ExportOwner(), u"DBF Files(*.dbf)\0*.dbf\0", &path)) return;
    const std::u16string fileName = ExportNameOf(path);
    const size_t dot = fileName.rfind(u'.');
    if (dot == std::u16string::npos || fileName.substr(dot + 1) != u"dbf") {
      path += u".dbf";
      appended = true;
    }
  } else if (!NamedFileWritable(path)) {
    return;
  }
  const std::vector<int> map = CellExportColumnsToWrite();
  if (map.empty()) return;
  const int exported = ExportedColumnCount(map);

  ProgramScope program;
  CPaxelExcel& excel = program.excel;
  program.hidden = true;
  if (FAILED(excel.Open(0, 0))) return;
  int titleRows = 0;
  if (m_settings.zedUzovaOption & kOptionTitles) {
    if (!PasteTitleRows(excel, &titleRows, exported)) {
      program.quit = true;
      return;
    }
  }
  if (FAILED(excel.SetSheetName(u"11"))) return;
  const int headerRows = m_grid.ExportViewHeader() ? 1 : 0;
  const int zero = std::max(1, m_grid.ExportCharWidth());
  for (int i = 0; i < static_cast<int>(map.size()); ++i) {
    if (map[static_cast<size_t>(i)] < 0) continue;
    const int width = Model().columns.GetAt(i)->width;
    if (FAILED(excel.SelectColumn(map[static_cast<size_t>(i)])) ||
        FAILED(excel.SetColumnWidth(WidthInCharacters(width, zero)))) {
      program.Abandon();
      return;
    }
  }
  if (m_grid.ExportViewHeader()) {
    int rows = 0;
    for (const ExportHeaderCell& cell : LayoutExportHeader(Model(), map, titleRows, &rows)) {
      const CGridColumn* c = Model().columns.GetAt(cell.index);
      const std::u16string text = ExportHeaderText(cell, HeaderTextRules::kMaskAndSplit);
      if (FAILED(excel.SelectRange(cell.top, cell.bottom, cell.first, cell.last, 1)) || FAILED(excel.Select()) ||
          FAILED(excel.SetBorderLineStyle(1)) || FAILED(excel.SetHorizontalAlignment(kCentre)) ||
          FAILED(excel.SetVerticalAlignment(kCentre)) || FAILED(excel.SetInteriorColor(c->headbgcolor)) ||
          FAILED(excel.SetFontColor(c->headcolor)) || (!text.empty() && FAILED(excel.SetValue(text.c_str())))) {
        program.Abandon();
        return;
      }
    }
  }
  const int top = titleRows + headerRows;
  if (!WriteCellRows(excel, map, top + (m_grid.ExportViewSummary() == 2 ? 1 : 0), false, false)) {
    program.Abandon();
    return;
  }
  if ((m_grid.ExportViewSummary() == 1 || m_grid.ExportViewSummary() == 2) &&
      !WriteCellSummaryRow(excel, map, m_grid.ExportViewSummary() == 1 ? top + m_grid.ExportRowCount() : top, false)) {
    program.Abandon();
    return;
  }
  // A name the dialog did not end in ".dbf" has not been asked about.
  if (appended && ExportFileExists(path) && !common::MayReplaceExportFile(nullptr, path)) return;
  if (!dialog) CreateExportFolders(path);
  if (SUCCEEDED(excel.SaveAsDbf(path.c_str(), type.c_str()))) excel.CloseWorkbooksQuietly();
}

}  // namespace folio::grid
