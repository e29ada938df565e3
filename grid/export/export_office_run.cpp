// GridToOffice: what the grid shows written straight into a book file
// through the spreadsheet library, on a worker thread behind the office
// progress dialog, then shown in a spreadsheet program. The method checks
// its arguments, settles the file's kind and name (through the save dialog
// when asked), runs the worker and reports the outcome once the dialog is
// gone. The worker makes the book, has the grid's writers fill as many
// sheets as the kind's row limit needs, saves it and opens it.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/export_file_dialogs.h"
#include "common/size_check.h"
#include "core/clock.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "grid/export/export_files.h"
#include "grid/export/export_office.h"
#include "grid/export/export_options.h"
#include "grid/export/export_run.h"
#include "grid/export/grid_exports.h"
#include "grid/export/paxel_office.h"
#include "shell/folders.h"

namespace folio::grid {

namespace {

enum : LONG {
  kErrorTooManyColumns = 40001,
  kErrorDialogCancelled = 40002,
  kErrorBook = 40003,
  kErrorTitles = 40004,
  kErrorRows = 40006,
  kErrorCancelled = 40010,
  kErrorHeader = 40011,
  kErrorFileHeld = 30006,
};

// Each kind's codes: Excel's for .xls and .xlsx, Viroza's (20 on) for .nxl
// and .cell, Calc's (40 on) for .ods.
LONG KindError(LONG code, int kind) {
  return code + (kind == kOfficeNxl || kind == kOfficeCell ? 20 : kind == kOfficeOds ? 40 : 0);
}

constexpr char16_t kFilters[] =
    u"Excel 통합 문서 (*.xlsx)\0*.xlsx\0Excel 97-2003 통합 문서 (*.xls)\0*.xls\0"
    u"한셀 통합 문서 (*.cell)\0*.cell\0넥셀 2003-2007 통합 문서 (*.nxl)\0*.nxl\0"
    u"OpenOffice Calc (*.ods)\0*.ods\0All Files(*.*)\0*.*\0";

// The save dialog's filter of a kind, and the kind of a filter.
int FilterOfKind(int kind) {
  switch (kind) {
    case kOfficeXlsx: return 1;
    case kOfficeCell: return 3;
    case kOfficeNxl: return 4;
    case kOfficeOds: return 5;
    default: return 2;
  }
}
int KindOfFilter(int filter) {
  switch (filter) {
    case 1: return kOfficeXlsx;
    case 3: return kOfficeCell;
    case 4: return kOfficeNxl;
    case 5: return kOfficeOds;
    default: return kOfficeXls;
  }
}

}  // namespace

void GridExports::AppendExtensionForFilter(std::u16string* path, int index) {
  if (index < 1 || index > 5) return;
  const char16_t* extension = OfficeExtension(KindOfFilter(index));
  if (!EndsWithExtension(*path, extension)) (*path += u'.') += extension;
}

void GridExports::GridToOffice(std::u16string_view sheetName, std::u16string_view pathIn, LONG options, LONG openType,
                               BSTR* pVal) {
  if (pVal) *pVal = nullptr;
  std::u16string path(pathIn), name(sheetName);
  if (common::TxtCheckSizeOver(path.c_str(), 256, u"GridToExcel-SavePath") ||
      common::TxtCheckSizeOver(name.c_str(), 31, u"GridToExcel-SheetName"))
    return;

  OfficeRunPlan plan;
  plan.map = LongExportColumnMap((options & kOptionHidden) != 0);
  plan.exported = ExportedColumnCount(plan.map);
  plan.kind = OfficeKindOfPath(path);
  if (plan.exported > OfficeColumnLimit(plan.kind)) {
    SetGridError(KindError(kErrorTooManyColumns, plan.kind), std::nullopt, false);
    return;
  }

  // A page that may not name files gets the user's choice.
  if (!path.empty() && !(options & kOptionDialog) && !PageMayNameExportFile()) options |= kOptionDialog;
  if (options & kOptionDialog) {
    int filter = (options & kOfficeStartWithXls) || plan.kind == kOfficeXls ? 2 : FilterOfKind(plan.kind);
    if (!common::AskExportSavePath(m_grid.ExportOwner(), kFilters, &path, &filter)) {
      SetGridError(KindError(kErrorDialogCancelled, plan.kind), std::nullopt, false);
      return;
    }
    if (!(options & kOptionAddSheet)) {
      AppendExtensionForFilter(&path, filter);
      plan.kind = KindOfFilter(filter);
      // Asked again after the dialog's own question. The old file goes
      // only when the new book is saved over it.
      if (ExportFileExists(path) && !common::MayReplaceExportFile(m_grid.ExportOwner(), path)) return;
    }
  } else if (!(options & kOptionAddSheet) && !path.empty() && ExportFileExists(path) &&
             !common::MayReplaceExportFile(m_grid.ExportOwner(), path)) {
    return;
  }

  plan.hasColumns = Model().columns.GetCount() > 0;
  plan.hasDataSet = DataSet() != nullptr;
  m_grid.ExportFont(&plan.face, &plan.fontSize);
  m_grid.ExportClearError();
  const ExportOutcome outcome =
      m_host.RunLongExport(ExportFamily::Office, {name, path, static_cast<int>(options), 0, static_cast<int>(openType)},
                    [this, &plan](ExportRun& run) { return RunGridToOffice(run, plan); });
  const ExportRunResult& result = outcome.result;
  if (!result.savedFileName.empty()) m_settings.vurSaveFileName = core::Bstr(result.savedFileName);
  if (pVal) *pVal = SysAllocString(result.resultPath.c_str());

  // A held file an earlier run left to report comes first.
  if (!m_settings.busyPath.empty()) {
    SetGridError(kErrorFileHeld, m_settings.busyPath);
    m_settings.busyPath.clear();
  } else if (outcome.cancelled) {
    SetGridError(KindError(kErrorCancelled, plan.kind));
  } else if (result.error && !result.errorReason.empty()) {
    SetGridErrorWithReason(result.error, result.errorReason);
  } else if (result.error) {
    SetGridError(result.error);
  } else {
    m_grid.ExportSucceeded(result.savedFileName);
  }
}

int GridExports::RunGridToOffice(ExportRun& run, const OfficeRunPlan& plan) {
  ExportRunResult& out = run.result;
  const ExportRunArgs& args = run.args;
  const int options = args.options, kind = plan.kind;
  if (!plan.hasColumns) return 1;
  if (!plan.hasDataSet) {
    // Nothing can be written: told, not passed off as done.
    out.error = KindError(kErrorBook, kind);
    return 0;
  }
  if (plan.exported == 0) return 1;
  // .cell names get .xls books, which hold 256 columns: more would be
  // lost without a word.
  if (kind == kOfficeCell && plan.exported > OfficeColumnLimit(kOfficeXls)) {
    out.error = KindError(kErrorTooManyColumns, kind);
    return 0;
  }
  CPaxelOffice office;
  office.SetProgressWindow(run.ProgressWindow());
  run.Report(kExportStarted);

  const std::u16string extension = OfficeExtension(kind);
  std::u16string file;
  if ((options & (kOfficeSaveOnly | kOptionDialog)) || !args.path.empty()) {
    file = args.path;
  } else if (options & kOptionAddSheet) {
    // The work book a program holds takes the sheet; else a fresh one.
    file = ChooseExportWorkBook(u"Sheet1." + extension);
    out.resultPath = file;
  } else {
    WCHAR folder[1024] = {};
    const DWORD length = GetTempPathW(1024, folder);
    std::u16string temp = length > 0 && length < 1024 ? std::u16string(folder, length) : std::u16string(u"C:\\");
    if (temp.back() != u'/' && temp.back() != u'\\') temp += u'/';
    char name[16];
    std::snprintf(name, sizeof name, "GTO%x.", static_cast<unsigned>(GetTickCount() & 0xFFFF));
    file = temp + core::Utf8ToUtf16(name) + extension;
    out.resultPath = file;
  }
  office.SetFileName(file, kind);
  // The page hears the name a book went under when it is not the one the
  // page gave (a .cell book is an .xls book, named so).
  if (kind == kOfficeCell || !out.resultPath.empty()) out.resultPath = office.Path();
  if (!file.empty()) out.savedFileName = office.Path();

  auto fail = [&](LONG code) {
    out.error = KindError(code, kind);
    office.ReleaseBook();
    return 0;
  };
  if (FAILED(office.CreateBook((options & kOptionAddSheet) ? 2 : 0, args.sheetName))) return fail(kErrorBook);
  run.Report(kExportProgramReady);

  OfficeRowsRequest request;
  request.fontName = plan.face;
  request.fontSize = plan.fontSize;
  request.map = plan.map;
  request.options = options;
  // Titles and header are read and written on the grid's thread; the
  // second and later sheets repeat them.
  int titleRows = 0, headerRows = 0, rows = 0;
  LONG viewSummary = 0;
  bool secondLine = false;
  auto titles = [&] {
    return run.OnGridThread([&] { WriteOfficeTitles(office, &titleRows, plan.exported, plan.fontSize); });
  };
  auto header = [&](bool notify) {
    return run.OnGridThread([&] {
      WriteOfficeHeader(office, &headerRows, titleRows, request.fontName, request.fontSize, plan.map, notify, &run);
    });
  };
  if (!titles()) return fail(kErrorTitles);
  if (!header(true)) return fail(kErrorHeader);
  if (!run.OnGridThread([&] {
        rows = static_cast<int>(m_grid.ExportRowCount());
        viewSummary = m_grid.ExportViewSummary();
        secondLine = m_grid.ExportViewMultiSummary();
      }))
    return fail(kErrorRows);
  request.firstDataRow = titleRows + headerRows;
  // The kind's rows less those above the data, and less the summary row
  // on top of every sheet.
  const int perSheet = std::max(1, OfficeSheetRows(kind) - request.firstDataRow - (viewSummary == 2 ? 1 : 0));
  const int sheets = rows / perSheet + (rows % perSheet ? 1 : 0);
  // A further sheet: its name, and the titles and the header again.
  auto nextSheet = [&](int index) -> LONG {
    if (FAILED(office.AddSheet(args.sheetName + u" - " + core::Utf8ToUtf16(std::to_string(index)))))
      return kErrorBook;
    if (!titles()) return kErrorTitles;
    if (!header(false)) return kErrorHeader;
    return 0;
  };
  int below = request.firstDataRow;
  for (int sheet = 0; sheet < sheets; ++sheet) {
    if (sheet > 0)
      if (const LONG error = nextSheet(sheet)) return fail(error);
    request.sheetFirstRow = sheet * perSheet;
    request.sheetRows = std::min(perSheet, rows - request.sheetFirstRow);
    if (!WriteOfficeRows(office, request, &run, &below)) return fail(kErrorRows);
  }
  // The summary below the last row; a sheet too full for it gives it a
  // sheet of its own, as it would further rows.
  if (viewSummary == 1 && rows > 0) {
    if (below + (secondLine ? 2 : 1) > OfficeSheetRows(kind)) {
      if (const LONG error = nextSheet(sheets)) return fail(error);
      below = titleRows + headerRows;
    }
    if (!WriteOfficeBottomSummary(office, request, below, &run)) return fail(kErrorRows);
  }
  if (FAILED(office.SaveBook((options & kOfficeSaveOnly) != 0, kind, args.openType, &run))) {
    // The book was not saved: the run failed, and says why.
    out.error = KindError(kErrorBook, kind);
    out.errorReason = office.SaveError();
    return 0;
  }
  return 1;
}

}  // namespace folio::grid
