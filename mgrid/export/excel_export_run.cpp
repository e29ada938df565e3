// GridToExcel's run: the path settled on the grid's thread before the
// dialog; the grid read there by sent calls; the fragments built and the
// program driven on the dialog's worker.
#include <algorithm>
#include <cstring>

#include "com/apartment.h"
#include "com/global_memory.h"
#include "com/message_queue.h"
#include "common/export_file_dialogs.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "mgrid/export/excel_export.h"
#include "shell/files.h"
#include "shell/process.h"
#include "shell/threads.h"
#include "win/clipboard.h"
#include "win/send.h"

namespace folio::mgrid {

namespace {

constexpr size_t kMaxPath = 260;

bool EndsWithAscii(std::u16string_view text, std::u16string_view end) {
  return text.size() >= end.size() && core::WcsIEqualAscii(text.substr(text.size() - end.size()), end);
}

bool Readable(const std::u16string& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

// The cells of a band's row-first cell at the grid's left edge also cover
// the tree's indent columns.
void WidenLeftCells(std::vector<CHtmlCell>& cells, const std::vector<EXPORT_CELL>& at, int treeDepth) {
  for (size_t i = 0; i < cells.size() && i < at.size(); ++i)
    cells[i].colSpan = at[i].colSpan + (at[i].rowStart && at[i].column->origleft == 0 ? treeDepth - 1 : 0);
}

}  // namespace

bool ResolveExcelPath(CExportState& state, bool stopOnCancel, bool save, bool ask, bool openExisting,
                      bool cancelOnDialog, HWND owner) {
  std::u16string& path = state.exportPath;
  if (!save) return !stopOnCancel;
  if (path.size() >= kMaxPath) return false;
  if (ask) {
    constexpr char16_t kFilter[] = u"Excel Text File(*.xls)\0*.xls\0All Files(*.*)\0*.*\0";
    if (openExisting ? common::AskExportOpenPath(owner, kFilter, &path, kMaxPath)
                     : common::AskExportSavePath(owner, kFilter, &path, nullptr, kMaxPath))
      return true;
    if (stopOnCancel || cancelOnDialog) return false;
    path.clear();
    return true;
  }
  // A page names only spreadsheet books.
  if (!EndsWithAscii(path, u".xls") && !EndsWithAscii(path, u".xlsx")) return false;
  if (openExisting) return true;
  if (!Readable(path)) return true;
  if (common::MayReplaceExportFile(nullptr, path)) return true;
  if (stopOnCancel) return false;
  path.clear();
  return true;
}

int RunGridToExcel(CExportState& state, const CExcelExportGrid& grid, std::u16string_view sheetName,
                   std::u16string_view path, long option, bool pageMayNameFiles, LONG total) {
  if (state.running) return 0;
  // The questions run the page's loop too: no second export starts there.
  state.running = true;
  state.exportPath = path;
  state.exportOption = option;
  state.exportCancel = 0;
  // Pages outside the trusted zones never name a file themselves.
  const bool ask = (option & kExcelAskName) || ((option & kExcelSave) && !pageMayNameFiles);
  if (!ResolveExcelPath(state, option & kExcelQuit, option & kExcelSave, ask, option & kExcelOpenExisting,
                        option & kExcelCancelOnDialog, grid.window)) {
    state.running = false;
    return 0;
  }
  CExcelExportRun run(state, grid, sheetName);
  const int result = run.Run(grid.window, total);
  state.running = false;
  return result;
}

CExcelExportRun::CExcelExportRun(CExportState& state, const CExcelExportGrid& grid, std::u16string_view sheetName)
    : CExportWorkerRun(state),
      m_grid(grid),
      m_sheetName(sheetName),
      m_option(state.exportOption) {}

CExcelExportRun::~CExcelExportRun() { m_context.Free(); }

int CExcelExportRun::Run(HWND owner, LONG total) {
  CExcelProgressDlg dialog(total);
  dialog.DoModal(owner, this);
  const DWORD result = WaitWorker(dialog.TakeWorker());
  m_state.progressWindow = nullptr;
  return static_cast<int>(result);
}

void CExcelExportRun::Step(WPARAM step) {
  if (HWND window = m_state.progressWindow.load()) SendMessageW(window, kMsgExcelProgress, step, 0);
}

bool CExcelExportRun::PasteHtml(CExcelAutomation& excel, const std::string& text, int row) {
  if (text.empty()) return true;
  if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1)) {
    if (void* bytes = GlobalLock(block)) {
      std::memcpy(bytes, text.c_str(), text.size() + 1);
      GlobalUnlock(block);
    }
    bool handed = false;
    if (OpenClipboard(m_grid.window)) {
      EmptyClipboard();
      handed = SetClipboardData(CF_TEXT, block) != nullptr;
      CloseClipboard();
    }
    // The clipboard owns what it was given.
    if (!handed) GlobalFree(block);
  }
  return SUCCEEDED(excel.PasteAtRow(row));
}

bool CExcelExportRun::SetSheetLayout(CExcelAutomation& excel, bool header) {
  if (header) {
    int column = 0;
    for (; column < m_data.treeDepth - 1; ++column)
      if (FAILED(excel.SelectColumn(column)) || FAILED(excel.SetColumnWidth(1))) return false;
    for (int units : m_data.columnUnits) {
      if (FAILED(excel.SelectColumn(column)) || FAILED(excel.SetColumnWidth(units))) return false;
      ++column;
    }
  }
  const std::vector<int>& heights = header ? m_data.headerRowHeights : m_data.recordRowHeights;
  for (size_t i = 0; i < heights.size(); ++i)
    if (FAILED(excel.SelectRow(m_sheetRow + 1 + static_cast<int>(i))) || FAILED(excel.SetRowHeight(heights[i])))
      return false;
  return true;
}

bool CExcelExportRun::WriteSheetTop(CExcelAutomation& excel) {
  m_sheetRow = 0;
  if (!PasteHtml(excel, m_title, 0)) return false;
  m_sheetRow += m_titleRows;
  if (!SetSheetLayout(excel, true) || !PasteHtml(excel, m_header, m_sheetRow)) return false;
  m_sheetRow += m_data.headerSheetRows;
  if (m_grid.viewSummary == 2) {
    if (!SetSheetLayout(excel, false) || !PasteHtml(excel, m_summary, m_sheetRow)) return false;
    m_sheetRow += m_data.recordRows;
  }
  return true;
}

bool CExcelExportRun::WriteSheetEnd(CExcelAutomation& excel) {
  if (m_grid.viewSummary == 1) {
    if (!SetSheetLayout(excel, false) || !PasteHtml(excel, m_summary, m_sheetRow)) return false;
    m_sheetRow += m_data.recordRows;
  }
  return PasteHtml(excel, m_footer, m_sheetRow);
}

CExcelRecord CExcelExportRun::ReadRecord(long mergeLimit, bool onlyVisible) {
  CExcelRecord record;
  OnGridThread([&] {
    // The page's loop runs under the dialog: a layout built again or a data
    // set let go there ends the records.
    if ((m_grid.unbound && m_grid.unbound()) || (m_grid.rebuilt && m_grid.rebuilt())) {
      record.kind = CExcelRecord::kStopped;
      return;
    }
    const RowTree& tree = *m_grid.tree;
    const bool treeMode = tree.Settings().type != CTreeSettings::kPlain;
    RowNode* node = tree.NextInTree(m_context.lastNode);
    if (!node) return;
    if (onlyVisible && treeMode) {
      MarkVisibleRows(node);
      if (node->depth >= 2 && node->parent && node->parent->exportState != RowNode::kExpanded) {
        m_context.lastNode = node;
        record.kind = CExcelRecord::kSkipped;
        return;
      }
    }
    if (!ReadHtmlRecord(m_grid, m_context, &record.cells, mergeLimit)) return;
    record.kind = CExcelRecord::kRecord;
    record.row = node->row;
    record.mergedUntil = node->row;
    if (!treeMode)
      for (const EXPORT_CELL& at : m_context.bodyCells)
        record.mergedUntil = std::max(record.mergedUntil, at.mergedUntil);
  });
  return record;
}

int CExcelExportRun::WriteExcelRecords(CExcelAutomation& excel, bool onlyVisible) {
  const int chunkStart = m_sheetRow;
  std::string chunk = ExcelChunkHead(m_data);
  long furthest = 0;
  bool open = false, full = false, none = false;
  const int recordRows = std::max(1, m_data.recordRows);
  for (;;) {
    if (m_sheetRow - kExcelChunkRows >= chunkStart && !open) break;
    if (m_state.exportCancel.load() > 0) return 4;
    if (m_data.recordRows + m_sheetRow > kExcelLastRow - m_reservedRows) {
      full = true;
      break;
    }
    // The records that still fit on the sheet, this one counted.
    const long fit = std::max(1, (kExcelLastRow - m_reservedRows - m_sheetRow) / recordRows);
    const CExcelRecord record = ReadRecord(fit, onlyVisible);
    if (record.kind == CExcelRecord::kStopped) return 4;
    if (record.kind == CExcelRecord::kNone) {
      none = true;
      break;
    }
    Step(kExcelStepRecord);
    if (record.kind == CExcelRecord::kSkipped) continue;
    if (!SetSheetLayout(excel, false)) return 0;
    m_sheetRow += m_data.recordRows;
    AppendExcelRecord(chunk, record.cells, m_data.codePage);
    furthest = std::max(furthest, record.mergedUntil);
    open = furthest > record.row;
  }
  chunk += "</TABLE></BODY></HTML>";
  if (m_sheetRow > chunkStart && !PasteHtml(excel, chunk, chunkStart)) return 0;
  return full ? 1 : none ? 3 : 2;
}

void CExcelExportRun::CloseExcelWithoutSaving(CExcelAutomation& excel) {
  // A program the user had open stays as it is, with the books they hold.
  if (excel.Attached()) return;
  excel.CloseWorkbooks();
  excel.Quit();
}

int CExcelExportRun::ExportExcelWorker() {
  Step(kExcelStepLoading);
  const bool openExisting = m_option & kExcelOpenExisting;
  const std::u16string path = m_state.exportPath;
  if (!OnGridThread([&] {
        m_context.Init(m_grid.tree->Root());
        PrepareExportLayout(m_context, *m_grid.columns, *m_grid.tree, m_grid.dataSet);
        CExcelSheetData& data = m_data;
        data.codePage = m_grid.codePage;
        data.treeDepth = m_context.treeDepth;
        data.atomicColumns = static_cast<int>(m_context.columnUnits.size());
        data.columnUnits = m_context.columnUnits;
        data.headerRowHeights = m_context.headerRowHeights;
        data.recordRowHeights = m_context.recordRowHeights;
        data.recordRows = m_context.recordRows;
        data.headerCells = ReadHtmlHeaderCells(m_grid, m_context);
        WidenLeftCells(data.headerCells, m_context.headerCells, data.treeDepth);
        data.summaryCells = ReadHtmlSummaryCells(m_grid, m_context);
        WidenLeftCells(data.summaryCells, m_context.bodyCells, data.treeDepth);
        std::vector<std::u16string> texts;
        for (const CHtmlCell& cell : data.headerCells) texts.push_back(cell.text);
        data.headerSheetRows = CountHeaderSheetRows(m_context.headerCells, texts);
        for (const EXPORT_CELL& at : m_context.bodyCells) {
          LONG type = 0;
          if (m_grid.dataSet && at.dataColumn > 0) m_grid.dataSet->get_ColumnType(at.dataColumn, &type);
          const CViewCell& view = at.column->view;
          const std::string display = core::ToNarrow(view.GetEffectiveDisplayFormat().view(), m_grid.codePage);
          data.formats.push_back(GetExcelNumberFormat(at.column->xl_cellformat.view(), type, display, view.decimals));
        }
        data.titleItems = m_state.titleItems;
        data.footerItems = m_state.footerItems;
      }))
    return kExcelCallFailed;

  CExcelAutomation excel;
  excel.Clear();
  HRESULT started = S_OK;
  if (openExisting) {
    excel.SetPath(path);
    started = excel.Start(2, false);
  } else {
    started = excel.Start(0, false);
  }
  if (FAILED(started)) {
    // A program started before the failure ends with it.
    if (excel.Application() && !excel.Attached()) excel.Quit();
    excel.ReleaseAll();
    return kExcelStartFailed;
  }
  auto fail = [&] {
    CloseExcelWithoutSaving(excel);
    excel.ReleaseAll();
    return kExcelCallFailed;
  };
  // A book that cannot be opened is never replaced by a new one.
  if (excel.OpenFailed() || FAILED(excel.SetSheetName(m_sheetName))) return fail();

  Step(kExcelStepHeader);
  m_header = BuildExcelHeader(m_data);
  m_summary = BuildExcelSummary(m_data);
  const CExcelItemsFragment title = BuildExcelTitle(m_data), footer = BuildExcelFooter(m_data);
  // A list cut short by a bad piece has no table: nothing of it is pasted.
  m_title = title.cut ? std::string() : title.text;
  m_titleRows = title.rows;
  m_footer = footer.cut ? std::string() : footer.text;
  m_footerRows = footer.rows;
  if (!WriteSheetTop(excel)) return fail();
  m_reservedRows = m_footerRows + (m_grid.viewSummary == 1 ? m_data.recordRows : 0);
  Step(kExcelStepRows);
  const bool onlyVisible = m_option & kExcelOnlyExpanded;
  for (int sheet = 1;;) {
    switch (WriteExcelRecords(excel, onlyVisible)) {
      case 2: continue;
      case 1: {
        if (!WriteSheetEnd(excel)) return fail();
        excel.GetWorksheets();
        excel.AddSheetAfterActive();
        const std::u16string name = m_sheetName + u" - " + core::Utf8ToUtf16(std::to_string(sheet++));
        if (FAILED(excel.SetSheetName(name)) || !WriteSheetTop(excel)) return fail();
        continue;
      }
      case 3: {
        if (!WriteSheetEnd(excel)) return fail();
        Step(kExcelStepCompleting);
        if ((m_option & kExcelSave) && !path.empty()) {
          // The program writes beside the file and renames: a failed save
          // leaves the file as it was.
          if (!EnsureFolder(path)) return fail();
          const HRESULT saved = openExisting ? excel.Save(path) : excel.SaveAs(path);
          if (FAILED(saved)) return fail();
        }
        if ((m_option & kExcelQuit) && !excel.Attached())
          excel.Quit();
        else
          excel.Show();
        Step(kExcelStepDone);
        excel.ReleaseAll();
        return 0;
      }
      case 4:
        CloseExcelWithoutSaving(excel);
        excel.ReleaseAll();
        return 0;
      default: return fail();
    }
  }
}

}  // namespace folio::mgrid
