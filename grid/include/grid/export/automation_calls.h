// What the grid's clients of the spreadsheet programs share: the call
// pattern (a member's identifier looked up by name or taken from a cache,
// the call, and every failure told in a message box without owner,
// captioned after the program, once the progress dialog, when there is one,
// has been told that the run ended), and the operations on the sheet and
// its ranges, whose members the programs name alike.
#pragma once

#include <initializer_list>
#include <string>

#include "core/hresult.h"
#include "core/types.h"
#include "core/variant.h"
#include "core/windef.h"

namespace folio::grid {

namespace automation {

inline constexpr LCID kUserDefault = 0x0400;
inline constexpr HRESULT kFail = static_cast<HRESULT>(0x80004005);  // E_FAIL

VARIANT Long(LONG value);
// An optional argument left out.
VARIANT Missing();
// A text argument; the caller frees it with Clear.
VARIANT Text(const WCHAR* text);
// An object argument, borrowed (not released by the call).
VARIANT Object(IDispatch* object);
void Clear(VARIANT& v);
bool Empty(const WCHAR* text);
// The format with "%s" replaced by the label and "%08lx" by the code.
std::u16string Formatted(const char* format, const std::u16string& label, HRESULT hr);
// The box of a save the program refused, naming the file.
std::u16string SaveFailure(const WCHAR* file, HRESULT hr);

}  // namespace automation

class CSpreadsheetClient {
 public:
  CSpreadsheetClient(const CSpreadsheetClient&) = delete;
  CSpreadsheetClient& operator=(const CSpreadsheetClient&) = delete;

  void SetProgressWindow(HWND window) { m_progressWindow = window; }
  // Tells the progress dialog (when there is one) that the run has ended.
  void NotifyProgress();

  // Names the sheet; a name the program refuses is no failure of the run.
  HRESULT SetSheetName(const WCHAR* name);

  // ---- The sheet and its ranges (rows and columns 0-based) ----------------
  HRESULT SetRange(const WCHAR* cell1, const WCHAR* cell2, int merge);
  HRESULT SelectColumn(int column);
  HRESULT SelectCell(int row, int column);
  HRESULT SelectRange(int row1, int row2, int column1, int column2, int merge);
  // The first Select only: later ones do nothing.
  HRESULT Select();
  HRESULT SetColumnWidth(int width);
  HRESULT SetHorizontalAlignment(int align);
  HRESULT SetVerticalAlignment(int align);
  HRESULT SetValue(const WCHAR* value);
  HRESULT SetNumberFormat(const WCHAR* format);
  HRESULT SetBorderLineStyle(int style);
  HRESULT SetInteriorColor(COLORREF color);
  HRESULT SetFontColor(COLORREF color);
  // Underline 0 leaves the font's underline alone; any other is single.
  HRESULT SetFont(const WCHAR* face, int size, int bold, int italic, int underline);
  // The borders' colour.
  HRESULT SetBorderColor(COLORREF color);
  // Pastes the clipboard at column A of a row.
  HRESULT PasteAt(int row);
  // Closes what the client opened and ends the program.
  virtual HRESULT Quit() = 0;
  IDispatch* Sheet() const { return m_sheet; }

 protected:
  explicit CSpreadsheetClient(const char16_t* caption) : m_caption(caption) {}
  virtual ~CSpreadsheetClient();

  struct Labels {
    const char16_t* lookup;
    const char16_t* invoke;
  };
  // The identifier of a member: the cached one, or looked up (a failure
  // tells "Get DispID '<label>' failed with %08lx").
  HRESULT Lookup(IDispatch* object, const char16_t* name, DISPID* cache, const char16_t* label);
  // One call; `args` in their natural order (reversed here); a put passes
  // its value named DISPID_PROPERTYPUT.
  HRESULT Invoke(IDispatch* object, DISPID id, WORD kind, std::initializer_list<VARIANT> args, VARIANT* result,
                 LCID lcid = 0x0400, bool namedPut = false);
  // Lookup, then Invoke with "IDispatch::Invoke(<label>) failed with
  // %08lx" on failure (no box without an invoke label).
  HRESULT Call(IDispatch* object, const char16_t* name, DISPID* cache, WORD kind, std::initializer_list<VARIANT> args,
               VARIANT* result, Labels labels);
  // A result that must be an object, into *into (replacing what it held).
  HRESULT TakeObject(VARIANT& result, IDispatch** into, const char16_t* label);
  HRESULT PutNumber(IDispatch* object, const char16_t* name, DISPID* cache, LONG value, Labels labels);
  // The sheet `sheets`.Add makes, at the end or after the application's
  // active sheet, becomes the sheet written to. An answer that is no sheet
  // fails the call unless `keepSheetOnNone`, which keeps the sheet there was.
  HRESULT AddSheet(IDispatch* sheets);
  HRESULT AddSheetAfterActive(IDispatch* sheets, IDispatch* application, bool keepSheetOnNone = false);
  // Opens `file` through the program's books collection into *book (the
  // program's answer when it is an object, else none) and sets *opened;
  // without a collection nothing happens.
  HRESULT OpenBook(IDispatch* books, const WCHAR* file, IDispatch** book, int* opened);
  // NotifyProgress, then the box (captioned after the program unless told).
  void Fail(const std::u16string& text, const char16_t* caption = nullptr, UINT style = 0);
  static void Drop(IDispatch** object);
  HRESULT PutOnPart(const char16_t* part, DISPID* partCache, const char16_t* partLabel, const char16_t* member,
                    DISPID* memberCache, LONG value, const char16_t* memberLabel);

  HWND m_progressWindow = nullptr;
  const char16_t* m_caption;
  IDispatch* m_sheet = nullptr;
  IDispatch* m_range = nullptr;
  int m_rangeSelected = 0;
  // Identifiers looked up once and kept for every later object of the
  // member.
  DISPID m_rangeId = 0;
  DISPID m_mergeId = 0;
  DISPID m_columnWidthId = 0;
  DISPID m_horizontalAlignmentId = 0;
  DISPID m_verticalAlignmentId = 0;
  DISPID m_valueId = 0;
  DISPID m_interiorId = 0;
  DISPID m_colorId = 0;
  DISPID m_fontId = 0;
  DISPID m_fontColorId = 0;
  DISPID m_numberFormatId = 0;
  DISPID m_bordersId = 0;
  DISPID m_lineStyleId = 0;
  DISPID m_borderColorBordersId = 0;
};

}  // namespace folio::grid
