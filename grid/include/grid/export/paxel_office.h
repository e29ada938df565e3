// The office export's book: written through the spreadsheet library (an
// .xlsx, .ods or .xls book, by the file kind) with a table of distinct cell
// styles (one library format and font each), saved, and then shown to the
// user through the shell or in the first installed spreadsheet program of
// the order the page chose.
//
// One object serves one run, on the run's worker thread. The book is freed
// by SaveBook or ReleaseBook; a program that opened the file stays open.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"
#include "core/variant.h"
#include "core/windef.h"
#include "grid/export/office_library.h"

namespace folio::grid {

class ExportRun;

// The number formats of the cell styles, by name: "general", "text",
// "number", "currency", "percent", "date", or none.
enum class OfficeNumberFormat { kNone, kGeneral, kText, kNumber, kCurrency, kPercent, kDate };

// One cell style. Two cells share a style (and its library format) when
// every field is equal.
struct OFFICE_STYLE_ENTRY {
  int hAlign = 0;          // 1 left, 3 right, other centre
  int vAlign = 0;          // 1 top, 3 bottom, other centre
  COLORREF backColor = 0;  // solid fill; 0 none
  COLORREF textColor = 0;  // 0 the library's default
  std::u16string fontName;  // empty for the library's default
  int fontSize = 0;        // points; 0 or less the default
  int bold = 0, italic = 0, underline = 0;
  int noWrap = 0;    // 0 wraps the text
  int forceTop = 0;  // aligned to the top whatever vAlign says
  int valueKind = 0;  // the value's VARIANT type, for a style without number format
  int decimals = 0;
  OfficeNumberFormat numberFormat = OfficeNumberFormat::kNone;
  // "number": 1 thousands separator; "currency": 1 local sign, 2 dollar
  // sign, 3 US dollars, 0 plain; "date": 1 "yyyy-mm-dd".
  int formatOption = 0;

  bool operator==(const OFFICE_STYLE_ENTRY&) const = default;
};

// The number format text of a style that needs one of its own, empty for
// a built-in format (*builtIn) or none (*builtIn -1). Place counts are at
// most 30.
std::string OfficeNumberFormatText(const OFFICE_STYLE_ENTRY& entry, int* builtIn);

// The file kinds of the office export.
enum OfficeFileKind { kOfficeXls = 1, kOfficeXlsx = 2, kOfficeOds = 3, kOfficeNxl = 4, kOfficeCell = 5 };

class CPaxelOffice {
 public:
  explicit CPaxelOffice(OfficeLibrary& library = PlainOfficeLibrary());
  virtual ~CPaxelOffice();
  CPaxelOffice(const CPaxelOffice&) = delete;
  CPaxelOffice& operator=(const CPaxelOffice&) = delete;

  // ---- Progress and automation ------------------------------------------------
  void SetProgressWindow(HWND window) { m_progressWindow = window; }
  // Tells the progress dialog (when there is one) that a box follows.
  void NotifyProgress();
  // A member of an automation object called by name; `args` as the call
  // takes them (last first); `result` (initialised) receives the answer.
  // Failures are told in an "Office Error" box and give E_FAIL.
  HRESULT InvokeByName(WORD kind, VARIANT* result, IDispatch* object, const char16_t* name,
                       std::initializer_list<VARIANT> args);
  // The file: URL of a path (pages' paths as the platform reads them),
  // percent-encoded.
  static std::u16string PathToFileUrl(std::u16string_view path);
  // The book opened in a new window of Calc; S_OK once Calc runs.
  HRESULT OpenInCalc();
  // The book opened, and shown, in the first installed program of the
  // open type's order (1 to 6).
  HRESULT OpenInSpreadsheetProgram(int openType);

  // ---- The book ---------------------------------------------------------------
  // An empty path is "Sheet1" with the kind's extension; a bare name goes
  // to the temporary folder. A .cell book, whose own format is not open, is
  // an .xls book: its name gets ".xls" after the one given.
  HRESULT SetFileName(std::u16string_view path, int kind);
  // Mode 0 a new book; mode 2 the book at the path (a new sheet in it,
  // named uniquely), or a new book when it cannot be read.
  HRESULT CreateBook(int mode, std::u16string_view sheetName);
  HRESULT AddSheet(std::u16string_view name);
  // The first of "base - 1" to "base - 255" the book takes.
  bool AddUniqueSheet(std::u16string_view base);
  // One key of a title text onto the next title row's looks; values and
  // the title's text in UTF-8, as the title was read.
  void ApplyTitleStyle(std::string_view key, const char* value);
  HRESULT WriteTitleRow(const char* text, int firstRow, int lastRow, int lastCol, int height);
  // The style made current: the number of styles when it was added, 0 when
  // it existed.
  int SelectCellFormat(const OFFICE_STYLE_ENTRY& entry);
  HRESULT WriteHeaderCell(const WCHAR* text, int firstRow, int lastRow, int firstCol, int lastCol, int width);
  // A cell of the current style: a text, or for VT_I4 and VT_R8 the number
  // the text reads as (a whole number for VT_I4).
  HRESULT WriteCell(const WCHAR* text, int firstRow, int lastRow, int col, VARTYPE type, bool merge);
  // A number cell written from its value.
  HRESULT WriteCell(double value, int firstRow, int lastRow, int col, bool merge);
  // The sheet makes room for that many rows of that many cells.
  void ReserveRows(int rows, int columns);
  // Saves the book (a failure told in a box with the library's reason, and
  // answered E_FAIL), shows it unless `saveOnly` (open type 0 through the
  // shell), and frees it. With a run, the library writes the file on the
  // grid's thread, where the cells were made: the writer's many small
  // allocations come from that thread's heap, already grown, instead of
  // growing the worker's a page at a time (the dialog waits meanwhile).
  HRESULT SaveBook(bool saveOnly, int kind, int openType, ExportRun* run = nullptr);
  HRESULT ReleaseBook();

  const std::u16string& Path() const { return m_path; }
  // Why the last SaveBook failed (the library's reason), empty after a save.
  const std::u16string& SaveError() const { return m_saveError; }
  int FileKind() const { return m_fileKind; }
  int StyleCount() const { return static_cast<int>(m_styles.size()); }
  int CurrentStyle() const { return m_currentStyle; }
  xl::Book* Book() const { return m_book; }
  xl::Sheet* Sheet() const { return m_sheet; }

 private:
  struct Style {
    OFFICE_STYLE_ENTRY entry;
    xl::Format* format = nullptr;
    xl::Font* font = nullptr;
  };
  // A box captioned "Office Error" after the progress dialog was told.
  void Fail(const std::u16string& text);
  xl::Color Pack(COLORREF color);
  xl::Format* CurrentFormat() const;
  // Excel, HCell or Viroza: the book opened by its Workbooks and shown.
  HRESULT OpenInProgram(const CLSID& clsid);

  OfficeLibrary& m_library;
  std::u16string m_path;
  std::u16string m_saveError;
  xl::Book* m_book = nullptr;
  xl::Sheet* m_sheet = nullptr;
  xl::Font* m_titleFont = nullptr;
  xl::Format* m_titleFormat = nullptr;
  std::vector<Style> m_styles;
  int m_currentStyle = 0;
  IDispatch* m_application = nullptr;
  IDispatch* m_workbooks = nullptr;
  int m_fileKind = 0;
  HWND m_progressWindow = nullptr;
};

}  // namespace folio::grid
