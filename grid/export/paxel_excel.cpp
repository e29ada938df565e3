#include "grid/export/paxel_excel.h"

#include "grid/export/automation_calls.h"

#include <cstdio>
#include <vector>

#include "com/activation.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "grid/export/export_run.h"
#include "net/running_objects.h"
#include "office/cell_reference.h"
#include "office/held_book.h"
#include "shell/files.h"
#include "win/msgbox.h"
#include "win/send.h"

namespace folio::grid {

using namespace automation;

std::u16string ExportCellAddress(int row, int column) {
  return office::ColumnName(column) + core::Utf8ToUtf16(std::to_string(static_cast<long long>(row) + 1));
}

std::u16string DecimalFormatText(int decimals) {
  if ((static_cast<unsigned>(decimals) & 0x7FFF0000u) == 0x7FFF0000u)
    decimals = static_cast<int>(static_cast<unsigned>(decimals) & ~0x7FFF0000u);
  std::u16string format = u"#,##0";
  if (decimals > 0) format += u"." + std::u16string(static_cast<size_t>(std::min(decimals, 249)), u'0');
  return format;
}

CPaxelExcel::CPaxelExcel() : CSpreadsheetClient(u"Excel Error") {}

CPaxelExcel::~CPaxelExcel() {
  Drop(&m_workbook);
  Drop(&m_workbooks);
  Drop(&m_application);
  SysFreeString(m_fileName);
  m_fileName = nullptr;
  Drop(&m_pageSetup);
}

// ---- Life and support ------------------------------------------------------------------

HRESULT CPaxelExcel::SetFileName(const WCHAR* fileName) {
  SysFreeString(m_fileName);
  m_fileName = SysAllocString(fileName ? fileName : u"");
  return S_OK;
}

int CPaxelExcel::IsInstalled(int showMessage) {
  CLSID clsid{};
  if (SUCCEEDED(CLSIDFromProgID(u"Excel.Application", &clsid))) return 1;
  if (showMessage) Fail(u"엑셀이 설치되지 않았습니다. 엑셀 설치후에 사용하세요");
  return 0;
}

HRESULT CPaxelExcel::NewInstance() {
  CLSID clsid{};
  HRESULT hr = CLSIDFromProgID(u"Excel.Application", &clsid);
  if (FAILED(hr)) return hr;
  Drop(&m_application);
  return CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IDispatch::iid,
                          reinterpret_cast<void**>(&m_application));
}

HRESULT CPaxelExcel::IsVersion12OrLater() {
  CLSID clsid{};
  HRESULT hr = CLSIDFromProgID(u"Excel.Application", &clsid);
  if (FAILED(hr)) {
    Fail(u"Excel not Installed.");
    return hr;
  }
  IDispatch* instance = nullptr;
  hr = CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IDispatch::iid, reinterpret_cast<void**>(&instance));
  if (FAILED(hr)) return hr;
  VARIANT version;
  hr = Call(instance, u"Version", nullptr, DISPATCH_PROPERTYGET, {}, &version, {u"Version Excel", u"Version"});
  // Asked and let go at once, without Quit.
  instance->Release();
  if (FAILED(hr)) return hr;
  long number = 0;
  if (version.vt == VT_BSTR) {
    const std::string ansi = core::ToNarrow(std::u16string(core::BstrView(version.bstrVal)), CP_THREAD_ACP);
    for (char c : ansi) {
      if (c < '0' || c > '9' || number > 100000) break;
      number = number * 10 + (c - '0');
    }
  }
  VariantClear(&version);
  return number < 12 ? kFail : S_OK;
}

HRESULT CPaxelExcel::IsVersion97() {
  VARIANT version;
  HRESULT hr = Call(m_application, u"Version", nullptr, DISPATCH_PROPERTYGET, {}, &version,
                    {u"Version Excel", u"Version"});
  if (FAILED(hr)) return hr;
  const bool is97 = version.vt == VT_BSTR && core::BstrView(version.bstrVal) == u"8.0";
  VariantClear(&version);
  return is97 ? S_OK : kFail;
}

HRESULT CPaxelExcel::Open(int mode, int visible) {
  CLSID clsid{};
  HRESULT hr = CLSIDFromProgID(u"Excel.Application", &clsid);
  if (FAILED(hr)) {
    Fail(u"Excel not Installed.");
    return hr;
  }
  m_workbookOpen = 1;
  auto fresh = [&](bool show) -> HRESULT {
    if (HRESULT h = NewInstance(); FAILED(h)) return h;
    if (show) {
      if (HRESULT h = ShowApplication(); FAILED(h)) return h;
    }
    if (HRESULT h = GetWorkbooks(); FAILED(h)) return h;
    return AddWorkbook();
  };
  switch (mode) {
    case 0: return fresh(visible != 0);
    case 1: {
      IUnknown* running = nullptr;
      if (FAILED(GetActiveObject(clsid, nullptr, &running)) || !running) return fresh(true);
      Drop(&m_application);
      hr = running->QueryInterface(IDispatch::iid, reinterpret_cast<void**>(&m_application));
      running->Release();
      if (FAILED(hr)) {
        Fail(u"Couldn't Get Dispach Interface of Excel.");
        return hr;
      }
      visible = 1;
      break;
    }
    case 2: {
      // Whether another program holds the file.
      if (!office::FileHeldByWriter(m_fileName ? core::BstrView(m_fileName) : std::u16string_view())) {
        if (HRESULT h = NewInstance(); FAILED(h)) return h;
        if (visible) {
          if (HRESULT h = ShowApplication(); FAILED(h)) return h;
        }
        if (HRESULT h = GetWorkbooks(); FAILED(h)) return h;
        if (FAILED(OpenWorkbook())) return AddWorkbook();
        if (HRESULT h = GetWorksheets(); FAILED(h)) return h;
        return AddWorksheet();
      }
      hr = AttachToOpenWorkbook();
      if (FAILED(hr)) return hr;
      break;
    }
    default: return S_OK;
  }
  if (visible) {
    if (HRESULT h = ShowApplication(); FAILED(h)) return h;
  }
  if (HRESULT h = GetWorksheets(); FAILED(h)) return h;
  hr = AddWorksheet();
  if (FAILED(hr)) {
    Fail(u"AddWorkSheet2()");
    return hr;
  }
  return S_OK;
}

HRESULT CPaxelExcel::AttachToOpenWorkbook() {
  office::HeldBook held;
  office::HeldBookFailure failure;
  const HRESULT hr = office::FindHeldBook(m_fileName ? core::BstrView(m_fileName) : std::u16string_view(), &held,
                                          &failure);
  using Step = office::HeldBookFailure::Step;
  // The program is kept only when it has the book; a search that went
  // through running books holds none of them after.
  if (hr == S_OK || hr == S_FALSE || failure.step > Step::kRunningTable) {
    Drop(&m_workbooks);
    Drop(&m_application);
  }
  if (hr == S_OK) {
    m_application = held.application.Detach();
    m_workbooks = held.workbooks.Detach();
    return 0;
  }
  if (hr == S_FALSE) return 1;  // not found
  switch (failure.step) {
    case Step::kBookClass: Fail(u"Excel.Sheet Error."); break;
    case Step::kBookInterface: Fail(u"Couldn't Get Dispach Interface of Excel.Sheet"); break;
    case Step::kProgram: Fail(u"Couldn't Get Dispach Interface of Excel."); break;
    case Step::kLookup:
    case Step::kCall: {
      // The labels of the boxes: the name looked up, and the call.
      const std::u16string_view member = failure.member ? failure.member : u"";
      std::u16string lookup(member), call = u"WorkBooks." + lookup;
      if (member == u"Workbooks") lookup = call = u"WorkBooks";
      if (member == u"Item") call = u"WorkBooks.Item(" + core::Utf8ToUtf16(std::to_string(failure.index)) + u")";
      if (failure.step == Step::kLookup) Fail(Formatted("Get DispID '%s' failed with %08lx", lookup, hr));
      else Fail(Formatted("IDispatch::Invoke(%s) failed with %08lx", call, hr));
      break;
    }
    default: break;  // an answer of the wrong type, or no running object table: no box
  }
  return hr;
}

// ---- Books and sheets ------------------------------------------------------------------

// A collection of the program into *into; a result that is no object
// leaves it as it was.
HRESULT CPaxelExcel::GetCollection(const char16_t* name, Labels labels, IDispatch** into) {
  VARIANT result;
  HRESULT hr = Call(m_application, name, nullptr, DISPATCH_PROPERTYGET, {}, &result, labels);
  if (FAILED(hr)) return hr;
  if (result.vt != VT_DISPATCH) {
    VariantClear(&result);
    return S_OK;
  }
  return TakeObject(result, into, labels.lookup);
}

HRESULT CPaxelExcel::GetWorkbooks() { return GetCollection(u"Workbooks", {u"WorkBooks", u"WorkBooks"}, &m_workbooks); }

HRESULT CPaxelExcel::GetWorksheets() { return GetCollection(u"Worksheets", {u"WorkSheets", u"WorkBooks"}, &m_sheet); }

HRESULT CPaxelExcel::OpenWorkbook() { return OpenBook(m_workbooks, m_fileName, &m_workbook, &m_workbookOpen); }

HRESULT CPaxelExcel::AddWorkbook() {
  VARIANT result;
  HRESULT hr = Call(m_workbooks, u"Add", nullptr, DISPATCH_METHOD, {Long(-4167)}, &result,
                    {u"WorkBooks.Add", u"WorkBooks.Add(xlWorkSheet)"});
  if (FAILED(hr)) return hr;
  if (FAILED(hr = TakeObject(result, &m_workbook, u"WorkBooks.Add(xlWorkSheet)"))) return hr;
  hr = Call(m_workbook, u"Worksheets", nullptr, DISPATCH_PROPERTYGET, {Long(1)}, &result,
            {u"WorkBook.WorkSheets", u"WorkBook.WorkSheets(1)"});
  if (FAILED(hr)) return hr;
  return TakeObject(result, &m_sheet, u"WorkBook.WorkSheets(1))");
}

HRESULT CPaxelExcel::AddWorksheet() { return AddSheet(m_sheet); }

HRESULT CPaxelExcel::AddWorksheetAfterActive() { return AddSheetAfterActive(m_sheet, m_application); }

HRESULT CPaxelExcel::ShowApplication() {
  return PutNumber(m_application, u"Visible", nullptr, 1, {u"Visible", u"visible = true"});
}

HRESULT CPaxelExcel::GetPageSetup() {
  VARIANT result;
  HRESULT hr = Call(m_sheet, u"PageSetup", nullptr, DISPATCH_PROPERTYGET, {}, &result,
                    {u"PageSetup Sheet", u"PageSetup.Sheet"});
  if (FAILED(hr)) return hr;
  return TakeObject(result, &m_pageSetup, u"PageSetup.Sheet");
}

HRESULT CPaxelExcel::Margin(const char16_t* name, const char16_t* label, int points) {
  return PutNumber(m_pageSetup, name, nullptr, points, {label, label});
}
HRESULT CPaxelExcel::SetTopMargin(int p) { return Margin(u"TopMargin", u"Sheet.PageSetup.TopMargin", p); }
HRESULT CPaxelExcel::SetRightMargin(int p) { return Margin(u"RightMargin", u"Sheet.PageSetup.RightMargin", p); }
HRESULT CPaxelExcel::SetBottomMargin(int p) { return Margin(u"BottomMargin", u"Sheet.PageSetup.BottomMargin", p); }
HRESULT CPaxelExcel::SetLeftMargin(int p) { return Margin(u"LeftMargin", u"Sheet.PageSetup.LeftMargin", p); }
HRESULT CPaxelExcel::SetOrientation(int o) {
  return Margin(u"Orientation", u"Sheet.PageSetup.Orientation", o);
}

HRESULT CPaxelExcel::PrintOut() {
  if (!m_sheet) return kFail;
  DISPID id = 0;
  HRESULT hr = Lookup(m_sheet, u"PrintOut", &id, u"Sheet.PrintOut");
  if (FAILED(hr)) return hr;
  if (FAILED(Invoke(m_sheet, id, DISPATCH_METHOD, {}, nullptr))) Fail(u"Sheet.PrintOut Invoke Failed");
  return S_OK;
}

HRESULT CPaxelExcel::SetSaved(int saved) {
  return PutNumber(m_workbook, u"Saved", nullptr, saved, {u"WorkBook.Saved", u"WorkSheet.Saved"});
}

HRESULT CPaxelExcel::CloseWorkbooks() {
  if (!m_workbookOpen || !m_workbooks) return S_OK;
  DISPID id = 0;
  if (FAILED(Lookup(m_workbooks, u"Close", &id, u"Close WorkBooks"))) return S_OK;
  if (FAILED(Invoke(m_workbooks, id, DISPATCH_METHOD, {}, nullptr)))
    MessageBoxW(nullptr, u"WorkBooks.Close Invoke Failed", u"Excel Error", 0);
  m_workbookOpen = 0;
  return S_OK;
}

HRESULT CPaxelExcel::Quit() {
  CloseWorkbooks();
  return Call(m_application, u"Quit", nullptr, DISPATCH_METHOD, {}, nullptr, {u"Quit Excel", u"Quit"});
}

// ---- Saving --------------------------------------------------------------------------

// SaveAs looked up on `lookupOn`, called on the sheet: Filename, the
// format (or left out), Password and WriteResPassword each left out when
// empty.
HRESULT CPaxelExcel::SaveWith(const char16_t* lookupName, IDispatch* lookupOn, const WCHAR* file, const VARIANT& format,
                              const WCHAR* writeReservePassword, const WCHAR* password) {
  if (!lookupOn || !m_sheet) return kFail;
  DISPID id = 0;
  LPOLESTR names[1] = {const_cast<LPOLESTR>(lookupName)};
  HRESULT hr = lookupOn->GetIDsOfNames(IID_NULL, names, 1, kUserDefault, &id);
  if (FAILED(hr)) {
    Fail(Formatted("Get DispID 'SaveAs' failed with %08lx", u"", hr));
    return hr;
  }
  VARIANT name = Text(file);
  VARIANT open = Empty(password) ? Missing() : Text(password);
  VARIANT reserve = Empty(writeReservePassword) ? Missing() : Text(writeReservePassword);
  hr = Invoke(m_sheet, id, DISPATCH_METHOD, {name, format, open, reserve}, nullptr);
  Clear(name);
  Clear(open);
  Clear(reserve);
  if (FAILED(hr)) {
    Fail(SaveFailure(file, hr));
  }
  return hr;
}

HRESULT CPaxelExcel::SaveAsExcel8(const WCHAR* file, const WCHAR* writeReservePassword, const WCHAR* password) {
  return SaveWith(u"SaveAs", m_workbook, file, Long(56), writeReservePassword, password);
}

HRESULT CPaxelExcel::SaveAs(const WCHAR* file, const WCHAR* writeReservePassword, const WCHAR* password) {
  return SaveWith(u"SaveAs", m_sheet, file, Missing(), writeReservePassword, password);
}

HRESULT CPaxelExcel::Save(const WCHAR* file) {
  HANDLE probe = CreateFileW(file ? file : u"", 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                             nullptr);
  if (probe == INVALID_HANDLE_VALUE) return SaveAs(file, u"", u"");
  CloseHandle(probe);
  if (!m_workbook) return kFail;
  DISPID id = 0;
  LPOLESTR names[1] = {const_cast<LPOLESTR>(u"Save")};
  HRESULT hr = m_workbook->GetIDsOfNames(IID_NULL, names, 1, kUserDefault, &id);
  if (FAILED(hr)) {
    Fail(Formatted("Get DispID 'Save' failed with %08lx", u"", hr));
    return hr;
  }
  hr = Invoke(m_workbook, id, DISPATCH_METHOD, {}, nullptr);
  if (FAILED(hr)) {
    Fail(SaveFailure(file, hr));
  }
  return hr;
}

HRESULT CPaxelExcel::SaveAsDbf(const WCHAR* file, const WCHAR* kind) {
  if (!m_sheet) return kFail;
  const std::u16string_view k = kind ? kind : u"";
  const char16_t* format = core::WcsIEqualAscii(k, u"DBF3") ? u"8" : core::WcsIEqualAscii(k, u"DBF2") ? u"7" : u"11";
  DISPID id = 0;
  LPOLESTR names[1] = {const_cast<LPOLESTR>(u"SaveAs")};
  HRESULT hr = m_sheet->GetIDsOfNames(IID_NULL, names, 1, kUserDefault, &id);
  if (FAILED(hr)) {
    Fail(Formatted("Get DispID '%s' failed with %08lx", u"SaveAs", hr), u"DBF Error");
    return hr;
  }
  VARIANT name = Text(file), code = Text(format);
  hr = Invoke(m_sheet, id, DISPATCH_METHOD, {name, code}, nullptr);
  Clear(name);
  Clear(code);
  if (FAILED(hr)) Fail(Formatted("IDispatch::Invoke(%s) failed with %08lx", u"SaveAs", hr), u"DBF Error");
  return hr;
}

HRESULT CPaxelExcel::CloseWorkbooksQuietly() {
  if (!m_workbookOpen || !m_workbooks || !m_application) return S_OK;
  DISPID id = 0;
  LPOLESTR alerts[1] = {const_cast<LPOLESTR>(u"DisplayAlerts")};
  HRESULT hr = m_application->GetIDsOfNames(IID_NULL, alerts, 1, kUserDefault, &id);
  if (FAILED(hr)) {
    Fail(Formatted("Get DispID '%s' failed with %08lx", u"DisplayAlerts Excel", hr), u"DBF Error");
    return hr;
  }
  hr = Invoke(m_application, id, DISPATCH_PROPERTYPUT, {Long(0)}, nullptr, 0);
  if (FAILED(hr)) {
    Fail(Formatted("IDispatch::Invoke(%s) failed with %08lx", u"DisplayAlerts", hr), u"DBF Error");
    return hr;
  }
  LPOLESTR close[1] = {const_cast<LPOLESTR>(u"Close")};
  if (FAILED(m_workbooks->GetIDsOfNames(IID_NULL, close, 1, kUserDefault, &id))) {
    Fail(Formatted("Get DispID '%s' failed with %08lx", u"Close WorkBooks", hr), u"DBF Error");
    return S_OK;
  }
  if (FAILED(Invoke(m_workbooks, id, DISPATCH_METHOD, {}, nullptr)))
    MessageBoxW(nullptr, u"WorkBooks.Close Invoke Failed", u"DBF Error", 0);
  m_workbookOpen = 0;
  return S_OK;
}

// ---- Ranges --------------------------------------------------------------------------

HRESULT CPaxelExcel::SetDecimalFormat(int decimals) {
  return SetNumberFormat(DecimalFormatText(decimals).c_str());
}


}  // namespace folio::grid
