// GridToViroza and GridToVirozaEx: what the grid shows put into Viroza or
// HCell (the user's "IsViroza" setting chooses) on a worker thread behind
// the Viroza progress dialog, as GridToExcel puts it into Excel: the same
// title rows, header and pasted rows. The methods check no argument, set
// no error of their own and fire no success event; a target file that
// another program holds is the one thing GridToVirozaEx reports.
#include <algorithm>
#include <string>
#include <vector>

#include "common/export_file_dialogs.h"
#include "common/registry_value.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "grid/export/export_files.h"
#include "grid/export/export_header.h"
#include "grid/export/export_html.h"
#include "grid/export/export_options.h"
#include "grid/export/export_run.h"
#include "grid/export/grid_exports.h"
#include "grid/export/paxel_viroza.h"

namespace folio::grid {

// What the method settles before the run; the worker reads nothing else of
// the grid outside the run's calls.
struct VirozaRunPlan {
  std::vector<int> map;  // export position per grid column, -1 left out
  int exported = 0;
  bool hasColumns = false;
  bool hasDataSet = false;
  bool recordPath = true;  // the book is saved and its path goes to Cargo
  std::u16string face;
  int fontSize = 11;
  int rows = 0;
  LONG viewSummary = 0;
  HWND window = nullptr;  // the clipboard's owner
  std::vector<std::u16string> titles;  // SetVirozaTitle's entries
};

namespace {


constexpr LONG kErrorFileHeld = 30006;
// A book file holds this many rows a sheet.
constexpr long long kSheetRowLimit = 0x10000;

constexpr char16_t kFilterViroza[] = u"Viroza Text File(*.nxl)\0*.nxl\0All Files(*.*)\0*.*\0";
constexpr char16_t kFilterHCell[] =
    u"HCell Text File(*.cell)\0*.cell\0Viroza Text File(*.nxl)\0*.nxl\0All Files(*.*)\0*.*\0";

// The user's program: 2 HCell, any other non-zero Viroza, 0 none (the
// Excel export serves the user).
DWORD UserSpreadsheetProgram() {
  return common::ReadRegistryDword(HKEY_CURRENT_USER, u"Software\\Vuv", u"IsViroza", 0);
}

}  // namespace

std::vector<std::u16string> GridExports::VirozaTitleTexts() const {
  return ExportSettings::Texts(m_settings.virozaTitles);
}

void GridExports::SetVirozaExTitle(LONG option, std::u16string_view value) {
  ExportSettings::EditTitles(UserSpreadsheetProgram() != 0 ? m_settings.virozaTitles : m_settings.excelTitles, option,
                             value);
}

void GridExports::GridToViroza(std::u16string_view path, LONG options) {
  bool ran = false;
  SysFreeString(GridToVirozaCore(nullptr, path, options, &ran));
}

void GridExports::GridToVirozaEx(std::u16string_view sheetName, std::u16string_view path, LONG options, BSTR* pVal) {
  if (UserSpreadsheetProgram() == 0) {
    BSTR temp = GridToExcel(sheetName, path, options, false);
    if (pVal) *pVal = temp;
    else SysFreeString(temp);
    return;
  }
  const std::u16string name(sheetName);
  bool ran = false;
  BSTR temp = GridToVirozaCore(&name, path, options, &ran);
  if (!ran) return;  // ended before the run: nothing is answered
  if (pVal) *pVal = temp;
  else SysFreeString(temp);
  if (!m_settings.busyPath.empty()) {
    SetGridError(kErrorFileHeld, m_settings.busyPath);
    m_settings.busyPath.clear();
  }
}

BSTR GridExports::GridToVirozaCore(const std::u16string* sheetName, std::u16string_view pathIn, LONG options,
                                   bool* ran) {
  *ran = false;
  if ((options & kOptionUnseen) && !(options & kOptionSave)) return nullptr;
  const DWORD program = UserSpreadsheetProgram();
  std::u16string path(pathIn);
  VirozaRunPlan plan;

  if (options & kOptionSave) {
    // A page that may not name files gets the user's choice.
    if (!path.empty() && !(options & kOptionDialog) && !PageMayNameExportFile()) options |= kOptionDialog;
    if (options & kOptionDialog) {
      const char16_t* filter = program == 2 ? kFilterHCell : kFilterViroza;
      // A book to add the sheet to is opened first; the user who opens
      // none is offered to save a new one.
      std::u16string chosen = path;
      bool confirmed = (options & kOptionAddSheet) && common::AskExportOpenPath(m_grid.ExportOwner(), filter, &chosen);
      if (!confirmed) {
        chosen = path;
        confirmed = common::AskExportSavePath(m_grid.ExportOwner(), filter, &chosen);
      }
      if (confirmed) {
        path = chosen;
      } else {
        if (options & (kOptionUnseen | kOptionDialogCancelEnds)) return nullptr;
        plan.recordPath = false;  // shown, and saved nowhere
      }
    } else if (!(options & kOptionAddSheet) && ExportFileExists(path) && !common::MayReplaceExportFile(nullptr, path)) {
      if (options & kOptionUnseen) return nullptr;
      plan.recordPath = false;  // not to be replaced: shown, and saved nowhere
    }
  }

  plan.map = LongExportColumnMap((options & kOptionHidden) != 0, false);
  plan.exported = ExportedColumnCount(plan.map);
  plan.hasColumns = Model().columns.GetCount() > 0;
  plan.hasDataSet = DataSet() != nullptr;
  m_grid.ExportFont(&plan.face, &plan.fontSize);
  plan.rows = plan.hasDataSet ? static_cast<int>(m_grid.ExportRowCount()) : 0;
  plan.viewSummary = m_grid.ExportViewSummary();
  plan.window = m_grid.ExportOwner();
  plan.titles = VirozaTitleTexts();

  if (sheetName) m_settings.sheetName = *sheetName;
  *ran = true;
  const ExportOutcome outcome =
      m_host.RunLongExport(ExportFamily::Viroza, {m_settings.sheetName, path, static_cast<int>(options), 0, 0},
                    [this, &plan](ExportRun& run) { return RunGridToViroza(run, plan); });
  const ExportRunResult& result = outcome.result;
  if (result.cargoSet) m_grid.ExportSetCargo(result.cargo);
  // Reported by the next run that reports held files.
  if (!result.busyPath.empty()) m_settings.busyPath = result.busyPath;
  return result.tempWorkbookPath.empty() ? nullptr : SysAllocString(result.tempWorkbookPath.c_str());
}

int GridExports::RunGridToViroza(ExportRun& run, const VirozaRunPlan& plan) {
  ExportRunResult& out = run.result;
  const ExportRunArgs& args = run.args;
  const int options = args.options;
  if (!plan.hasColumns) return 1;
  if (!plan.hasDataSet) return 0;
  const int program = static_cast<int>(UserSpreadsheetProgram());
  if ((options & kOptionUnseen) && !(options & kOptionSave)) return 1;
  if (plan.exported == 0) return 1;
  CPaxelVirozaEx viroza;
  viroza.SetProgressWindow(run.ProgressWindow());
  run.Report(kExportStarted);

  const auto [openMode, saving, workBook, file] = SettleRunBook(run, u"Sheet1.xls");
  if (!workBook && saving && plan.recordPath && !(options & kOptionAddSheet) && !file.empty() &&
      ExportFileHeld(file)) {
    // Another program has the target open: nothing is started.
    out.busyPath = file;
    return 0;
  }
  viroza.SetFileName(file.c_str());

  // A failed step has been told by the wrapper: the program quits.
  auto fail = [&] {
    viroza.Quit();
    return 0;
  };
  if (FAILED(viroza.Open(openMode, 0, program))) return fail();
  if (FAILED(viroza.SetSheetName(args.sheetName.c_str()))) return fail();
  run.Report(kExportProgramReady);

  // Title rows, then the header: read from the grid on its thread, written
  // here. A failed paste has told the program to quit already.
  int titleRows = 0;
  if (!PasteTitles(viroza, plan.titles, plan.exported, false, plan.window, &titleRows)) return 0;
  ExcelHeaderPlan header;
  if (!run.OnGridThread([&] { header = PlanExcelHeader(plan.map, titleRows); })) return fail();
  header.lineColor.clear();  // these programs' borders keep their colour
  if (!WriteExcelHeaderPlan(viroza, header, plan.face, plan.fontSize, true, &run)) return fail();
  const int firstDataRow = titleRows + header.rows;

  // Rows per sheet: the file's limit less the rows above the data, and
  // less the summary row on top of each sheet.
  const int perSheet = static_cast<int>(
      std::max<long long>(1, kSheetRowLimit - firstDataRow - (plan.viewSummary == 2 ? 1 : 0)));

  BodyChunkRequest request;
  request.kind = BodyDocumentKind::kViroza;
  request.face = core::ToNarrow(plan.face, CP_ACP);
  request.size = plan.fontSize;
  request.map = plan.map;
  request.options = options;
  request.headerRows = firstDataRow;
  const RowsOutcome rowsOutcome =
      PasteRowsOverSheets(run, viroza, request, plan.rows, perSheet, plan.window, [&](int sheet) {
        // A sheet the program will not add or name still takes the rows.
        const std::u16string next = args.sheetName + u" - " + core::Utf8ToUtf16(std::to_string(sheet));
        viroza.GetWorksheets();
        viroza.AddWorksheetAfterActive();
        viroza.SetSheetName(next.c_str());
        int laterTitles = 0;
        if (!PasteTitles(viroza, plan.titles, plan.exported, false, plan.window, &laterTitles)) return false;
        if (!WriteExcelHeaderPlan(viroza, header, plan.face, plan.fontSize, false, &run)) return fail(), false;
        return true;
      });
  // A cancelled run's book is closed unsaved: nothing of it is left.
  auto abandon = [&] {
    if (run.Cancelled()) viroza.SetSaved(1);
    return fail();
  };
  if (rowsOutcome == RowsOutcome::kSheetFailed || rowsOutcome == RowsOutcome::kNotPasted) return 0;
  if (rowsOutcome == RowsOutcome::kNotBuilt || run.Cancelled()) return abandon();
  run.Report(kExportRowsWritten);
  if (!(options & kOptionUnseen) && FAILED(viroza.ShowApplication())) return fail();

  if (saving) {
    const std::u16string& path = args.path;
    bool save = false;
    if (options & kOptionDialog) {
      save = plan.recordPath;
    } else if (ExportPathHasFolder(path)) {
      save = plan.recordPath;
      if (save) CreateExportFolders(path);
    } else if (options & kOptionUnseen) {
      // Nowhere to save: the hidden program is not left running.
      return fail();
    } else if (workBook && !ExportFileExists(file)) {
      // The work book's first run: saved there and marked unsaved, so the
      // user is asked before it closes. A later run added its sheet to the
      // book the program holds.
      if (FAILED(viroza.SaveAs(file.c_str()))) return 0;  // told; the book stays shown
      viroza.SetSaved(0);
    }
    if (save) {
      // An existing file is replaced by the save itself, never before. A
      // refused save has been told; a shown book stays for the user.
      const HRESULT hr = (options & kOptionAddSheet) ? viroza.Save(path.c_str()) : viroza.SaveAs(path.c_str());
      if (FAILED(hr)) return (options & kOptionUnseen) ? fail() : 0;
      out.cargoSet = true;
      out.cargo = path;
      if (ExportNameOf(path).find(u'.') == std::u16string::npos) out.cargo += u".nxl";
    }
    if (options & kOptionUnseen) viroza.Quit();
  }
  run.Report(kExportEnded);
  return 1;
}

}  // namespace folio::grid
