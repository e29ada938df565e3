#include "dataset/excel_application.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/variant.h"
#include "core/wtext.h"
#include "office/cell_reference.h"

namespace folio::dataset {

HRESULT DispatchInvoke(int* lastError, WORD kind, VARIANT* result, IDispatch* object, LPCOLESTR name, int argc,
                       const VARIANT* args, std::u16string* reason) {
  int ignored = 0;
  if (!lastError) lastError = &ignored;
  if (reason) reason->clear();
  if (result) VariantInit(result);
  if (!object || !name) {
    *lastError = kExcelNoObject;
    return E_POINTER;
  }
  DISPID id = DISPID_UNKNOWN;
  HRESULT hr;
  try {
    LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
    hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  } catch (...) {
    *lastError = kExcelLookupFailed;
    return E_UNEXPECTED;
  }
  if (FAILED(hr)) {
    *lastError = kExcelNoMember;
    return hr;
  }
  // DISPPARAMS holds the arguments last first; the caller still owns them.
  std::vector<VARIANT> reversed;
  for (int i = argc - 1; i >= 0; --i) reversed.push_back(args[i]);
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  if (kind & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
    params.rgdispidNamedArgs = &put;
    params.cNamedArgs = 1;
  }
  EXCEPINFO exception{};
  hr = object->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, kind, &params, result, &exception, nullptr);
  if (reason && FAILED(hr) && exception.bstrDescription) reason->assign(core::BstrView(exception.bstrDescription));
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
  *lastError = FAILED(hr) ? kExcelCallFailed : 0;
  return hr;
}

CExcelApplication::CExcelApplication() : m_comInitialized(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}

CExcelApplication::~CExcelApplication() {
  Close();
  if (m_comInitialized) CoUninitialize();
}

bool CExcelApplication::Call(WORD kind, VARIANT* result, IDispatch* object, LPCOLESTR name, int argc,
                             const VARIANT* args) {
  std::u16string reason;
  const HRESULT hr = DispatchInvoke(&m_lastError, kind, result, object, name, argc, args, &reason);
  if (SUCCEEDED(hr)) return true;
  if (reason.empty()) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
    reason = u"The spreadsheet program's " + std::u16string(name ? name : u"") + u" failed (" +
             core::Utf8ToUtf16(code) + u").";
  }
  m_lastReason = std::move(reason);
  return false;
}

void CExcelApplication::Release(IDispatch*& object) {
  if (object) object->Release();
  object = nullptr;
}

bool CExcelApplication::Start() {
  if (m_started) return true;
  CLSID clsid{};
  if (FAILED(CLSIDFromProgID(u"Excel.Application", &clsid))) {
    m_lastError = kExcelNoObject;
    m_lastReason = u"The spreadsheet program is not installed.";
    return false;
  }
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IDispatch::iid,
                              reinterpret_cast<void**>(&m_application)))) {
    m_application = nullptr;
    m_lastError = kExcelNoMember;
    m_lastReason = u"The spreadsheet program cannot be started.";
    return false;
  }
  // Books opened by an import run none of their macros.
  core::Variant security;
  Call(DISPATCH_PROPERTYGET, &security, m_application, u"AutomationSecurity");
  const core::Variant disabled(3);
  Call(DISPATCH_PROPERTYPUT, nullptr, m_application, u"AutomationSecurity", 1, &disabled);
  core::Variant workbooks;
  if (!Call(DISPATCH_PROPERTYGET, &workbooks, m_application, u"Workbooks") || workbooks.vt != VT_DISPATCH ||
      !workbooks.pdispVal) {
    Release(m_application);
    return false;
  }
  m_workbooks = workbooks.pdispVal;
  m_workbooks->AddRef();
  m_started = true;
  return true;
}

bool CExcelApplication::Open(std::u16string_view path) {
  if (FILE* file = std::fopen(core::Utf16ToUtf8(path).c_str(), "rb")) {
    std::fclose(file);
  } else {
    m_lastError = kExcelNoObject;
    m_lastReason = u"The file cannot be opened: " + core::Utf8ToUtf16(std::strerror(errno)) + u".";
    return false;
  }
  if (!Start()) return false;
  Release(m_worksheet);
  Release(m_workbook);
  const core::Variant name{std::u16string(path)};
  core::Variant book;
  if (!Call(DISPATCH_METHOD, &book, m_workbooks, u"Open", 1, &name)) return false;
  if (book.vt != VT_DISPATCH || !book.pdispVal) {
    m_lastReason = u"The spreadsheet program opened no book.";
    return false;
  }
  m_workbook = book.pdispVal;
  m_workbook->AddRef();
  m_open = true;
  SetVisible(false);
  return true;
}

void CExcelApplication::SetVisible(bool visible) {
  if (!m_open || !m_started) return;
  const core::Variant flag(visible ? 1 : 0);
  Call(DISPATCH_PROPERTYPUT, nullptr, m_application, u"Visible", 1, &flag);
}

bool CExcelApplication::SelectSheet(const VARIANT& which) {
  core::Variant sheet;
  if (!Call(DISPATCH_PROPERTYGET, &sheet, m_workbook, u"Worksheets", 1, &which) || sheet.vt != VT_DISPATCH ||
      !sheet.pdispVal)
    return false;
  Release(m_worksheet);
  m_worksheet = sheet.pdispVal;
  m_worksheet->AddRef();
  return true;
}

bool CExcelApplication::SelectSheetByIndex(int index) { return SelectSheet(core::Variant(static_cast<LONG>(index))); }

bool CExcelApplication::SelectSheetByName(std::u16string_view name) { return SelectSheet(core::Variant(name)); }

bool CExcelApplication::ReadCell(int row, int column, std::u16string* text, std::u16string* format) {
  // Columns past ZZ go on with three letters, as the program names them.
  return ReadRange(office::ColumnName(column) + core::Utf8ToUtf16(std::to_string(row)), text, format);
}

bool CExcelApplication::RangeText(IDispatch* range, LPCOLESTR name, std::u16string* text) {
  core::Variant value;
  if (!Call(DISPATCH_PROPERTYGET, &value, range, name)) return false;
  text->clear();
  if (value.vt == VT_EMPTY) return true;
  core::Variant shown;
  if (FAILED(VariantChangeType(&shown, &value, VARIANT_NOUSEROVERRIDE, VT_BSTR))) {
    m_lastError = kExcelCallFailed;
    m_lastReason = u"A cell's " + std::u16string(name) + u" does not read as text.";
    return false;
  }
  text->assign(core::BstrView(shown.bstrVal));
  // A NUL would end the text where the data set takes it; the rest counts.
  std::erase(*text, u'\0');
  return true;
}

bool CExcelApplication::ReadRange(std::u16string_view reference, std::u16string* text, std::u16string* format) {
  std::u16string area(reference);
  area += u':';
  area += reference;
  const core::Variant where(area);
  core::Variant range;
  const bool read = Call(DISPATCH_PROPERTYGET, &range, m_worksheet, u"Range", 1, &where) && range.vt == VT_DISPATCH &&
                    range.pdispVal && RangeText(range.pdispVal, m_useValue ? u"Value" : u"Text", text) &&
                    RangeText(range.pdispVal, u"NumberFormat", format);
  if (!read) m_open = false;
  return read;
}

void CExcelApplication::Close() {
  // Closing after a failure keeps the failure's reason.
  const std::u16string reason = m_lastReason;
  if (m_workbook) {
    const core::Variant noSaving(false);
    Call(DISPATCH_METHOD, nullptr, m_workbook, u"Close", 1, &noSaving);
  }
  if (m_application) Call(DISPATCH_METHOD, nullptr, m_application, u"Quit");
  Release(m_worksheet);
  Release(m_workbook);
  Release(m_workbooks);
  Release(m_application);
  m_started = false;
  m_open = false;
  m_lastReason = reason;
}

}  // namespace folio::dataset
