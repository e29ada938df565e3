// The HTML file of GridToHtml: one table whose first row fixes the column
// widths, then the title items, the header band, the summary band, every
// record and the footer items.
//
// The grid's thread reads the grid (texts, spans, effective styles) into
// cell records; the writers only format them into the file's bytes, so they
// run on the export's worker thread. Every text is written in the page's
// code page, with "&", "<" and ">" as entities.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/replacing_file.h"
#include "core/types.h"
#include "core/windef.h"
#include "gdi/gdi_types.h"
#include "mgrid/export/export_layout.h"

namespace folio::mgrid {

// A cell's look, from the effective values of its style.
struct CHtmlCellStyle {
  int align = 0;
  COLORREF bgcolor = 0;
  COLORREF color = 0;
  int borderstyle = 0;
  COLORREF bordercolor = 0;
  std::string face;  // in the page's code page
  int fontSize = 0;
  int fontStyle = 0;
};

// One cell of a header, summary or record row as the writers format it.
struct CHtmlCell {
  bool rowStart = false;
  // Covered by a merged cell above: only its row start is written.
  bool skipped = false;
  int height = -1;  // -1: no height attribute
  int rowSpan = 1;
  int colSpan = 1;
  // A tree indent cell of this many columns comes first; 0 for none.
  int indent = 0;
  CHtmlCellStyle style;
  std::u16string text;
};

// A title or footer item of ExportTitle and ExportFooter, read.
struct CHtmlItem {
  std::u16string text;  // the value, untouched
  int align = 0;        // 1 left, 2 center, 3 right
  std::string lineColor, lineWidth = "0.5pt", bgcolor, fontFace, fontSize, fontColor = "black";
  long skipRows = 0;
  bool bold = false, italic = false, underline = false;
};

// One piece of an item: its key and value (escapes resolved), the key
// lower-cased and both without blanks and tabs, and the number of ":"
// seen (a piece with two is the last one read).
struct CItemPiece {
  std::u16string key, value, name, word;
  int separators = 0;
};
// The pieces of an item in order; "/" trimmed from both ends of each when
// asked.
std::vector<CItemPiece> ReadItemPieces(std::u16string_view item, bool trimSlashes);

// Reads items in order; a piece with a second ":" ends the list there.
// Title pieces lose their leading and trailing "/". Attribute texts come
// in the code page.
std::vector<CHtmlItem> ReadHtmlItems(const std::vector<std::u16string>& items, bool title, UINT codePage);
// The most empty rows an item writes.
inline constexpr long kMaxSkipRows = 65535;

// The file's bytes: kept in memory, or written to a file in blocks. A write
// that fails is remembered and nothing more is written.
class CHtmlOutput {
 public:
  CHtmlOutput() = default;
  explicit CHtmlOutput(core::ReplacingFile* file) : m_file(file) {}
  CHtmlOutput(const CHtmlOutput&) = delete;
  CHtmlOutput& operator=(const CHtmlOutput&) = delete;

  void Put(std::string_view bytes) {
    m_buffer.append(bytes);
    if (m_file && m_buffer.size() >= kBlock) Flush();
  }
  void Put(char byte) { m_buffer.push_back(byte); }
  void PutNumber(long long value);
  void PutColor(COLORREF color);
  // A text in the code page, escaped; blanks as "&nbsp;" when asked, ";"
  // as "<br>" when asked, line feeds as "<BR>" when asked.
  void PutText(std::u16string_view text, UINT codePage, bool blanks, bool semicolons, bool lineFeeds);
  // Writes what is kept to the file; false when a write failed (now or
  // before).
  bool Flush();
  bool Failed() const { return m_failed; }
  const std::string& Text() const { return m_buffer; }

 private:
  static constexpr size_t kBlock = 1 << 16;
  core::ReplacingFile* m_file = nullptr;
  std::string m_buffer;
  bool m_failed = false;
};

// A cell's alignment attributes, " bgcolor=" and its colour, and the
// style attribute opened with the text colour; the style's border part
// (nothing without a border); the font's bold, italic and underline
// declarations; the FONT tag that opens a cell's text in the style's face,
// size and marks.
void PutCellLook(CHtmlOutput& out, const CHtmlCellStyle& style);
void PutCellBorder(CHtmlOutput& out, const CHtmlCellStyle& style);
void PutFontMarks(CHtmlOutput& out, bool bold, bool italic, bool underline);
void PutFontTag(CHtmlOutput& out, const CHtmlCellStyle& style);

// What the writers format besides the cells.
struct CHtmlDocument {
  UINT codePage = 0;
  int treeDepth = 1;
  std::vector<int> columnWidths;
  std::vector<CHtmlCell> headerCells;
  std::vector<CHtmlCell> summaryCells;
  std::vector<std::u16string> titleItems, footerItems;
  // 2 above the records, 1 below them, 0 none.
  long viewSummary = 0;
};

// Where the records come from, one at a time, and where their progress
// goes.
class CHtmlRecordSource {
 public:
  virtual ~CHtmlRecordSource() = default;
  virtual bool Cancelled() = 0;
  // One progress step: one per record and one more at the end.
  virtual void Step() = 0;
  // The next record's cells; false when none is left (or the grid is gone).
  virtual bool NextRecord(std::vector<CHtmlCell>* cells) = 0;
};

// The writers, in the file's order.
void WriteHtmlHead(CHtmlOutput& out, const CHtmlDocument& document);
void WriteHtmlTitle(CHtmlOutput& out, const CHtmlDocument& document);
void WriteHtmlHeaderRows(CHtmlOutput& out, const CHtmlDocument& document);
void WriteHtmlSummaryRows(CHtmlOutput& out, const CHtmlDocument& document);
// One record's cells (its rows opened and closed).
void WriteHtmlRecord(CHtmlOutput& out, const std::vector<CHtmlCell>& cells, UINT codePage);
// Every record of the source; false when cancelled before one.
bool WriteHtmlRecords(CHtmlOutput& out, CHtmlRecordSource& records, UINT codePage);
void WriteHtmlFooter(CHtmlOutput& out, const CHtmlDocument& document);
void WriteHtmlEnd(CHtmlOutput& out);
// The whole file, the writers in order; false when the records were
// cancelled (the rest is not written) or a write failed. Written bytes stay.
bool WriteHtmlFile(CHtmlOutput& out, const CHtmlDocument& document, CHtmlRecordSource& records);

}  // namespace folio::mgrid

namespace folio::mgrid {

// What the export reads of its grid, on the grid's thread.
struct CHtmlExportGrid {
  const std::vector<CMColumn>* columns = nullptr;
  const RowTree* tree = nullptr;
  IDataSet* dataSet = nullptr;
  // The grid window: it gets the evaluation-row messages.
  HWND window = nullptr;
  UINT codePage = 0;
  // The record's height: merged cells are cells at least this tall.
  int rowHeight = 0;
  // Whether the grid built its layout and rows again since it was last
  // asked (a load ended while the run's dialog was up): the cells are read
  // again from the new layout, on from the row last written.
  std::function<bool()> rebuilt;
  // Whether the grid let its data set go: the records end there.
  std::function<bool()> unbound;
};

// A style's effective look (expressions applied for the evaluation row),
// with the given font size.
CHtmlCellStyle HtmlStyleOf(const CCellStyle& style, UINT codePage, int fontSize);
// The header band's and the summary band's cells.
std::vector<CHtmlCell> ReadHtmlHeaderCells(const CHtmlExportGrid& grid, const CExportContext& context);
std::vector<CHtmlCell> ReadHtmlSummaryCells(const CHtmlExportGrid& grid, const CExportContext& context);
// The cells of the record after the context's last node (depth first,
// children of collapsed nodes too), which becomes the last node; false when
// no node is left. A merged cell of a flat grid covers at most
// `mergeLimit` records.
bool ReadHtmlRecord(const CHtmlExportGrid& grid, CExportContext& context, std::vector<CHtmlCell>* cells,
                    long mergeLimit = 1000000);
// The context initialised and prepared for the grid, and the document's
// parts besides the records (the items and the summary placement are the
// caller's).
CHtmlDocument ReadHtmlDocument(const CHtmlExportGrid& grid, CExportContext& context);

}  // namespace folio::mgrid
