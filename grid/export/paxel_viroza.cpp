#include "grid/export/paxel_viroza.h"

#include "com/activation.h"
#include "com/ole.h"
#include "core/codepage.h"
#include "core/taskmem.h"
#include "net/running_objects.h"
#include "office/held_book.h"
#include "shell/files.h"
#include "win/msgbox.h"

namespace folio::grid {

using namespace automation;

int TxtContainsA(std::string_view needle, std::string_view haystack) {
  return haystack.find(needle) != std::string_view::npos ? 1 : 0;
}

CPaxelVirozaEx::CPaxelVirozaEx() : CSpreadsheetClient(u"Viroza Error") {}

CPaxelVirozaEx::~CPaxelVirozaEx() {
  Drop(&m_range);
  Drop(&m_sheet);
  Drop(&m_workbook);
  Drop(&m_workbooks);
  Drop(&m_application);
  Drop(&m_worksheets);
  SysFreeString(m_fileName);
  m_fileName = nullptr;
}

HRESULT CPaxelVirozaEx::SetFileName(const WCHAR* fileName) {
  SysFreeString(m_fileName);
  m_fileName = SysAllocString(fileName ? fileName : u"");
  return S_OK;
}

HRESULT CPaxelVirozaEx::ShowApplication() {
  return PutNumber(m_application, u"Visible", nullptr, 1, {u"Visible", u"visible = true"});
}

HRESULT CPaxelVirozaEx::ReadObject(const char16_t* name, Labels labels, IDispatch** into) {
  VARIANT result;
  HRESULT hr = Call(m_application, name, nullptr, DISPATCH_PROPERTYGET, {}, &result, labels);
  if (FAILED(hr)) return hr;
  if (result.vt != VT_DISPATCH || !result.pdispVal) {
    VariantClear(&result);
    return S_OK;
  }
  Drop(into);
  *into = result.pdispVal;
  return S_OK;
}

HRESULT CPaxelVirozaEx::GetWorkbooks() {
  return ReadObject(u"WorkBooks", {u"WorkBooks", u"WorkBooks"}, &m_workbooks);
}
HRESULT CPaxelVirozaEx::GetActiveWorkbook() {
  return ReadObject(u"ActiveWorkBook", {u"ActiveWorkBook", u"ActiveWorkBook"}, &m_workbook);
}
HRESULT CPaxelVirozaEx::GetActiveSheet() {
  return ReadObject(u"ActiveSheet", {u"ActiveSheet", u"ActiveSheet"}, &m_sheet);
}
HRESULT CPaxelVirozaEx::GetWorksheets() {
  return ReadObject(u"WorkSheets", {u"WorkSheets", u"WorkBooks"}, &m_worksheets);
}

HRESULT CPaxelVirozaEx::OpenWorkbook() { return OpenBook(m_workbooks, m_fileName, &m_workbook, &m_workbookOpen); }

HRESULT CPaxelVirozaEx::AddWorksheet() { return AddSheet(m_worksheets); }

// A program that answers the new sheet with no object keeps writing to the
// sheet it had.
HRESULT CPaxelVirozaEx::AddWorksheetAfterActive() {
  return AddSheetAfterActive(m_worksheets, m_application, true);
}

HRESULT CPaxelVirozaEx::SaveAs(const WCHAR* path) {
  if (!m_workbook) return kFail;
  DISPID id = 0;
  HRESULT hr = Lookup(m_workbook, u"SaveAs", &id, u"SaveAs");
  if (FAILED(hr)) return hr;
  VARIANT name = Text(path);
  hr = Invoke(m_workbook, id, DISPATCH_METHOD, {name}, nullptr);
  Clear(name);
  if (FAILED(hr)) Fail(SaveFailure(path, hr));
  return hr;
}

HRESULT CPaxelVirozaEx::Save(const WCHAR* path) {
  HANDLE probe = CreateFileW(path ? path : u"", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (probe == INVALID_HANDLE_VALUE) return SaveAs(path);
  CloseHandle(probe);
  if (!m_workbook) return kFail;
  DISPID id = 0;
  HRESULT hr = Lookup(m_workbook, u"Save", &id, u"Save");
  if (FAILED(hr)) return hr;
  hr = Invoke(m_workbook, id, DISPATCH_METHOD, {}, nullptr);
  if (FAILED(hr)) Fail(SaveFailure(path, hr));
  return hr;
}

HRESULT CPaxelVirozaEx::SetSaved(int saved) {
  return PutNumber(m_workbook, u"Saved", nullptr, saved, {u"WorkBook.Saved", u"WorkSheet.Saved"});
}

HRESULT CPaxelVirozaEx::CloseWorkbooks() {
  if (!m_workbookOpen || !m_workbooks) return S_OK;
  m_workbookOpen = 0;
  DISPID id = 0;
  if (FAILED(Lookup(m_workbooks, u"Close", &id, u"Close WorkBooks"))) return S_OK;
  if (FAILED(Invoke(m_workbooks, id, DISPATCH_METHOD, {}, nullptr))) Fail(u"WorkBooks.Close Invoke Failed");
  return S_OK;
}

HRESULT CPaxelVirozaEx::Quit() {
  CloseWorkbooks();
  return Call(m_application, u"Quit", nullptr, DISPATCH_METHOD, {}, nullptr, {u"Quit Viroza", u"Quit"});
}

HRESULT CPaxelVirozaEx::NewInstance(const CLSID& clsid) {
  Drop(&m_application);
  return CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IDispatch::iid,
                          reinterpret_cast<void**>(&m_application));
}

HRESULT CPaxelVirozaEx::AttachRunningApplication() {
  IRunningObjectTable* table = nullptr;
  IEnumMoniker* list = nullptr;
  HRESULT hr = GetRunningObjectTable(0, &table);
  if (SUCCEEDED(hr)) hr = table->EnumRunning(&list);
  if (FAILED(hr)) {
    if (table) table->Release();
    return hr;
  }
  IDispatch* found = nullptr;
  for (IMoniker* moniker = nullptr; !found && list->Next(1, &moniker, nullptr) == S_OK; moniker->Release()) {
    IUnknown* object = nullptr;
    if (FAILED(table->GetObject(moniker, &object)) || !object) continue;
    IBindCtx* context = nullptr;
    LPOLESTR name = nullptr;
    if (SUCCEEDED(CreateBindCtx(0, &context)) && SUCCEEDED(moniker->GetDisplayName(context, nullptr, &name)) && name) {
      const std::string display = core::ToNarrow(std::u16string(name), CP_THREAD_ACP);
      if (TxtContainsA("!HVirozaObject.", display))
        object->QueryInterface(IDispatch::iid, reinterpret_cast<void**>(&found));
    }
    CoTaskMemFree(name);
    if (context) context->Release();
    object->Release();
  }
  list->Release();
  table->Release();
  if (!found) return 1;  // none runs: no application held
  VARIANT result;
  hr = Call(found, u"Application", nullptr, DISPATCH_PROPERTYGET, {}, &result, {u"Application", u"Application"});
  found->Release();
  if (FAILED(hr)) return hr;
  if (result.vt == VT_DISPATCH && result.pdispVal) {
    Drop(&m_application);
    m_application = result.pdispVal;
  } else {
    VariantClear(&result);
  }
  return S_OK;
}

HRESULT CPaxelVirozaEx::Open(int mode, int visible, int product) {
  CLSID clsid{};
  HRESULT hr = CLSIDFromProgID(product == 2 ? u"HCell.Application" : u"Viroza.Application", &clsid);
  if (FAILED(hr)) {
    Fail(u"Viroza not Installed.");
    return hr;
  }
  auto fresh = [&]() -> HRESULT {
    if (HRESULT h = NewInstance(clsid); FAILED(h)) return h;
    return S_OK;
  };
  if (mode == 2) {
    // A running program holds the file: add a sheet to its book.
    if (office::FileHeldByWriter(core::BstrView(m_fileName))) {
      if (FAILED(hr = AttachRunningApplication())) return hr;
      if (!m_application) return kFail;  // no running program has it
      if (visible && FAILED(hr = ShowApplication())) return hr;
      if (FAILED(hr = GetActiveWorkbook()) || FAILED(hr = GetWorksheets())) return hr;
      if (FAILED(hr = AddWorksheet())) {
        Fail(u"AddWorkSheet()");
        return hr;
      }
      return S_OK;
    }
    if (FAILED(hr = fresh())) return hr;
    if (visible && FAILED(hr = ShowApplication())) return hr;
    if (FAILED(hr = GetWorkbooks()) || FAILED(hr = GetWorksheets())) return hr;
    if (SUCCEEDED(OpenWorkbook())) {
      if (FAILED(hr = GetWorksheets())) return hr;
    } else {
      // The file could not be opened: the new sheet goes into the
      // program's own book.
      GetActiveWorkbook();
    }
    AddWorksheet();
    return S_OK;
  }
  if (FAILED(hr = fresh())) return hr;
  if (FAILED(hr = GetActiveWorkbook())) return hr;
  if (visible && FAILED(hr = ShowApplication())) return hr;
  return GetActiveSheet();
}

}  // namespace folio::grid
