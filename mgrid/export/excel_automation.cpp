// The export's driver of the spreadsheet program: members by name, the
// objects of one run, the books it opened closed without saving on Quit.
#include <vector>

#include "com/activation.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "mgrid/export/excel_export.h"
#include "net/running_objects.h"
#include "office/held_book.h"
#include "shell/files.h"

namespace folio::mgrid {

namespace {

constexpr LCID kUserDefault = 0x0400;
constexpr HRESULT kFail = static_cast<HRESULT>(0x80004005);  // E_FAIL
constexpr LONG kWorksheetTemplate = -4167;

void Drop(IDispatch** object) {
  if (*object) (*object)->Release();
  *object = nullptr;
}

std::u16string CellAddress(int column, int row) {
  return ExcelColumnLetters(column) + core::Utf8ToUtf16(std::to_string(row + 1));
}

}  // namespace

std::u16string ExcelColumnLetters(int column) {
  if (column < 0) column = 0;
  std::u16string letters;
  if (column >= 26) letters += static_cast<char16_t>(u'@' + column / 26);
  letters += static_cast<char16_t>(u'A' + column % 26);
  return letters;
}

void CExcelAutomation::Clear() {
  ReleaseAll();
  m_closeOnQuit = m_attached = m_openFailed = false;
  m_rangeId = m_columnWidthId = m_rowHeightId = 0;
}

void CExcelAutomation::SetPath(std::u16string_view path) { m_path = path; }

HRESULT CExcelAutomation::Call(IDispatch* object, const char16_t* name, DISPID* cache, WORD kind,
                               std::vector<VARIANT> args, VARIANT* result) {
  if (!object) return kFail;
  DISPID id = cache ? *cache : 0;
  if (id == 0) {
    LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
    if (HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, kUserDefault, &id); FAILED(hr)) return hr;
    if (cache) *cache = id;
  }
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  if (kind == DISPATCH_PROPERTYPUT) {
    params.rgdispidNamedArgs = &put;
    params.cNamedArgs = 1;
  }
  VARIANT ignored;
  VariantInit(&ignored);
  const HRESULT hr =
      object->Invoke(id, IID_NULL, kUserDefault, kind, &params, result ? result : &ignored, nullptr, nullptr);
  VariantClear(&ignored);
  return hr;
}

HRESULT CExcelAutomation::TakeObject(VARIANT& result, IDispatch** into) {
  if (result.vt != VT_DISPATCH || !result.pdispVal) {
    VariantClear(&result);
    return kFail;
  }
  Drop(into);
  *into = result.pdispVal;
  VariantInit(&result);
  return S_OK;
}

HRESULT CExcelAutomation::PutLong(const char16_t* name, DISPID* cache, long value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return Call(m_range, name, cache, DISPATCH_PROPERTYPUT, {v}, nullptr);
}

HRESULT CExcelAutomation::Show() {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = 1;
  return Call(m_application, u"Visible", nullptr, DISPATCH_PROPERTYPUT, {v}, nullptr);
}

HRESULT CExcelAutomation::GetWorkbooks() {
  core::Variant result;
  if (HRESULT hr = Call(m_application, u"WorkBooks", nullptr, DISPATCH_PROPERTYGET, {}, &result); FAILED(hr)) return hr;
  return TakeObject(result, &m_workbooks);
}

HRESULT CExcelAutomation::GetWorksheets() {
  core::Variant result;
  if (HRESULT hr = Call(m_application, u"WorkSheets", nullptr, DISPATCH_PROPERTYGET, {}, &result); FAILED(hr))
    return hr;
  m_rangeId = 0;
  return TakeObject(result, &m_sheet);
}

HRESULT CExcelAutomation::AddWorkbook() {
  core::Variant kind(static_cast<int>(kWorksheetTemplate)), book;
  if (HRESULT hr = Call(m_workbooks, u"Add", nullptr, DISPATCH_METHOD, {kind}, &book); FAILED(hr)) return hr;
  if (HRESULT hr = TakeObject(book, &m_workbook); FAILED(hr)) return hr;
  // The new book's first sheet receives the grid.
  core::Variant first(1), sheet;
  if (HRESULT hr = Call(m_workbook, u"WorkSheets", nullptr, DISPATCH_PROPERTYGET, {first}, &sheet); FAILED(hr))
    return hr;
  m_rangeId = 0;
  return TakeObject(sheet, &m_sheet);
}

HRESULT CExcelAutomation::OpenWorkbook() {
  core::Variant path(std::u16string_view{m_path}), book;
  if (HRESULT hr = Call(m_workbooks, u"Open", nullptr, DISPATCH_METHOD, {path}, &book); FAILED(hr)) return hr;
  if (HRESULT hr = TakeObject(book, &m_workbook); FAILED(hr)) return hr;
  m_closeOnQuit = true;
  return S_OK;
}

HRESULT CExcelAutomation::AddWorksheet() {
  core::Variant sheet;
  if (HRESULT hr = Call(m_sheet, u"Add", nullptr, DISPATCH_METHOD, {}, &sheet); FAILED(hr)) return hr;
  m_rangeId = 0;
  return TakeObject(sheet, &m_sheet);
}

HRESULT CExcelAutomation::AddSheetAfterActive() {
  core::Variant active;
  if (HRESULT hr = Call(m_application, u"ActiveSheet", nullptr, DISPATCH_PROPERTYGET, {}, &active); FAILED(hr))
    return hr;
  if (active.vt != VT_DISPATCH) return kFail;
  const core::Variant missing = core::Variant::Missing();
  core::Variant sheet;
  if (HRESULT hr = Call(m_sheet, u"Add", nullptr, DISPATCH_METHOD, {missing, active, missing, missing}, &sheet);
      FAILED(hr))
    return hr;
  m_rangeId = 0;
  return TakeObject(sheet, &m_sheet);
}

HRESULT CExcelAutomation::SetSheetName(std::u16string_view name) {
  core::Variant text(name);
  return Call(m_sheet, u"Name", nullptr, DISPATCH_PROPERTYPUT, {text}, nullptr);
}

HRESULT CExcelAutomation::SelectRange(std::u16string_view cell1, std::u16string_view cell2) {
  core::Variant first(cell1), second(cell2), range;
  if (HRESULT hr = Call(m_sheet, u"Range", &m_rangeId, DISPATCH_PROPERTYGET, {first, second}, &range); FAILED(hr))
    return hr;
  return TakeObject(range, &m_range);
}

HRESULT CExcelAutomation::SelectColumn(int column) {
  const std::u16string cell = ExcelColumnLetters(column) + u"1";
  return SelectRange(cell, cell);
}

HRESULT CExcelAutomation::SelectRow(int row) {
  const std::u16string cell = u"A" + core::Utf8ToUtf16(std::to_string(row));
  return SelectRange(cell, cell);
}

HRESULT CExcelAutomation::SelectCells(int column1, int row1, int column2, int row2) {
  return SelectRange(CellAddress(column1, row1), CellAddress(column2, row2));
}

HRESULT CExcelAutomation::SetColumnWidth(long width) { return PutLong(u"ColumnWidth", &m_columnWidthId, width); }

HRESULT CExcelAutomation::SetRowHeight(long height) { return PutLong(u"RowHeight", &m_rowHeightId, height); }

HRESULT CExcelAutomation::PasteAtRow(int row) {
  if (HRESULT hr = SelectCells(0, row, 0, row); FAILED(hr)) return hr;
  // Destination is the method's first parameter.
  core::Variant destination(m_range);
  return Call(m_sheet, u"Paste", nullptr, DISPATCH_METHOD, {destination}, nullptr);
}

HRESULT CExcelAutomation::SaveAs(std::u16string_view path) {
  core::Variant name(path);
  return Call(m_sheet, u"SaveAs", nullptr, DISPATCH_METHOD, {name}, nullptr);
}

HRESULT CExcelAutomation::Save(std::u16string_view path) {
  const std::u16string file(path);
  HANDLE there = CreateFileW(file.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  if (there == INVALID_HANDLE_VALUE) return SaveAs(path);
  CloseHandle(there);
  return Call(m_workbook, u"Save", nullptr, DISPATCH_METHOD, {}, nullptr);
}

HRESULT CExcelAutomation::CloseWorkbooks() {
  if (!m_closeOnQuit || !m_workbooks) return S_OK;
  m_closeOnQuit = false;
  return Call(m_workbooks, u"Close", nullptr, DISPATCH_METHOD, {}, nullptr);
}

HRESULT CExcelAutomation::Quit() {
  CloseWorkbooks();
  return Call(m_application, u"Quit", nullptr, DISPATCH_METHOD, {}, nullptr);
}

HRESULT CExcelAutomation::NewProgram(const CLSID& clsid) {
  Drop(&m_application);
  return CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IDispatch::iid,
                          reinterpret_cast<void**>(&m_application));
}

HRESULT CExcelAutomation::Start(int mode, bool show) {
  if (mode < 0 || mode > 2) return S_OK;
  CLSID clsid{};
  if (HRESULT hr = CLSIDFromProgID(u"Excel.Application", &clsid); FAILED(hr)) return hr;
  m_closeOnQuit = true;
  auto newBook = [&]() -> HRESULT {
    if (HRESULT hr = NewProgram(clsid); FAILED(hr)) return hr;
    if (show)
      if (HRESULT hr = Show(); FAILED(hr)) return hr;
    if (HRESULT hr = GetWorkbooks(); FAILED(hr)) return hr;
    return AddWorkbook();
  };
  auto newSheet = [&]() -> HRESULT {
    if (HRESULT hr = GetWorksheets(); FAILED(hr)) return hr;
    return AddWorksheet();
  };
  if (mode == 0) return newBook();
  if (mode == 1) {
    IUnknown* running = nullptr;
    if (FAILED(GetActiveObject(clsid, nullptr, &running)) || !running) {
      show = true;
      return newBook();
    }
    Drop(&m_application);
    const HRESULT hr = running->QueryInterface(IDispatch::iid, reinterpret_cast<void**>(&m_application));
    running->Release();
    if (FAILED(hr)) return hr;
    m_attached = true;
    if (HRESULT h = Show(); FAILED(h)) return h;
    return newSheet();
  }
  // Mode 2: a book the program holds cannot be opened for writing here.
  if (office::FileHeldByWriter(m_path)) {
    const HRESULT found = AttachToOpenWorkbook();
    if (found == S_OK) {
      m_attached = true;
      if (show)
        if (HRESULT hr = Show(); FAILED(hr)) return hr;
      return newSheet();
    }
    if (FAILED(found)) return found;
    // Held by another writer, not by a program: it cannot be opened.
  }
  if (HRESULT hr = NewProgram(clsid); FAILED(hr)) return hr;
  if (show)
    if (HRESULT hr = Show(); FAILED(hr)) return hr;
  if (HRESULT hr = GetWorkbooks(); FAILED(hr)) return hr;
  if (FAILED(OpenWorkbook())) {
    m_openFailed = true;
    return AddWorkbook();
  }
  return newSheet();
}

HRESULT CExcelAutomation::AttachToOpenWorkbook() {
  office::HeldBook held;
  const HRESULT hr = office::FindHeldBook(m_path, &held);
  if (hr != S_OK) return hr;
  Drop(&m_application);
  Drop(&m_workbooks);
  Drop(&m_workbook);
  m_application = held.application.Detach();
  m_workbooks = held.workbooks.Detach();
  // The book saved in place later.
  m_workbook = held.workbook.Detach();
  return S_OK;
}

void CExcelAutomation::ReleaseAll() {
  Drop(&m_range);
  Drop(&m_sheet);
  Drop(&m_workbook);
  Drop(&m_workbooks);
  Drop(&m_application);
  m_path.clear();
}

}  // namespace folio::mgrid
