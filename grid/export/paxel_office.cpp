#include "grid/export/paxel_office.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "com/activation.h"
#include "com/ole.h"
#include "common/colors.h"
#include "core/codepage.h"
#include "core/safearray.h"
#include "core/wtext.h"
#include "grid/export/export_run.h"
#include "net/file_url.h"
#include "shell/folders.h"
#include "shell/process.h"
#include "shell/script_files.h"
#include "win/msgbox.h"
#include "win/position.h"
#include "win/send.h"

namespace folio::grid {

namespace {

constexpr LCID kUserDefault = 0x0400;
constexpr LCID kSystemDefault = 0x0800;
constexpr HRESULT kFail = static_cast<HRESULT>(0x80004005);
constexpr int kMostPlaces = 30;

// Eight hexadecimal digits of a 32-bit code (an HRESULT or a DISPID).
std::u16string Hex8(long value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(static_cast<uint32_t>(value)));
  return core::Utf8ToUtf16(text);
}

std::string Zeros(int places) { return std::string(static_cast<size_t>(std::clamp(places, 0, kMostPlaces)), '0'); }

}  // namespace

OfficeLibrary& PlainOfficeLibrary() {
  static OfficeLibrary library;
  return library;
}

std::string OfficeNumberFormatText(const OFFICE_STYLE_ENTRY& e, int* builtIn) {
  const int n = std::min(e.decimals, kMostPlaces);
  *builtIn = -1;
  auto built = [&](int id) {
    *builtIn = id;
    return std::string();
  };
  switch (e.numberFormat) {
    case OfficeNumberFormat::kGeneral: return built(0);
    case OfficeNumberFormat::kText: return built(49);
    case OfficeNumberFormat::kNumber:
      if (n < 1) return built(e.formatOption == 1 ? 3 : 1);
      return (e.formatOption == 1 ? "#,##0." : "0.") + Zeros(n);
    case OfficeNumberFormat::kCurrency: {
      if (e.formatOption < 1 || e.formatOption > 3) return built(3);
      const char* sign = e.formatOption == 1 ? "\"\\\"" : e.formatOption == 2 ? "\\$" : "\"US$\"";
      return std::string(sign) + "#,##0" + (n < 1 ? "" : "." + Zeros(n));
    }
    case OfficeNumberFormat::kPercent:
      if (n < 1) return built(9);
      return "0." + Zeros(n) + "%";
    case OfficeNumberFormat::kDate:
      if (e.formatOption == 1) return "yyyy-mm-dd";
      return built(49);
    case OfficeNumberFormat::kNone:
      if (e.valueKind == VT_I4) return built(3);
      if (e.valueKind == VT_R8) return n < 1 ? built(3) : "#,##0." + Zeros(n);
      return std::string();
  }
  return std::string();
}

CPaxelOffice::CPaxelOffice(OfficeLibrary& library) : m_library(library) {}

CPaxelOffice::~CPaxelOffice() {
  if (m_workbooks) m_workbooks->Release();
  if (m_application) m_application->Release();
  m_workbooks = nullptr;
  m_application = nullptr;
}

void CPaxelOffice::NotifyProgress() {
  if (m_progressWindow) SendMessageW(m_progressWindow, WM_EXPORT_PROGRESS, kExportEnded, 0);
}

void CPaxelOffice::Fail(const std::u16string& text) {
  NotifyProgress();
  MessageBoxW(nullptr, text.c_str(), u"Office Error", MB_ICONERROR);
}

xl::Color CPaxelOffice::Pack(COLORREF color) {
  return m_library.ColorPack(m_book, color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

xl::Format* CPaxelOffice::CurrentFormat() const {
  if (m_styles.empty()) return nullptr;
  return m_styles[static_cast<size_t>(std::clamp(m_currentStyle, 0, StyleCount() - 1))].format;
}

// ---- Automation -----------------------------------------------------------------

HRESULT CPaxelOffice::InvokeByName(WORD kind, VARIANT* result, IDispatch* object, const char16_t* name,
                                   std::initializer_list<VARIANT> args) {
  if (!object) return kFail;
  DISPID id = 0;
  LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
  HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, kUserDefault, &id);
  if (FAILED(hr)) {
    Fail(u"IDispatch::GetIDsOfNames(\"" + std::u16string(name) + u"\") failed w/err 0x" + Hex8(hr));
    return kFail;
  }
  std::vector<VARIANT> arguments(args);
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS params{arguments.data(), kind == DISPATCH_PROPERTYPUT ? &put : nullptr,
                    static_cast<UINT>(arguments.size()), kind == DISPATCH_PROPERTYPUT ? 1u : 0u};
  if (result) VariantClear(result);
  hr = object->Invoke(id, IID_NULL, kSystemDefault, kind, &params, result, nullptr, nullptr);
  if (FAILED(hr)) {
    Fail(u"IDispatch::Invoke(\"" + std::u16string(name) + u"\"=" + Hex8(id) +
         u") failed w/err 0x" + Hex8(hr));
    return kFail;
  }
  return hr;
}

std::u16string CPaxelOffice::PathToFileUrl(std::u16string_view path) {
  const std::u16string local = core::Utf8ToUtf16(shell::LocalPath(path));
  return net::PathToFileUrl(local).value_or(local);
}

HRESULT CPaxelOffice::OpenInCalc() {
  CLSID clsid{};
  if (FAILED(CLSIDFromProgID(u"com.sun.star.ServiceManager", &clsid))) return kFail;
  IDispatch* manager = nullptr;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IDispatch::iid, reinterpret_cast<void**>(&manager))) ||
      !manager)
    return kFail;
  if (m_application) m_application->Release();
  m_application = manager;
  VARIANT desktop;
  VariantInit(&desktop);
  VARIANT service;
  service.vt = VT_BSTR;
  service.bstrVal = SysAllocString(u"com.sun.star.frame.Desktop");
  InvokeByName(DISPATCH_METHOD, &desktop, m_application, u"createInstance", {service});
  VariantClear(&service);
  if (desktop.vt == VT_DISPATCH && desktop.pdispVal) {
    // In the call's order: the URL, the frame, the search flags, no
    // properties.
    VARIANT url, frame, flags, properties;
    url.vt = VT_BSTR;
    url.bstrVal = SysAllocString(PathToFileUrl(m_path).c_str());
    frame.vt = VT_BSTR;
    frame.bstrVal = SysAllocString(u"_blank");
    flags.vt = VT_I4;
    flags.lVal = 0;
    properties.vt = VT_ARRAY | VT_DISPATCH;
    properties.parray = SafeArrayCreateVector(VT_DISPATCH, 0, 0);
    VARIANT document;
    VariantInit(&document);
    InvokeByName(DISPATCH_METHOD, &document, desktop.pdispVal, u"loadComponentFromURL", {properties, flags, frame, url});
    VariantClear(&document);
    VariantClear(&url);
    VariantClear(&frame);
    VariantClear(&properties);
  }
  VariantClear(&desktop);
  return S_OK;
}

HRESULT CPaxelOffice::OpenInProgram(const CLSID& clsid) {
  IDispatch* application = nullptr;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IDispatch::iid,
                              reinterpret_cast<void**>(&application))) ||
      !application)
    return kFail;
  if (m_application) m_application->Release();
  m_application = application;
  auto lookup = [&](IDispatch* object, const char16_t* name, DISPID* id) {
    LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
    const HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, kUserDefault, id);
    if (FAILED(hr)) Fail(u"Get DispID '" + std::u16string(name) + u"' failed with " + Hex8(hr));
    return SUCCEEDED(hr);
  };
  DISPID id = 0;
  if (!lookup(m_application, u"WorkBooks", &id)) return kFail;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  VARIANT books;
  VariantInit(&books);
  HRESULT hr = m_application->Invoke(id, IID_NULL, kUserDefault, DISPATCH_PROPERTYGET, &none, &books, nullptr, nullptr);
  if (FAILED(hr)) {
    Fail(u"IDispatch::Invoke(WorkBooks) failed with " + Hex8(hr));
    return kFail;
  }
  if (books.vt == VT_DISPATCH && books.pdispVal) {
    if (m_workbooks) m_workbooks->Release();
    m_workbooks = books.pdispVal;
  } else {
    VariantClear(&books);
  }
  if (!m_workbooks || !lookup(m_workbooks, u"Open", &id)) return kFail;
  VARIANT file;
  file.vt = VT_BSTR;
  file.bstrVal = SysAllocString(m_path.c_str());
  DISPPARAMS one{&file, nullptr, 1, 0};
  VARIANT opened;
  VariantInit(&opened);
  hr = m_workbooks->Invoke(id, IID_NULL, kUserDefault, DISPATCH_METHOD, &one, &opened, nullptr, nullptr);
  VariantClear(&file);
  VariantClear(&opened);
  if (FAILED(hr)) return kFail;  // the program has told the user
  if (!lookup(m_application, u"Visible", &id)) return kFail;
  VARIANT shown;
  shown.vt = VT_I4;
  shown.lVal = 1;
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS visible{&shown, &put, 1, 1};
  hr = m_application->Invoke(id, IID_NULL, kUserDefault, DISPATCH_PROPERTYPUT, &visible, nullptr, nullptr, nullptr);
  if (FAILED(hr)) {
    Fail(u"IDispatch::Invoke(visible = true) failed with " + Hex8(hr));
    return kFail;
  }
  return S_OK;
}

HRESULT CPaxelOffice::OpenInSpreadsheetProgram(int openType) {
  enum Program { kExcel, kHCell, kViroza, kCalc };
  static const std::vector<Program> kOrders[] = {
      {kExcel, kHCell, kViroza, kCalc}, {kExcel, kCalc, kHCell, kViroza}, {kHCell, kViroza, kExcel, kCalc},
      {kHCell, kViroza, kCalc, kExcel}, {kCalc, kExcel, kHCell, kViroza}, {kCalc, kHCell, kViroza, kExcel},
  };
  if (openType >= 1 && openType <= 6) {
    for (Program program : kOrders[openType - 1]) {
      if (program == kCalc) {
        if (SUCCEEDED(OpenInCalc())) return S_OK;
        continue;
      }
      CLSID clsid{};
      const char16_t* progId = program == kExcel   ? u"Excel.Application"
                               : program == kHCell ? u"HCell.Application"
                                                   : u"Viroza.Application";
      if (SUCCEEDED(CLSIDFromProgID(progId, &clsid))) return OpenInProgram(clsid);
    }
  }
  Fail(u"Office not Installed.");
  return kFail;
}

// ---- The book ---------------------------------------------------------------------

HRESULT CPaxelOffice::SetFileName(std::u16string_view path, int kind) {
  m_fileKind = kind;
  std::u16string name(path);
  if (name.empty()) {
    name = kind == kOfficeXlsx  ? u"Sheet1.xlsx"
           : kind == kOfficeOds ? u"Sheet1.ods"
           : kind == kOfficeNxl ? u"Sheet1.nxl"
           : kind == kOfficeCell ? u"Sheet1.cell"
                                 : u"Sheet1.xls";
  }
  // A .cell book's own format is not open: it is an .xls book, named so.
  if (kind == kOfficeCell) name += u".xls";
  if (name.find_first_of(u"\\/") == std::u16string::npos) {
    WCHAR folder[1024] = {};
    const DWORD length = GetTempPathW(1024, folder);
    std::u16string temp(folder, std::min<DWORD>(length, 1023));
    if (!temp.empty() && temp.back() != u'/' && temp.back() != u'\\') temp += u'/';
    name = temp + name;
  }
  m_path = name;
  return S_OK;
}

HRESULT CPaxelOffice::CreateBook(int mode, std::u16string_view sheetName) {
  m_book = m_library.CreateBook(m_fileKind == kOfficeXlsx  ? office::BookFormat::kXlsx
                                : m_fileKind == kOfficeOds ? office::BookFormat::kOds
                                                           : office::BookFormat::kXls);
  if (!m_book) return kFail;
  const std::u16string name(sheetName);
  m_sheet = nullptr;
  if (mode == 2 && m_library.Load(m_book, shell::LocalPath(m_path).c_str())) {
    m_sheet = m_library.AddSheet(m_book, name.c_str());
    if (!m_sheet && !AddUniqueSheet(sheetName)) return kFail;
  } else {
    m_sheet = m_library.AddSheet(m_book, name.c_str());
  }
  if (!m_sheet) return kFail;
  m_library.SetRgbMode(m_book, true);
  m_titleFont = m_library.AddFont(m_book);
  m_titleFormat = m_library.AddFormat(m_book);
  return S_OK;
}

HRESULT CPaxelOffice::AddSheet(std::u16string_view name) {
  if (!m_book) return S_OK;
  xl::Sheet* sheet = m_library.AddSheet(m_book, std::u16string(name).c_str());
  if (sheet) {
    m_sheet = sheet;
    return S_OK;
  }
  return AddUniqueSheet(name) ? S_OK : kFail;
}

bool CPaxelOffice::AddUniqueSheet(std::u16string_view base) {
  if (!m_book) return false;
  for (int n = 1; n <= 255; ++n) {
    const std::u16string name = std::u16string(base) + u" - " + core::Utf8ToUtf16(std::to_string(n));
    if (xl::Sheet* sheet = m_library.AddSheet(m_book, name.c_str())) {
      m_sheet = sheet;
      return true;
    }
  }
  return false;
}

void CPaxelOffice::ApplyTitleStyle(std::string_view key, const char* value) {
  if (!m_book || !m_titleFormat || !m_titleFont) return;
  auto is = [&](std::string_view name) { return core::StrIEqualAscii(key, name); };
  // An unknown colour name is white.
  auto color = [&] {
    const std::u16string text = core::Utf8ToUtf16(value ? value : "");
    return Pack(common::ParseColor(value ? text.c_str() : nullptr, 1));
  };
  if (is("line-color")) {
    m_library.SetBorder(m_titleFormat, xl::BORDERSTYLE_THIN);
    m_library.SetBorderColor(m_titleFormat, color());
  } else if (is("font-face")) {
    m_library.SetName(m_titleFont, core::Utf8ToUtf16(value ? value : "").c_str());
  } else if (is("font-size")) {
    m_library.SetSize(m_titleFont, value ? std::atoi(value) : 0);
  } else if (is("font-color")) {
    m_library.SetColor(m_titleFont, color());
  } else if (is("font-bold")) {
    m_library.SetBold(m_titleFont, true);
  } else if (is("font-italic")) {
    m_library.SetItalic(m_titleFont, true);
  } else if (is("font-underline")) {
    m_library.SetUnderline(m_titleFont, xl::UNDERLINE_SINGLE);
  } else if (is("bgcolor")) {
    m_library.SetFillPattern(m_titleFormat, xl::FILLPATTERN_SOLID);
    m_library.SetPatternForegroundColor(m_titleFormat, color());
  } else if (is("align")) {
    const std::string_view v = value ? value : "";
    m_library.SetAlignH(m_titleFormat, core::StrIEqualAscii(v, "center") ? xl::ALIGNH_CENTER
                                       : core::StrIEqualAscii(v, "right") ? xl::ALIGNH_RIGHT
                                                                          : xl::ALIGNH_LEFT);
  } else if (is("line-width")) {
    m_library.SetBorder(m_titleFormat, xl::BORDERSTYLE_MEDIUM);
  }
  m_library.SetAlignV(m_titleFormat, xl::ALIGNV_CENTER);
  m_library.SetWrap(m_titleFormat, true);
  m_library.SetFont(m_titleFormat, m_titleFont);
}

HRESULT CPaxelOffice::WriteTitleRow(const char* text, int firstRow, int lastRow, int lastCol, int height) {
  if (!m_book || !m_sheet) return S_OK;
  m_library.WriteStr(m_sheet, firstRow, 0, core::Utf8ToUtf16(text ? text : "").c_str(), m_titleFormat);
  m_library.SetMerge(m_sheet, firstRow, lastRow, 0, lastCol);
  m_library.SetRow(m_sheet, firstRow, static_cast<double>(height));
  // The next title starts from the defaults.
  m_titleFont = m_library.AddFont(m_book);
  m_titleFormat = m_library.AddFormat(m_book);
  return S_OK;
}

int CPaxelOffice::SelectCellFormat(const OFFICE_STYLE_ENTRY& entry) {
  for (size_t i = 0; i < m_styles.size(); ++i) {
    if (m_styles[i].entry == entry) {
      m_currentStyle = static_cast<int>(i);
      return 0;
    }
  }
  if (!m_book) return 0;
  xl::Font* font = m_library.AddFont(m_book);
  xl::Format* format = m_library.AddFormat(m_book);
  if (!font || !format) {
    // Past the formats the file kind holds: the last style serves.
    m_currentStyle = StyleCount() - 1;
    return 0;
  }
  const OFFICE_STYLE_ENTRY& e = entry;
  m_library.SetAlignH(format, e.hAlign == 1 ? xl::ALIGNH_LEFT : e.hAlign == 3 ? xl::ALIGNH_RIGHT : xl::ALIGNH_CENTER);
  m_library.SetAlignV(format, e.vAlign == 1 || e.forceTop ? xl::ALIGNV_TOP
                              : e.vAlign == 3              ? xl::ALIGNV_BOTTOM
                                                           : xl::ALIGNV_CENTER);
  if (e.backColor != 0) {
    m_library.SetFillPattern(format, xl::FILLPATTERN_SOLID);
    m_library.SetPatternForegroundColor(format, Pack(e.backColor));
  }
  if (e.textColor != 0) m_library.SetColor(font, Pack(e.textColor));
  if (e.fontSize > 0) m_library.SetSize(font, e.fontSize);
  if (e.bold) m_library.SetBold(font, true);
  if (e.italic) m_library.SetItalic(font, true);
  if (e.underline) m_library.SetUnderline(font, xl::UNDERLINE_SINGLE);
  if (!e.fontName.empty()) m_library.SetName(font, e.fontName.c_str());
  if (e.noWrap == 0) m_library.SetWrap(format, true);
  int builtIn = -1;
  const std::string custom = OfficeNumberFormatText(e, &builtIn);
  if (!custom.empty()) m_library.SetNumFormat(format, m_library.AddCustomNumFormat(m_book, custom.c_str()));
  else if (builtIn >= 0) m_library.SetNumFormat(format, builtIn);
  m_library.SetBorder(format, xl::BORDERSTYLE_THIN);
  m_library.SetFont(format, font);
  m_styles.push_back({entry, format, font});
  m_currentStyle = StyleCount() - 1;
  return StyleCount();
}

HRESULT CPaxelOffice::WriteHeaderCell(const WCHAR* text, int firstRow, int lastRow, int firstCol, int lastCol,
                                      int width) {
  if (!m_sheet) return S_OK;
  m_library.WriteStr(m_sheet, firstRow, firstCol, text ? text : u"", CurrentFormat());
  m_library.SetMerge(m_sheet, firstRow, lastRow, firstCol, lastCol);
  m_library.SetCol(m_sheet, firstCol, firstCol, static_cast<double>(width));
  return S_OK;
}

HRESULT CPaxelOffice::WriteCell(const WCHAR* text, int firstRow, int lastRow, int col, VARTYPE type, bool merge) {
  if (!m_sheet) return S_OK;
  const std::u16string_view wide = text ? std::u16string_view(text) : std::u16string_view();
  // Numbers are read from their text (short ASCII ones where they are);
  // texts go in whole.
  if (type == VT_I4 || type == VT_R8) {
    char plain[64];
    std::string narrow;
    const char* digits = plain;
    if (wide.size() < sizeof plain &&
        std::all_of(wide.begin(), wide.end(), [](char16_t c) { return c > 0 && c < 0x80; })) {
      std::transform(wide.begin(), wide.end(), plain, [](char16_t c) { return static_cast<char>(c); });
      plain[wide.size()] = '\0';
    } else {
      narrow = core::Utf16ToUtf8(wide);
      digits = narrow.c_str();
    }
    const double value =
        type == VT_I4 ? static_cast<double>(std::strtoll(digits, nullptr, 10)) : std::strtod(digits, nullptr);
    return WriteCell(value, firstRow, lastRow, col, merge);
  }
  m_library.WriteStr(m_sheet, firstRow, col, text ? text : u"", CurrentFormat());
  if (merge) m_library.SetMerge(m_sheet, firstRow, lastRow, col, col);
  return S_OK;
}

HRESULT CPaxelOffice::WriteCell(double value, int firstRow, int lastRow, int col, bool merge) {
  if (!m_sheet) return S_OK;
  m_library.WriteNum(m_sheet, firstRow, col, value, CurrentFormat());
  if (merge) m_library.SetMerge(m_sheet, firstRow, lastRow, col, col);
  return S_OK;
}

void CPaxelOffice::ReserveRows(int rows, int columns) {
  if (m_sheet) m_sheet->Model().Reserve(rows, columns);
}

HRESULT CPaxelOffice::SaveBook(bool saveOnly, int /*kind*/, int openType, ExportRun* run) {
  if (!m_book) return S_OK;
  const std::string file = shell::LocalPath(m_path);
  bool saved = false;
  auto save = [&] { saved = m_library.Save(m_book, file.c_str()); };
  if (!run || !run->OnGridThread(save)) save();
  m_saveError.clear();
  if (!saved) {
    m_saveError = core::ToWide(m_library.ErrorMessage(m_book), CP_UTF8);
    Fail(m_saveError);
  }
  if (saved && !saveOnly) {
    if (openType == 0) ShellExecuteW(nullptr, u"open", m_path.c_str(), nullptr, nullptr, SW_SHOW);
    else OpenInSpreadsheetProgram(openType);
  }
  return ReleaseBook(), saved ? S_OK : kFail;
}

HRESULT CPaxelOffice::ReleaseBook() {
  if (m_book) m_library.Release(m_book);
  m_book = nullptr;
  m_sheet = nullptr;
  m_titleFont = nullptr;
  m_titleFormat = nullptr;
  m_styles.clear();
  return S_OK;
}

}  // namespace folio::grid
