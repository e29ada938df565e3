// Excel import: "LoadExcelData" fills the data set's existing columns from a
// worksheet read with the reader kit (no spreadsheet program is involved).
// Each sheet row becomes an inserted row; failures are told in message
// boxes, never through ErrorCode; OnLoadExcelSuccess ends every import that
// found its sheet.
#include <algorithm>

#include "common/size_check.h"
#include "common/text_functions.h"
#include "common/tokenizers.h"
#include "core/codepage.h"
#include "core/wtext.h"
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

}  // namespace

void CPaxelWData::ExcelMessage(const std::u16string& text) { MessageBoxW(nullptr, text.c_str(), u"Dataset", MB_OK); }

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
  // The current row's record, found again after the import; a subtotal
  // row is no position to come back to.
  const RowId remembered = CurrentRecord();
  const LONG before = remembered == kNoRow ? -1 : m_currentRow;

  std::u16string shownPath = m_excel.path;
  std::string file;
  if (m_excel.loadFlags & kAskForFile) {
    std::optional<std::u16string> chosen = AskForExcelFile(m_excel.path);
    if (!chosen) {
      ExcelMessage(CanceledText());
      return false;
    }
    m_excel.path = shownPath = *chosen;
    file = shell::LocalPath(*chosen);
  } else if (!m_excel.path.empty()) {
    // A page from elsewhere than this machine or a trusted site does not
    // read the user's files by naming them: the user chooses.
    std::optional<std::string> chosen = ScriptFile(m_excel.path, shell::ScriptFileAccess::kRead, kExcelFilter);
    if (!chosen) {
      ExcelMessage(CanceledText());
      return false;
    }
    file = *chosen;
    if (file != shell::LocalPath(m_excel.path)) shownPath = core::Utf8ToUtf16(file);
  }

  YExcel::ExcelBook book;
  if (file.empty() || !book.Load(file.c_str())) {
    ExcelMessage(u"Failed in opening a Excel File.\r\n File Name  : " + shownPath);
    return false;
  }
  YExcel::ExcelSheet* sheet = FindSheet(book, m_excel.sheet, m_excel.loadFlags);
  if (!sheet) {
    ExcelMessage(u"Failed in reading a Sheet File.\r\nSheet Name  : " + m_excel.sheet);
    return false;
  }
  const size_t rows = sheet->GetTotalRows();
  if (rows == 0 || sheet->GetTotalCols() == 0) return false;

  int read = 0;
  // Rows of a record file are not added to (see CDataFrameFactory).
  if (!m_store.Active()) {
    for (size_t r = static_cast<size_t>(m_excel.firstRow); r < rows; ++r) {
      if (m_store.AppendExcelRow(*sheet, static_cast<int>(r), m_excel.firstColumn, kRowInserted, 0,
                                 m_excel.loadFlags) < 0)
        break;
      ++read;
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
  m_store.ClearAllMarks();
  m_currentRow = RowCount() > 0 ? 0 : -1;
  if (remembered != kNoRow) {
    const int found = m_store.FindRow(remembered);
    if (found >= 0) m_currentRow = found;
  }
  if (m_currentRow >= 0) m_store.SetRowMark(m_currentRow, 1);
  m_status = 4;
  const bool moved = m_currentRow >= 0 && m_currentRow != before;
  SinksRowsetChanged();
  if (moved) SinksRowPosChanged(m_currentRow + 1);
  FireScript(kOnRowsetChanged);
  if (moved) FireScript(kOnRowPosChanged, {core::Variant(m_currentRow + 1)});
}

}  // namespace folio::dataset
