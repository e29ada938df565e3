// The engine's pagination: preparation, the page walk shared by layout and
// drawing, the detail rows, suppressed columns and null records.
#include "report/report_engine.h"

#include <tuple>

#include "common/expr_evaluator.h"
#include "core/bstr.h"
#include "core/codepage.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "report/report_messages.h"

namespace folio::report {

// The running position of a page: y of the next band, and the space R that
// remains down to the lowest usable y (R = lowest y - y: space remains while
// R <= 0, and a band of height h, negative, fits when R - h <= 0).
struct CPaxelReport::PageState {
  int y = 0;
  int R = 0;
};

namespace {
constexpr int kBandTooLarge = -50057;
}

CPaxelReport::CPaxelReport(CReportSink& control, const CRepInfoElm& info, const CReportModel& model, int printSetup,
                           int allowOversize, int transparent, int userPaper)
    : CPaxelPrint(info, printSetup),
      m_control(control),
      m_model(model),
      m_bandMask(info.bandMask),
      m_allowOversize(allowOversize) {
  m_transparent = transparent;
  m_userPaper = userPaper;
  if (!m_info.suppressedColumns.empty()) {
    m_suppressMode = 1;
    m_print.previousSuppress.resize(m_info.suppressedColumns.size());
    m_preview.previousSuppress.resize(m_info.suppressedColumns.size());
  }
}

bool CPaxelReport::ResolveSuppressColumns() {
  IDataSet* detail = m_info.DetailDataSet();
  for (size_t i = 0; i < m_info.suppressedColumns.size(); ++i) {
    const core::Bstr name(core::ToWide(m_info.suppressedColumns[i], m_control.ReportCodePage()));
    LONG index = 0;
    if (FAILED(detail->get_ColumnIndex(name.get(), &index)) || index < 1) return false;
    m_print.suppressIndices[i] = m_preview.suppressIndices[i] = index;
  }
  return true;
}

bool CPaxelReport::Prepare(int bandFrames) {
  m_bandFrames = bandFrames;
  m_pageCount = 0;
  if (IDataSet* detail = m_info.DetailDataSet()) {
    LONG rows = 0;
    if (SUCCEEDED(detail->get_CountRow(&rows))) m_rowCount = rows;
    const core::Bstr column(m_info.bandColumn);
    LONG index = -1;
    if (FAILED(detail->get_ColumnIndex(column.get(), &index)) || index < 0) index = -1;
    m_bandColumn = index;
    if (m_suppressMode && !ResolveSuppressColumns()) {
      m_control.ReportError(kErrSuppressColumn);
      m_suppressMode = 0;
    }
  } else {
    m_rowCount = 1;
  }
  m_print.DetailRow = 1;
  return true;
}

int CPaxelReport::FindBand(int type) const {
  for (int b = std::max(m_info.firstIndex, 0); b < m_info.endIndex && b < static_cast<int>(m_model.bands.size()); ++b)
    if (m_model.elements[m_model.bands[b]->elementIndex]->type == type) return b;
  return -1;
}

int CPaxelReport::FindBandById(std::string_view id) const {
  for (int b = std::max(m_info.firstIndex, 0); b < m_info.endIndex && b < static_cast<int>(m_model.bands.size()); ++b) {
    const CPInfoElm& element = *m_model.elements[m_model.bands[b]->elementIndex];
    if (element.type == kBandData && element.idText == id) return b;
  }
  return -1;
}

void CPaxelReport::SetPageOrigin(int width, int height, PageCursor& cursor) {
  cursor.PageWidth = width - m_info.marginX;
  cursor.PageBottom = m_info.marginY - height;
}

bool CPaxelReport::SeekPage(PageCursor& cursor, int index) {
  if (index < 0 || index >= static_cast<int>(cursor.startRows.size())) return false;
  cursor.DetailRow = cursor.startRows[index];
  cursor.DataState = cursor.startStates[index];
  cursor.LastFooterState = cursor.startFooterStates[index];
  cursor.PageIndex = index;
  return true;
}

void CPaxelReport::SeekPrintPage() { SeekPage(m_print, m_currentPage); }

// Pages are laid out until the walk says the last one is reached. A page
// that neither placed a row nor moved the report on would be followed by
// the same page for ever: that ends pagination as a band too large for
// its page does, and so does a data band without its data set.
bool CPaxelReport::Paginate(PageRecord& record) {
  if (m_pageCount > 0) {
    record.pageCount = m_pageCount;
    return true;
  }
  m_print.DataState = kStateStart;
  m_print.LastFooterState = 0;
  m_print.PageIndex = 0;
  record.pageCount = 0;
  int width = 0, height = 0;
  if (!m_info.PageSize(&width, &height)) return false;
  m_print.startRows.clear();
  m_print.startStates.clear();
  m_print.startFooterStates.clear();
  SetPageOrigin(width, height, m_print);
  const ReportOptions& options = m_control.Options();
  if (!options.fixPaperSize && options.printMargine) AddUnprintableHeight();

  bool result = true;
  m_missingDetail = false;
  for (int done = 0; !done;) {
    m_print.startRows.push_back(m_print.DetailRow);
    m_print.startStates.push_back(m_print.DataState);
    m_print.startFooterStates.push_back(m_print.LastFooterState);
    const auto before = std::make_tuple(m_print.DetailRow, m_print.DataState, m_print.LastFooterState);
    const int answer = WalkPage(Mode::Layout, nullptr, done, m_print);
    if (answer == kBandTooLarge) {
      m_control.ReportError(kErrBandTooLarge);
      return false;
    }
    if (m_missingDetail) return false;
    if (answer != 0) {
      result = false;
      done = 1;
    }
    ++record.pageCount;
    ++m_pageCount;
    if (!done && before == std::make_tuple(m_print.DetailRow, m_print.DataState, m_print.LastFooterState)) {
      m_control.ReportError(kErrBandTooLarge);
      return false;
    }
  }
  m_toPage = m_pageCount;
  m_preview = m_print;
  m_preview.subReportCursor = 1;
  m_control.FinishAction();
  return result;
}

HRESULT CPaxelReport::DrawPage(HDC dc, int& done, PageCursor& cursor) {
  const int index = cursor.PageIndex;
  const int answer = WalkPage(Mode::Draw, dc, done, cursor);
  cursor.PageIndex = index;
  if (index + 1 >= m_pageCount) done = 1;
  return answer == E_FAIL ? E_FAIL : S_OK;
}

void CPaxelReport::PlaceBand(Mode mode, HDC dc, int band, int y, PageCursor& cursor) {
  if (band < 0 || mode == Mode::Layout) return;
  const BandInfoElm& info = *m_model.bands[band];
  const int x = m_info.marginX + m_model.elements[info.elementIndex]->rect.left - cursor.OffsetX;
  DrawBand(dc, info.elementIndex, info.endIndex, x, y, info.height, cursor);
}

int CPaxelReport::WalkPage(Mode mode, HDC dc, int& done, PageCursor& cursor) {
  const bool layout = mode == Mode::Layout;
  if (!layout) DrawBackground(dc, cursor);
  if (cursor.DataState == kStateFinished) done = 1;
  if (m_suppressMode)
    for (std::u16string& value : cursor.previousSuppress) value.clear();
  cursor.InDataBand = 0;
  cursor.NoValues = 0;
  const int startState = cursor.DataState;
  PageState page;

  // The header area.
  int header = -1;
  if (cursor.PageIndex == 0 && (m_bandMask & kMaskFirstHeader))
    header = FindBand(kBandFirstHeader);
  else if (m_bandMask & kMaskHeader)
    header = FindBand(kBandHeader);
  if (header >= 0) {
    const int top = m_model.elements[m_model.bands[header]->elementIndex]->rect.top + cursor.OffsetY - m_info.marginY;
    PlaceBand(mode, dc, header, top, cursor);
    page.y = top + BandHeight(header);
    page.R = (cursor.PageBottom + cursor.OffsetY) - page.y;
    if (layout && page.R > 0) return kBandTooLarge;
  } else {
    page.y = cursor.OffsetY - m_info.marginY;
    page.R = cursor.PageBottom + m_info.marginY;
    if (layout && m_checkSizes && page.R > 0) return kBandTooLarge;
  }

  // The footer ends the data area at its top.
  if (m_bandMask & kMaskFooter) {
    const int footer = FindBand(kBandFooter);
    if (footer >= 0) {
      const int top = m_model.elements[m_model.bands[footer]->elementIndex]->rect.top;
      PlaceBand(mode, dc, footer, top, cursor);
      page.R += top - cursor.PageBottom;
      if (layout && page.R > 0) return kBandTooLarge;
    }
  }

  if (cursor.PageIndex == 0 && (m_bandMask & kMaskTitle)) {
    const int title = FindBand(kBandTitle);
    PlaceBand(mode, dc, title, page.y, cursor);
    page.y += BandHeight(title);
    page.R -= BandHeight(title);
    if (layout && page.R > 0) return kBandTooLarge;
  }

  const int lastFooter = (m_bandMask & kMaskLastDataFooter) ? FindBand(kBandLastDataFooter) : -1;
  const int tail = (m_bandMask & kMaskTail) ? FindBand(kBandTail) : -1;
  bool lastFooterReserved = false, tailReserved = false;

  if (m_bandMask & kMaskArea) {
    if (AreaBands(mode, page, cursor) != 0) return E_FAIL;
  } else if (cursor.DataState != kStateFinished) {
    if (m_bandMask & kMaskDataHeader) {
      const int dataHeader = FindBand(kBandDataHeader);
      page.R -= BandHeight(dataHeader);
      if (page.R > 0) {
        if (layout) return kBandTooLarge;
      } else {
        PlaceBand(mode, dc, dataHeader, page.y, cursor);
        page.y += BandHeight(dataHeader);
      }
    }
    const int dataFooter = (m_bandMask & kMaskDataFooter) ? FindBand(kBandDataFooter) : -1;
    if (dataFooter >= 0) {
      page.R -= BandHeight(dataFooter);
      if (layout && m_checkSizes && page.R > 0) return kBandTooLarge;
    }
    if ((m_bandMask & kMaskData) && cursor.LastFooterState == 0) {
      cursor.InDataBand = 1;
      if (DataBands(mode, dc, page, cursor) == kBandTooLarge) return kBandTooLarge;
      if (m_missingDetail) return 0;
    } else {
      cursor.DataState = kStateFinished;
    }

    if (cursor.DataState == kStateFinished && m_info.nullRecordFlag) {
      bool waits = false;
      if (lastFooter >= 0) {
        page.R -= BandHeight(lastFooter);
        if (page.R >= 0) {
          page.R += BandHeight(lastFooter);
          done = 0;
          cursor.LastFooterState = 1;
          if (layout && m_checkSizes) return kBandTooLarge;
          waits = true;
        } else {
          done = 1;
          lastFooterReserved = true;
        }
      }
      if (!waits && tail >= 0) {
        page.R -= BandHeight(tail);
        if (page.R < 0) {
          done = 1;
          tailReserved = true;
        } else {
          page.R += BandHeight(tail);
          done = 0;
          if (layout && m_checkSizes) return kBandTooLarge;
        }
      }
      FillNullRecords(mode, dc, page, cursor);
    } else if (m_info.nullRecordFlag) {
      FillNullRecords(mode, dc, page, cursor);
    }

    // The data footer and the last data footer show the values of the last
    // row of the page.
    cursor.InDataBand = 0;
    if (dataFooter >= 0) {
      --cursor.DetailRow;
      PlaceBand(mode, dc, dataFooter, page.y, cursor);
      ++cursor.DetailRow;
      page.y += BandHeight(dataFooter);
    }
    if (cursor.DataState == kStateFinished && lastFooter >= 0) {
      bool place = lastFooterReserved;
      if (!place) {
        page.R -= BandHeight(lastFooter);
        if (page.R < 0) {
          place = true;
          done = 1;
          cursor.DataState = kStateFinished;
        } else {
          page.R += BandHeight(lastFooter);
          done = 0;
          cursor.LastFooterState = 1;
          cursor.DataState = kStateFooterWaits;
          if (layout && m_checkSizes) return kBandTooLarge;
        }
      }
      if (place) {
        --cursor.DetailRow;
        PlaceBand(mode, dc, lastFooter, page.y, cursor);
        ++cursor.DetailRow;
        page.y += BandHeight(lastFooter);
        cursor.LastFooterState = 2;
      }
    }
  }

  // The tail, after everything, where it fits; one that does not fit even
  // on a page that holds nothing else is too large for any page.
  if ((cursor.DataState == kStateFinished || cursor.DataState == kStateTailWaits) &&
      (lastFooter < 0 || cursor.LastFooterState == 2)) {
    if (cursor.DataState == kStateFinished) done = 1;
    if (tail >= 0) {
      if (tailReserved) {
        PlaceBand(mode, dc, tail, page.y, cursor);
      } else if (page.R - BandHeight(tail) < 0) {
        PlaceBand(mode, dc, tail, page.y, cursor);
        cursor.DataState = kStateFinished;
      } else {
        if (layout && startState == kStateTailWaits) return kBandTooLarge;
        done = 0;
        cursor.DataState = kStateTailWaits;
      }
    }
  }

  if (layout) ++cursor.PageIndex;
  return 0;
}

int CPaxelReport::DataBands(Mode mode, HDC dc, PageState& page, PageCursor& cursor) {
  const bool layout = mode == Mode::Layout;
  if (m_rowCount < cursor.DetailRow) {
    cursor.DataState = kStateFinished;
    return 0;
  }
  if (!m_info.DetailDataSet()) {
    cursor.DataState = kStateNoDetail;
    if (layout) {
      m_control.ReportError(kErrDataId, u"DetailDataID");
      m_missingDetail = true;
    }
    return 0;
  }
  cursor.DataState = kStateRows;
  const int initialR = page.R;
  const int room = -page.R;
  int used = 0;
  bool first = true;
  const LONG recCount = m_control.Options().recCount;
  while (used < room) {
    const int band = ChooseBand(mode, cursor);
    if (band < 0) {
      ++cursor.DetailRow;
      if (m_rowCount < cursor.DetailRow) {
        cursor.DataState = kStateFinished;
        break;
      }
      continue;
    }
    const int h = BandHeight(band);
    if (layout && m_checkSizes && h < initialR) return kBandTooLarge;
    used -= h;
    page.R -= h;
    if (page.R > 0 && !m_allowOversize) {
      page.R += h;
      break;
    }
    if (m_suppressMode) {
      ComputeSuppressLevel(cursor, band);
      if (!first && m_info.pageSkipLevel >= 0 && cursor.SuppressLevel == m_info.pageSkipLevel) {
        page.R += h;
        cursor.DataState = kStatePageSkip;
        break;
      }
    }
    PlaceBand(mode, dc, band, page.y, cursor);
    ++cursor.DetailRow;
    page.y += h;
    first = false;
    if (m_rowCount < cursor.DetailRow) {
      cursor.DataState = kStateFinished;
      break;
    }
    if (recCount > 0 && (cursor.DetailRow - 1) % recCount == 0) {
      cursor.DataState = kStateRecordBreak;
      break;
    }
  }
  return 0;
}

// Empty data bands down to the end of the data area: frames, lines, boxes
// and fixed texts without values.
void CPaxelReport::FillNullRecords(Mode mode, HDC dc, PageState& page, PageCursor& cursor) {
  const int band = FindBandById("default");
  if (band < 0) return;
  const int h = BandHeight(band);
  if (h >= 0) return;  // a band without height would never fill the page
  if (mode == Mode::Draw) cursor.NoValues = 1;
  while (page.R - h <= 0) {
    if (m_suppressMode) cursor.SuppressLevel = -1;
    PlaceBand(mode, dc, band, page.y, cursor);
    page.y += h;
    page.R -= h;
  }
  cursor.NoValues = 0;
}

// The regions of area bands are laid out by their sub-report renderers;
// a region without a renderer has nothing to place and counts as
// finished, so the report ends with its area bands.
int CPaxelReport::AreaBands(Mode, PageState&, PageCursor& cursor) {
  for (int b = std::max(m_info.firstIndex, 0); b < m_info.endIndex && b < static_cast<int>(m_model.bands.size()); ++b) {
    const BandInfoElm& band = *m_model.bands[b];
    if (m_model.elements[band.elementIndex]->type != kBandArea) continue;
    if (band.endIndex < 0) return E_FAIL;
  }
  cursor.areaState = kStateFinished;
  cursor.DataState = kStateFinished;
  return 0;
}

int CPaxelReport::ChooseBand(Mode mode, const PageCursor& cursor) const {
  IDataSet* detail = m_info.DetailDataSet();
  const UINT codePage = m_control.ReportCodePage();
  std::u16string text;
  bool evaluated = false;
  if (m_info.selectionIsExpression) {
    if (!m_selection || m_selection->GetText() != m_info.bandSelection)
      m_selection = std::make_unique<common::CExprEvaluator>(m_info.bandSelection.c_str());
    core::Variant value;
    m_selection->Evaluate(detail, m_info.MasterDataSet(), cursor.DetailRow - 1, 0, 0, &value);
    text = core::VariantToText(value);
    evaluated = true;
  } else if (m_bandColumn >= 1 && detail) {
    BSTR value = nullptr;
    if (SUCCEEDED(detail->get_ColumnString(cursor.DetailRow, m_bandColumn, &value))) text = core::BstrView(value);
    SysFreeString(value);
    if (!text.empty()) {
      const std::string narrow = core::ToNarrow(text, codePage);
      for (size_t i = 0; i < m_info.selectionValues.size(); ++i)
        if (m_info.selectionValues[i] == narrow) {
          text = core::ToWide(m_info.selectionBands[i], codePage);
          break;
        }
    }
  }
  if (text.empty() || text == u"default" ||
      (evaluated && mode == Mode::Draw && core::WcsIEqualAscii(text, u"default")))
    return FindBandById("default");
  return FindBandById(core::ToNarrow(text, codePage));
}

void CPaxelReport::ComputeSuppressLevel(PageCursor& cursor, int band) const {
  cursor.SuppressLevel = -1;
  IDataSet* detail = m_info.DetailDataSet();
  const BandInfoElm& info = *m_model.bands[band];
  const UINT codePage = m_control.ReportCodePage();
  for (size_t i = 0; i < m_info.suppressedColumns.size() && i < cursor.previousSuppress.size(); ++i) {
    BSTR id = nullptr;
    if (FAILED(detail->get_ColumnID(cursor.suppressIndices[i], &id)) || !id) return;
    const std::string columnId = core::ToNarrow(core::BstrView(id), codePage);
    SysFreeString(id);
    const CPInfoElm* match = nullptr;
    for (int e = info.elementIndex + 1; e < info.endIndex && e < static_cast<int>(m_model.elements.size()); ++e) {
      const CPInfoElm& item = *m_model.elements[e];
      if (item.kind != kKindItem || item.type != kItemColumn) continue;
      if (item.columnId.empty()) return;
      if (core::StrIEqualAscii(item.columnId, columnId)) {
        match = &item;
        break;
      }
    }
    const std::u16string value =
        ItemValueText(match ? match->idText : columnId, cursor, match ? std::u16string_view(match->mask) : u"",
                      match ? match->decimals : 0, false)
            .value_or(u"");
    std::u16string& previous = cursor.previousSuppress[i];
    if (previous.empty() || previous != value) {
      if (cursor.SuppressLevel == -1) cursor.SuppressLevel = m_info.suppressLevels[i];
      previous = value;
    }
  }
}

}  // namespace folio::report
