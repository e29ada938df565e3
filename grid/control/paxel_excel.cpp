#include "paxel_excel.h"

#include <cstdio>
#include <vector>

#include "com/activation.h"
#include "com/ole.h"
#include "core/char_case.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "export_run.h"
#include "net/running_objects.h"
#include "office/cell_reference.h"
#include "shell/files.h"
#include "win/msgbox.h"
#include "win/send.h"

namespace folio::grid {

namespace {

constexpr LCID kUserDefault = 0x0400;
constexpr HRESULT kFail = static_cast<HRESULT>(0x80004005);  // E_FAIL

VARIANT Long(LONG value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

VARIANT Missing() {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ERROR;
  v.scode = DISP_E_PARAMNOTFOUND;
  return v;
}

// A text argument; the caller frees it with Clear.
VARIANT Text(const WCHAR* text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(text ? text : u"");
  return v;
}

VARIANT Object(IDispatch* object) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_DISPATCH;
  v.pdispVal = object;  // borrowed: not released by the call
  return v;
}

void Clear(VARIANT& v) {
  if (v.vt == VT_BSTR) VariantClear(&v);
}

bool Empty(const WCHAR* text) { return !text || !*text; }

std::u16string Formatted(const char* format, const std::u16string& label, HRESULT hr) {
  char code[16];
  std::snprintf(code, sizeof code, "%08lx", static_cast<unsigned long>(static_cast<ULONG>(hr)));
  std::u16string text = core::Utf8ToUtf16(format);
  const size_t s = text.find(u"%s");
  if (s != std::u16string::npos) text.replace(s, 2, label);
  const size_t c = text.find(u"%08lx");
  if (c != std::u16string::npos) text.replace(c, 5, core::Utf8ToUtf16(code));
  return text;
}

// The box of a save the program refused: the file's name as the thread's
// ANSI code page has it.
std::u16string SaveFailure(const WCHAR* file, HRESULT hr) {
  const std::string ansi = core::ToNarrow(std::u16string(file ? file : u""), CP_THREAD_ACP);
  return Formatted("%s\n이 위치에 파일을 저장 할 수 없습니다.\n파일이 사용중 이거나 읽기 전용인지 확인 하시기 "
                   "바랍니다.\r\n\r\nIDispatch::Invoke(SaveAs) failed with %08lx",
                   core::ToWide(ansi, CP_THREAD_ACP), hr);
}

}  // namespace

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

CPaxelExcel::CPaxelExcel() = default;

CPaxelExcel::~CPaxelExcel() {
  Drop(&m_range);
  Drop(&m_sheet);
  Drop(&m_workbook);
  Drop(&m_workbooks);
  Drop(&m_application);
  SysFreeString(m_fileName);
  m_fileName = nullptr;
  Drop(&m_pageSetup);
}

void CPaxelExcel::Drop(IDispatch** object) {
  IDispatch* held = *object;
  *object = nullptr;
  if (held) held->Release();
}

// ---- The call pattern ------------------------------------------------------------------

void CPaxelExcel::NotifyProgress() {
  if (m_progressWindow) SendMessageW(m_progressWindow, WM_EXPORT_PROGRESS, kExportEnded, 0);
}

void CPaxelExcel::Fail(const std::u16string& text, const char16_t* caption, UINT style) {
  NotifyProgress();
  MessageBoxW(nullptr, text.c_str(), caption, style);
}

HRESULT CPaxelExcel::Lookup(IDispatch* object, const char16_t* name, DISPID* cache, const char16_t* label) {
  if (cache && *cache != 0) return S_OK;
  DISPID id = 0;
  LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
  HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, kUserDefault, &id);
  if (FAILED(hr)) {
    Fail(Formatted("Get DispID '%s' failed with %08lx", label, hr));
    return hr;
  }
  if (cache) *cache = id;
  return S_OK;
}

HRESULT CPaxelExcel::Invoke(IDispatch* object, DISPID id, WORD kind, std::initializer_list<VARIANT> args,
                            VARIANT* result, LCID lcid, bool namedPut) {
  std::vector<VARIANT> reversed(args.begin(), args.end());
  std::reverse(reversed.begin(), reversed.end());
  DISPID putId = DISPID_PROPERTYPUT;
  DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  if (kind == DISPATCH_PROPERTYPUT || namedPut) {
    params.rgdispidNamedArgs = &putId;
    params.cNamedArgs = 1;
  }
  if (result) VariantInit(result);
  return object->Invoke(id, IID_NULL, lcid, kind, &params, result, nullptr, nullptr);
}

HRESULT CPaxelExcel::Call(IDispatch* object, const char16_t* name, DISPID* cache, WORD kind,
                          std::initializer_list<VARIANT> args, VARIANT* result, Labels labels) {
  if (!object) return kFail;
  DISPID local = 0;
  DISPID* id = cache ? cache : &local;
  HRESULT hr = Lookup(object, name, id, labels.lookup);
  if (FAILED(hr)) return hr;
  hr = Invoke(object, *id, kind, args, result);
  if (FAILED(hr) && labels.invoke) Fail(Formatted("IDispatch::Invoke(%s) failed with %08lx", labels.invoke, hr));
  return hr;
}

HRESULT CPaxelExcel::TakeObject(VARIANT& result, IDispatch** into, const char16_t* label) {
  if (result.vt != VT_DISPATCH || !result.pdispVal) {
    VariantClear(&result);
    Fail(u"Invalid IDispatch::Invoke(" + std::u16string(label) + u")");
    return kFail;
  }
  Drop(into);
  *into = result.pdispVal;  // the result's reference moves into the member
  VariantInit(&result);
  return S_OK;
}

HRESULT CPaxelExcel::PutNumber(IDispatch* object, const char16_t* name, DISPID* cache, LONG value, Labels labels) {
  return Call(object, name, cache, DISPATCH_PROPERTYPUT, {Long(value)}, nullptr, labels);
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
      // Whether another program holds the file: opened for writing without
      // sharing only to learn that.
      HANDLE probe = CreateFileW(m_fileName ? m_fileName : u"", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
      const DWORD error = probe == INVALID_HANDLE_VALUE ? GetLastError() : 0;
      if (probe != INVALID_HANDLE_VALUE) CloseHandle(probe);
      if (error != ERROR_SHARING_VIOLATION) {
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

namespace {
// A path folded to lower case as the ANSI functions fold it.
std::u16string Folded(std::u16string_view path) {
  std::string ansi = core::ToNarrow(std::u16string(path), CP_THREAD_ACP);
  CharLowerBuffA(ansi.data(), static_cast<DWORD>(ansi.size()));
  return core::ToWide(ansi, CP_THREAD_ACP);
}
}  // namespace

HRESULT CPaxelExcel::AttachToOpenWorkbook() {
  const std::u16string wanted = Folded(m_fileName ? core::BstrView(m_fileName) : std::u16string_view());
  CLSID sheetClass{};
  HRESULT hr = CLSIDFromProgID(u"Excel.Sheet.8", &sheetClass);
  if (FAILED(hr)) {
    Fail(u"Excel.Sheet Error.");
    return hr;
  }
  IRunningObjectTable* table = nullptr;
  IEnumMoniker* list = nullptr;
  hr = GetRunningObjectTable(0, &table);
  if (SUCCEEDED(hr)) hr = table->EnumRunning(&list);
  if (FAILED(hr)) {
    if (table) table->Release();
    return hr;
  }
  HRESULT outcome = 1;  // not found
  for (IMoniker* name = nullptr; outcome == 1 && list->Next(1, &name, nullptr) == S_OK;) {
    IUnknown* object = nullptr;
    const bool got = SUCCEEDED(table->GetObject(name, &object));
    name->Release();
    if (!got) continue;
    IPersist* persist = nullptr;
    CLSID clsid{};
    if (SUCCEEDED(object->QueryInterface(IPersist::iid, reinterpret_cast<void**>(&persist)))) {
      persist->GetClassID(&clsid);
      persist->Release();
    }
    if (clsid != sheetClass) {
      object->Release();
      continue;
    }
    IDispatch* book = nullptr;
    hr = object->QueryInterface(IDispatch::iid, reinterpret_cast<void**>(&book));
    object->Release();
    if (FAILED(hr)) {
      Fail(u"Couldn't Get Dispach Interface of Excel.Sheet");
      outcome = hr;
      break;
    }
    // The program that has the book, and its books.
    VARIANT parent;
    DISPID parentId = 0;
    LPOLESTR parentName[1] = {const_cast<LPOLESTR>(u"Parent")};
    hr = book->GetIDsOfNames(IID_NULL, parentName, 1, kUserDefault, &parentId);
    if (SUCCEEDED(hr)) hr = Invoke(book, parentId, DISPATCH_PROPERTYGET, {}, &parent);
    book->Release();
    if (FAILED(hr) || parent.vt != VT_DISPATCH) {
      if (SUCCEEDED(hr)) VariantClear(&parent);
      Fail(u"Couldn't Get Dispach Interface of Excel.");
      outcome = FAILED(hr) ? hr : kFail;
      break;
    }
    Drop(&m_application);
    m_application = parent.pdispVal;
    if (FAILED(hr = GetWorkbooks())) {
      outcome = hr;
      break;
    }
    VARIANT count;
    hr = Call(m_workbooks, u"Count", nullptr, DISPATCH_PROPERTYGET, {}, &count, {u"Count", u"WorkBooks.Count"});
    if (SUCCEEDED(hr) && count.vt != VT_I4) hr = kFail;
    if (FAILED(hr)) {
      outcome = hr;
      break;
    }
    bool found = false;
    for (LONG i = 1; i <= count.lVal && !found; ++i) {
      const std::u16string itemLabel = u"WorkBooks.Item(" + core::Utf8ToUtf16(std::to_string(i)) + u")";
      VARIANT item;
      hr = Call(m_workbooks, u"Item", nullptr, DISPATCH_PROPERTYGET, {Long(i)}, &item, {u"Item", itemLabel.c_str()});
      if (SUCCEEDED(hr) && item.vt != VT_DISPATCH) {
        VariantClear(&item);
        hr = kFail;
      }
      if (FAILED(hr)) break;
      VARIANT fullName, readOnly;
      hr = Call(item.pdispVal, u"FullName", nullptr, DISPATCH_PROPERTYGET, {}, &fullName,
                {u"FullName", u"WorkBooks.FullName"});
      if (SUCCEEDED(hr) && fullName.vt != VT_BSTR) hr = kFail;
      if (SUCCEEDED(hr))
        hr = Call(item.pdispVal, u"ReadOnly", nullptr, DISPATCH_PROPERTYGET, {}, &readOnly,
                  {u"ReadOnly", u"WorkBooks.ReadOnly"});
      if (SUCCEEDED(hr) && readOnly.vt != VT_BOOL) hr = kFail;
      VariantClear(&item);
      if (FAILED(hr)) {
        VariantClear(&fullName);
        break;
      }
      BSTR left = SysAllocString(Folded(core::BstrView(fullName.bstrVal)).c_str());
      BSTR right = SysAllocString(wanted.c_str());
      found = VarBstrCmp(left, right, kUserDefault, 0) == VARCMP_EQ && readOnly.boolVal == VARIANT_FALSE;
      SysFreeString(left);
      SysFreeString(right);
      VariantClear(&fullName);
    }
    if (FAILED(hr)) {
      outcome = hr;
      break;
    }
    if (found) {
      outcome = 0;
      break;
    }
    Drop(&m_workbooks);
    Drop(&m_application);
  }
  if (FAILED(outcome)) {
    Drop(&m_workbooks);
    Drop(&m_application);
  }
  list->Release();
  table->Release();
  return outcome;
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

HRESULT CPaxelExcel::OpenWorkbook() {
  if (!m_workbooks) return S_OK;
  DISPID id = 0;
  HRESULT hr = Lookup(m_workbooks, u"Open", &id, u"Open");
  if (FAILED(hr)) return hr;
  VARIANT file = Text(m_fileName);
  VARIANT result;
  hr = Invoke(m_workbooks, id, DISPATCH_METHOD, {file}, &result);
  Clear(file);
  if (FAILED(hr)) return hr;
  Drop(&m_workbook);
  if (result.vt == VT_DISPATCH) {
    m_workbook = result.pdispVal;
  } else {
    VariantClear(&result);
  }
  m_workbookOpen = 1;
  return S_OK;
}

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

HRESULT CPaxelExcel::AddWorksheet() {
  VARIANT result;
  HRESULT hr = Call(m_sheet, u"Add", nullptr, DISPATCH_METHOD, {}, &result, {u"WorkSheets", u"WorkSheets.Add"});
  if (FAILED(hr)) return hr;
  return TakeObject(result, &m_sheet, u"WorkBooks.Add(xlWorkSheet)");
}

HRESULT CPaxelExcel::AddWorksheetAfterActive() {
  VARIANT active;
  HRESULT hr = Call(m_application, u"ActiveSheet", nullptr, DISPATCH_PROPERTYGET, {}, &active,
                    {u"Application.ActiveSheets", u"Application.ActiveSheets"});
  if (FAILED(hr)) return hr;
  VARIANT result;
  hr = Call(m_sheet, u"Add", nullptr, DISPATCH_METHOD, {Missing(), active, Missing(), Missing()}, &result,
            {u"WorkSheets", u"WorkSheets.Add"});
  VariantClear(&active);
  if (FAILED(hr)) return hr;
  return TakeObject(result, &m_sheet, u"WorkBooks.Add(xlWorkSheet)");
}

HRESULT CPaxelExcel::SetSheetName(const WCHAR* name) {
  if (!m_sheet) return kFail;
  DISPID id = 0;
  HRESULT hr = Lookup(m_sheet, u"Name", &id, u"Sheet.Name");
  if (FAILED(hr)) return hr;
  VARIANT text = Text(name);
  Invoke(m_sheet, id, DISPATCH_PROPERTYPUT, {text}, nullptr);  // a refused name is no failure of the run
  Clear(text);
  return S_OK;
}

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

HRESULT CPaxelExcel::PasteAt(int row) {
  HRESULT hr = SelectRange(row, row, 0, 0, 0);
  if (FAILED(hr)) return hr;
  return Call(m_sheet, u"Paste", nullptr, DISPATCH_METHOD, {Object(m_range)}, nullptr, {u"Sheet.Paste", u"Sheet.Paste"});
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

HRESULT CPaxelExcel::SetRange(const WCHAR* cell1, const WCHAR* cell2, int merge) {
  VARIANT a = Text(cell1), b = Text(cell2);
  VARIANT result;
  HRESULT hr = Call(m_sheet, u"Range", &m_rangeId, DISPATCH_PROPERTYGET, {a, b}, &result,
                    {u"WorkSheet.Range", u"WorkSheet.Range"});
  Clear(a);
  Clear(b);
  if (FAILED(hr)) return hr;
  if (FAILED(hr = TakeObject(result, &m_range, u"WorkSheet.Range"))) return hr;
  if (!merge) return S_OK;
  if (FAILED(hr = Lookup(m_range, u"Merge", &m_mergeId, u"Range.Merge"))) return hr;
  hr = Invoke(m_range, m_mergeId, DISPATCH_METHOD, {Long(1)}, nullptr, kUserDefault, true);
  if (FAILED(hr)) Fail(Formatted("IDispatch::Invoke(%s) failed with %08lx", u"Range.Merge", hr));
  return hr;
}

HRESULT CPaxelExcel::SelectColumn(int column) {
  const std::u16string a = ExportCellAddress(0, column);
  return SetRange(a.c_str(), a.c_str(), 0);
}

HRESULT CPaxelExcel::SelectCell(int row, int column) {
  const std::u16string a = ExportCellAddress(row, column);
  return SetRange(a.c_str(), a.c_str(), 0);
}

HRESULT CPaxelExcel::SelectRange(int row1, int row2, int column1, int column2, int merge) {
  const std::u16string a = ExportCellAddress(row1, column1), b = ExportCellAddress(row2, column2);
  return SetRange(a.c_str(), b.c_str(), merge);
}

HRESULT CPaxelExcel::Select() {
  if (m_rangeSelected) return S_OK;
  HRESULT hr = Call(m_range, u"Select", nullptr, DISPATCH_METHOD, {}, nullptr, {u"Range.Select", u"Range.Select"});
  if (SUCCEEDED(hr)) m_rangeSelected = 1;
  return hr;
}

HRESULT CPaxelExcel::SetColumnWidth(int width) {
  if (!m_range) return kFail;
  HRESULT hr = Lookup(m_range, u"ColumnWidth", &m_columnWidthId, u"Range.ColumnWidth");
  if (FAILED(hr)) return hr;
  hr = Invoke(m_range, m_columnWidthId, DISPATCH_PROPERTYPUT, {Long(width)}, nullptr);
  if (FAILED(hr))
    Fail(Formatted("IDispatch::Invoke(%s) failed with %08lx", u"Range.ColumnWidth", hr), u"Debug notice",
         MB_SETFOREGROUND);
  return hr;
}

HRESULT CPaxelExcel::SetHorizontalAlignment(int align) {
  return PutNumber(m_range, u"HorizontalAlignment", &m_horizontalAlignmentId, align,
                   {u"Range.HorizontalAlignment", u"Range.HorizontalAlignment"});
}

HRESULT CPaxelExcel::SetVerticalAlignment(int align) {
  return PutNumber(m_range, u"VerticalAlignment", &m_verticalAlignmentId, align,
                   {u"Range.VerticalAlignment", u"Range.VerticalAlignment"});
}

HRESULT CPaxelExcel::SetValue(const WCHAR* value) {
  if (!value) return S_OK;
  VARIANT text = Text(value);
  HRESULT hr = Call(m_range, u"Value", &m_valueId, DISPATCH_PROPERTYPUT, {text}, nullptr,
                    {u"Range.Value", u"Range.Value"});
  Clear(text);
  return hr;
}

HRESULT CPaxelExcel::SetNumberFormat(const WCHAR* format) {
  VARIANT text = Text(format);
  HRESULT hr = Call(m_range, u"NumberFormat", &m_numberFormatId, DISPATCH_PROPERTYPUT, {text}, nullptr,
                    {u"Range.NumberFormat", u"Range.NumberFormat"});
  Clear(text);
  return hr;
}

HRESULT CPaxelExcel::SetDecimalFormat(int decimals) {
  return SetNumberFormat(DecimalFormatText(decimals).c_str());
}

// A number put on a part of the range (its Borders, Interior or Font).
HRESULT CPaxelExcel::PutOnPart(const char16_t* part, DISPID* partCache, const char16_t* partLabel,
                               const char16_t* member, DISPID* memberCache, LONG value, const char16_t* memberLabel) {
  VARIANT result;
  HRESULT hr = Call(m_range, part, partCache, DISPATCH_PROPERTYGET, {}, &result, {partLabel, partLabel});
  if (FAILED(hr)) return hr;
  IDispatch* object = nullptr;
  if (FAILED(hr = TakeObject(result, &object, partLabel))) return hr;
  hr = PutNumber(object, member, memberCache, value, {memberLabel, memberLabel});
  object->Release();
  return hr;
}

HRESULT CPaxelExcel::SetBorderLineStyle(int style) {
  return PutOnPart(u"Borders", &m_bordersId, u"Range.Borders", u"LineStyle", &m_lineStyleId, style,
                   u"Range.Borders.LineStyle");
}

HRESULT CPaxelExcel::SetInteriorColor(COLORREF color) {
  return PutOnPart(u"Interior", &m_interiorId, u"Range.Interior", u"Color", &m_colorId, static_cast<LONG>(color),
                   u"Range.Interior.Color");
}

HRESULT CPaxelExcel::SetFontColor(COLORREF color) {
  return PutOnPart(u"Font", &m_fontId, u"Range.Font", u"Color", &m_fontColorId, static_cast<LONG>(color),
                   u"Range.Font.Color");
}

// The borders' colour goes through the identifier cached for the
// interior's: the program answers one identifier for both.
HRESULT CPaxelExcel::SetBorderColor(COLORREF color) {
  return PutOnPart(u"Borders", &m_borderColorBordersId, u"Range.Borders", u"Color", &m_colorId,
                   static_cast<LONG>(color), u"Range.Interior.Color");
}

HRESULT CPaxelExcel::SetFont(const WCHAR* face, int size, int bold, int italic, int underline) {
  VARIANT result;
  HRESULT hr = Call(m_range, u"Font", nullptr, DISPATCH_PROPERTYGET, {}, &result, {u"Range.Font", u"Range.Font"});
  if (FAILED(hr)) return hr;
  IDispatch* font = nullptr;
  if (FAILED(hr = TakeObject(result, &font, u"Range.Font"))) return hr;
  VARIANT name = Text(face);
  hr = Call(font, u"Name", nullptr, DISPATCH_PROPERTYPUT, {name}, nullptr, {u"Range.Font.Face", u"Range.Font.Face"});
  Clear(name);
  if (SUCCEEDED(hr)) hr = PutNumber(font, u"Size", nullptr, size, {u"Range.Font.Size", u"Range.Font.Size"});
  if (SUCCEEDED(hr)) hr = PutNumber(font, u"Bold", nullptr, bold, {u"Range.Font.Bold", u"Range.Font.Bold"});
  if (SUCCEEDED(hr)) hr = PutNumber(font, u"Italic", nullptr, italic, {u"Range.Font.Italic", u"Range.Font.Italic"});
  if (SUCCEEDED(hr) && underline)
    hr = PutNumber(font, u"Underline", nullptr, 2, {u"Range.Font.Underline", u"Range.Font.Underline"});
  font->Release();
  return hr;
}

}  // namespace folio::grid
