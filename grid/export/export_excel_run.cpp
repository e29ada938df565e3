// GridToExcel and GridToExcel97: what the grid shows put into the
// spreadsheet program on a worker thread behind the Excel progress dialog.
// The method checks its arguments and the program, settles the file, runs
// the worker and reports the outcome as an event once the dialog is gone.
// The worker starts the program, pastes the title rows, writes the header,
// pastes the rows in chunks of 1000 over as many sheets as the file's row
// limit needs, then shows the program or saves the book and quits it.
//
// The worker reads the grid only through the run (on the grid's thread);
// what it has to tell the method it leaves in the run's result.
#include <algorithm>
#include <string>
#include <vector>

#include "common/export_file_dialogs.h"
#include "common/size_check.h"
#include "common/text_functions.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "grid/export/export_files.h"
#include "grid/export/export_header.h"
#include "grid/export/export_html.h"
#include "grid/export/export_options.h"
#include "grid/export/export_run.h"
#include "grid/export/grid_exports.h"
#include "grid/export/paxel_excel.h"
#include "grid/export/text_file_export.h"
#include "shell/files.h"

namespace folio::grid {

// What the method settles before the run; the worker reads nothing else of
// the grid outside the run's calls.
struct ExcelRunPlan {
  std::vector<int> map;  // export position per grid column, -1 left out
  int exported = 0;
  bool hasColumns = false;
  bool hasDataSet = false;
  bool xlsxCapable = false;  // the installed program writes .xlsx
  bool excel97Mode = false;  // GridToExcel97
  bool saveAs97 = false;     // the .xls filter was chosen
  bool recordPath = true;    // the saved path goes to Cargo
  std::u16string face;
  int fontSize = 11;
  LONG topMargin = -1, rightMargin = -1, bottomMargin = -1, leftMargin = -1, orientation = -1;
  bool autoPrint = false;
  std::u16string writeReservePassword, openPassword;
  int rows = 0;
  LONG viewSummary = 0;
  HWND window = nullptr;  // the clipboard's owner
  std::vector<std::u16string> titles;  // SetExcelTitle's entries
};

namespace {

constexpr LONG kOptionStartWithXls = 0x1000;
constexpr LONG kOptionTextInstead = 0x2000;

constexpr int kRowsPerChunk = 1000;

enum : LONG {
  kErrorTooManyColumns = 40001,
  kErrorDialogCancelled = 40002,
  kErrorOpen = 40003,
  kErrorSheetName = 40004,
  kErrorTitles = 40005,
  kErrorRows = 40006,
  kErrorLaterTitles = 40007,
  kErrorLaterHeader = 40008,
  kErrorShow = 40009,
  kErrorCancelled = 40010,
  kErrorHeader = 40011,
  kErrorNotInstalled = 40012,
  kErrorSave = 40013,
  kErrorNoDataSet = 40014,
  kErrorFileHeld = 30006,
};

constexpr char16_t kFilterXlsx[] =
    u"Excel 통합 문서 (*.xlsx)\0*.xlsx\0Excel 97-2003 통합 문서 (*.xls)\0*.xls\0All Files(*.*)\0*.*\0";
constexpr char16_t kFilterXls[] = u"Excel 통합 문서 (*.xls)\0*.xls\0All Files(*.*)\0*.*\0";

}  // namespace

std::vector<int> GridExports::LongExportColumnMap(bool hidden, bool byName) const {
  std::vector<int> map;
  int next = 0;
  for (int i = 0; i < Model().columns.GetCount(); ++i) {
    const CGridColumn* c = Model().columns.GetAt(i);
    bool out = !c || c->valueindex < 0 || (!hidden && !m_grid.ExportColumnShown(i, true));
    for (int k = 0; byName && !out && k < m_settings.hiddenColumns.GetCount(); ++k)
      if (const WCHAR* id = m_settings.hiddenColumns.GetAt(k); id && core::WcsIEqualAscii(id, c->id)) out = true;
    map.push_back(out ? -1 : next++);
  }
  return map;
}

BSTR GridExports::GridToExcel(std::u16string_view sheetName, std::u16string_view pathIn, LONG options, bool excel97) {
  std::u16string path(pathIn), name(sheetName);
  std::u16string password, openPassword;
  m_grid.ExportBookPasswords(&password, &openPassword);
  if (common::TxtCheckSizeOver(path.c_str(), 256, u"GridToExcel-SavePath") ||
      common::TxtCheckSizeOver(name.c_str(), 31, u"GridToExcel-SheetName") ||
      (!excel97 && common::TxtCheckSizeOver(password.c_str(), 24, u"GridToExcel-Password")))
    return nullptr;
  if ((options & kOptionUnseen) && !(options & kOptionSave)) return nullptr;

  ExcelRunPlan plan;
  {
    CPaxelExcel probe;
    if (!probe.IsInstalled((options & kOptionTextInstead) ? 0 : 1)) {
      SetGridError(kErrorNotInstalled);
      if (options & kOptionTextInstead) ExportTextFile(m_grid, u"ExportFile", u",", 4);
      return nullptr;
    }
    plan.map = LongExportColumnMap((options & kOptionHidden) != 0);
    plan.exported = ExportedColumnCount(plan.map);
    plan.xlsxCapable = probe.IsVersion12OrLater() == S_OK;
    if (!plan.xlsxCapable && plan.exported > 256) {
      SetGridError(kErrorTooManyColumns);
      return nullptr;
    }
  }
  if (!excel97) {
    m_settings.excelChosenFilter = 0;
    m_settings.excelSaveAs97 = false;
  }

  if (options & kOptionSave) {
    // A page that may not name files gets the user's choice.
    if (!path.empty() && !(options & kOptionDialog) && !PageMayNameExportFile()) options |= kOptionDialog;
    if (options & kOptionDialog) {
      int filter = plan.xlsxCapable && (options & kOptionStartWithXls) ? 2 : 1;
      if (!common::AskExportSavePath(m_grid.ExportOwner(), plan.xlsxCapable ? kFilterXlsx : kFilterXls, &path,
                                     &filter)) {
        if (options & (kOptionUnseen | kOptionDialogCancelEnds)) {
          SetGridError(kErrorDialogCancelled, std::nullopt, false);
          return nullptr;
        }
        // The user chose no file: the book is shown, and saved nowhere.
        plan.recordPath = false;
        options &= ~kOptionSave;
      } else if (!(options & kOptionAddSheet)) {
        m_settings.excelChosenFilter = filter;
        const std::u16string chosen = path;
        path = FixExcelExtension(chosen, filter, plan.xlsxCapable, &m_settings.excelSaveAs97);
        // The dialog asked about the name it gave; a name made longer here
        // is asked about once more. The old file goes only when the new
        // book is saved over it.
        if (path != chosen && ExportFileExists(path) && !common::MayReplaceExportFile(nullptr, path)) return nullptr;
      }
    } else if (!(options & kOptionAddSheet)) {
      int filter = 1;
      if (plan.xlsxCapable) {
        const size_t dot = path.rfind(u'.');
        filter = dot == std::u16string::npos ? 0 : EndsWithExtension(path, u"xls") ? 2 : 1;
      }
      if (filter) path = FixExcelExtension(path, filter, plan.xlsxCapable, &m_settings.excelSaveAs97);
      if (ExportFileExists(path) && !common::MayReplaceExportFile(nullptr, path)) {
        if (options & kOptionUnseen) return nullptr;
        // Not to be replaced: the book is shown, and saved nowhere.
        plan.recordPath = false;
        options &= ~kOptionSave;
      }
    }
  }

  plan.hasColumns = Model().columns.GetCount() > 0;
  plan.hasDataSet = DataSet() != nullptr;
  plan.excel97Mode = excel97;
  plan.saveAs97 = m_settings.excelSaveAs97;
  m_grid.ExportFont(&plan.face, &plan.fontSize);
  plan.topMargin = m_settings.printTopMargin;
  plan.rightMargin = m_settings.printRightMargin;
  plan.bottomMargin = m_settings.printBottomMargin;
  plan.leftMargin = m_settings.printLeftMargin;
  plan.orientation = m_settings.printLandscape;
  plan.autoPrint = m_settings.autoPrint != VARIANT_FALSE;
  plan.writeReservePassword = password;
  plan.openPassword = openPassword;
  plan.rows = plan.hasDataSet ? static_cast<int>(m_grid.ExportRowCount()) : 0;
  plan.viewSummary = m_grid.ExportViewSummary();
  plan.window = m_grid.ExportOwner();
  plan.titles = ExcelTitleTexts();

  m_grid.ExportClearError();
  const ExportOutcome outcome =
      m_host.RunLongExport(ExportFamily::Excel, {name, path, static_cast<int>(options), 0, 0},
                    [this, &plan](ExportRun& run) { return RunGridToExcel(run, plan); });
  const ExportRunResult& result = outcome.result;
  if (result.cargoSet) m_grid.ExportSetCargo(result.cargo);
  m_settings.sheetName = name;
  // A held file of this run, or of an earlier one that did not report it.
  if (!result.busyPath.empty()) m_settings.busyPath = result.busyPath;
  if (!m_settings.busyPath.empty()) {
    SetGridError(kErrorFileHeld, m_settings.busyPath);
    m_settings.busyPath.clear();
  } else if (outcome.cancelled) SetGridError(kErrorCancelled);
  else if (result.error) SetGridError(result.error);
  else m_grid.ExportSucceeded(result.cargoSet ? result.cargo : result.tempWorkbookPath);
  return result.tempWorkbookPath.empty() ? nullptr : SysAllocString(result.tempWorkbookPath.c_str());
}

int GridExports::RunGridToExcel(ExportRun& run, const ExcelRunPlan& plan) {
  ExportRunResult& out = run.result;
  const ExportRunArgs& args = run.args;
  const int options = args.options;
  if (!plan.hasColumns) return 1;
  if (!plan.hasDataSet) {
    out.error = kErrorNoDataSet;
    return 0;
  }
  if ((options & kOptionUnseen) && !(options & kOptionSave)) return 1;
  if (plan.exported == 0) return 1;
  CPaxelExcel excel;
  excel.SetProgressWindow(run.ProgressWindow());
  run.Report(kExportStarted);

  const auto [openMode, saving, workBook, file] = SettleRunBook(run, plan.xlsxCapable ? u"Sheet1.xlsx" : u"Sheet1.xls");
  if (!workBook && saving && !(options & kOptionAddSheet) && !file.empty() && ExportFileHeld(file)) {
    // Another program has the target open: nothing is started.
    out.busyPath = file;
    return 0;
  }
  excel.SetFileName(file.c_str());

  // A failed step: the program quits (when it was started) and the run
  // ends with the step's error.
  auto fail = [&](LONG code) {
    out.error = code;
    if (excel.Application()) excel.Quit();
    return 0;
  };
  if (FAILED(excel.Open(openMode, 0))) return fail(kErrorOpen);
  if (FAILED(excel.SetSheetName(args.sheetName.c_str()))) return fail(kErrorSheetName);
  if (plan.topMargin != -1 || plan.rightMargin != -1 || plan.bottomMargin != -1 || plan.leftMargin != -1 ||
      plan.orientation != -1) {
    // Failures here are told by the wrapper and cost nothing else.
    if (SUCCEEDED(excel.GetPageSetup())) {
      if (plan.bottomMargin >= 1) excel.SetBottomMargin(plan.bottomMargin);
      if (plan.leftMargin >= 1) excel.SetLeftMargin(plan.leftMargin);
      if (plan.topMargin >= 1) excel.SetTopMargin(plan.topMargin);
      if (plan.rightMargin >= 1) excel.SetRightMargin(plan.rightMargin);
      if (plan.orientation == 1 || plan.orientation == 2) excel.SetOrientation(plan.orientation);
    }
  }
  run.Report(kExportProgramReady);

  const bool use97 = plan.excel97Mode && excel.IsVersion97() == S_OK;
  // Title rows, then the header: read from the grid on its thread, written
  // here (the program's objects answer this thread only). A failed paste
  // has told the program to quit already.
  int titleRows = 0;
  if (!PasteTitles(excel, plan.titles, plan.exported, use97, plan.window, &titleRows)) {
    out.error = kErrorTitles;
    return 0;
  }
  ExcelHeaderPlan header;
  if (!run.OnGridThread([&] { header = PlanExcelHeader(plan.map, titleRows); }) ||
      !WriteExcelHeaderPlan(excel, header, plan.face, plan.fontSize, true, &run))
    return fail(kErrorHeader);
  const int headerRows = header.rows;
  const int firstDataRow = titleRows + headerRows;

  // Rows per sheet: the file's limit less the rows above the data, and
  // less the summary row on top of each sheet.
  const bool xlsxFile = plan.xlsxCapable && file.size() >= 5 && file[file.size() - 5] == u'.' &&
                        core::WcsIEqualAscii(std::u16string_view(file).substr(file.size() - 4), u"xlsx");
  const long long limit = xlsxFile ? 0x100000 : 0x10000;
  const int perSheet =
      static_cast<int>(std::max<long long>(1, limit - firstDataRow - (plan.viewSummary == 2 ? 1 : 0)));
  const int rows = plan.rows;

  BodyChunkRequest request;
  request.kind = use97 ? BodyDocumentKind::kExcel97 : BodyDocumentKind::kExcel;
  request.face = core::ToNarrow(plan.face, CP_ACP);
  request.size = plan.fontSize;
  request.map = plan.map;
  request.options = options;
  request.headerRows = firstDataRow;
  // A chunk not pasted: a cancelled run's book is closed unsaved.
  auto abandon = [&](bool quit) {
    out.error = kErrorRows;
    if (run.Cancelled() && excel.Application()) {
      excel.SetSaved(1);
      excel.CloseWorkbooksQuietly();
    }
    if (quit && excel.Application()) excel.Quit();
    return 0;
  };
  const RowsOutcome rowsOutcome =
      PasteRowsOverSheets(run, excel, request, rows, perSheet, plan.window, [&](int sheet) {
        const std::u16string next = args.sheetName + u" - " + core::Utf8ToUtf16(std::to_string(sheet));
        if (FAILED(excel.GetWorksheets()) || FAILED(excel.AddWorksheetAfterActive()) ||
            FAILED(excel.SetSheetName(next.c_str())))
          return fail(kErrorSheetName), false;
        int laterTitles = 0;
        if (!PasteTitles(excel, plan.titles, plan.exported, false, plan.window, &laterTitles)) {
          out.error = kErrorLaterTitles;
          return false;
        }
        // The header has the same layout, and goes where the first sheet's is.
        if (!WriteExcelHeaderPlan(excel, header, plan.face, plan.fontSize, false, &run))
          return fail(kErrorLaterHeader), false;
        return true;
      });
  if (rowsOutcome == RowsOutcome::kSheetFailed) return 0;
  if (rowsOutcome != RowsOutcome::kDone) return abandon(rowsOutcome == RowsOutcome::kNotBuilt);
  // A cancel after the last chunk still leaves nothing behind.
  if (run.Cancelled()) return abandon(true);
  run.Report(kExportRowsWritten);
  if (!(options & kOptionUnseen) && FAILED(excel.ShowApplication())) return fail(kErrorShow);

  if (saving) {
    const std::u16string& path = args.path;
    bool save = true;
    std::u16string target = path;
    if (!(options & kOptionDialog)) {
      if (ExportPathHasFolder(path)) {
        CreateExportFolders(path);
      } else if (options & kOptionUnseen) {
        // Nowhere to save: the hidden program is not left running.
        excel.Quit();
        return 0;
      } else {
        save = false;
        if (workBook && !ExportFileExists(file)) {
          // The work book's first run: saved there and marked unsaved, so
          // the user is asked before it closes. A later run added its sheet
          // to the book the program holds.
          if (FAILED(excel.SaveAs(file.c_str(), u"", u""))) return fail(kErrorSave);
          excel.SetSaved(0);
        }
      }
    }
    if (save) {
      HRESULT hr = S_OK;
      if (options & kOptionAddSheet) hr = excel.Save(target.c_str());
      else if (plan.saveAs97)
        hr = excel.SaveAsExcel8(target.c_str(), plan.writeReservePassword.c_str(), plan.openPassword.c_str());
      else
        hr = excel.SaveAs(target.c_str(), plan.writeReservePassword.c_str(), plan.openPassword.c_str());
      if (FAILED(hr)) return fail(kErrorSave);
      if (plan.recordPath) {
        out.cargoSet = true;
        out.cargo = target;
        if (ExportNameOf(target).find(u'.') == std::u16string::npos) out.cargo += plan.xlsxCapable ? u".xlsx" : u".xls";
      }
    }
    if (options & kOptionUnseen) {
      if (plan.autoPrint) excel.PrintOut();
      excel.Quit();
      run.Report(kExportEnded);
      return 1;
    }
  }
  run.Report(kExportEnded);
  if (plan.autoPrint) excel.PrintOut();
  return 1;
}

GridExports::RunBook GridExports::SettleRunBook(ExportRun& run, std::u16string_view freshName) {
  const ExportRunArgs& args = run.args;
  const int options = args.options;
  RunBook book;
  book.openMode = (options & kOptionAddSheet) ? 2 : args.openMode;
  book.saving = options & kOptionSave;
  book.workBook = book.saving && (options & kOptionAddSheet) && args.path.empty() &&
                  !(options & (kOptionUnseen | kOptionDialog));
  book.file = args.path;
  if (book.workBook) {
    book.file = ChooseExportWorkBook(freshName);
    run.result.tempWorkbookPath = book.file;
  }
  return book;
}

RowsOutcome GridExports::PasteRowsOverSheets(ExportRun& run, CSpreadsheetClient& client, BodyChunkRequest request,
                                              int rows, int perSheet, HWND window,
                                              const std::function<bool(int)>& nextSheet) {
  const int sheets = rows / perSheet + (rows % perSheet ? 1 : 0);
  for (int sheet = 0; sheet < sheets; ++sheet) {
    if (sheet > 0 && !nextSheet(sheet)) return RowsOutcome::kSheetFailed;
    request.sheetFirstRow = sheet * perSheet;
    request.sheetRows = std::min(perSheet, rows - request.sheetFirstRow);
    const int chunks = request.sheetRows / kRowsPerChunk + (request.sheetRows % kRowsPerChunk ? 1 : 0);
    // A merged run that crosses a chunk's end is written by that chunk:
    // the next starts after it.
    int carry = 0;
    for (int chunk = 0;;) {
      chunk += carry / kRowsPerChunk;
      carry %= kRowsPerChunk;
      if (chunk >= chunks) break;
      request.chunk = chunk;
      BodyChunk built;
      if (!run.OnGridThread([&] { built = BuildBodyChunk(request, carry, &run); }) || built.cancelled)
        return RowsOutcome::kNotBuilt;
      if (!built.empty && !PasteDocument(built.text, window, [&] { return client.PasteAt(built.pasteRow); },
                                         [&] { client.Quit(); }))
        return RowsOutcome::kNotPasted;
      carry = built.carry;
      ++chunk;
    }
  }
  return RowsOutcome::kDone;
}

}  // namespace folio::grid
