// The extension property ExtProp and the command Do: named switches and
// values that other parts of the data set read, and commands that start
// operations specified with those parts.
#include <string>

#include "common/argument_text.h"
#include "common/bind_status_callback.h"
#include "common/dump_file.h"
#include "common/size_check.h"
#include "common/text_functions.h"
#include "common/tokenizers.h"
#include "core/wtext.h"
#include "wdata.h"
#include "win/input.h"

namespace folio::dataset {

using common::TxtCmpIW;
using core::BstrView;

namespace {

bool Is(LPCWSTR name, LPCWSTR keyword) { return TxtCmpIW(name, keyword) == 0; }

// Parameters of the commands: split at commas, quotes taken off, blanks
// dropped.
std::vector<std::u16string> Tokens(const std::u16string& text) {
  common::CTextArray tokens;
  common::TxtSplitW(text.c_str(), tokens, u",", u' ', true, true, true, true);
  std::vector<std::u16string> out;
  for (int i = 0; i < tokens.GetCount(); ++i) out.emplace_back(tokens.GetAt(i) ? tokens.GetAt(i) : u"");
  return out;
}

std::u16string TokenAt(const std::vector<std::u16string>& tokens, size_t i) {
  return i < tokens.size() ? tokens[i] : std::u16string();
}

}  // namespace

HRESULT CPaxelWData::get_ExtProp(BSTR name, VARIANT param, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  LPCWSTR key = name ? name : u"";
  const std::u16string parameter = common::ArgumentText(param);
  std::u16string result;
  bool hasResult = true;
  if (Is(key, u"SaveData")) {
    result = m_ext.dataDump ? u"T" : u"F";
  } else if (Is(key, u"RowMarkList")) {
    const bool marked = Is(parameter.c_str(), u"Marked");
    if (!marked && !Is(parameter.c_str(), u"NotMarked")) return S_OK;
    const int wanted = marked ? 1 : 0;
    for (int r = 0; r < RowCount(); ++r) {
      if (Store().GetRowMark(r) != wanted) continue;
      if (!result.empty()) result += u',';
      result += core::FormatInt(r + 1);
    }
    hasResult = !result.empty();
  } else if (Is(key, u"ExcelReadCount")) {
    result = core::FormatInt(m_excelReadCount);
  } else if (Is(key, u"ExcelError")) {
    result = m_excelError;
  } else if (Is(key, u"FilteredRowCount")) {
    result = core::FormatInt(Store().GetHiddenRowCount());
  } else if (Is(key, u"FilteredColumnString")) {
    const std::vector<std::u16string> place = Tokens(parameter);
    core::Bstr text;
    Store().GetHiddenCellString(common::TxtToIntW(TokenAt(place, 0).c_str()),
                                common::TxtToIntW(TokenAt(place, 1).c_str()), &text);
    *pVal = text.Detach();
    return S_OK;
  } else {
    hasResult = false;
  }
  if (hasResult) *pVal = core::Bstr(result).Detach();
  return S_OK;
}

HRESULT CPaxelWData::put_ExtProp(BSTR name, VARIANT param, BSTR newVal) {
  if (!newVal) return S_FALSE;
  if (HRESULT hr = S_OK; PutFrameProperty(name, param, newVal, &hr)) return hr;
  LPCWSTR key = name ? name : u"";
  std::u16string_view value = BstrView(newVal);
  if (Is(key, u"SaveData")) {
    // The loads go into files: the dumps' rule says which pages may.
    if (Is(newVal, u"T")) {
      if (common::PageMayWriteDumps(common::ContainerUrl(ClientSite()), u"SaveData", u"QvDataSet"))
        m_ext.dataDump = true;
    } else if (Is(newVal, u"F")) {
      m_ext.dataDump = false;
    }
  } else if (Is(key, u"IgnoreI8AtSum")) {
    m_ext.ignoreI8AtSum = !value.empty() && (value[0] == u'T' || value[0] == u't');
  } else if (Is(key, u"IgnoreHugeFile")) {
    m_ext.ignoreHugeFile = Is(newVal, u"TRUE");
  }
  return S_OK;
}

HRESULT CPaxelWData::Do(BSTR name, VARIANT param) {
  LPCWSTR key = name ? name : u"";
  const std::u16string parameter = common::ArgumentText(param);
  auto flag = [&] { return Is(parameter.c_str(), u"TRUE"); };
  if (common::TxtCmpNIW(key, u"ImportData", 10) == 0) {
    core::Bstr data(parameter);
    DoImportData(key, data.get());
  } else if (Is(key, u"SyncDataEvent")) {
    m_syncDataEvent = flag();
  } else if (Is(key, u"XMLSetHeaderInfo")) {
    m_ext.xmlHeaderInfo = parameter;
  } else if (Is(key, u"ApplyXML")) {
    ApplyXml();
  } else if (Is(key, u"ImportXML")) {
    const std::vector<std::u16string> tokens = Tokens(parameter);
    if (!tokens.empty())
      ImportXML(tokens[0], TokenAt(tokens, 1), common::TxtToIntW(TokenAt(tokens, 2).c_str()));
  } else if (Is(key, u"ExportXML")) {
    const std::vector<std::u16string> tokens = Tokens(parameter);
    if (!tokens.empty()) ExportXML(tokens[0], TokenAt(tokens, 1));
  } else if (Is(key, u"FileUploadShareWrite")) {
    m_ext.fileUploadShareWrite = flag();
  } else if (Is(key, u"StartWriteBinary")) {
    // The copies go to the file the page names, where the page may write;
    // refused, the command does nothing.
    const std::optional<std::string> file = ScriptFile(parameter, shell::ScriptFileAccess::kWrite);
    if (!file) return S_OK;
    m_ext.rawSavePath = core::Utf8ToUtf16(*file);
    m_ext.rawSave = true;
    Reset();
  } else if (Is(key, u"StopWriteBinary")) {
    m_ext.rawSave = false;
  } else if (Is(key, u"TopPositionSubSum")) {
    m_ext.topPositionSubSum = flag();
    m_subtotals.SetAbove(m_ext.topPositionSubSum);
  } else if (Is(key, u"RejectFindFilteredRow")) {
    m_ext.rejectFindFilteredRow = flag();
  } else if (Is(key, u"LoadExcelData")) {
    DoLoadExcelData(parameter);
  } else if (Is(key, u"Excel.Application")) {
    LoadExcelByAutomation(parameter);
  } else if (Is(key, u"Excel.Close")) {
    CloseExcel();
  }
  return S_OK;
}

std::optional<std::string> CPaxelWData::ScriptFile(std::u16string_view path, shell::ScriptFileAccess access,
                                                   const WCHAR* filter) {
  const std::u16string page = common::ContainerUrl(ClientSite());
  shell::ScriptFileRequest request{page, path, access};
  request.owner = GetActiveWindow();
  request.filter = filter;
  return shell::ScriptFilePath(request);
}

bool CPaxelWData::PrepareDataDump() {
  // The file is named and made by the data set (after its page and element,
  // in the temporary folder), never by the script, which only switches it on.
  m_dumpPath = common::NewDumpFile(common::ContainerUrl(ClientSite()), ElementId()).value_or(u"");
  return !m_dumpPath.empty();
}

void CPaxelWData::CopyReceived(const char* bytes, DWORD count) {
  const std::string_view chunk(bytes, count);
  if (m_ext.dataDump && !m_dumpPath.empty()) common::AppendToDump(m_dumpPath, chunk);
  if (m_ext.rawSave) common::AppendToFile(m_ext.rawSavePath, chunk);
}

void CPaxelWData::DoImportData(std::u16string_view name, BSTR data) {
  const std::u16string method(name);
  if (common::TxtCheckSizeOver(method.c_str(), 64, u"ImportData-MethodName")) return;
  if (!ParseImportOptions(method, RowCount(), m_importOptions)) return;
  ImportData(data);
}

}  // namespace folio::dataset
