// The grid's rows as the office export's book cells, one column at a time:
// the values as the cells show them (combo and lookup texts, masks,
// password stars), their colours, font style and alignment, the number
// format of the column's format text, and the runs of suppressed columns
// merged down. A cell's style is looked up in the book only when it differs
// from the cell's before, which keeps the lookup off most cells.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "common/number_text.h"
#include "core/codepage.h"
#include "core/variant.h"
#include "grid/cell_variants.h"
#include "grid/export/export_header.h"
#include "grid/export/export_html.h"
#include "grid/export/export_office.h"
#include "grid/export/export_run.h"
#include "grid/export_text.h"
#include "grid/export/paxel_office.h"
#include "grid/export/grid_exports.h"

namespace folio::grid {

namespace {

constexpr char16_t kDateMask[] = u"XXXX/XX/XX";

void ReplaceAll(std::u16string& text, std::u16string_view what, std::u16string_view with) {
  for (size_t at = text.find(what); at != std::u16string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

// "<i>" (either case) out of the text; whether there was one.
bool TakeItalicMark(std::u16string& text) {
  bool found = false;
  for (const char16_t* mark : {u"<i>", u"<I>"}) {
    for (size_t at = text.find(mark); at != std::u16string::npos; at = text.find(mark, at)) {
      text.erase(at, 3);
      found = true;
    }
  }
  return found;
}

}  // namespace

int GridExports::WriteOfficeRows(CPaxelOffice& office, const OfficeRowsRequest& in, ExportRun* run, int* below) {
  auto onGrid = [run](const std::function<void()>& work) {
    if (run) return run->OnGridThread(work);
    work();
    return true;
  };
  int rows = 0;
  LONG viewSummary = 0;
  if (!onGrid([&] {
        rows = static_cast<int>(m_grid.ExportRowCount());
        viewSummary = m_grid.ExportViewSummary();
        SetMergeAcrossSubtotals((in.options & kOfficeMergeSubtotals) != 0);
      }))
    return 0;
  if (below) *below = in.firstDataRow;
  if (rows == 0) return 1;
  // A summary row on top of every sheet; the data below it.
  const int top = viewSummary == 2 ? 1 : 0;
  const int columns = ExportedColumnCount(in.map);
  if (!onGrid([&] { office.ReserveRows(std::min(in.sheetRows, rows) + top + 2, columns); })) return 0;
  if (top && !onGrid([&] { WriteOfficeSummaryRow(office, in.fontName, in.fontSize, in.map, in.firstDataRow); }))
    return 0;

  OFFICE_STYLE_ENTRY previous;
  previous.hAlign = -1;  // no cell written yet
  const int total = static_cast<int>(in.map.size());
  int written = 0;
  for (int i = 0; i < total; ++i) {
    if (run && run->Cancelled()) return 0;
    if (in.map[static_cast<size_t>(i)] >= 0 &&
        !onGrid([&] { written = WriteOfficeColumn(office, in, i, in.firstDataRow + top, &previous); }))
      return 0;
    if (run) run->Report(kExportRows, i + 1, total);
  }
  if (below) *below = in.firstDataRow + top + written;
  return 1;
}

int GridExports::WriteOfficeBottomSummary(CPaxelOffice& office, const OfficeRowsRequest& in, int row, ExportRun* run) {
  auto write = [&] {
    if (m_grid.ExportViewMultiSummary()) WriteOfficeSummaryRow2(office, in.fontName, in.fontSize, in.map, row++);
    WriteOfficeSummaryRow(office, in.fontName, in.fontSize, in.map, row);
  };
  if (run) return run->OnGridThread(write) ? 1 : 0;
  write();
  return 1;
}

int GridExports::WriteOfficeColumn(CPaxelOffice& office, const OfficeRowsRequest& in, int column, int topRow,
                                   OFFICE_STYLE_ENTRY* previous) {
  const CGridColumn* c = Model().columns.GetAt(column);
  if (!c) return 0;  // the page changed the Format meanwhile
  const int position = in.map[static_cast<size_t>(column)];
  const int end = std::min<long long>(static_cast<long long>(in.sheetFirstRow) + in.sheetRows, m_grid.ExportRowCount());
  int checkColumn = -1;
  if (in.options & kOfficeTickedRows)
    for (int k = 0; k < Model().columns.GetCount() && checkColumn < 0; ++k)
      if (Model().columns.GetAt(k)->editstyle == kStyleCheckBox) checkColumn = k;
  auto ticked = [&](int row) { return checkColumn < 0 || m_grid.ExportCellChecked(row, checkColumn); };
  const bool merging = (in.options & kOfficeMergeSuppressed) && c->suppress > 0;
  const bool acrossSubtotals = in.options & kOfficeMergeSubtotals;
  const bool lineBreaks = in.options & kOfficeLineBreaks, raw = in.options & kOfficeRawText;
  // A "date" format makes the column an int one for this run: its
  // texts go to the book as they are.
  int type = c->datatype;
  if (ReadOfficeNumberFormat(c->vur_columntype, c->datatype, -1, "").name == "date") type = 2;
  const bool grouped = type == 2 || type == 3 || type == 9 || type == 0;
  // The number format is the column's unless the decimals come per row
  // (a data column, an expression, trimmed zeros) or, without a
  // format, from the places a number shows.
  const bool formatPerCell = c->deckind == 2 || c->deckind == 4 ||
                             (static_cast<unsigned>(c->dec) & 0x7FFF0000u) == 0x7FFF0000u ||
                             (c->vur_columntype.empty() && (c->datatype == 2 || c->datatype == 3));
  const OFFICE_STYLE_ENTRY columnFormat = GetOfficeNumberFormat(in.sheetFirstRow, column, std::string(), false);
  const bool plainNumbers = c->vur_columntype.empty() && (c->datatype == 2 || c->datatype == 3);
  // Whether a row continues the run of the row written before it.
  auto inRun = [&](int row, LONG level, int above) {
    return (acrossSubtotals ? level <= 100 : level <= 0) && SameMergeRows(column, row, above, in.map);
  };

  std::u16string text;
  int sheetRow = topRow;
  int above = -1;  // the grid row written before, -1 at the sheet's start
  LONG aboveLevel = 0;
  for (int r = in.sheetFirstRow; r < end; ++r) {
    if (!ticked(r)) continue;  // left out: the rows below move up
    const LONG level = m_grid.ExportRowLevel(r);
    const int row = sheetRow++;
    const bool covered = merging && above >= 0 && (acrossSubtotals || aboveLevel <= 0) && inRun(r, level, above);
    above = r;
    aboveLevel = level;
    if (covered) continue;  // merged into the cell above

    int span = 1;
    if (merging && level < 1) {
      // The run ends at the sheet's end: the next sheet shows the value again.
      for (int k = r + 1, before = r; k < end; ++k) {
        if (!ticked(k)) continue;
        if (!inRun(k, m_grid.ExportRowLevel(k), before)) break;
        before = k;
        ++span;
      }
    }

    core::Variant value;
    m_grid.ExportValueAt(r, column, level, &value);
    if (type == 4) {
      value = value.vt == VT_BSTR ? core::Variant(common::ApplyMask(std::u16string(TextOf(value)).c_str(), kDateMask,
                                                                    m_grid.ExportUsePartMask()))
                                  : core::Variant();
    } else if (value.vt == VT_BSTR && level == 0 && (!c->mask.empty() || c->maskkind == 4)) {
      value = core::Variant(m_grid.ExportMaskedText(TextOf(value), column, r));
    }
    OFFICE_STYLE_ENTRY entry;
    m_grid.ExportCellColors(level, r, column, value, &entry.backColor, &entry.textColor);
    const FontMarks marks = FontMarksOf(ExportCellFontStyle(r, column));
    entry.hAlign = ExportCellAlignment(r, column, type);
    // A whole number shows its own digits (grouped or not): it goes to the
    // book as its value, with no text made and read back.
    const bool password = m_grid.ExportPasswordCell(r, column);
    const bool wholeNumber = value.vt == VT_I4 && !password;
    // The text (its room kept from cell to cell).
    text.clear();
    if (value.vt == VT_BSTR) text.assign(TextOf(value));
    else if (!wholeNumber)
      text = VariantToExportText(value, m_grid.ExportColumnDecimals(r, column), c->datadec, grouped).value_or(u"");
    if (password) text.assign(text.size(), u'*');
    bool italic = marks.italic;
    // Marks and line breaks, in the texts that hold any.
    if (text.find_first_of(u"<\r\n") != std::u16string::npos) {
      if (!raw) {
        if (TakeItalicMark(text)) italic = true;
        ReplaceAll(text, u"<", u"&lt;");
      }
      if (lineBreaks) {
        ReplaceAll(text, u"\r\n", u"\n");
      } else {
        ReplaceAll(text, u"\r\n", u" ");
        std::replace(text.begin(), text.end(), u'\n', u' ');
      }
    }
    // The text decides the places only where it has a point.
    const size_t point = text.rfind(u'.');
    if (!formatPerCell) {
      entry.decimals = columnFormat.decimals;
      entry.numberFormat = columnFormat.numberFormat;
      entry.formatOption = columnFormat.formatOption;
    } else if (plainNumbers && std::all_of(text.begin(), text.end(), [](char16_t ch) { return ch < 0x80; })) {
      // Without a format only the places the text shows count: an
      // ASCII text is its own narrow form.
      std::string narrow(text.size(), '\0');
      std::transform(text.begin(), text.end(), narrow.begin(), [](char16_t ch) { return static_cast<char>(ch); });
      entry.decimals = ReadOfficeNumberFormat({}, c->datatype, -1, narrow).decimals;
    } else {
      const OFFICE_STYLE_ENTRY format = GetOfficeNumberFormat(
          r, column, point == std::u16string::npos ? std::string() : core::ToNarrow(text, CP_ACP), false);
      entry.decimals = format.decimals;
      entry.numberFormat = format.numberFormat;
      entry.formatOption = format.formatOption;
    }
    entry.fontName = in.fontName;
    entry.fontSize = in.fontSize;
    entry.bold = marks.bold;
    entry.italic = italic;
    entry.underline = marks.underline;
    entry.noWrap = (in.options & kOfficeNoWrap) ? 1 : 0;
    entry.forceTop = c->suppress > 0 ? 1 : 0;
    entry.valueKind = value.vt;
    if (type == 2 || type == 3 || value.vt == VT_I4 || value.vt == VT_R8) std::erase(text, u',');
    if (!(entry == *previous)) {
      office.SelectCellFormat(entry);
      *previous = entry;
    }
    if (wholeNumber) office.WriteCell(static_cast<double>(value.lVal), row, row + span - 1, position, span > 1);
    else office.WriteCell(text.c_str(), row, row + span - 1, position, value.vt, span > 1);
  }
  return sheetRow - topRow;
}

}  // namespace folio::grid
