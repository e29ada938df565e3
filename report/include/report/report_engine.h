// CPaxelReport: the report engine. Built for one output request on the
// control's model, it lays the bands out over the detail rows into pages
// once, remembering the state each page starts with, and then draws any
// page, in any order and as often as asked, into any device context in the
// 0.1 mm mapping (y up, 0 at the paper's top edge).
//
//   CPaxelReport engine(control, info, model, printSetup, oversize, transparent, userPaper);
//   engine.Prepare(bandFrames);
//   PageRecord record;
//   engine.Paginate(record);                 // record.pageCount pages
//   engine.SeekPage(2);                      // the print cursor on page 3
//   engine.DrawPage(dc, done, cursor);
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/expr_evaluator.h"

#include "gdi/ole_picture.h"
#include "report/image_download.h"
#include "report/print_base.h"
#include "report/report_script.h"
#include "report/report_sink.h"

namespace folio::report {

// A number as the report shows it: `decimals` places (the trim bits drop
// trailing zeros), the digit printed after them cut off, not rounded,
// digits grouped by three with ","; a negative count prints six decimals
// ungrouped. At most 30 places.
std::u16string FormatReportNumber(double value, int decimals);
// The report's character mask: "@" and "X" take the text's next character,
// blanks and "_" give blanks, everything else is copied. An empty mask
// leaves the text.
std::u16string ApplyReportMask(std::u16string_view text, std::u16string_view mask);
// A formula's number as the report shows it: integers without places,
// reals with `decimals`; nothing for results that are not numbers.
std::optional<std::u16string> NumberResultText(const VARIANT& value, int decimals);
// A cell by its column's type (2 integer, 3 decimal with the column's
// places unless `decimals` gives some, 9 big integer, else its text); "XXXX"
// for a decimal whose value or places cannot be read.
std::optional<std::u16string> CellText(IDataSet* source, LONG row, LONG column, LONG type, int decimals);
// A column id or expression of a repeat group for its repetition n: "_$$"
// becomes "_n" (everywhere in an expression, at the end of a plain id).
std::string ExpandRepeatName(const std::string& text, int n);

// Placing text in an item's box (0.1 mm, y up); align and valign as the
// script stores them (-1 left/top, 0 centre, 1 right/bottom).
void DrawTextBox(HDC dc, const RECT& box, std::u16string_view text, int align, int valign, bool multiLine,
                 bool crFlag);
void DrawTextLines(HDC dc, const RECT& box, std::u16string_view text, int align, int valign);
void DrawVerticalText(HDC dc, const RECT& box, std::u16string_view text, int align, int valign);

class CPaxelReport : public CPaxelPrint {
 public:
  CPaxelReport(CReportSink& control, const CRepInfoElm& info, const CReportModel& model, int printSetup,
               int allowOversize, int transparent, int userPaper);
  ~CPaxelReport() override = default;

  bool Prepare(int bandFrames);
  void SetBandSizeChecking(int on) { m_checkSizes = on; }

  bool Paginate(PageRecord& record) override;
  void SetPageOrigin(int width, int height, PageCursor& cursor) override;
  void SeekPrintPage() override;
  HRESULT DrawPage(HDC dc, int& done, PageCursor& cursor) override;
  // A print job of the pages from the first (CPaxelPrint::Print).
  int PrintReport();

  // Puts `cursor` on page `index` (0-based) from the page start tables.
  static bool SeekPage(PageCursor& cursor, int index);

  // Values of items.
  std::optional<std::u16string> ItemValueText(const std::string& id, const PageCursor& cursor,
                                              std::u16string_view mask, int decimals, bool noMaster) const;
  // function 0 count, 1 sum, 2 avg, 3 min, 4 max over the detail rows.
  std::optional<std::u16string> AggregateText(const std::u16string& column, int function, std::u16string_view mask,
                                              int decimals) const;
  bool DrawColumnItem(HDC dc, const std::string& id, const RECT& box, const CPInfoElm& item, const PageCursor& cursor,
                      bool noMaster) const;
  bool DrawSummaryItem(HDC dc, const std::string& spec, const RECT& box, const CPInfoElm& item) const;

  // Drawing.
  void DrawBand(HDC dc, int bandElement, int endIndex, int left, int top, int bandHeight, PageCursor& cursor);
  void DrawBackground(HDC dc, const PageCursor& cursor);
  RECT PlaceBackground(int width, int height, const PageCursor& cursor) const;

  // The picture a page object hands over in its MetaImage property, played
  // (a metafile) or rendered into the box.
  void DrawPageObjectImage(HDC dc, const std::string& source, const RECT& box);
  // A downloaded picture, a bitmap, stretched into the box; anything else
  // (no bytes, not a bitmap) leaves the box empty.
  void DrawImage(HDC dc, const std::string& source, const RECT& box, const PageCursor& cursor);
  // The picture that arrived for the address when it is a bitmap.
  com::ComPtr<IPicture> LoadBitmapPicture(const std::string& url) const;
  static void RenderPicture(HDC dc, IPicture* picture, const RECT& box);
  // Whether an image item takes its picture from a page object: the page
  // files are then drawn on the page's thread.
  int DrawOnCaller() const { return m_drawOnCaller; }

  int DetailRowCount() const { return m_rowCount; }
  // The most pages a pagination that ends can take.
  int PageLimit() const;
  int BandColumnIndex() const { return m_bandColumn; }

 protected:
  enum class Mode { Layout, Draw };
  // The running position of a page: y of the next band, and the space R that
  // remains down to the lowest usable y (R = lowest y - y: space remains
  // while R <= 0, and a band of height h, negative, fits when R - h <= 0).
  struct PageState {
    int y = 0;
    int R = 0;
  };

  // One page, laid out (registering what the page needs) or drawn; with
  // `portion`, the portion of a sub-report that starts at its y and R and
  // hands back the y and R it reached.
  int WalkPage(Mode mode, HDC dc, int& done, PageCursor& cursor, PageState* portion = nullptr);
  int DataBands(Mode mode, HDC dc, PageState& page, PageCursor& cursor);
  void FillNullRecords(Mode mode, HDC dc, PageState& page, PageCursor& cursor);
  int AreaBands(Mode mode, HDC dc, PageState& page, PageCursor& cursor);
  void PlaceBand(Mode mode, HDC dc, int band, int y, PageCursor& cursor);
  // The layout's part of placing a band: what its image items need.
  void RegisterBandImages(int bandElement, int endIndex, const PageCursor& cursor);
  // A picture's address: the item value of the source (a column's value),
  // or the source itself when that gives nothing or a single blank.
  std::string ImageSource(const std::string& source, const PageCursor& cursor) const;
  // The picture's index among the control's pictures, -1 for a source that
  // names none.
  int RegisterImage(const std::string& source, const PageCursor& cursor);
  void RegisterBackground(const PageCursor& cursor);
  // The band a detail row is drawn with, -1 for none.
  int ChooseBand(Mode mode, const PageCursor& cursor) const;
  void ComputeSuppressLevel(PageCursor& cursor, int band) const;
  bool ResolveSuppressColumns();

  int FindBand(int type) const;
  int FindBandById(std::string_view id) const;
  int BandHeight(int band) const { return band >= 0 ? m_model.bands[band]->height : 0; }

  // Band drawing.
  void DrawItems(HDC dc, int from, int end, int left, int top, COLORREF bandFill, PageCursor& cursor, int repeat,
                 int groupOffset);
  void DrawRepeatGroup(HDC dc, int recordIndex, int left, int top, COLORREF bandFill, PageCursor& cursor);
  int MoveAfterGroups(int x) const;
  void DrawItemFrame(HDC dc, const RECT& box, COLORREF fill) const;
  // The element's font in the page's character set (the default set when the
  // face has none in it); false without a font record.
  bool SelectElementFont(const CPInfoElm& element, HFONT& font) const;

  CReportSink& m_control;
  const CReportModel& m_model;
  int m_bandMask;
  int m_bandFrames = 1;
  int m_allowOversize;
  int m_checkSizes = 0;
  int m_suppressMode = 0;
  int m_rowCount = 30;
  int m_bandColumn = -1;
  int m_drawOnCaller = 0;
  bool m_missingDetail = false;
  // A sub-report renderer walks the same pages as portions of an area band:
  // its bands stand at the x origin handed over plus its region's left.
  bool m_portion = false;
  int m_xOrigin = 0;
  int m_portionRows = 0;  // rows the portion being walked has placed
  // The repeat groups met so far in the band being drawn, and the width
  // each group's repetitions took when it was last drawn.
  std::vector<int> m_groupsMet;
  std::vector<int> m_repeatWidths;
  // Formulas compiled once per engine: the band selection, the items'.
  mutable std::unique_ptr<common::CExprEvaluator> m_selection;
  mutable std::map<std::u16string, std::unique_ptr<common::CExprEvaluator>> m_expressions;
  const common::CExprEvaluator& Expression(const std::u16string& text) const;
};

// CPaxelSubRep: the renderer of one sub-report region. On every main page
// on which its area band is laid out it fills the space below the band's
// position with one portion of its own bands and rows, and goes on with
// the next rows on the next main page until they are exhausted. It walks
// the engine's page steps with the differences of a portion.
class CPaxelSubRep final : public CPaxelReport {
 public:
  CPaxelSubRep(CReportSink& control, const CRepInfoElm& record, const CReportModel& model, int bandFrames);

  // A sub-report is never paginated on its own.
  bool Paginate(PageRecord&) override { return true; }
  void SetPageOrigin(int width, int height, PageCursor& cursor) override;
  void SeekPrintPage() override { SeekPortion(m_currentPage, m_print); }
  // Marks a sub-report renderer among the print base's renderers.
  virtual void IsSubReport(int* answer) const { *answer = 1; }

  bool Reset();
  // Whether the headers and the next row fit in the space R.
  bool CanStartPortion(int remaining, PageCursor& cursor);
  void RecordPortionStart(PageCursor& cursor);
  void LayoutPortion(int& y, int& remaining, PageCursor& cursor);
  void SeekPortion(int index, PageCursor& cursor);
  void DrawPortion(HDC dc, int xOrigin, int& y, int& remaining, PageCursor& cursor);
  // After pagination: the preview cursor becomes a copy of the print one.
  void CopyToPreview() { m_preview = m_print; }

  PageCursor& Cursor(bool preview) { return preview ? m_preview : m_print; }
  const PageCursor& Cursor(bool preview) const { return preview ? m_preview : m_print; }
};

}  // namespace folio::report
