#include "grid/export/automation_calls.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/codepage.h"
#include "core/wtext.h"
#include "grid/export/export_run.h"
#include "grid/export/paxel_excel.h"
#include "win/msgbox.h"
#include "win/send.h"

namespace folio::grid {

namespace automation {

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

}  // namespace automation

using namespace automation;

CSpreadsheetClient::~CSpreadsheetClient() {
  Drop(&m_range);
  Drop(&m_sheet);
}

void CSpreadsheetClient::Drop(IDispatch** object) {
  IDispatch* held = *object;
  *object = nullptr;
  if (held) held->Release();
}

// ---- The call pattern ------------------------------------------------------------------

void CSpreadsheetClient::NotifyProgress() {
  if (m_progressWindow) SendMessageW(m_progressWindow, WM_EXPORT_PROGRESS, kExportEnded, 0);
}

void CSpreadsheetClient::Fail(const std::u16string& text, const char16_t* caption, UINT style) {
  NotifyProgress();
  MessageBoxW(nullptr, text.c_str(), caption ? caption : m_caption, style);
}

HRESULT CSpreadsheetClient::Lookup(IDispatch* object, const char16_t* name, DISPID* cache, const char16_t* label) {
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

HRESULT CSpreadsheetClient::Invoke(IDispatch* object, DISPID id, WORD kind, std::initializer_list<VARIANT> args,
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

HRESULT CSpreadsheetClient::Call(IDispatch* object, const char16_t* name, DISPID* cache, WORD kind,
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

HRESULT CSpreadsheetClient::TakeObject(VARIANT& result, IDispatch** into, const char16_t* label) {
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

HRESULT CSpreadsheetClient::PutNumber(IDispatch* object, const char16_t* name, DISPID* cache, LONG value, Labels labels) {
  return Call(object, name, cache, DISPATCH_PROPERTYPUT, {Long(value)}, nullptr, labels);
}

HRESULT CSpreadsheetClient::AddSheet(IDispatch* sheets) {
  VARIANT result;
  HRESULT hr = Call(sheets, u"Add", nullptr, DISPATCH_METHOD, {}, &result, {u"WorkSheets", u"WorkSheets.Add"});
  if (FAILED(hr)) return hr;
  return TakeObject(result, &m_sheet, u"WorkBooks.Add(xlWorkSheet)");
}

HRESULT CSpreadsheetClient::AddSheetAfterActive(IDispatch* sheets, IDispatch* application, bool keepSheetOnNone) {
  VARIANT active;
  HRESULT hr = Call(application, u"ActiveSheet", nullptr, DISPATCH_PROPERTYGET, {}, &active,
                    {u"Application.ActiveSheets", u"Application.ActiveSheets"});
  if (FAILED(hr)) return hr;
  VARIANT result;
  hr = Call(sheets, u"Add", nullptr, DISPATCH_METHOD, {Missing(), active, Missing(), Missing()}, &result,
            {u"WorkSheets", u"WorkSheets.Add"});
  VariantClear(&active);
  if (FAILED(hr)) return hr;
  if (keepSheetOnNone && (result.vt != VT_DISPATCH || !result.pdispVal)) {
    VariantClear(&result);
    return S_OK;
  }
  return TakeObject(result, &m_sheet, u"WorkBooks.Add(xlWorkSheet)");
}

HRESULT CSpreadsheetClient::OpenBook(IDispatch* books, const WCHAR* file, IDispatch** book, int* opened) {
  if (!books) return S_OK;
  DISPID id = 0;
  HRESULT hr = Lookup(books, u"Open", &id, u"Open");
  if (FAILED(hr)) return hr;
  VARIANT name = Text(file);
  VARIANT result;
  hr = Invoke(books, id, DISPATCH_METHOD, {name}, &result);
  Clear(name);
  if (FAILED(hr)) return hr;
  Drop(book);
  if (result.vt == VT_DISPATCH) {
    *book = result.pdispVal;
  } else {
    VariantClear(&result);
  }
  *opened = 1;
  return S_OK;
}

HRESULT CSpreadsheetClient::SetSheetName(const WCHAR* name) {
  if (!m_sheet) return kFail;
  DISPID id = 0;
  HRESULT hr = Lookup(m_sheet, u"Name", &id, u"Sheet.Name");
  if (FAILED(hr)) return hr;
  VARIANT text = Text(name);
  Invoke(m_sheet, id, DISPATCH_PROPERTYPUT, {text}, nullptr);  // a refused name is no failure of the run
  Clear(text);
  return S_OK;
}

// ---- The sheet and its ranges --------------------------------------------------------

HRESULT CSpreadsheetClient::SetRange(const WCHAR* cell1, const WCHAR* cell2, int merge) {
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

HRESULT CSpreadsheetClient::SelectColumn(int column) {
  const std::u16string a = ExportCellAddress(0, column);
  return SetRange(a.c_str(), a.c_str(), 0);
}

HRESULT CSpreadsheetClient::SelectCell(int row, int column) {
  const std::u16string a = ExportCellAddress(row, column);
  return SetRange(a.c_str(), a.c_str(), 0);
}

HRESULT CSpreadsheetClient::SelectRange(int row1, int row2, int column1, int column2, int merge) {
  const std::u16string a = ExportCellAddress(row1, column1), b = ExportCellAddress(row2, column2);
  return SetRange(a.c_str(), b.c_str(), merge);
}

HRESULT CSpreadsheetClient::Select() {
  if (m_rangeSelected) return S_OK;
  HRESULT hr = Call(m_range, u"Select", nullptr, DISPATCH_METHOD, {}, nullptr, {u"Range.Select", u"Range.Select"});
  if (SUCCEEDED(hr)) m_rangeSelected = 1;
  return hr;
}

HRESULT CSpreadsheetClient::SetColumnWidth(int width) {
  if (!m_range) return kFail;
  HRESULT hr = Lookup(m_range, u"ColumnWidth", &m_columnWidthId, u"Range.ColumnWidth");
  if (FAILED(hr)) return hr;
  hr = Invoke(m_range, m_columnWidthId, DISPATCH_PROPERTYPUT, {Long(width)}, nullptr);
  if (FAILED(hr))
    Fail(Formatted("IDispatch::Invoke(%s) failed with %08lx", u"Range.ColumnWidth", hr), u"Debug notice",
         MB_SETFOREGROUND);
  return hr;
}

HRESULT CSpreadsheetClient::SetHorizontalAlignment(int align) {
  return PutNumber(m_range, u"HorizontalAlignment", &m_horizontalAlignmentId, align,
                   {u"Range.HorizontalAlignment", u"Range.HorizontalAlignment"});
}

HRESULT CSpreadsheetClient::SetVerticalAlignment(int align) {
  return PutNumber(m_range, u"VerticalAlignment", &m_verticalAlignmentId, align,
                   {u"Range.VerticalAlignment", u"Range.VerticalAlignment"});
}

HRESULT CSpreadsheetClient::SetValue(const WCHAR* value) {
  if (!value) return S_OK;
  VARIANT text = Text(value);
  HRESULT hr = Call(m_range, u"Value", &m_valueId, DISPATCH_PROPERTYPUT, {text}, nullptr,
                    {u"Range.Value", u"Range.Value"});
  Clear(text);
  return hr;
}

HRESULT CSpreadsheetClient::SetNumberFormat(const WCHAR* format) {
  VARIANT text = Text(format);
  HRESULT hr = Call(m_range, u"NumberFormat", &m_numberFormatId, DISPATCH_PROPERTYPUT, {text}, nullptr,
                    {u"Range.NumberFormat", u"Range.NumberFormat"});
  Clear(text);
  return hr;
}

// A number put on a part of the range (its Borders, Interior or Font).
HRESULT CSpreadsheetClient::PutOnPart(const char16_t* part, DISPID* partCache, const char16_t* partLabel,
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

HRESULT CSpreadsheetClient::SetBorderLineStyle(int style) {
  return PutOnPart(u"Borders", &m_bordersId, u"Range.Borders", u"LineStyle", &m_lineStyleId, style,
                   u"Range.Borders.LineStyle");
}

HRESULT CSpreadsheetClient::SetInteriorColor(COLORREF color) {
  return PutOnPart(u"Interior", &m_interiorId, u"Range.Interior", u"Color", &m_colorId, static_cast<LONG>(color),
                   u"Range.Interior.Color");
}

HRESULT CSpreadsheetClient::SetFontColor(COLORREF color) {
  return PutOnPart(u"Font", &m_fontId, u"Range.Font", u"Color", &m_fontColorId, static_cast<LONG>(color),
                   u"Range.Font.Color");
}

HRESULT CSpreadsheetClient::SetFont(const WCHAR* face, int size, int bold, int italic, int underline) {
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

HRESULT CSpreadsheetClient::PasteAt(int row) {
  HRESULT hr = SelectRange(row, row, 0, 0, 0);
  if (FAILED(hr)) return hr;
  return Call(m_sheet, u"Paste", nullptr, DISPATCH_METHOD, {Object(m_range)}, nullptr, {u"Sheet.Paste", u"Sheet.Paste"});
}

// The borders' colour goes through the identifier cached for the
// interior's: the program answers one identifier for both.
HRESULT CSpreadsheetClient::SetBorderColor(COLORREF color) {
  return PutOnPart(u"Borders", &m_borderColorBordersId, u"Range.Borders", u"Color", &m_colorId,
                   static_cast<LONG>(color), u"Range.Interior.Color");
}

}  // namespace folio::grid
