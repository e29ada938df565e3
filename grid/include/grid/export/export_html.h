// The HTML documents the spreadsheet exports paste into a program: the
// number-format declarations of cells and classes, the title entries of
// SetExcelTitle and SetVirozaTitle turned into CSS, the title documents,
// and their delivery through the clipboard.
//
// Documents are byte texts in the grid's code page, built as strings.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"
#include "core/hresult.h"
#include "core/windef.h"
#include "grid/grid_column.h"

namespace folio::grid {

class CSpreadsheetClient;

// Bold, italic and underline of a font style code (0 to 7; other codes
// are plain).
struct FontMarks {
  bool bold = false, italic = false, underline = false;
};
inline FontMarks FontMarksOf(int style) {
  FontMarks m;
  m.bold = style == 1 || style == 4 || style == 6 || style == 7;
  m.italic = style == 2 || style == 4 || style == 5 || style == 7;
  m.underline = style == 3 || style == 5 || style == 6 || style == 7;
  return m;
}

// "#rrggbb" of a colour, lower-case hex.
std::string HtmlColor(COLORREF color);

// Which declaration a number format is written as: the class and cell
// declarations of the Excel and Viroza documents ("mso-number-format:...;"),
// the Excel 97 style text ("vnd.ms-excel.numberformat:..."), or the Viroza
// column classes (the first without the date kind).
enum class NumberFormatForm { kStyle, kExcel97, kViroza };

// What the number format of a cell or class is made from.
struct NumberFormatInputs {
  std::u16string format;  // vur_columntype, or vur_summarytype for a summary cell
  bool summary = false;
  int dataType = 0;      // of the bound data column: 2 int, 3 decimal, 9 bigint, ...
  int dataScale = -1;    // of the bound data column
  int decimals = -1;     // GetColumnDecimals of the cell's row
  std::string cellText;  // the cell's shown text (ANSI), for trimmed decimals
};

// The declaration, or an empty text where the format names no kind
// the form knows (or "number" and "currency" lack an argument). Place
// counts are at most 30.
std::string NumberFormatText(NumberFormatForm form, const NumberFormatInputs& inputs);
// The same for a cell of a grid column: its body format (vur_columntype)
// or summary format (vur_summarytype), with the cell's decimal count.
std::string ColumnNumberFormat(NumberFormatForm form, const CGridColumn& column, int decimals,
                               const std::string& cellText, bool summary);

// The number format of a cell of the office export's book, from the same
// format: its name ("general", "text", "number", "currency",
// "percent", "date", or empty for none), decimals and option (number: 1
// thousands separator; currency: 1 "\", 2 "$", 3 "us$", 0 plain; date: 1
// "yyyy-mm-dd"). Without a format int (2) and decimal (3) columns
// take the places the text shows. `decimals` is the column's count for the
// row (-1 for none). Place counts are at most 30.
struct OfficeNumberFormatParts {
  std::string name;
  int decimals = 0;
  int option = 0;
};
OfficeNumberFormatParts ReadOfficeNumberFormat(std::u16string_view format, int dataType, int decimals,
                                               const std::string& cellText);

// A title text of the office book read: every key in order with
// its value (a bare key has none), the title text (key "value"), the last
// "font-size" given (its leading digits, -1 for none), and, when the last
// key is "skiprow", the rows it leaves empty after the title.
struct OfficeTitleParts {
  struct Key {
    std::string name, value;
    bool bare = false;
  };
  std::vector<Key> keys;
  std::string text;
  int fontSize = -1;
  bool endsWithSkip = false;
  int skip = 0;
};
OfficeTitleParts ReadOfficeTitle(std::string_view text);

// Mode 0: the CSS of a title-entry name ("font-face" "font-family:", ...;
// a name the table does not know stays as it is). Mode 1: the four-sided
// border of a colour text.
std::string CssFromTitleKey(std::string_view text, int mode);

// "<HTML><HEAD><meta ... charset=NAME\">" for the code page.
std::string DocumentHead(UINT codePage);

// The rows of the sheet a title document is pasted into (a sheet of the
// programs' 97 books): the titles and the rows they skip stop there, so a
// document is never larger than the sheet can show.
inline constexpr int kTitleSheetRows = 65536;

// A title document and the sheet rows its titles take.
struct TitleDocument {
  std::string text;
  int rows = 0;
};
// The class-based document (Excel and Viroza alike): one class per entry.
TitleDocument BuildTitleDocument(const std::vector<std::u16string>& titles, int colspan, UINT codePage);
// The FONT size (1 to 7) of a size in points, as the programs map them.
std::string FontSizeCode(long points);
// The Excel 97 document: the looks as TD and FONT attributes and B, I, U;
// an entry keeps the texts of the entry before that it does not name.
TitleDocument BuildTitleDocument97(const std::vector<std::u16string>& titles, int colspan, UINT codePage);
// The title rows pasted at the top of a sheet: 1 when pasted (or there are
// no titles), 0 when not (the program is told to quit); *rows the sheet
// rows they take. On any thread; `window` owns the clipboard meanwhile.
int PasteTitles(CSpreadsheetClient& client, const std::vector<std::u16string>& titles, int colspan, bool excel97,
                HWND window, int* rows);

// The body documents: which program's form, what one chunk covers, and
// the document built.
enum class BodyDocumentKind { kExcel, kViroza, kExcel97 };
struct BodyChunkRequest {
  BodyDocumentKind kind = BodyDocumentKind::kExcel;
  std::string face;       // the export's font, in the grid's code page
  int size = 9;           // points
  std::vector<int> map;   // export position of each grid column, -1 left out
  int options = 0;        // the run's option word
  int sheetFirstRow = 0;  // the grid row the sheet starts with
  int sheetRows = 0;      // the grid rows the sheet holds
  int chunk = 0;          // of the sheet, 1000 rows each
  int headerRows = 0;     // the sheet rows above the data (titles and header)
};
struct BodyChunk {
  std::string text;
  int pasteRow = 0;  // the sheet row (0-based) the document goes to
  int carry = 0;     // rows past the chunk's end it holds (a merged run)
  bool cancelled = false;
  bool empty = false;  // the grid has no rows: nothing to paste
};

// How pasting a run's rows over its sheets ended: every chunk pasted, a
// chunk not built (the grid is gone or the user cancelled), a chunk not
// pasted (the program has been told to quit), or a further sheet not
// prepared.
enum class RowsOutcome { kDone, kNotBuilt, kNotPasted, kSheetFailed };

// "<i>" and "<I>" written as text ("&lt;i&gt;").
std::u16string EscapeItalicTags(std::u16string_view text);

// '<' as "&lt;", for texts a document writes; null stays null.
void HtmlEscapeLessThan(std::u16string* text);

// Puts the text on the clipboard as CF_TEXT (the clipboard opened for
// `window`), then calls `paste`; when the memory cannot be had or the paste
// fails, calls `quit`. 1 when pasted, 0 otherwise.
int PasteDocument(const std::string& text, HWND window, const std::function<HRESULT()>& paste,
                  const std::function<void()>& quit);

}  // namespace folio::grid
