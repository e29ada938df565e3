// Excel imports: "LoadExcelData" fills the data set's existing columns from a
// worksheet read with the reader kit (no spreadsheet program is involved);
// "Excel.Application" reads each cell's shown text through the spreadsheet
// program, which it may keep open between calls until "Excel.Close". Each
// sheet row becomes an inserted row; failures are told in message boxes,
// never through ErrorCode; OnLoadExcelSuccess ends every import that found
// its sheet and read it through. Why an import failed (the reader's reason,
// the program's) is the page's to read as ExtProp("ExcelError"), and goes
// to standard error beside the box.
#include <algorithm>
#include <cstdio>

#include "common/size_check.h"
#include "common/text_functions.h"
#include "common/tokenizers.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "dataset/excel_import.h"
#include "office/yexcel.h"
#include "shell/script_files.h"
#include "wdata.h"
#include "win/commdlg.h"
#include "win/msgbox.h"

namespace folio::dataset {

using namespace common::dataset_event;

namespace {

constexpr int kPathLimit = 2048;
constexpr int kSheetNameLimit = 31;
constexpr DWORD kSheetByIndex = 1;
constexpr DWORD kAskForFile = 2;

constexpr WCHAR kExcelFilter[] =
    u"Excel Text File(*.xls)\0*.xls\0Excel Text File(*.xlsx)\0*.xlsx\0All Files(*.*)\0*.*\0";

// The reasons of failed imports that are not the reader's or the program's.
constexpr char16_t kNoFileChosen[] = u"No book was chosen.";
std::u16string NoSuchSheet(const std::u16string& sheet) {
  return sheet.empty() ? u"No sheet was named." : u"The book has no sheet \"" + sheet + u"\".";
}

std::u16string CanceledText() {
  return GetSystemDefaultLangID() == 1042 ? u"사용자에 의해 LoadExcelData 작업이 종료되었습니다."
                                          : u"Canceled LoadExcelData Work by user";
}

// The Open dialog of the import, proposing the path the import has; the
// chosen path, or nothing on cancel.
std::optional<std::u16string> AskForExcelFile(const std::u16string& proposed) {
  constexpr DWORD kPathCapacity = 256;
  WCHAR path[kPathCapacity] = {};
  if (proposed.size() < kPathCapacity) proposed.copy(path, proposed.size());
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = nullptr;  // the data set has no window of its own
  dialog.lpstrFilter = kExcelFilter;
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = path;
  dialog.nMaxFile = kPathCapacity;
  if (!GetOpenFileNameW(&dialog) || !path[0]) return std::nullopt;
  return std::u16string(path);
}

// The kit's sheet the import names: by 0-based index or among the names
// stored as UTF-16 with the index flag, else among the 8-bit names and then
// the UTF-16 ones.
YExcel::ExcelSheet* FindSheet(YExcel::ExcelBook& book, const std::u16string& name, DWORD flags) {
  if (name.empty()) return nullptr;
  if (flags & kSheetByIndex) {
    if (std::optional<long long> index = core::ParseInt64(name);
        index && *index >= 0 && *index < static_cast<long long>(book.GetTotalWorkSheets()))
      return book.GetWorksheet(static_cast<size_t>(*index));
    return book.GetWorksheet(name.c_str());
  }
  if (YExcel::ExcelSheet* sheet = book.GetWorksheet(core::ToNarrow(name, CP_ACP).c_str())) return sheet;
  return book.GetWorksheet(name.c_str());
}

// The options of "Excel.Application", by position after the file name.
struct AutomationOptions {
  int firstRow = 0;
  int lastRow = 0;  // 0: the format's last row
  bool keepOpen = false;
  int emptyLimit = 5;
  bool lineBreaks = false;
  bool completion = true;
  std::u16string sheet = u"1";
  DWORD readFlags = 0;
  int firstColumn = 0;
};

constexpr DWORD kSheetByName = 0x20;
constexpr int kXlsLastRow = 65535;
constexpr int kXlsxLastRow = 1048575;

// Splits "name.xls[x]" (optionally in single quotes) from its options; the
// extension's letters in any case, but only a lower-case x makes it .xlsx.
// False when the text names no book.
bool SplitAutomationParameter(std::u16string_view text, std::u16string* file, bool* xlsx,
                              AutomationOptions* options) {
  const bool quoted = !text.empty() && text[0] == u'\'';
  if (quoted) text.remove_prefix(1);
  size_t dot = 0;
  for (;; ++dot) {
    if (dot + 4 > text.size()) return false;
    if (text[dot] == u'.' && core::WcsIEqualAscii(text.substr(dot + 1, 3), u"xls")) break;
  }
  size_t end = dot + 4;
  *xlsx = end < text.size() && text[end] == u'x';
  if (*xlsx) ++end;
  file->assign(text.substr(0, end));
  const size_t from = end + (quoted ? 2 : 1);
  if (from >= text.size()) return true;
  const std::u16string rest(text.substr(from));
  common::CTextArray tokens;
  common::TxtSplitW(rest.c_str(), tokens, u",", 0, true, true, false, false);
  // A missing or empty option takes its default.
  auto option = [&](int n, auto apply) {
    if (n <= tokens.GetCount() && tokens.GetAt(n - 1) && *tokens.GetAt(n - 1)) apply(tokens.GetAt(n - 1));
  };
  auto number = [](LPCWSTR token) { return common::TxtToIntW(token); };
  option(1, [&](LPCWSTR t) { options->firstRow = std::max(0, number(t)); });
  option(2, [&](LPCWSTR t) { options->lastRow = number(t); });
  option(3, [&](LPCWSTR t) { options->keepOpen = number(t) != 0; });
  option(4, [&](LPCWSTR t) { options->emptyLimit = number(t); });
  option(5, [&](LPCWSTR t) { options->lineBreaks = number(t) > 0; });
  option(6, [&](LPCWSTR t) { options->completion = number(t) != 0; });
  option(7, [&](LPCWSTR t) { options->sheet = t; });
  option(8, [&](LPCWSTR t) { options->readFlags = static_cast<DWORD>(number(t)); });
  option(9, [&](LPCWSTR t) { options->firstColumn = std::max(0, number(t)); });
  return true;
}

}  // namespace

void CPaxelWData::ExcelMessage(const std::u16string& text) { MessageBoxW(nullptr, text.c_str(), u"Dataset", MB_OK); }

void CPaxelWData::ExcelStopped(const std::u16string& reason) {
  m_excelError = reason;
  std::fprintf(stderr, "folio: Dataset: %s\n", core::Utf16ToUtf8(reason).c_str());
}

void CPaxelWData::ExcelFailure(const std::u16string& message, const std::u16string& reason) {
  ExcelStopped(reason);
  ExcelMessage(message);
}

void CPaxelWData::DoLoadExcelData(const std::u16string& parameter) {
  common::CTextArray tokens;
  common::TxtSplitW(parameter.c_str(), tokens, u",", 0, true, true, true, false);
  auto token = [&](int i) -> std::u16string {
    return i < tokens.GetCount() && tokens.GetAt(i) ? std::u16string(tokens.GetAt(i)) : std::u16string();
  };
  const std::u16string path = token(0);
  const std::u16string sheet = token(1);
  if (common::TxtCheckSizeOver(path.c_str(), kPathLimit, u"LoadExcelData-ExcelPath")) return;
  if (common::TxtCheckSizeOver(sheet.c_str(), kSheetNameLimit, u"LoadExcelData-SheetName")) return;
  m_excel.path = path;
  m_excel.sheet = sheet;
  m_excel.firstRow = std::max(0, common::TxtToIntW(token(2).c_str()));
  m_excel.firstColumn = std::max(0, common::TxtToIntW(token(3).c_str()));
  // The flags stay as they were when the parameter does not give them.
  if (!token(4).empty()) m_excel.loadFlags = static_cast<DWORD>(common::TxtToIntW(token(4).c_str()));
  LoadExcelData();
}

bool CPaxelWData::LoadExcelData() {
  m_excelError.clear();
  // The current row's record, found again after the import; a subtotal
  // row is no position to come back to.
  const RowId remembered = CurrentRecord();
  const LONG before = remembered == kNoRow ? -1 : m_currentRow;

  std::u16string shownPath = m_excel.path;
  std::string file;
  if (m_excel.loadFlags & kAskForFile) {
    std::optional<std::u16string> chosen = AskForExcelFile(m_excel.path);
    if (!chosen) {
      ExcelFailure(CanceledText(), kNoFileChosen);
      return false;
    }
    m_excel.path = shownPath = *chosen;
    file = shell::LocalPath(*chosen);
  } else if (!m_excel.path.empty()) {
    // A page from elsewhere than this machine or a trusted site does not
    // read the user's files by naming them: the user chooses.
    std::optional<std::string> chosen = ScriptFile(m_excel.path, shell::ScriptFileAccess::kRead, kExcelFilter);
    if (!chosen) {
      ExcelFailure(CanceledText(), kNoFileChosen);
      return false;
    }
    file = *chosen;
    if (file != shell::LocalPath(m_excel.path)) shownPath = core::Utf8ToUtf16(file);
  }

  std::string unread = "No file was named.";
  const std::unique_ptr<YExcel::ExcelBook> book = file.empty() ? nullptr : YExcel::LoadExcelBook(file.c_str(), &unread);
  if (!book) {
    ExcelFailure(u"Failed in opening a Excel File.\r\n File Name  : " + shownPath, core::Utf8ToUtf16(unread));
    return false;
  }
  YExcel::ExcelSheet* sheet = FindSheet(*book, m_excel.sheet, m_excel.loadFlags);
  if (!sheet) {
    ExcelFailure(u"Failed in reading a Sheet File.\r\nSheet Name  : " + m_excel.sheet, NoSuchSheet(m_excel.sheet));
    return false;
  }
  const size_t rows = sheet->GetTotalRows();
  if (rows == 0 || sheet->GetTotalCols() == 0) return false;

  int read = 0;
  // Rows of a record file are not added to (see CDataFrameFactory).
  if (!m_stores.Active()) {
    CPaxelRecord& store = m_stores.Memory();
    std::u16string refused;
    for (size_t r = static_cast<size_t>(m_excel.firstRow); r < rows; ++r) {
      if (AppendExcelRow(store, *sheet, static_cast<int>(r), m_excel.firstColumn, kRowInserted, 0,
                         m_excel.loadFlags, &refused) < 0)
        break;
      ++read;
    }
    if (!refused.empty()) {
      // A cell the data set cannot keep stops the import whole: the rows it
      // added go again, and the message names the cell.
      for (; read > 0; --read) store.DeleteRow(store.GetRowCount() - 1, true);
      ExcelFailure(refused, refused);
      return false;
    }
  }
  if (read > 0) FinishExcelLoad(before, remembered);
  FireScript(kOnLoadExcelSuccess);
  return true;
}

void CPaxelWData::FinishExcelLoad(LONG before, RowId remembered) {
  RefreshView();
  m_dataId = core::Bstr(u"");
  m_lastDataId = core::Bstr(u"");
  Store().ClearAllMarks();
  m_currentRow = RowCount() > 0 ? 0 : -1;
  if (remembered != kNoRow) {
    const int found = Store().FindRow(remembered);
    if (found >= 0) m_currentRow = found;
  }
  if (m_currentRow >= 0) Store().SetRowMark(m_currentRow, 1);
  m_status = 4;
  const bool moved = m_currentRow >= 0 && m_currentRow != before;
  SinksRowsetChanged();
  if (moved) SinksRowPosChanged(m_currentRow + 1);
  FireScript(kOnRowsetChanged);
  if (moved) FireScript(kOnRowPosChanged, {core::Variant(m_currentRow + 1)});
}

}  // namespace folio::dataset

namespace folio::dataset {

void CPaxelWData::LoadExcelByAutomation(const std::u16string& parameter) {
  std::u16string file;
  bool xlsx = false;
  AutomationOptions options;
  if (!SplitAutomationParameter(parameter, &file, &xlsx, &options)) return;
  m_excelError.clear();
  m_excelXlsx = xlsx;
  const int limit = xlsx ? kXlsxLastRow : kXlsLastRow;
  const int lastRow = options.lastRow <= 0 || options.lastRow > limit ? limit : options.lastRow;
  const LONG before = CurrentRecord() == kNoRow ? -1 : m_currentRow;

  // Opens the book in `application` and picks the sheet; false (after the
  // box) when either fails.
  auto openBook = [&](CExcelApplication& application) {
    // A page from elsewhere than this machine or a trusted site does not
    // open the user's books by naming them: the user chooses.
    std::optional<std::string> local = ScriptFile(file, shell::ScriptFileAccess::kRead, kExcelFilter);
    if (!local) {
      ExcelStopped(kNoFileChosen);
      return false;
    }
    if (!application.Open(core::Utf8ToUtf16(*local))) {
      m_excelReadCount = 0;
      ExcelFailure(u"Can't Open Excel File.\r\nFile Name  : " + file, application.LastReason());
      application.Close();
      return false;
    }
    const bool byName = (options.readFlags & kSheetByName) != 0;
    // Sheet "0" is the first, as sheet "1" is.
    const std::u16string sheet = !byName && options.sheet == u"0" ? u"1" : options.sheet;
    const bool selected = byName ? application.SelectSheetByName(sheet)
                                 : application.SelectSheetByIndex(common::TxtToIntW(sheet.c_str()));
    if (!selected) {
      ExcelFailure(u"Failed in reading a Sheet File.\r\nSheet Name  : " + sheet, NoSuchSheet(sheet));
      application.Close();
      return false;
    }
    return true;
  };
  auto read = [&](CExcelApplication& application) {
    // Rows of a record file are not added to (see CDataFrameFactory).
    if (m_stores.Active()) return 0;
    return ReadExcelSheet(m_stores.Memory(), application, options.firstRow, lastRow, options.emptyLimit, options.lineBreaks,
                          options.readFlags, options.firstColumn);
  };

  bool readThrough = false;
  if (options.keepOpen) {
    if (!m_excelKeptOpen) {
      if (!openBook(m_excelApplication)) return;
      m_excelKeptOpen = true;
    }
    m_excelReadCount = read(m_excelApplication);
    readThrough = m_excelApplication.IsOpen();
    if (!readThrough) {
      m_excelKeptOpen = false;
      ExcelStopped(m_excelApplication.LastReason());
    }
  } else {
    CExcelApplication application;
    if (!openBook(application)) return;
    m_excelReadCount = read(application);
    readThrough = application.IsOpen();
    if (!readThrough) ExcelStopped(application.LastReason());
    application.Close();
  }
  // A cell that could not be read ended the import: the rows read before
  // stay, and nothing follows but the reason.
  if (!readThrough) return;
  if (options.completion && m_excelReadCount > 0) FinishExcelLoad(before);
  FireScript(kOnLoadExcelSuccess);
}

void CPaxelWData::CloseExcel() {
  m_excelKeptOpen = false;
  m_excelApplication.Close();
  m_excelReadCount = 0;
}

}  // namespace folio::dataset
